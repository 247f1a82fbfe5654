/*
 * Runs a console program as a child process inside a given network namespace, with a temporary
 * directory as its VEK_ROOT, and talks to it through pipes. Start spawns the child and a reader
 * thread, which splits the child's output into timed lines kept under m_lock. Callers take an
 * index with Mark, send a command and then wait for text at or after that index, so older output
 * cannot answer for newer. Lines stay across runs, and Kill is the common teardown that Quit and
 * the destructor both use.
 */
#include "ShowTransferConsoleC.h"

#include "../../Acn/NetNamespaceC.h"
#include "BrenixFramework/MultiConsole/ShowTransferC.h"
#include "Platform/DrivePath.h"
#include "Platform/PrivateProfile.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>

// POSIX leaves it to the program to declare this variable.
extern char** environ;

namespace {

// Runs work with VEK_ROOT pointing at root (the test's own thread only).
template <typename WorkT>
auto WithRoot(const std::string& root, WorkT work)
{
    // The value is copied before setenv, which may invalidate the pointer getenv returned.
    const char* old = std::getenv("VEK_ROOT");
    const std::string previous = old != nullptr ? old : "";
    ::setenv("VEK_ROOT", root.c_str(), 1);
    // The destructor puts the variable back even when work throws; had keeps an unset variable
    // apart from an empty one.
    struct RestoreS {
        bool had;
        std::string previous;
        ~RestoreS()
        {
            if (had)
                ::setenv("VEK_ROOT", previous.c_str(), 1);
            else
                ::unsetenv("VEK_ROOT");
        }
    } restore{old != nullptr, previous};
    return work();
}

// Takes a state printed either as a number or by name; text that is neither gives -1.
int StateNumber(const std::string& text)
{
    // isdigit is undefined for negative values, hence the cast to unsigned char.
    if (!text.empty() && std::isdigit(static_cast<unsigned char>(text[0])))
        return std::atoi(text.c_str());
    for (int state = 0; state <= ShowTransferC::MASTER_NEW_INPROGRESS; ++state)
        if (text == ShowTransferC::StateName(state))
            return state;
    return -1;
}

} // namespace

ShowTransferConsoleC::ShowTransferConsoleC(std::string name) : m_name(std::move(name))
{
    // mkdtemp replaces the six X in place, so pattern has to be writable and afterwards holds the
    // real directory name.
    std::string pattern = (std::filesystem::temp_directory_path() / ("vek-" + m_name + ".XXXXXX")).string();
    if (::mkdtemp(pattern.data()) == nullptr)
        throw std::runtime_error("mkdtemp failed");
    m_root = pattern;
    std::filesystem::create_directories(Archive());
}

ShowTransferConsoleC::~ShowTransferConsoleC()
{
    // The child works in this directory and the reader thread uses this object, so both must be
    // finished before anything is removed or destroyed.
    Kill();
    // With an error code remove_all reports failure instead of throwing out of the destructor.
    std::error_code error;
    std::filesystem::remove_all(m_root, error);
}

std::string ShowTransferConsoleC::Mapped(const std::string& windowsPath) const
{
    return WithRoot(m_root, [&] { return Platform::MapDrivePath(windowsPath); });
}

void ShowTransferConsoleC::SetIni(const std::string& section, const std::string& key, const std::string& value) const
{
    WithRoot(m_root, [&] { return Platform::WritePrivateProfileString(section.c_str(), key.c_str(), value.c_str(), "vek.ini"); });
}

void ShowTransferConsoleC::Configure(const std::string& mode, const std::string& cid,
                                     const std::string& masterCid) const
{
    SetIni("MultiConsole", "Mode", mode);
    SetIni("MultiConsole", "IAmAMasterCID", cid);
    SetIni("MultiConsole", "WhoIsMyMasterCID", masterCid);
    SetIni("Wyre2", "Enable", "0");
    SetIni("ACN", "Streaming", "0");
    std::ofstream slp(Mapped("C:\\WINDOWS\\slp.conf"));
    slp << "net.slp.multicastTimeouts = 250,350,450\n";
}

bool ShowTransferConsoleC::Start(const NetNamespaceC& space, const std::vector<std::string>& argv,
                                 const std::vector<std::string>& environment)
{
    int input[2];
    int output[2];
    // The tests run left to right, so a running child or an empty argv returns before any pipe is
    // opened. Close-on-exec keeps these descriptors out of other children, where a stray write end
    // would hold back the reader's end of file.
    if (m_pid > 0 || argv.empty() || ::pipe2(input, O_CLOEXEC) != 0)
        return false;
    if (::pipe2(output, O_CLOEXEC) != 0) {
        ::close(input[0]);
        ::close(input[1]);
        return false;
    }
    // Earlier runs leave their lines in place; this index is where the new run's output begins.
    m_startedAt = Mark();
    std::vector<std::string> variables;
    // The inherited VEK_ROOT is dropped (9 characters with the equals sign), so the entry added
    // below does not become a duplicate.
    for (char** entry = environ; *entry != nullptr; ++entry)
        if (std::strncmp(*entry, "VEK_ROOT=", 9) != 0)
            variables.emplace_back(*entry);
    variables.push_back("VEK_ROOT=" + m_root);
    variables.insert(variables.end(), environment.begin(), environment.end());
    // These pointers lead into the strings of variables, which must not change or go away before
    // the spawn.
    std::vector<char*> envp;
    for (std::string& variable : variables)
        envp.push_back(variable.data());
    envp.push_back(nullptr);
    std::vector<std::string> args = argv;
    std::vector<char*> argp;
    for (std::string& arg : args)
        argp.push_back(arg.data());
    argp.push_back(nullptr);
    const std::string errors = m_root + "/stderr.txt";

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // dup2 clears close-on-exec on the copies, so the child keeps descriptors 0 and 1 while the
    // originals close.
    posix_spawn_file_actions_adddup2(&actions, input[0], 0);
    posix_spawn_file_actions_adddup2(&actions, output[1], 1);
    // Appending keeps the standard error of earlier runs for Transcript.
    posix_spawn_file_actions_addopen(&actions, 2, errors.c_str(), O_WRONLY | O_CREAT | O_APPEND, 0644);
    posix_spawn_file_actions_addchdir_np(&actions, m_root.c_str());
    pid_t pid = -1;
    int result = -1;
    {
        // A child inherits the network namespace of the thread that spawns it, so only the spawn
        // sits in this scope. If entering fails, result stays -1 and the failure path below runs.
        NetNamespaceC::EnterC inside(space);
        if (inside.Entered())
            result = ::posix_spawn(&pid, argp[0], &actions, nullptr, argp.data(), envp.data());
    }
    // The child's pipe ends are closed here as well: while this process held the write end, the
    // reader would never see end of file.
    posix_spawn_file_actions_destroy(&actions);
    ::close(input[0]);
    ::close(output[1]);
    if (result != 0) {
        ::close(input[1]);
        ::close(output[0]);
        return false;
    }
    m_pid = pid;
    m_input = input[1];
    {
        // Cleared before the reader starts; left over from an earlier run, it would make waits
        // give up at once.
        std::lock_guard<std::mutex> hold(m_lock);
        m_ended = false;
    }
    const int fd = output[0];
    m_reader = std::thread([this, fd] { ReadOutput(fd); });
    return true;
}

bool ShowTransferConsoleC::StartHeadless(const NetNamespaceC& space)
{
    return Start(space, {VEK_HEADLESS_PATH}) && WaitFor("ready", 0) != NONE;
}

// Runs on the reader thread until the output closes. Chunks may end in mid-line: "ok a" followed
// by "b\nre" stores "ok ab" and keeps "re" pending.
void ShowTransferConsoleC::ReadOutput(int fd)
{
    std::string pending;
    char chunk[4096];
    for (;;) {
        const ssize_t n = ::read(fd, chunk, sizeof chunk);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            break;
        pending.append(chunk, static_cast<std::size_t>(n));
        std::size_t start = 0;
        std::size_t end = 0;
        std::lock_guard<std::mutex> hold(m_lock);
        while ((end = pending.find('\n', start)) != std::string::npos) {
            m_lines.push_back({pending.substr(start, end - start), ClockC::now()});
            start = end + 1;
        }
        pending.erase(0, start);
        m_changed.notify_all();
    }
    ::close(fd);
    std::lock_guard<std::mutex> hold(m_lock);
    // A last line without a newline is still kept.
    if (!pending.empty())
        m_lines.push_back({pending, ClockC::now()});
    m_ended = true;
    m_changed.notify_all();
}

// write may take only part of the text, so the loop goes on from done. Without an open input the
// line is dropped silently.
void ShowTransferConsoleC::Send(const std::string& line)
{
    if (m_input < 0)
        return;
    const std::string text = line + "\n";
    std::size_t done = 0;
    while (done < text.size()) {
        const ssize_t n = ::write(m_input, text.data() + done, text.size() - done);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return;
        done += static_cast<std::size_t>(n);
    }
}

bool ShowTransferConsoleC::Command(const std::string& line, std::chrono::seconds limit)
{
    // Marked before sending, so that a quick answer is not missed.
    const std::size_t from = Mark();
    Send(line);
    return WaitFor("ok " + line, from, limit) != NONE;
}

bool ShowTransferConsoleC::Quit(std::chrono::seconds limit)
{
    if (m_pid <= 0)
        return false;
    Send("quit");
    const auto end = ClockC::now() + limit;
    int status = 0;
    pid_t done = 0;
    // waitpid gives 0 while the child still runs; it is polled every 20 ms up to the limit.
    while ((done = ::waitpid(m_pid, &status, WNOHANG)) == 0 && ClockC::now() < end)
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    if (done != m_pid) {
        Kill();
        return false;
    }
    // The child is already reaped and its number may be reused, so it is forgotten before Kill,
    // which then only closes the input and joins the reader.
    m_pid = -1;
    Kill();
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

// Each part checks its own state, so repeated calls do no harm. The process goes first, because
// the reader ends only once the output is closed.
void ShowTransferConsoleC::Kill()
{
    if (m_pid > 0) {
        ::kill(m_pid, SIGKILL);
        int status = 0;
        while (::waitpid(m_pid, &status, 0) < 0 && errno == EINTR) {
        }
        m_pid = -1;
    }
    if (m_input >= 0) {
        ::close(m_input);
        m_input = -1;
    }
    if (m_reader.joinable())
        m_reader.join();
}

// A stopped child keeps its pipes open, so waits run on to their limit instead of seeing an end.
void ShowTransferConsoleC::Pause()
{
    if (m_pid > 0)
        ::kill(m_pid, SIGSTOP);
}

void ShowTransferConsoleC::Resume()
{
    if (m_pid > 0)
        ::kill(m_pid, SIGCONT);
}

std::size_t ShowTransferConsoleC::Mark() const
{
    std::lock_guard<std::mutex> hold(m_lock);
    return m_lines.size();
}

std::size_t ShowTransferConsoleC::Find(const std::string& text, std::size_t from) const
{
    std::lock_guard<std::mutex> hold(m_lock);
    for (std::size_t index = from; index < m_lines.size(); ++index)
        if (m_lines[index].text.find(text) != std::string::npos)
            return index;
    return NONE;
}

std::size_t ShowTransferConsoleC::WaitFor(const std::string& text, std::size_t from, std::chrono::seconds limit)
{
    return WaitForAny({text}, from, limit);
}

// Gives the index of the first line containing one of the texts, or NONE at the limit or once the
// output has ended.
std::size_t ShowTransferConsoleC::WaitForAny(const std::vector<std::string>& texts, std::size_t from,
                                             std::chrono::seconds limit)
{
    const auto end = ClockC::now() + limit;
    std::unique_lock<std::mutex> hold(m_lock);
    // next persists between scans, so each wake-up looks only at new lines.
    std::size_t next = from;
    auto scan = [&] {
        for (; next < m_lines.size(); ++next)
            for (const std::string& text : texts)
                if (m_lines[next].text.find(text) != std::string::npos)
                    return true;
        return false;
    };
    for (;;) {
        if (scan())
            return next;
        // One more scan after a timeout catches lines stored while the lock was being taken back.
        if (m_ended || m_changed.wait_until(hold, end) == std::cv_status::timeout)
            return scan() ? next : NONE;
    }
}

// Returns a copy, since the reader may move the stored lines as it adds more; an index past the
// end gives an empty line.
ShowTransferConsoleC::LineS ShowTransferConsoleC::Line(std::size_t index) const
{
    std::lock_guard<std::mutex> hold(m_lock);
    return index < m_lines.size() ? m_lines[index] : LineS{};
}

std::vector<int> ShowTransferConsoleC::TransferStates(std::size_t from) const
{
    static const std::string PREFIX = "transfer: ";
    std::vector<int> states;
    std::lock_guard<std::mutex> hold(m_lock);
    for (std::size_t index = from; index < m_lines.size(); ++index) {
        const std::string& text = m_lines[index].text;
        // The prefix must open the line; "transfer: 3 done" yields 3. Unknown states are kept as
        // -1.
        if (text.compare(0, PREFIX.size(), PREFIX) == 0) {
            std::string state = text.substr(PREFIX.size());
            state = state.substr(0, state.find_first_of(" \t"));
            states.push_back(StateNumber(state));
        }
    }
    return states;
}

std::map<int, int> ShowTransferConsoleC::Levels(int first, int last)
{
    const std::size_t from = Mark();
    Send("levels " + std::to_string(first) + " " + std::to_string(last));
    const std::size_t at = WaitFor("levels: ", from, std::chrono::seconds(60));
    std::map<int, int> levels;
    if (at == NONE)
        return levels;
    // The 8 skips "levels: " itself, so "levels: 1=40 2=0" gives 40 for key 1 and 0 for key 2.
    std::istringstream fields(Line(at).text.substr(Line(at).text.find("levels: ") + 8));
    std::string field;
    while (fields >> field) {
        const std::size_t equals = field.find('=');
        if (equals != std::string::npos)
            levels[std::atoi(field.substr(0, equals).c_str())] = std::atoi(field.substr(equals + 1).c_str());
    }
    return levels;
}

std::string ShowTransferConsoleC::Transcript() const
{
    std::ostringstream out;
    out << "---- " << m_name << " output\n";
    {
        std::lock_guard<std::mutex> hold(m_lock);
        for (const LineS& line : m_lines)
            out << line.text << '\n';
    }
    std::ifstream errors(m_root + "/stderr.txt");
    // This stays the last output: inserting an empty buffer sets the stream's fail bit, and later
    // text would be lost.
    out << "---- " << m_name << " standard error\n" << errors.rdbuf();
    return out.str();
}
