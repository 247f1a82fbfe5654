/*
 * Runs a program as a child process, feeds its standard input and keeps its standard output as a
 * growing list of lines. StartProgram makes the pipes, forks and starts a thread in ReadOutput,
 * which appends to m_lines under m_lock and wakes the waits through m_changed. The asking methods
 * take a Mark, Send a line and then look only at lines from that mark on, so older output can't
 * answer a new question. Kill and WaitForExit reap the child and join the reader, after which the
 * object can start a program again.
 */
#include "HeadlessConsoleC.h"

#include "BrenixFramework/MultiConsole/ShowTransferC.h"
#include "Platform/DrivePath.h"
#include "Platform/PrivateProfile.h"
#include "Support/ChildEndsWithTest.h"
#include "Support/Network/NetNamespaceC.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <stdexcept>

extern char** environ;

namespace {

// Runs work with VEK_ROOT pointing at root (the test's own thread only).
template <typename WorkT>
auto WithRoot(const std::string& root, WorkT work)
{
    // The old value is copied into restore before setenv, because the pointer from getenv may go
    // stale once the variable changes.
    const char* old = std::getenv("VEK_ROOT");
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
    } restore{old != nullptr, old != nullptr ? old : ""};
    ::setenv("VEK_ROOT", root.c_str(), 1);
    // The result is built before restore is destroyed, so work sees the new root to its end, and
    // the old value returns even if work throws.
    return work();
}

// Accepts a state as a number or as a name: "3" gives 3 directly, while a name is compared with
// StateName of each state from 0 to MASTER_NEW_INPROGRESS. Text that is neither, including empty
// text, gives -1.
int TransferStateNumber(const std::string& text)
{
    if (!text.empty() && std::isdigit(static_cast<unsigned char>(text[0])))
        return std::atoi(text.c_str());
    for (int state = 0; state <= ShowTransferC::MASTER_NEW_INPROGRESS; ++state)
        if (text == ShowTransferC::StateName(state))
            return state;
    return -1;
}

} // namespace

HeadlessConsoleC::HeadlessConsoleC(std::string name) : m_name(std::move(name)), m_ownRoot(true)
{
    // mkdtemp replaces the six X characters in place, so pattern must be a writable string and
    // holds the real folder name afterwards.
    std::string pattern = (std::filesystem::temp_directory_path() / ("vek-" + m_name + ".XXXXXX")).string();
    if (::mkdtemp(pattern.data()) == nullptr)
        throw std::runtime_error("mkdtemp failed");
    m_root = pattern;
    // Archive maps its path under m_root, so m_root has to be set first.
    std::filesystem::create_directories(Archive());
}

HeadlessConsoleC::~HeadlessConsoleC()
{
    // The child must be gone before the root is removed, or it could still be writing files there.
    // Kill also joins the reader, since destroying a joinable std::thread ends the test program.
    Kill();
    if (m_ownRoot) {
        std::error_code error;
        // The error_code form doesn't throw on a file system error, which a destructor must not
        // let out.
        std::filesystem::remove_all(m_root, error);
    }
}

std::string HeadlessConsoleC::Mapped(const std::string& windowsPath) const
{
    return WithRoot(m_root, [&] { return Platform::MapDrivePath(windowsPath); });
}

void HeadlessConsoleC::InstallFixtureLibrary(const std::string& root)
{
    const std::filesystem::path library =
        WithRoot(root, [] { return Platform::MapDrivePath("C:\\Program Files\\QEL\\VEK\\fixture.lib"); });
    std::filesystem::create_directories(library.parent_path());
    // The source is found relative to this source file, so the source tree must be present when
    // the test runs.
    std::filesystem::copy_file(std::filesystem::path(__FILE__).parent_path() / "../../../ShowDataObjects/data/fixture.lib",
                               library, std::filesystem::copy_options::overwrite_existing);
}

void HeadlessConsoleC::SetIni(const std::string& section, const std::string& key, const std::string& value) const
{
    WithRoot(m_root, [&] {
        return Platform::WritePrivateProfileString(section.c_str(), key.c_str(), value.c_str(), "vek.ini");
    });
}

std::string HeadlessConsoleC::Ini(const std::string& section, const std::string& key) const
{
    return WithRoot(m_root, [&] { return Platform::GetPrivateProfileString(section, key, "", "vek.ini"); });
}

void HeadlessConsoleC::Configure(const std::string& mode, const std::string& cid, const std::string& masterCid) const
{
    SetIni("MultiConsole", "Mode", mode);
    SetIni("MultiConsole", "IAmAMasterCID", cid);
    SetIni("MultiConsole", "WhoIsMyMasterCID", masterCid);
    SetIni("Wyre2", "Enable", "0");
    SetIni("ACN", "Streaming", "0");
    const std::string slp = Mapped("C:\\WINDOWS\\slp.conf");
    std::filesystem::create_directories(std::filesystem::path(slp).parent_path());
    // The temporary stream is flushed and closed at the end of this statement, so the file is
    // complete before a console starts. An ofstream makes no folders, hence the step before.
    std::ofstream(slp) << "net.slp.multicastTimeouts = 250,350,450\n";
}

bool HeadlessConsoleC::Start(const NetNamespaceC* space, const std::string& root,
                             const std::vector<std::string>& arguments)
{
    // An object with its own root accepts only that root: the destructor removes m_root, which
    // must therefore never become a folder the caller owns.
    if (m_pid > 0 || (m_ownRoot && root != m_root))
        return false;
    m_root = root;
    std::vector<std::string> argv = {VEK_HEADLESS_PATH};
    argv.insert(argv.end(), arguments.begin(), arguments.end());
    return StartProgram(space, argv);
}

bool HeadlessConsoleC::StartReady(const NetNamespaceC* space, const std::string& root,
                                  const std::vector<std::string>& arguments)
{
    // m_startedAt is read after Start has set it, so a "ready" left from an earlier run is not
    // taken for this one.
    return Start(space, root, arguments) &&
           WaitFor([](const std::string& line) { return line == "ready"; }, m_startedAt) != NONE;
}

bool HeadlessConsoleC::StartProgram(const NetNamespaceC* space, const std::vector<std::string>& argv,
                                    const std::vector<std::string>& environment)
{
    int toChild[2];
    int fromChild[2];
    // The pipe is made last in this chain, so a refused call leaves nothing to close. O_CLOEXEC
    // keeps these ends out of other programs the test starts; a stray copy of a write end would
    // hold off the end of input or output. The dup2 copies in the child don't carry the flag and
    // survive execve.
    if (m_pid > 0 || argv.empty() || m_root.empty() || ::pipe2(toChild, O_CLOEXEC) != 0)
        return false;
    if (::pipe2(fromChild, O_CLOEXEC) != 0) {
        ::close(toChild[0]);
        ::close(toChild[1]);
        return false;
    }
    // Everything the child needs is made before the fork.
    std::vector<std::string> args = argv;
    // argp and envp point into the strings of args and variables, so those vectors must not change
    // once the pointers are taken.
    std::vector<char*> argp;
    for (std::string& arg : args)
        argp.push_back(arg.data());
    argp.push_back(nullptr);
    std::vector<std::string> variables = {"VEK_ROOT=" + m_root};
    for (char** entry = environ; *entry != nullptr; ++entry) {
        // The inherited VEK_ROOT is left out, so it can't compete with the entry made from m_root.
        if (std::string(*entry).rfind("VEK_ROOT=", 0) != 0)
            variables.emplace_back(*entry);
    }
    variables.insert(variables.end(), environment.begin(), environment.end());
    std::vector<char*> envp;
    for (std::string& entry : variables)
        envp.push_back(entry.data());
    envp.push_back(nullptr);
    const std::string errorFile = m_root + "/headless-stderr.txt";
    const int errorFd = ::open(errorFile.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0644);
    const char* workingFolder = m_root.c_str();

    // The guard is held across the fork because a child begins in the network namespace of the
    // thread that forks it.
    std::optional<NetNamespaceC::EnterC> inside;
    if (space != nullptr) {
        inside.emplace(*space);
        if (!inside->Entered()) {
            for (int fd : {toChild[0], toChild[1], fromChild[0], fromChild[1], errorFd})
                if (fd >= 0)
                    ::close(fd);
            return false;
        }
    }
    {
        std::lock_guard<std::mutex> hold(m_lock);
        // Both are set before the new reader runs: the mark then comes before the first new line,
        // and waits no longer see the previous run as ended.
        m_startedAt = m_lines.size();
        m_ended = false;
    }
    // Read before the fork, since getpid in the child would give the child's own number.
    const pid_t test = ::getpid();
    const pid_t pid = ::fork();
    if (pid == 0) {
        ChildEndsWithTest::InChild(test);
        ::dup2(toChild[0], 0);
        ::dup2(fromChild[1], 1);
        if (errorFd >= 0)
            ::dup2(errorFd, 2);
        // The child leaves by _exit, which skips the test program's exit handlers and buffered
        // output. Status 126 means the folder could not be entered, 127 that execve failed.
        if (::chdir(workingFolder) != 0)
            ::_exit(126);
        ::execve(argp[0], argp.data(), envp.data());
        ::_exit(127);
    }
    if (pid > 0)
        ChildEndsWithTest::InTest(pid);
    // The parent then closes the child's pipe ends. If it kept fromChild[1] open, the reader would
    // never see the end of the output.
    inside.reset();
    ::close(toChild[0]);
    ::close(fromChild[1]);
    if (errorFd >= 0)
        ::close(errorFd);
    if (pid < 0) {
        ::close(toChild[1]);
        ::close(fromChild[0]);
        return false;
    }
    m_pid = pid;
    m_input = toChild[1];
    // The reader takes over the descriptor by value and closes it itself.
    m_reader = std::thread([this, fd = fromChild[0]] { ReadOutput(fd); });
    return true;
}

void HeadlessConsoleC::ReadOutput(int fd)
{
    // Holds the unfinished line between reads: "rea" followed by "dy\nli" stores "ready" and keeps
    // "li". Lines completed by the same read share one time.
    std::string pending;
    char chunk[4096];
    for (;;) {
        const ssize_t got = ::read(fd, chunk, sizeof chunk);
        if (got < 0 && errno == EINTR)
            continue;
        if (got <= 0)
            break;
        pending.append(chunk, static_cast<std::size_t>(got));
        const ClockC::time_point now = ClockC::now();
        std::lock_guard<std::mutex> hold(m_lock);
        for (std::size_t end = pending.find('\n'); end != std::string::npos; end = pending.find('\n')) {
            m_lines.push_back({pending.substr(0, end), now});
            pending.erase(0, end + 1);
        }
        m_changed.notify_all();
    }
    ::close(fd);
    // The descriptor's end may leave a last line without a newline; it is stored before m_ended is
    // set, under the same lock, so a waiter that sees the end also sees every line.
    std::lock_guard<std::mutex> hold(m_lock);
    if (!pending.empty())
        m_lines.push_back({pending, ClockC::now()});
    m_ended = true;
    m_changed.notify_all();
}

void HeadlessConsoleC::Send(const std::string& line)
{
    if (m_input < 0)
        return;
    const std::string text = line + "\n";
    std::size_t done = 0;
    // A pipe may take only part of the text, so the rest is written in further rounds. A failed
    // write isn't reported; the caller notices by the answer that doesn't come.
    while (done < text.size()) {
        const ssize_t wrote = ::write(m_input, text.data() + done, text.size() - done);
        if (wrote < 0 && errno == EINTR)
            continue;
        if (wrote <= 0)
            return;
        done += static_cast<std::size_t>(wrote);
    }
}

void HeadlessConsoleC::CloseInput()
{
    if (m_input >= 0)
        ::close(m_input);
    // The -1 makes a second call, and any later Send, do nothing.
    m_input = -1;
}

// The predicate runs with m_lock held, so it must not call Mark, Line, Find or other methods that
// take the lock. The position at is kept between wakes, so a line that didn't match isn't tested
// again.
std::size_t HeadlessConsoleC::WaitFor(const std::function<bool(const std::string&)>& matches, std::size_t from,
                                      std::chrono::milliseconds limit)
{
    std::unique_lock<std::mutex> hold(m_lock);
    const auto end = ClockC::now() + limit;
    std::size_t at = from;
    auto scan = [&] {
        for (; at < m_lines.size(); ++at) {
            if (matches(m_lines[at].text))
                return true;
        }
        return false;
    };
    for (;;) {
        if (scan())
            return at;
        // A line may arrive just as the time runs out, so the new lines are scanned once more
        // before giving up.
        if (m_ended || m_changed.wait_until(hold, end) == std::cv_status::timeout)
            return scan() ? at : NONE;
    }
}

std::size_t HeadlessConsoleC::WaitFor(const std::string& text, std::size_t from, std::chrono::milliseconds limit)
{
    return WaitForAny({text}, from, limit);
}

std::size_t HeadlessConsoleC::WaitForAny(const std::vector<std::string>& texts, std::size_t from,
                                         std::chrono::milliseconds limit)
{
    return WaitFor(
        [&](const std::string& line) {
            for (const std::string& text : texts)
                if (line.find(text) != std::string::npos)
                    return true;
            return false;
        },
        from, limit);
}

std::string HeadlessConsoleC::WaitForPrefix(const std::string& prefix, std::size_t from,
                                            std::chrono::milliseconds limit)
{
    const std::size_t at =
        WaitFor([&](const std::string& line) { return line.rfind(prefix, 0) == 0; }, from, limit);
    // The lock is released between the two calls, but the index stays right because lines are only
    // ever appended.
    return at == NONE ? std::string() : Line(at).text;
}

std::size_t HeadlessConsoleC::Find(const std::string& text, std::size_t from) const
{
    std::lock_guard<std::mutex> hold(m_lock);
    for (std::size_t index = from; index < m_lines.size(); ++index)
        if (m_lines[index].text.find(text) != std::string::npos)
            return index;
    return NONE;
}

bool HeadlessConsoleC::Command(const std::string& line, std::chrono::milliseconds limit)
{
    // Marked before sending, or a quick answer could land before the mark and be missed.
    const std::size_t from = Mark();
    Send(line);
    const std::string ok = "ok " + line;
    // The echo must match whole: "keys Enter" needs "ok keys Enter". Any line starting with
    // "error" ends the wait at once instead of using up the limit.
    const std::size_t at = WaitFor(
        [&](const std::string& text) { return text == ok || text.rfind("error", 0) == 0; }, from, limit);
    return at != NONE && Line(at).text == ok;
}

std::string HeadlessConsoleC::AskUntil(const std::string& line, const std::string& prefix,
                                       const std::string& expected)
{
    std::string answer;
    for (int attempt = 0; attempt < 400; ++attempt) {
        answer = Ask(line, prefix);
        // An empty answer means Ask already waited out its limit or the output ended, so asking
        // again is pointless. Otherwise the pauses add up to at most 400 * 50 ms = 20 s.
        if (answer == expected || answer.empty())
            break;
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    return answer;
}

std::string HeadlessConsoleC::Ask(const std::string& line, const std::string& prefix)
{
    const std::size_t from = Mark();
    Send(line);
    // Only the prefix ends this wait: an "error" reply to a "levels:" question is passed over
    // until the limit.
    return WaitForPrefix(prefix, from);
}

std::size_t HeadlessConsoleC::Mark() const
{
    std::lock_guard<std::mutex> hold(m_lock);
    return m_lines.size();
}

std::vector<std::string> HeadlessConsoleC::Lines() const
{
    std::vector<std::string> texts;
    std::lock_guard<std::mutex> hold(m_lock);
    for (const LineS& line : m_lines)
        texts.push_back(line.text);
    return texts;
}

HeadlessConsoleC::LineS HeadlessConsoleC::Line(std::size_t index) const
{
    std::lock_guard<std::mutex> hold(m_lock);
    // Returns a copy, since the reader may move the vector's storage; an index past the end gives
    // an empty line.
    return index < m_lines.size() ? m_lines[index] : LineS{};
}

std::vector<int> HeadlessConsoleC::TransferStates(std::size_t from, std::size_t to) const
{
    static const std::string PREFIX = "transfer: ";
    std::vector<int> states;
    std::lock_guard<std::mutex> hold(m_lock);
    for (std::size_t index = from; index < m_lines.size() && index < to; ++index) {
        const std::string& text = m_lines[index].text;
        if (text.rfind(PREFIX, 0) == 0) {
            const std::string state = text.substr(PREFIX.size());
            // Only the first word counts. Without a space or tab, find_first_of gives npos and the
            // whole rest is used.
            states.push_back(TransferStateNumber(state.substr(0, state.find_first_of(" \t"))));
        }
    }
    return states;
}

std::map<int, int> HeadlessConsoleC::Levels(int first, int last)
{
    const std::string answer = Ask("levels " + std::to_string(first) + " " + std::to_string(last), "levels: ");
    std::map<int, int> levels;
    // 8 is the length of "levels: ", so "levels: 1=50 2=0" leaves "1=50 2=0" and gives {1: 50, 2:
    // 0}. An empty answer has nothing to cut.
    std::istringstream fields(answer.substr(answer.empty() ? 0 : 8));
    std::string field;
    while (fields >> field) {
        const std::size_t equals = field.find('=');
        if (equals != std::string::npos)
            levels[std::atoi(field.substr(0, equals).c_str())] = std::atoi(field.substr(equals + 1).c_str());
    }
    return levels;
}

int HeadlessConsoleC::Quit(std::chrono::milliseconds limit)
{
    Send("quit");
    const int status = WaitForExit(limit);
    if (status == -1)
        Kill();
    return status;
}

int HeadlessConsoleC::WaitForExit(std::chrono::milliseconds limit)
{
    if (m_pid <= 0)
        return -1;
    const auto end = ClockC::now() + limit;
    for (;;) {
        int status = 0;
        // WNOHANG makes this a poll every 20 ms, so the limit can be kept. The child is checked
        // before the clock, so even a zero limit looks once.
        const pid_t done = ::waitpid(m_pid, &status, WNOHANG);
        if (done == m_pid) {
            // Cleared as soon as the child is reaped, because the system may give its number to
            // another process. Joining the reader then makes the stored output complete before the
            // status is returned.
            m_pid = -1;
            CloseInput();
            if (m_reader.joinable())
                m_reader.join();
            return status;
        }
        if (done < 0 && errno != EINTR)
            return -1;
        if (ClockC::now() > end)
            return -1;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
}

void HeadlessConsoleC::Kill()
{
    if (m_pid > 0) {
        // SIGKILL also ends a program stopped by Pause.
        ChildEndsWithTest::SignalGroup(m_pid, SIGKILL);
        int status = 0;
        while (::waitpid(m_pid, &status, 0) < 0 && errno == EINTR) {
        }
        m_pid = -1;
    }
    CloseInput();
    // Done even when no child is left, so that no path leaves the thread joinable.
    if (m_reader.joinable())
        m_reader.join();
}

void HeadlessConsoleC::Signal(int number)
{
    // The check matters beyond a missing child: kill with -1 would signal every process the user
    // may signal.
    if (m_pid > 0)
        ::kill(m_pid, number);
}

void HeadlessConsoleC::Pause() { Signal(SIGSTOP); }

void HeadlessConsoleC::Resume() { Signal(SIGCONT); }

std::string HeadlessConsoleC::Transcript() const
{
    std::ostringstream text;
    const std::string name = m_name.empty() ? std::string() : m_name + " ";
    text << "---- " << name << "standard output\n";
    {
        std::lock_guard<std::mutex> hold(m_lock);
        for (const LineS& line : m_lines)
            text << line.text << "\n";
    }
    // Written last, because inserting an empty or missing file's buffer sets the fail bit on text
    // and later output would be lost.
    std::ifstream errors(m_root + "/headless-stderr.txt");
    text << "---- " << name << "standard error\n" << errors.rdbuf();
    return text.str();
}
