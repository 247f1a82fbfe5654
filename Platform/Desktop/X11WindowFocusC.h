#pragma once
// The keyboard focus on an X display, on a connection of its own opened at
// the first call (none on another Qt platform: nothing is focused then).
// Without a window manager the window gets the X input focus
// (XSetInputFocus); with one (_NET_SUPPORTING_WM_CHECK on the root) the
// manager is asked to activate it (_NET_ACTIVE_WINDOW), as a pager would.
// X errors of windows that vanish while they are looked at are ignored.
// GUI thread; no lock.

#include "Platform/Desktop/WindowFocus.h"

namespace Platform {

class X11WindowFocusC final : public IWindowFocusC {
public:
    X11WindowFocusC() = default;
    ~X11WindowFocusC() override;
    X11WindowFocusC(const X11WindowFocusC&) = delete;
    X11WindowFocusC& operator=(const X11WindowFocusC&) = delete;

    bool FocusProcessWindow(int64_t processId) override;

private:
    void Open();

    void* m_display = nullptr; // Display*
    bool m_tried = false;
};

} // namespace Platform
