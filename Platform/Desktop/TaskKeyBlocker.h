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

} // namespace Platform
