#pragma once
// The network adapter for tests and recorded runs: an adapter state and a
// profile in memory, each write recorded ("Network.WriteProfile eth0 dhcp=0
// 10.0.0.2/255.0.0.0 gw 10.0.0.1 -> 0"). GUI thread.

#include "Platform/NetworkConfig.h"
#include "Platform/PlatformRecorderC.h"

namespace Platform {

class RecordingNetworkConfigC final : public INetworkConfigC {
public:
    explicit RecordingNetworkConfigC(PlatformRecorderC& recorder) : m_recorder(recorder) {}

    int ReadAdapter(AdapterStateC& adapter) override
    {
        ++adapterReads;
        adapter = this->adapter;
        return adapterResult;
    }
    int ReadProfile(const std::string& /*adapter*/, AdapterProfileC& profile) override
    {
        profile = this->profile;
        return profileResult;
    }
    int WriteProfile(const std::string& adapter, const AdapterProfileC& profile) override
    {
        if (writeResult == 0)
            this->profile = profile;
        m_recorder.Record("Network.WriteProfile " + adapter + " dhcp=" + (profile.dhcp ? "1 " : "0 ") +
                          profile.address + "/" + profile.mask + " gw " + profile.gateway + " -> " +
                          std::to_string(writeResult));
        return writeResult;
    }

    AdapterStateC adapter;
    AdapterProfileC profile;
    int adapterResult = 0;
    int profileResult = 0;
    int writeResult = 0;
    int adapterReads = 0;

private:
    PlatformRecorderC& m_recorder;
};

} // namespace Platform
