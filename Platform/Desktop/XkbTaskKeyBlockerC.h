#pragma once
// The task keys off on an X display: the XKB option "srvrkeys:none" added to
// the server's keyboard map (setxkbmap), which takes the actions off
// Ctrl+Alt+F1..F12 (switching virtual terminals) and Ctrl+Alt+Backspace
// (killing the server). Without an X display (another Qt platform, no
// setxkbmap) it does nothing and says so in the log. GUI thread.

#include "Platform/Desktop/TaskKeyBlocker.h"

#include <QString>

namespace Platform {

class XkbTaskKeyBlockerC final : public ITaskKeyBlockerC {
public:
    static constexpr const char* XKB_TOOL = "setxkbmap";
    static constexpr const char* XKB_OPTION = "srvrkeys:none";

    explicit XkbTaskKeyBlockerC(LogSinkT log = {});
    bool DisableTaskKeys() override;

private:
    void Log(const std::string& line) const;

    LogSinkT m_log;
};

} // namespace Platform
