#pragma once
// The machine's name for tests and recorded runs: a name in memory that a
// set replaces (refusing what the real layer refuses), each set recorded
// ("Host.SetName console2 -> 0"). The caller's thread.

#include "Platform/HostIdentity.h"
#include "Platform/PlatformRecorderC.h"

namespace Platform {

class RecordingHostIdentityC final : public IHostIdentityC {
public:
    explicit RecordingHostIdentityC(PlatformRecorderC& recorder, std::string name = "VEK")
        : m_recorder(recorder), name(std::move(name))
    {
    }

    int GetName(std::string& name) override
    {
        if (getResult == 0)
            name = this->name;
        return getResult;
    }
    int SetName(const std::string& name) override
    {
        const int result = IsValidHostName(name) ? setResult : HOST_NAME_INVALID;
        if (result == 0)
            this->name = name;
        m_recorder.Record("Host.SetName " + name + " -> " + std::to_string(result));
        ++sets;
        return result;
    }

private:
    PlatformRecorderC& m_recorder;

public:
    std::string name;
    int getResult = 0;
    int setResult = 0;
    int sets = 0;
};

} // namespace Platform
