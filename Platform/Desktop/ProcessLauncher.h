#pragma once
// Starting programs the way the shell did on its original platform, without
// a shell or an "open" verb: a program, its arguments and its working
// folder (ProgramCommandC, from MapProgram's one rule for the Windows
// program paths the shell names).
//
// A watched start (Start) gives the process id, which the owner polls
// (Poll never waits) until it reports the end, and may end (Terminate:
// SIGTERM, Kill: SIGKILL). A tool start (StartDetached) runs on its own;
// nobody waits for it.
//
// Implementations: PosixProcessLauncherC and RecordingProcessLauncherC
// (which records around another launcher). GUI thread; no lock.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace Platform {

struct ProgramCommandC {
    std::string program; // a path of this machine
    std::vector<std::string> arguments;
    std::string workingDirectory; // empty: the caller's

    // "<program> <arguments...> in <folder>" for the log.
    std::string Describe() const;
};

// The one rule from a program the shell names (vek.exe in "C:\Program
// Files\QEL\VEK", "TACTOUCH.exe" in its folder, a run-once entry) to a command of
// this machine: a relative program taken in the working folder, the drive
// path mapped (DrivePath.h), and a trailing ".exe" (any case) dropped unless
// a file of that very name exists; the working folder mapped too.
ProgramCommandC MapProgram(std::string_view windowsProgram, std::vector<std::string> arguments,
                           std::string_view windowsWorkingFolder);

enum class ProcessEndE {
    Running,  // still running
    Exited,   // ended normally; code is its exit status (0..255)
    Signalled,// ended by a signal (a crash, or killed); code is the signal
    Failed    // the test itself failed; code is errno
};

struct ProcessStateC {
    ProcessEndE end = ProcessEndE::Running;
    int code = 0;
};

class IProcessLauncherC {
public:
    virtual ~IProcessLauncherC() = default;
    // Starts a watched process: 0 and its id, or errno (ENOENT when the
    // program is missing, EACCES when it cannot be run).
    virtual int Start(const ProgramCommandC& command, int64_t& processId) = 0;
    // The process's state now, without waiting. Once it reports an end the
    // process is gone and its id unknown (a later Poll fails with ECHILD).
    virtual ProcessStateC Poll(int64_t processId) = 0;
    // Asks the process to end (SIGTERM); false when it is not ours.
    virtual bool Terminate(int64_t processId) = 0;
    // Ends it at once (SIGKILL); false when it is not ours.
    virtual bool Kill(int64_t processId) = 0;
    // Starts a tool nobody waits for: 0, or errno.
    virtual int StartDetached(const ProgramCommandC& command) = 0;
};

} // namespace Platform
