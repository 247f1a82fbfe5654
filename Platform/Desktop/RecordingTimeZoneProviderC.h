#pragma once
// The time zones for tests and recorded runs: a table and a current zone
// in memory (a test fills them), each set recorded ("TimeZone.Set
// Europe/Berlin -> 0"). GUI thread.

#include "Platform/Desktop/TimeZoneProvider.h"
#include "Platform/PlatformRecorderC.h"

namespace Platform {

class RecordingTimeZoneProviderC final : public ITimeZoneProviderC {
public:
    explicit RecordingTimeZoneProviderC(PlatformRecorderC& recorder)
        : zones({{"America/Los_Angeles", 480}, {"Etc/UTC", 0}, {"Europe/Berlin", -60}}), current("Etc/UTC"),
          m_recorder(recorder)
    {
    }

    std::vector<TimeZoneEntryC> Zones() override { return zones; }
    int CurrentZone(std::string& id) override
    {
        if (currentResult == 0)
            id = current;
        return currentResult;
    }
    int SetZone(const std::string& id) override
    {
        m_recorder.Record("TimeZone.Set " + id + " -> " + std::to_string(setResult));
        if (setResult == 0)
            current = id;
        return setResult;
    }

    std::vector<TimeZoneEntryC> zones;
    std::string current;
    int currentResult = 0;
    int setResult = 0;

private:
    PlatformRecorderC& m_recorder;
};

} // namespace Platform
