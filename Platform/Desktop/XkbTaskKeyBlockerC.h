#pragma once
// The task keys off on an X display: the XKB option "srvrkeys:none" added to
// the server's keyboard map (setxkbmap), which takes the actions off
// Ctrl+Alt+F1..F12 (switching virtual terminals) and Ctrl+Alt+Backspace
// (killing the server). Without an X display (another Qt platform, no
// setxkbmap) it does nothing and says so in the log. With a keeper, the
// display's settings are kept before the change, to be put back when the
// program ends. GUI thread.

#include "Platform/Desktop/TaskKeyBlocker.h"
#include "Platform/XkbDisplayKeeperC.h"

#include <QString>

namespace Platform {

class XkbTaskKeyBlockerC final : public ITaskKeyBlockerC {
public:
    static constexpr const char* XKB_TOOL = "setxkbmap";
    static constexpr const char* XKB_OPTION = "srvrkeys:none";

    explicit XkbTaskKeyBlockerC(LogSinkT log = {}, XkbDisplayKeeperC* keeper = nullptr);
    bool DisableTaskKeys() override;

private:
    void Log(const std::string& line) const;

    LogSinkT m_log;
    XkbDisplayKeeperC* m_keeper;
};

} // namespace Platform
