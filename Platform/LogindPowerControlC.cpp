/*
 * Carries out log-off, reboot and power-off by running loginctl or systemctl. Act gathers the
 * session id and user id, Command turns them into an argument list without running anything, and
 * the runner executes it.
 */
#include "Platform/LogindPowerControlC.h"

#include <cstdlib>
#include <unistd.h>

namespace Platform {

const char* PowerActionName(PowerActionE action)
{
    switch (action) {
    case PowerActionE::LogOff:
        return "LogOff";
    case PowerActionE::Reboot:
        return "Reboot";
    case PowerActionE::PowerOff:
        return "PowerOff";
    }
    return "?";
}

std::vector<std::string> LogindPowerControlC::Command(PowerActionE action, bool force, const std::string& sessionId,
                                                      unsigned userId)
{
    if (action == PowerActionE::LogOff) {
        // Without a session id the fallback ends every session of the user. Log-off ignores force.
        if (!sessionId.empty())
            return {"loginctl", "terminate-session", sessionId};
        return {"loginctl", "terminate-user", std::to_string(userId)};
    }
    // With force, systemctl goes ahead despite inhibitor locks held by other programs.
    return {"systemctl", action == PowerActionE::Reboot ? "reboot" : "poweroff", "--no-wall",
            force ? "--check-inhibitors=no" : "--check-inhibitors=yes"};
}

int LogindPowerControlC::Act(PowerActionE action, bool force)
{
    const char* session = std::getenv("XDG_SESSION_ID");
    const int status = m_runner.Run(Command(action, force, session != nullptr ? session : "", ::getuid()));
    // A negated error number turns positive; a command's own exit status passes through unchanged.
    return status < 0 ? -status : status;
}

} // namespace Platform
