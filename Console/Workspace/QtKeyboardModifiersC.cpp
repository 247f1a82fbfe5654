#include "Console/Workspace/QtKeyboardModifiersC.h"

#include <QGuiApplication>

#include <X11/XKBlib.h>
#include <X11/Xlib.h>

#include <cstdlib>

QtKeyboardModifiersC::QtKeyboardModifiersC()
{
    const char* name = std::getenv("DISPLAY");
    if (name != nullptr && name[0] != '\0') {
        m_display = XOpenDisplay(name);
    }
}

QtKeyboardModifiersC::~QtKeyboardModifiersC()
{
    if (m_display != nullptr) {
        XCloseDisplay(m_display);
    }
}

bool QtKeyboardModifiersC::IsShiftDown() const
{
    return (QGuiApplication::queryKeyboardModifiers() & Qt::ShiftModifier) != 0;
}

bool QtKeyboardModifiersC::IsCtrlDown() const
{
    return (QGuiApplication::queryKeyboardModifiers() & Qt::ControlModifier) != 0;
}

bool QtKeyboardModifiersC::IsAltDown() const
{
    return (QGuiApplication::queryKeyboardModifiers() & Qt::AltModifier) != 0;
}

bool QtKeyboardModifiersC::IsScrollLockOn() const
{
    return IndicatorOn("Scroll Lock");
}

bool QtKeyboardModifiersC::IsCapsLockOn() const
{
    return IndicatorOn("Caps Lock");
}

bool QtKeyboardModifiersC::IndicatorOn(const char* name) const
{
    if (m_display == nullptr) {
        return false;
    }
    const Atom indicator = XInternAtom(m_display, name, True);
    if (indicator == None) {
        return false;
    }
    Bool on = False;
    if (!XkbGetNamedIndicator(m_display, indicator, nullptr, &on, nullptr, nullptr)) {
        return false;
    }
    return on == True;
}
