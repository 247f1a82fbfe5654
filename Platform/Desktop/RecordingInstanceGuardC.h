#pragma once
// The single-instance guard for tests and recorded end-to-end runs: it
// answers what the test set and records every call ("InstanceGuard.Acquire
// -> 1"). RequestClose plays a close request of another copy. GUI thread.

#include "Platform/Desktop/InstanceGuard.h"
#include "Platform/PlatformRecorderC.h"

namespace Platform {

class RecordingInstanceGuardC final : public IInstanceGuardC {
public:
    explicit RecordingInstanceGuardC(PlatformRecorderC& recorder);

    bool Acquire() override;
    void SetCloseRequestHandler(std::function<void()> handler) override;
    int CloseRunning() override;

    void SetAnotherRunning(bool running) { m_anotherRunning = running; }
    void SetCloseResult(int result) { m_closeResult = result; }
    // Runs the close-request handler, as a "-terminate" copy would.
    void RequestClose();

private:
    PlatformRecorderC& m_recorder;
    std::function<void()> m_onClose;
    bool m_anotherRunning = false;
    int m_closeResult = NOT_CLOSED;
};

} // namespace Platform
