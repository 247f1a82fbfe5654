#pragma once
// The headless console program (vek-headless) as a child of a test: started
// in the network namespace given (or the test's own), with a VEK_ROOT of the
// test's, commands written to its standard input, its standard output read
// line by line by a thread of its own. Standard error goes to
// "<root>/headless-stderr.txt". Waits are generous: they only stop a test
// that would otherwise hang.

#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

class NetNamespaceC;

class HeadlessConsoleC {
public:
    static constexpr std::size_t NONE = static_cast<std::size_t>(-1);
    static constexpr std::chrono::seconds LIMIT{60};

    HeadlessConsoleC() = default;
    // Kills the program when it still runs.
    ~HeadlessConsoleC();
    HeadlessConsoleC(const HeadlessConsoleC&) = delete;
    HeadlessConsoleC& operator=(const HeadlessConsoleC&) = delete;

    // Starts the program (space: null for the test's own namespace) with
    // VEK_ROOT=root and the arguments; false when it did not start.
    bool Start(const NetNamespaceC* space, const std::string& root, const std::vector<std::string>& arguments = {});
    // Start, then waits for "ready".
    bool StartReady(const NetNamespaceC* space, const std::string& root,
                    const std::vector<std::string>& arguments = {});

    void Send(const std::string& line);
    // Ends the program's input.
    void CloseInput();
    // Index of the first line at or after from that matches; NONE after the
    // limit or once the output ended without one.
    std::size_t WaitFor(const std::function<bool(const std::string&)>& matches, std::size_t from,
                        std::chrono::milliseconds limit = LIMIT);
    // The first line at or after from that starts with prefix ("" if none).
    std::string WaitForPrefix(const std::string& prefix, std::size_t from, std::chrono::milliseconds limit = LIMIT);
    // Sends the command and waits for "ok <command>" (true) or an "error"
    // line (false).
    bool Command(const std::string& line);
    // Sends the command and returns the first line after it that starts
    // with prefix ("" if none came).
    std::string Ask(const std::string& line, const std::string& prefix);
    // The line count so far: a mark for the waits.
    std::size_t Mark();
    std::vector<std::string> Lines();

    // Sends "quit", waits for the exit (kills after the limit); the exit
    // status as waitpid gives it, or -1 when it had to be killed.
    int Quit(std::chrono::milliseconds limit = LIMIT);
    // Waits for the exit without asking; -1 when it still runs.
    int WaitForExit(std::chrono::milliseconds limit);
    void Kill();
    // Sends the signal to the program.
    void Signal(int number);

    // Everything read and the standard error, for failure messages.
    std::string Transcript();

private:
    void ReadOutput(int fd);

    int m_pid = -1;
    int m_input = -1;
    std::string m_errorFile;
    std::thread m_reader;
    std::mutex m_lock;
    std::condition_variable m_changed;
    std::vector<std::string> m_lines;
    bool m_ended = false;
};
