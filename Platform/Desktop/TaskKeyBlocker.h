#pragma once
// The task keys of the machine's desktop turned off for the console's whole
// session, so that an operator cannot switch away from the console: on the
// original platform a hook library, on Linux the X server's own key
// sequences (switching virtual terminals, killing the server).
//
// Implementations: XkbTaskKeyBlockerC and RecordingTaskKeyBlockerC, picked
// by the shell's platform factory. GUI thread.

#include <functional>
#include <string>
#include <utility>

namespace Platform {

class ITaskKeyBlockerC {
public:
    // A text line for the program's log.
    using LogSinkT = std::function<void(const std::string&)>;

    virtual ~ITaskKeyBlockerC() = default;
    // Turns the task keys off; true when they are off now. The shell goes
    // on either way.
    virtual bool DisableTaskKeys() = 0;
};

// For a display that belongs to a desktop session: the task keys stay as
// the desktop has them, and the log says so.
class DesktopTaskKeysC final : public ITaskKeyBlockerC {
public:
    explicit DesktopTaskKeysC(LogSinkT log) : m_log(std::move(log)) {}
    bool DisableTaskKeys() override
    {
        if (m_log)
            m_log("Task keys not blocked: the display belongs to a desktop session");
        return false;
    }

private:
    LogSinkT m_log;
};

} // namespace Platform
