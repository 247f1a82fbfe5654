#pragma once
// A launcher that records every start and end around another launcher (the
// real one in a recorded end-to-end run, so the console really starts):
//     Process.Start /root/c/Program Files/QEL/VEK/vek in ... -> 0
//     Process.End exited 173
// Polls that find the process running are not recorded. GUI thread.

#include "Platform/Desktop/ProcessLauncher.h"
#include "Platform/PlatformRecorderC.h"

namespace Platform {

class RecordingProcessLauncherC final : public IProcessLauncherC {
public:
    RecordingProcessLauncherC(PlatformRecorderC& recorder, IProcessLauncherC& inner)
        : m_recorder(recorder), m_inner(inner)
    {}

    int Start(const ProgramCommandC& command, int64_t& processId) override;
    ProcessStateC Poll(int64_t processId) override;
    bool Terminate(int64_t processId) override;
    bool Kill(int64_t processId) override;
    int StartDetached(const ProgramCommandC& command) override;

private:
    PlatformRecorderC& m_recorder;
    IProcessLauncherC& m_inner;
};

} // namespace Platform
