#pragma once
// Runs a system command to its end: argv[0] looked up in PATH, no shell, the
// caller's environment, the child's output left to the caller's. The power
// actions run through it, so a test passes a recording runner and never
// powers the machine off. The caller's thread; no lock.

#include <string>
#include <vector>

namespace Platform {

class ICommandRunnerC {
public:
    virtual ~ICommandRunnerC() = default;
    // The command's exit status (0..255), or -errno when it could not be
    // started or ended by a signal (-EINTR).
    virtual int Run(const std::vector<std::string>& argv) = 0;
};

// posix_spawnp and a blocking waitpid for that child only.
class SpawnCommandRunnerC final : public ICommandRunnerC {
public:
    int Run(const std::vector<std::string>& argv) override;
};

} // namespace Platform
