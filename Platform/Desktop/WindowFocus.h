#pragma once
// The keyboard focus handed to a program the shell started. The shell is
// the session: with no window manager nobody else gives a new window the
// focus, so the console's keys would stay with the shell's window under it.
//
// Implementations: X11WindowFocusC (the X server's input focus, or the
// window manager's activation when one runs) and RecordingWindowFocusC
// (records around another). GUI thread; no lock.

#include <cstdint>

namespace Platform {

class IWindowFocusC {
public:
    virtual ~IWindowFocusC() = default;
    // Gives the keyboard focus to the top-most viewable top-level window
    // of the process (its _NET_WM_PID); false while it shows none (or
    // there is no X display).
    virtual bool FocusProcessWindow(int64_t processId) = 0;
};

} // namespace Platform
