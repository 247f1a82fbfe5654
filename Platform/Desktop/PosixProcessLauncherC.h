#pragma once
// The launcher on Linux: a watched process is started with posix_spawn
// (working folder by posix_spawn_file_actions_addchdir_np, the caller's
// environment, no inherited descriptors beyond the standard three) and
// polled with waitpid(WNOHANG) for that id only; a tool is started detached
// by QProcess, so no zombie is left behind. GUI thread; no lock.

#include "Platform/Desktop/ProcessLauncher.h"

#include <set>

namespace Platform {

class PosixProcessLauncherC final : public IProcessLauncherC {
public:
    ~PosixProcessLauncherC() override = default;

    int Start(const ProgramCommandC& command, int64_t& processId) override;
    ProcessStateC Poll(int64_t processId) override;
    bool Terminate(int64_t processId) override;
    bool Kill(int64_t processId) override;
    int StartDetached(const ProgramCommandC& command) override;

    // 0 when the program exists and may be run, else ENOENT or EACCES.
    static int CheckProgram(const std::string& program);

private:
    bool Signal(int64_t processId, int signal);

    std::set<int64_t> m_children;
};

} // namespace Platform
