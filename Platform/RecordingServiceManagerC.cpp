/*
 * Plays the services from the states map. A change first checks the stored state, then takes the
 * result field a test has set, and alters the state only when that is 0. Refusals pass through
 * Record as well, while Query writes no line.
 */
#include "Platform/RecordingServiceManagerC.h"

namespace Platform {

int RecordingServiceManagerC::Record(const char* call, std::string_view service, int result)
{
    m_recorder.Record(std::string("Service.") + call + " " + std::string(service) + " -> " + std::to_string(result));
    return result;
}

int RecordingServiceManagerC::Query(std::string_view service, ServiceStatusC& status)
{
    // Reset first, so a failed query leaves no old status behind, and a service absent from states
    // reads as a default status with result 0.
    status = {};
    if (queryResult != 0)
        return queryResult;
    if (auto found = states.find(service); found != states.end())
        status = found->second;
    return 0;
}

int RecordingServiceManagerC::SetAutomaticStart(std::string_view service, bool automatic)
{
    auto found = states.find(service);
    if (found == states.end() || !found->second.installed)
        return Record(automatic ? "Enable" : "Disable", service, SERVICE_NOT_INSTALLED);
    if (changeResult == 0)
        found->second.automaticStart = automatic;
    return Record(automatic ? "Enable" : "Disable", service, changeResult);
}

int RecordingServiceManagerC::Stop(std::string_view service)
{
    auto found = states.find(service);
    if (found == states.end() || !found->second.installed)
        return Record("Stop", service, SERVICE_NOT_INSTALLED);
    // Tested before stopResult, so a stopped service gives SERVICE_NOT_ACTIVE whatever result was
    // set.
    if (!found->second.running)
        return Record("Stop", service, SERVICE_NOT_ACTIVE);
    if (stopResult == 0)
        found->second.running = false;
    return Record("Stop", service, stopResult);
}

int RecordingServiceManagerC::Start(std::string_view service)
{
    auto found = states.find(service);
    if (found == states.end() || !found->second.installed)
        return Record("Start", service, SERVICE_NOT_INSTALLED);
    // No test for a running service: starting it again gives startResult too.
    if (startResult == 0)
        found->second.running = true;
    return Record("Start", service, startResult);
}

} // namespace Platform
