#pragma once
// The network services of the system image as the shell sees them: each
// is known by its service name ("QEL DHCP Service", ...) and is a systemd
// unit of the image, by one table (ServiceUnitName). Installed = the unit
// is known, automatic start = enabled, running = active. The shell only
// enables or disables a service (taking effect at the next boot); the learn
// of network devices stops and starts the address server without waiting
// for it to reach the new state.
//
// Implementations: SystemdServiceManagerC (systemctl, system or --user
// manager) and RecordingServiceManagerC (states in memory). GUI thread;
// no lock.

#include <map>
#include <string>
#include <string_view>

namespace Platform {

struct ServiceStatusC {
    bool installed = false;
    bool automaticStart = false;
    bool running = false;
};

// Results beside 0 and errno values.
inline constexpr int SERVICE_NOT_INSTALLED = -1060; // the unit is not known
inline constexpr int SERVICE_NOT_ACTIVE = -1062;    // a stop of a service that does not run

class IServiceManagerC {
public:
    virtual ~IServiceManagerC() = default;
    // 0 and the state (a service that is not installed is 0 with every flag
    // clear), or errno when the manager cannot be asked.
    virtual int Query(std::string_view service, ServiceStatusC& status) = 0;
    // Enables (automatic) or disables the service: 0, SERVICE_NOT_INSTALLED
    // or errno. Never starts or stops it.
    virtual int SetAutomaticStart(std::string_view service, bool automatic) = 0;
    // Asks the service to stop, without waiting: 0, SERVICE_NOT_INSTALLED,
    // SERVICE_NOT_ACTIVE or errno.
    virtual int Stop(std::string_view service) = 0;
    // Asks the service to start, without waiting: 0, SERVICE_NOT_INSTALLED
    // or errno.
    virtual int Start(std::string_view service) = 0;
};

// The unit of a service name ("qel-dhcp.service"), or null for a name the
// table does not hold.
const char* ServiceUnitName(std::string_view service);

} // namespace Platform
