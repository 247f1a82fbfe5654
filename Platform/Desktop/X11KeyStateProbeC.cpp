/*
 * Tells whether letter keys are down and whether Caps Lock is lit by asking the X server. Both
 * questions go through Open first, and without a connection both answer false.
 */
#include "Platform/Desktop/X11KeyStateProbeC.h"

#include <QGuiApplication>

#include <X11/XKBlib.h>
#include <X11/Xlib.h>
#include <X11/keysym.h>

#include <utility>

namespace Platform {

namespace {

constexpr int BITS_PER_BYTE = 8;
constexpr int KEYMAP_BYTES = 32;
constexpr unsigned CAPS_LOCK_INDICATOR = 1U; // the first indicator of the core keyboard

} // namespace

X11KeyStateProbeC::X11KeyStateProbeC(LogSinkT log) : m_log(std::move(log)) {}

X11KeyStateProbeC::~X11KeyStateProbeC()
{
    if (m_display != nullptr)
        XCloseDisplay(static_cast<Display*>(m_display));
}

void X11KeyStateProbeC::Open()
{
    if (m_tried)
        return;
    // Set before the attempt, so that a failed one is neither repeated nor logged again.
    m_tried = true;
    if (QGuiApplication::platformName() == QLatin1String("xcb"))
        m_display = XOpenDisplay(nullptr);
    if (m_display == nullptr && m_log)
        m_log("Held keys cannot be read: no X display");
}

bool X11KeyStateProbeC::CapsLockOn()
{
    Open();
    if (m_display == nullptr)
        return false;
    unsigned state = 0;
    if (XkbGetIndicatorState(static_cast<Display*>(m_display), XkbUseCoreKbd, &state) != Success)
        return false;
    return (state & CAPS_LOCK_INDICATOR) != 0;
}

bool X11KeyStateProbeC::AllHeld(std::initializer_list<int> letters)
{
    Open();
    if (m_display == nullptr)
        return false;
    auto* display = static_cast<Display*>(m_display);
    char keys[KEYMAP_BYTES] = {};
    XQueryKeymap(display, keys);
    for (int letter : letters) {
        // Letters are expected as capitals; 'a' makes the whole answer false. An empty list gives
        // true once connected.
        if (letter < 'A' || letter > 'Z')
            return false;
        const KeyCode code = XKeysymToKeycode(display, static_cast<KeySym>(XK_a + (letter - 'A')));
        // The keymap holds one bit per key code: code 38 is bit 6 of byte 4. Code 0 means that no
        // key of the current layout gives the letter.
        if (code == 0 || (keys[code / BITS_PER_BYTE] & (1 << (code % BITS_PER_BYTE))) == 0)
            return false;
    }
    return true;
}

} // namespace Platform
