#pragma once
// The power actions through logind's command-line clients:
//
//   PowerOff   systemctl poweroff --no-wall --check-inhibitors=yes|no
//   Reboot     systemctl reboot   --no-wall --check-inhibitors=yes|no
//   LogOff     loginctl terminate-session <XDG_SESSION_ID>
//              (loginctl terminate-user <uid> when the session is unknown)
//
// Force gives "--check-inhibitors=no". Ending a session closes its programs
// at once either way, so force changes nothing for LogOff.
//
// Limits: an unprivileged console user needs polkit's consent; the console
// image installs a rule such as
//
//   polkit.addRule(function(action, subject) {
//       if (subject.user == "console" && action.id.indexOf("org.freedesktop.login1.") == 0 &&
//           /power-off|reboot|ignore-inhibit/.test(action.id))
//           return polkit.Result.YES;
//   });
//
// in /etc/polkit-1/rules.d/50-vek-shell.rules. Without it (or without
// systemd) the command fails and its status is the error. The caller's
// thread; no lock.

#include "Platform/CommandRunner.h"
#include "Platform/PowerControl.h"

#include <string>
#include <vector>

namespace Platform {

class LogindPowerControlC final : public IPowerControlC {
public:
    explicit LogindPowerControlC(ICommandRunnerC& runner) : m_runner(runner) {}

    int Act(PowerActionE action, bool force) override;

    // The command an action runs (sessionId empty: the user's whole login).
    static std::vector<std::string> Command(PowerActionE action, bool force, const std::string& sessionId,
                                            unsigned userId);

private:
    ICommandRunnerC& m_runner;
};

} // namespace Platform
