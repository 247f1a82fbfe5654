/*
 * Answers modifier queries from Qt and lock queries from the X server over a display connection of
 * its own. For Scroll Lock it keeps a toggle and the indicator state last seen: reads and presses
 * first take over an outside change of the indicator, then use or flip the toggle. Where the
 * keymap drives the indicator, the toggle is bypassed.
 */
#include "Console/Workspace/QtKeyboardModifiersC.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QWindow>

#include <X11/XKBlib.h>
#include <X11/Xlib.h>
// Xlib's event names would shadow Qt's.
#undef KeyPress

#include <cstdlib>

namespace {

constexpr const char* SCROLL_LOCK = "Scroll Lock";
constexpr const char* CAPS_LOCK = "Caps Lock";

} // namespace

QtKeyboardModifiersC::QtKeyboardModifiersC()
{
    const char* name = std::getenv("DISPLAY");
    if (name != nullptr && name[0] != '\0') {
        m_display = XOpenDisplay(name);
    }
    // Needs the display opened above. Toggle and last seen state start equal to the indicator, so
    // a lamp already lit at start counts as on and not as a later change.
    const IndicatorC scrollLock = ReadIndicator(SCROLL_LOCK);
    m_scrollLock = scrollLock.on;
    m_lastIndicator = scrollLock.on;
    if (QCoreApplication* application = QCoreApplication::instance()) {
        application->installEventFilter(this);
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
    const IndicatorC indicator = ReadIndicator(SCROLL_LOCK);
    if (indicator.driven) {
        return indicator.on;
    }
    FollowIndicator(indicator);
    return m_scrollLock;
}

bool QtKeyboardModifiersC::IsCapsLockOn() const { return ReadIndicator(CAPS_LOCK).on; }

void QtKeyboardModifiersC::ScrollLockPressed()
{
    const IndicatorC indicator = ReadIndicator(SCROLL_LOCK);
    if (indicator.driven) {
        // The server changes a driven indicator itself; flipping here as well would count the
        // press twice.
        return;
    }
    // Must come before the flip, so that the press toggles the state the user currently sees.
    FollowIndicator(indicator);
    m_scrollLock = !m_scrollLock;
    // Suppose the toggle goes from off to on but the server leaves the indicator off. The last
    // seen state is then off, the next read finds no change, and the toggle stays on. Storing the
    // requested state instead would make that read switch it back off.
    if (indicator.known) {
        const Atom atom = XInternAtom(m_display, SCROLL_LOCK, True);
        XkbSetNamedIndicator(m_display, atom, True, m_scrollLock ? True : False, False, nullptr);
        XSync(m_display, False);
        // Whatever the server made of it is the indicator's state from now
        // on; only a later change of it is someone else's.
        m_lastIndicator = ReadIndicator(SCROLL_LOCK).on;
    }
}

bool QtKeyboardModifiersC::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::KeyPress && qobject_cast<QWindow*>(watched) != nullptr) {
        const auto* key = static_cast<QKeyEvent*>(event);
        // Auto-repeat is left out, or holding the key down would keep flipping the toggle.
        if (key->key() == Qt::Key_ScrollLock && !key->isAutoRepeat()) {
            ScrollLockPressed();
        }
    }
    // The press is only observed, so it still reaches the window.
    return QObject::eventFilter(watched, event);
}

QtKeyboardModifiersC::IndicatorC QtKeyboardModifiersC::ReadIndicator(const char* name) const
{
    IndicatorC result;
    if (m_display == nullptr) {
        return result;
    }
    // True asks only for an existing atom: a name the server does not know gives None and is not
    // created.
    const Atom indicator = XInternAtom(m_display, name, True);
    if (indicator == None) {
        return result;
    }
    Bool on = False;
    XkbIndicatorMapRec map{};
    if (!XkbGetNamedIndicator(m_display, indicator, nullptr, &on, &map, nullptr)) {
        return result;
    }
    result.known = true;
    result.on = on == True;
    // The effective mask is the modifiers the keymap really binds: a virtual
    // modifier bound to no key gives none.
    result.driven =
        (map.which_mods != 0 && map.mods.mask != 0) || (map.which_groups != 0 && map.groups != 0) || map.ctrls != 0;
    return result;
}

void QtKeyboardModifiersC::FollowIndicator(const IndicatorC& indicator) const
{
    // Compares with the last seen indicator, not with the toggle, since the two may differ for
    // good when the server does not follow the toggle.
    if (indicator.known && indicator.on != m_lastIndicator) {
        m_scrollLock = indicator.on;
        m_lastIndicator = indicator.on;
    }
}
