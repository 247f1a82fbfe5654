#pragma once
// A program the test starts (in the network namespace of the calling
// thread) and stops again with everything it started (its process group),
// also when the test dies (Support/ChildEndsWithTest.h: start it on the
// test's main thread). Its standard error can be read line by line, to
// wait for a readiness message.

#include <chrono>
#include <string>
#include <vector>

class ChildProcessC {
public:
    ChildProcessC() = default;
    // Stops the program when it still runs.
    ~ChildProcessC();
    ChildProcessC(const ChildProcessC&) = delete;
    ChildProcessC& operator=(const ChildProcessC&) = delete;

    // Starts argv[0] (looked up in PATH); standard output goes to outputFile
    // (or is dropped when empty), standard error to a pipe.
    bool Start(const std::vector<std::string>& argv, const std::string& outputFile = std::string());
    // Reads standard error until a line contains text; false at its end or
    // after the limit.
    bool WaitForError(const std::string& text, std::chrono::milliseconds limit);
    // Waits for the program to end; false when it still runs after limit.
    bool WaitForExit(std::chrono::milliseconds limit);
    // Sends the signal while the program runs.
    void Signal(int signal);
    // Sends SIGTERM to the program's group, then SIGKILL after a second, and
    // reaps the program.
    void Stop();
    // Holds the program (SIGSTOP) and lets it run again (SIGCONT), as a
    // machine too busy to schedule it would.
    void Pause();
    void Resume();
    int ExitStatus() const { return m_status; }
    const std::string& ErrorText() const { return m_errorText; }

private:
    // Waits until the program ended, without reaping it (its id keeps
    // naming its group); false after the limit.
    bool Ended(std::chrono::milliseconds limit);

    int m_pid = -1;
    int m_errorPipe = -1;
    int m_status = -1;
    std::string m_errorText;
};
