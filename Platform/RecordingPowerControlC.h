#pragma once
// The power actions for tests and recorded end-to-end runs: each call is
// recorded ("Power.PowerOff force=1 -> 0") and nothing happens to the
// machine; a test may make the calls fail. Any thread (the recorder locks).

#include "Platform/PlatformRecorderC.h"
#include "Platform/PowerControl.h"

#include <string>

namespace Platform {

class RecordingPowerControlC final : public IPowerControlC {
public:
    explicit RecordingPowerControlC(PlatformRecorderC& recorder) : m_recorder(recorder) {}

    int Act(PowerActionE action, bool force) override
    {
        m_recorder.Record(std::string("Power.") + PowerActionName(action) + " force=" + (force ? "1" : "0") +
                          " -> " + std::to_string(m_result));
        return m_result;
    }
    // The result of every later call (0: the action started).
    void SetResult(int result) { m_result = result; }

private:
    PlatformRecorderC& m_recorder;
    int m_result = 0;
};

} // namespace Platform
