#pragma once
// IServiceManagerC over systemctl: "show" for the state, "enable" and
// "disable" for the start type, "--no-block stop/start" so the caller never
// waits for the unit. The service names map to units by ServiceUnitName,
// or by a table of the caller's (tests use throw-away units of a user
// manager). systemctl's output is read through a pipe, its errors dropped.
// GUI thread; no lock.

#include "Platform/ServiceManager.h"

#include <map>
#include <string>
#include <vector>

namespace Platform {

class SystemdServiceManagerC final : public IServiceManagerC {
public:
    // userManager: talk to the user's manager (systemctl --user).
    explicit SystemdServiceManagerC(bool userManager = false, std::map<std::string, std::string> units = {})
        : m_userManager(userManager), m_units(std::move(units))
    {
    }

    int Query(std::string_view service, ServiceStatusC& status) override;
    int SetAutomaticStart(std::string_view service, bool automatic) override;
    int Stop(std::string_view service) override;
    int Start(std::string_view service) override;

private:
    // The unit, or empty for an unknown service.
    std::string UnitOf(std::string_view service) const;
    // systemctl's exit status with its output, or -errno.
    int Systemctl(std::vector<std::string> arguments, std::string* output) const;

    bool m_userManager;
    std::map<std::string, std::string> m_units;
};

} // namespace Platform
