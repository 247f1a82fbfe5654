#pragma once
// The machine's clock for tests and recorded runs: each set recorded
// ("Clock.SetLocalTime 2008-03-07 10:05:01 -> 0"), refused as the real
// layer refuses a time out of range; the last accepted time kept.

#include "Platform/PlatformRecorderC.h"
#include "Platform/SystemClock.h"

#include <cerrno>
#include <optional>

namespace Platform {

class RecordingSystemClockC final : public ISystemClockC {
public:
    explicit RecordingSystemClockC(PlatformRecorderC& recorder) : m_recorder(recorder) {}

    int SetLocalTime(const LocalTimeFieldsC& time) override
    {
        const int result = IsValidLocalTime(time) ? setResult : EINVAL;
        if (result == 0)
            lastSet = time;
        m_recorder.Record("Clock.SetLocalTime " + LocalTimeText(time) + " -> " + std::to_string(result));
        ++sets;
        return result;
    }

    std::optional<LocalTimeFieldsC> lastSet;
    int setResult = 0;
    int sets = 0;

private:
    PlatformRecorderC& m_recorder;
};

} // namespace Platform
