/*
 * Reads and changes the state of systemd units by running systemctl. Each public method maps the
 * service name to a unit with UnitOf and runs its command through Systemctl; the methods that
 * change something call Query first and go on only for an installed unit. Negative results of a
 * run are error numbers and are returned positive, while a non-zero exit status becomes EIO.
 */
#include "Platform/SystemdServiceManagerC.h"

#include "Platform/CapturedCommand.h"

#include <array>
#include <cerrno>

namespace Platform {

namespace {

constexpr const char* SYSTEMCTL = "systemctl";
constexpr const char* LOADED = "loaded";
constexpr const char* ENABLED = "enabled";
constexpr const char* ACTIVE = "active";

struct UnitEntryC {
    const char* service;
    const char* unit;
};
constexpr std::array<UnitEntryC, 3> SERVICE_UNITS = {{{"QEL DHCP Service", "qel-dhcp.service"},
                                                      {"QEL Time Service (SNTP)", "qel-sntp.service"},
                                                      {"QEL TFTP Service", "qel-tftp.service"}}};

// The value of "Name=value" among the lines of systemctl show.
std::string ShownValue(const std::string& output, std::string_view name)
{
    std::size_t at = 0;
    while (at < output.size()) {
        std::size_t end = output.find('\n', at);
        if (end == std::string::npos)
            end = output.size();
        const std::string_view line(output.data() + at, end - at);
        // The '=' must follow the name directly, so a longer property name that starts alike is
        // passed over. The first matching line wins, and no match gives an empty string.
        if (line.size() > name.size() && line.substr(0, name.size()) == name && line[name.size()] == '=')
            return std::string(line.substr(name.size() + 1));
        at = end + 1;
    }
    return {};
}

} // namespace

const char* ServiceUnitName(std::string_view service)
{
    for (const UnitEntryC& entry : SERVICE_UNITS) {
        if (service == entry.service)
            return entry.unit;
    }
    return nullptr;
}

std::string SystemdServiceManagerC::UnitOf(std::string_view service) const
{
    // A caller's table replaces the built-in names altogether: a service missing from it is
    // unknown even if SERVICE_UNITS has it.
    if (!m_units.empty()) {
        auto found = m_units.find(std::string(service));
        return found != m_units.end() ? found->second : std::string();
    }
    const char* unit = ServiceUnitName(service);
    return unit != nullptr ? unit : std::string();
}

int SystemdServiceManagerC::Systemctl(std::vector<std::string> arguments, std::string* output) const
{
    std::vector<std::string> argv = {SYSTEMCTL};
    if (m_userManager)
        argv.emplace_back("--user");
    argv.insert(argv.end(), arguments.begin(), arguments.end());
    std::string ignored;
    return RunCaptured(argv, output != nullptr ? *output : ignored);
}

int SystemdServiceManagerC::Query(std::string_view service, ServiceStatusC& status)
{
    // Cleared first, so an unknown service returns 0 with a status that says not installed, not an
    // error.
    status = {};
    const std::string unit = UnitOf(service);
    if (unit.empty())
        return 0;
    std::string output;
    const int result =
        Systemctl({"show", "--no-pager", "-p", "LoadState", "-p", "UnitFileState", "-p", "ActiveState", unit}, &output);
    if (result < 0)
        return -result;
    if (result != 0)
        return EIO;
    // systemctl show also succeeds for a unit that does not exist and reports "not-found", so the
    // load state decides, not the exit status. A masked unit counts as not installed too.
    status.installed = ShownValue(output, "LoadState") == LOADED;
    if (!status.installed)
        return 0;
    // Only the exact word counts: "static" or "enabled-runtime" is not automatic.
    status.automaticStart = ShownValue(output, "UnitFileState") == ENABLED;
    // A unit still "activating" is not yet running here.
    status.running = ShownValue(output, "ActiveState") == ACTIVE;
    return 0;
}

int SystemdServiceManagerC::SetAutomaticStart(std::string_view service, bool automatic)
{
    ServiceStatusC status;
    if (const int error = Query(service, status); error != 0)
        return error;
    // Also catches unknown services, so UnitOf below gives a real unit name.
    if (!status.installed)
        return SERVICE_NOT_INSTALLED;
    const int result = Systemctl({automatic ? "enable" : "disable", "--quiet", UnitOf(service)}, nullptr);
    return result < 0 ? -result : (result == 0 ? 0 : EIO);
}

int SystemdServiceManagerC::Stop(std::string_view service)
{
    ServiceStatusC status;
    if (const int error = Query(service, status); error != 0)
        return error;
    if (!status.installed)
        return SERVICE_NOT_INSTALLED;
    if (!status.running)
        return SERVICE_NOT_ACTIVE;
    // With --no-block, 0 means that the stop was queued, not that the unit has stopped; a later
    // Query tells.
    const int result = Systemctl({"--no-block", "stop", UnitOf(service)}, nullptr);
    return result < 0 ? -result : (result == 0 ? 0 : EIO);
}

// Unlike Stop, this does not look at status.running: starting an active unit succeeds and changes
// nothing.
int SystemdServiceManagerC::Start(std::string_view service)
{
    ServiceStatusC status;
    if (const int error = Query(service, status); error != 0)
        return error;
    if (!status.installed)
        return SERVICE_NOT_INSTALLED;
    const int result = Systemctl({"--no-block", "start", UnitOf(service)}, nullptr);
    return result < 0 ? -result : (result == 0 ? 0 : EIO);
}

} // namespace Platform
