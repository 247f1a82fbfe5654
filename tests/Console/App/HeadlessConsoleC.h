#pragma once
// A console program as a child of a test: the headless console program
// (vek-headless), or another program such as this test program started
// again as a peer. It runs in the network namespace given (or the test's
// own), with a VEK_ROOT of the test's as its root and working folder;
// commands are written to its standard input and its standard output is read
// line by line by a thread of its own, each line stamped with the time the
// test read it (so that the order of events in different consoles can be
// compared). Standard error goes to "<root>/headless-stderr.txt" (appended
// over restarts). Waits are generous: they only stop a test that would
// otherwise hang.
//
// The root is given at the start, or the object makes a fresh temporary one
// of its own (the named constructor), removed with it; files and vek.ini are
// written there before the start. A console killed can be started again: its
// lines go on after the earlier ones (StartedAt marks the first new one).

#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <functional>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

class NetNamespaceC;

class HeadlessConsoleC {
public:
    using ClockC = std::chrono::steady_clock;
    struct LineS {
        std::string text;
        ClockC::time_point at;
    };
    static constexpr std::size_t NONE = static_cast<std::size_t>(-1);
    static constexpr std::chrono::seconds LIMIT{60};

    // The root comes with the start.
    HeadlessConsoleC() = default;
    // A root of its own (a fresh temporary folder, removed with the object);
    // the name heads its transcript.
    explicit HeadlessConsoleC(std::string name);
    // Kills the program when it still runs (and removes an own root).
    ~HeadlessConsoleC();
    HeadlessConsoleC(const HeadlessConsoleC&) = delete;
    HeadlessConsoleC& operator=(const HeadlessConsoleC&) = delete;

    const std::string& Name() const { return m_name; }
    const std::string& Root() const { return m_root; }
    // A Windows path ("D:\ShowArchive\a.zod") mapped under this root.
    std::string Mapped(const std::string& windowsPath) const;
    // The show archive folder (mapped, with a trailing "/").
    std::string Archive() const { return Mapped("D:\\ShowArchive\\"); }
    // Copies the tree's default fixture library into the program folder of
    // the root (the one a console of that root reads).
    static void InstallFixtureLibrary(const std::string& root);
    // Writes a key of this root's vek.ini.
    void SetIni(const std::string& section, const std::string& key, const std::string& value) const;
    // A key of this root's vek.ini ("" when missing).
    std::string Ini(const std::string& section, const std::string& key) const;
    // A console of a multi-console group in the role mode ("Master",
    // "Backup", "Client") with its own console CID and its master's ("" for
    // a master); ACN only (no other output), short discovery time-outs.
    void Configure(const std::string& mode, const std::string& cid, const std::string& masterCid) const;

    // Starts the headless console (space: null for the test's own
    // namespace) with VEK_ROOT=root and the arguments; false when it did not
    // start.
    bool Start(const NetNamespaceC* space, const std::string& root, const std::vector<std::string>& arguments = {});
    // Start, then waits for "ready".
    bool StartReady(const NetNamespaceC* space, const std::string& root,
                    const std::vector<std::string>& arguments = {});
    // Starts argv (argv[0] a path) in the root with the extra variables
    // ("NAME=value") besides VEK_ROOT.
    bool StartProgram(const NetNamespaceC* space, const std::vector<std::string>& argv,
                      const std::vector<std::string>& environment = {});

    void Send(const std::string& line);
    // Ends the program's input.
    void CloseInput();
    // Index of the first line at or after from that matches; NONE after the
    // limit or once the output ended without one.
    std::size_t WaitFor(const std::function<bool(const std::string&)>& matches, std::size_t from,
                        std::chrono::milliseconds limit = LIMIT);
    // The same for the first line that contains text, or any of the texts.
    std::size_t WaitFor(const std::string& text, std::size_t from = 0, std::chrono::milliseconds limit = LIMIT);
    std::size_t WaitForAny(const std::vector<std::string>& texts, std::size_t from,
                           std::chrono::milliseconds limit = LIMIT);
    // The first line at or after from that starts with prefix ("" if none).
    std::string WaitForPrefix(const std::string& prefix, std::size_t from, std::chrono::milliseconds limit = LIMIT);
    // Index of the first line at or after from that contains text (no
    // waiting), or NONE.
    std::size_t Find(const std::string& text, std::size_t from = 0) const;
    // Sends the command and waits for "ok <command>" (true) or an "error"
    // line (false).
    bool Command(const std::string& line, std::chrono::milliseconds limit = LIMIT);
    // Sends the command and returns the first line after it that starts
    // with prefix ("" if none came).
    std::string Ask(const std::string& line, const std::string& prefix);
    // Asks again (every 50 ms, at most 400 times) until the answer is
    // expected or none came; the last answer.
    std::string AskUntil(const std::string& line, const std::string& prefix, const std::string& expected);
    // The line count so far: a mark for the waits.
    std::size_t Mark() const;
    // The mark at the last start: the program's first line.
    std::size_t StartedAt() const { return m_startedAt; }
    std::vector<std::string> Lines() const;
    LineS Line(std::size_t index) const;
    // The transfer states ("transfer: <name>") of lines from to before to,
    // as numbers.
    std::vector<int> TransferStates(std::size_t from = 0, std::size_t to = NONE) const;
    // The live levels of channels first..last ("levels" asked), empty on no
    // answer.
    std::map<int, int> Levels(int first, int last);

    // Sends "quit", waits for the exit (kills after the limit); the exit
    // status as waitpid gives it, or -1 when it had to be killed.
    int Quit(std::chrono::milliseconds limit = LIMIT);
    // Waits for the exit without asking; -1 when it still runs.
    int WaitForExit(std::chrono::milliseconds limit);
    void Kill();
    // Sends the signal to the program.
    void Signal(int number);
    // Stops and continues the program (SIGSTOP, SIGCONT): lines sent while
    // it is stopped are read at once when it continues.
    void Pause();
    void Resume();

    // Everything read and the standard error, for failure messages.
    std::string Transcript() const;

private:
    void ReadOutput(int fd);

    std::string m_name;
    std::string m_root;
    bool m_ownRoot = false;
    int m_pid = -1;
    int m_input = -1;
    std::thread m_reader;
    mutable std::mutex m_lock;
    std::condition_variable m_changed;
    std::vector<LineS> m_lines;
    bool m_ended = false;
    std::size_t m_startedAt = 0;
};
