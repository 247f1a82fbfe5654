#pragma once
// The network services for tests and recorded runs: states in memory, each
// change and each stop or start recorded ("Service.Stop QEL DHCP Service ->
// 0"); a test sets states and the results of the calls. GUI thread.

#include "Platform/PlatformRecorderC.h"
#include "Platform/ServiceManager.h"

#include <map>
#include <string>

namespace Platform {

class RecordingServiceManagerC final : public IServiceManagerC {
public:
    explicit RecordingServiceManagerC(PlatformRecorderC& recorder) : m_recorder(recorder) {}

    int Query(std::string_view service, ServiceStatusC& status) override;
    int SetAutomaticStart(std::string_view service, bool automatic) override;
    int Stop(std::string_view service) override;
    int Start(std::string_view service) override;

    std::map<std::string, ServiceStatusC, std::less<>> states;
    int queryResult = 0;
    int changeResult = 0; // for an installed service
    int stopResult = 0;   // for a running one
    int startResult = 0;  // for an installed one

private:
    int Record(const char* call, std::string_view service, int result);

    PlatformRecorderC& m_recorder;
};

} // namespace Platform
