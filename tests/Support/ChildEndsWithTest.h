#pragma once
// Programs and servers a test starts end with it, even when it dies (a
// crash, Xlib's exit on an X error, ctest's time-out): the child leads a
// process group of its own, which the test ends whole (its own children
// with it), and it gets SIGKILL when the test's thread that made it ends
// (PR_SET_PDEATHSIG). Make children on the test's main thread: the signal
// follows the thread, not the process.

#include <csignal>
#include <sys/prctl.h>
#include <sys/types.h>
#include <unistd.h>

namespace ChildEndsWithTest {

// In the child, after fork and before exec (async-signal-safe calls only);
// test: the test's process id, taken before the fork.
inline void InChild(pid_t test)
{
    ::setpgid(0, 0);
    ::prctl(PR_SET_PDEATHSIG, SIGKILL);
    // The test ended before the signal was asked for.
    if (::getppid() != test)
        ::_exit(127);
}

// In the test, right after the fork: the group exists whichever of the two
// runs first (fails harmlessly once the child has run its program).
inline void InTest(pid_t child) { ::setpgid(child, child); }

// Sends the signal to the child's group (the child and what it started).
// Only for a child not reaped yet: its id may name another process after.
inline void SignalGroup(pid_t child, int signal)
{
    if (child > 0)
        ::kill(-child, signal);
}

} // namespace ChildEndsWithTest
