#pragma once
// The task-key blocker for tests and recorded end-to-end runs: records the
// call ("TaskKeys.Disable -> 1") and blocks nothing. GUI thread.

#include "Platform/Desktop/TaskKeyBlocker.h"
#include "Platform/PlatformRecorderC.h"

namespace Platform {

class RecordingTaskKeyBlockerC final : public ITaskKeyBlockerC {
public:
    explicit RecordingTaskKeyBlockerC(PlatformRecorderC& recorder) : m_recorder(recorder) {}

    bool DisableTaskKeys() override
    {
        m_recorder.Record("TaskKeys.Disable -> 1");
        return true;
    }

private:
    PlatformRecorderC& m_recorder;
};

} // namespace Platform
