#pragma once
// One console program of a multi-console test, run as a child process in a
// network namespace of the test with a VEK_ROOT of its own: the headless
// console, or this test program started again as a peer. The test types
// lines on its standard input and waits for lines on its standard output,
// each stamped with the time the test read it (so that the order of events
// in different consoles can be compared). Deadlines are generous: they only
// stop a test that would otherwise hang.
//
// The root is a fresh temporary folder, removed with the object; its vek.ini
// and files are written by the test before the start.

#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

class NetNamespaceC;

class ShowTransferConsoleC {
public:
    using ClockC = std::chrono::steady_clock;
    struct LineS {
        std::string text;
        ClockC::time_point at;
    };
    static constexpr std::size_t NONE = static_cast<std::size_t>(-1);

    explicit ShowTransferConsoleC(std::string name);
    // Kills the program when it still runs and removes the root.
    ~ShowTransferConsoleC();
    ShowTransferConsoleC(const ShowTransferConsoleC&) = delete;
    ShowTransferConsoleC& operator=(const ShowTransferConsoleC&) = delete;

    const std::string& Name() const { return m_name; }
    const std::string& Root() const { return m_root; }
    // A Windows path ("D:\ShowArchive\a.zod") mapped under this root.
    std::string Mapped(const std::string& windowsPath) const;
    // The show archive folder (mapped, with a trailing "/").
    std::string Archive() const { return Mapped("D:\\ShowArchive\\"); }
    // Writes a key of this root's vek.ini.
    void SetIni(const std::string& section, const std::string& key, const std::string& value) const;
    // The multi-console settings of a role ("Master", "Backup", "Client")
    // with this console's CID and its master's, and ACN only (no DMX output,
    // short SLP time-outs).
    void Configure(const std::string& mode, const std::string& cid, const std::string& masterCid) const;

    // Starts argv (argv[0] a path) inside space with VEK_ROOT set to the
    // root and the extra variables ("NAME=value"); false when it did not
    // start.
    bool Start(const NetNamespaceC& space, const std::vector<std::string>& argv,
               const std::vector<std::string>& environment = {});
    // Starts the headless console and waits for "ready".
    bool StartHeadless(const NetNamespaceC& space);
    void Send(const std::string& line);
    // Sends a command and waits for its "ok" answer.
    bool Command(const std::string& line, std::chrono::seconds limit = std::chrono::seconds(60));
    // Sends "quit" and waits for the exit; kills the program after the
    // limit. True when it exited by itself with 0.
    bool Quit(std::chrono::seconds limit = std::chrono::seconds(30));
    void Kill();
    // Stops and continues the program (SIGSTOP, SIGCONT): lines sent while
    // it is stopped are read at once when it continues.
    void Pause();
    void Resume();

    // The number of lines read so far: a mark for the waits below.
    std::size_t Mark() const;
    // The index of the first line at or after from that contains text,
    // waiting up to limit; NONE after it (or at the end of the output).
    std::size_t WaitFor(const std::string& text, std::size_t from = 0,
                        std::chrono::seconds limit = std::chrono::seconds(120));
    // The same for the first line that contains any of the texts.
    std::size_t WaitForAny(const std::vector<std::string>& texts, std::size_t from,
                           std::chrono::seconds limit = std::chrono::seconds(120));
    // The mark at the last start: the program's first line.
    std::size_t StartedAt() const { return m_startedAt; }
    // The index of the first line at or after from that contains text
    // (no waiting), or NONE.
    std::size_t Find(const std::string& text, std::size_t from = 0) const;
    LineS Line(std::size_t index) const;
    // The transfer states ("transfer: N") from line from on.
    std::vector<int> TransferStates(std::size_t from = 0) const;
    // The live levels of channels first..last ("levels a b"), empty on
    // no answer.
    std::map<int, int> Levels(int first, int last);
    // Everything the program printed (for failure messages): its output,
    // then its standard error.
    std::string Transcript() const;

private:
    void ReadOutput(int fd);

    std::string m_name;
    std::string m_root;
    int m_pid = -1;
    int m_input = -1;
    std::thread m_reader;
    mutable std::mutex m_lock;
    std::condition_variable m_changed;
    std::vector<LineS> m_lines;
    bool m_ended = false;
    std::size_t m_startedAt = 0;
};
