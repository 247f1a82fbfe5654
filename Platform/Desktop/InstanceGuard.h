#pragma once
// The shell's single-instance rule and its "-terminate" request: one
// running shell holds the guard for its whole run; a second one finds it
// held and ends; a copy started with "-terminate" asks the holder to close,
// and ends it by force when it has not closed within CLOSE_TIMEOUT_MS.
//
// Implementations: LocalInstanceGuardC (a lock file and a local socket in
// $XDG_RUNTIME_DIR) and RecordingInstanceGuardC, picked by the shell's
// platform factory. GUI thread.

#include <cstdint>
#include <functional>

namespace Platform {

class IInstanceGuardC {
public:
    static constexpr uint32_t CLOSE_TIMEOUT_MS = 5000;
    // CloseRunning's results: the process exit codes of "-terminate".
    static constexpr int CLOSED = 0;
    static constexpr int NOT_CLOSED = 1;

    virtual ~IInstanceGuardC() = default;
    // True when this process is now the one running shell (held until the
    // guard is destroyed); false when another live shell holds it.
    virtual bool Acquire() = 0;
    // What runs (on the GUI thread's event loop) when another copy asks
    // this one to close.
    virtual void SetCloseRequestHandler(std::function<void()> handler) = 0;
    // Terminate mode, without taking the guard: CLOSED when a running shell
    // closed in time or was ended by force, NOT_CLOSED when none runs or it
    // could not be ended.
    virtual int CloseRunning() = 0;
};

} // namespace Platform
