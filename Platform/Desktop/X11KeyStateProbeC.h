#pragma once
// Held keys from the X server (XQueryKeymap on a connection of its own,
// opened at the first question). Without an X display (the offscreen
// platform, a Wayland session) no key counts as held, and the first
// question logs that once. GUI thread; no lock.

#include "Platform/Desktop/KeyStateProbe.h"

#include <functional>
#include <string>

namespace Platform {

class X11KeyStateProbeC final : public IKeyStateProbeC {
public:
    using LogSinkT = std::function<void(const std::string&)>;

    explicit X11KeyStateProbeC(LogSinkT log = {});
    ~X11KeyStateProbeC() override;
    X11KeyStateProbeC(const X11KeyStateProbeC&) = delete;
    X11KeyStateProbeC& operator=(const X11KeyStateProbeC&) = delete;

    bool AllHeld(std::initializer_list<int> letters) override;
    // The X keyboard's Caps Lock indicator.
    bool CapsLockOn() override;

private:
    void Open();

    LogSinkT m_log;
    void* m_display = nullptr; // Display*
    bool m_tried = false;
};

} // namespace Platform
