/*
 * Runs a program through fork and execve and follows it through its process id and a pipe on its
 * standard error. Start sets both; the waiting methods poll in short turns and add what they read
 * to one growing text, which outlives the pipe. A positive m_pid means the program has not been
 * reaped, and only WaitForExit reaps it and resets the id. Stop therefore signals the process
 * group first and calls WaitForExit last.
 */
#include "ChildProcessC.h"

#include "Support/ChildEndsWithTest.h"

#include <cstdlib>
#include <string>

#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <poll.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

extern char** environ;

// Can block for as long as Stop waits, about 21 seconds at worst (1 + 10 + 10).
ChildProcessC::~ChildProcessC()
{
    Stop();
}

namespace {

// The program's path: argv[0] itself when it names a folder, else the first
// executable of that name along PATH (found before the fork: the child only
// makes async-signal-safe calls).
std::string ProgramPath(const std::string& name)
{
    if (name.find('/') != std::string::npos)
        return name;
    const char* path = std::getenv("PATH");
    std::string folders = path != nullptr ? path : "/usr/local/bin:/usr/bin:/bin";
    // The <= lets an empty last entry count, as an empty PATH entry means the current folder:
    // "/usr/bin:" has size 9, and the second round starts at 9 and tries "./name".
    for (std::size_t at = 0; at <= folders.size();) {
        std::size_t end = folders.find(':', at);
        if (end == std::string::npos)
            end = folders.size();
        const std::string candidate = (end > at ? folders.substr(at, end - at) : std::string(".")) + "/" + name;
        if (::access(candidate.c_str(), X_OK) == 0)
            return candidate;
        at = end + 1;
    }
    // Nothing found: the bare name goes on to execve, whose failure Start then reports.
    return name;
}

} // namespace

bool ChildProcessC::Start(const std::vector<std::string>& argv, const std::string& outputFile)
{
    int pipeFds[2];
    // The pipe is made last in this chain, so refusing a second start or an empty argv leaves no
    // descriptors to close.
    if (m_pid > 0 || argv.empty() || ::pipe2(pipeFds, O_CLOEXEC) != 0)
        return false;
    const std::string program = ProgramPath(argv[0]);
    const std::string output = outputFile.empty() ? "/dev/null" : outputFile;
    std::vector<char*> args;
    // The pointers refer to argv's own strings, which live until Start returns; the forked child
    // has its own copy of that memory.
    for (const std::string& arg : argv)
        args.push_back(const_cast<char*>(arg.c_str()));
    args.push_back(nullptr);
    // The child reports a failed exec through this pipe (closed by a good one).
    int execFds[2];
    if (::pipe2(execFds, O_CLOEXEC) != 0) {
        ::close(pipeFds[0]);
        ::close(pipeFds[1]);
        return false;
    }
    const pid_t test = ::getpid();
    const pid_t pid = ::fork();
    if (pid == 0) {
        ChildEndsWithTest::InChild(test);
        const int input = ::open("/dev/null", O_RDONLY | O_CLOEXEC);
        const int out = ::open(output.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
        // dup2 clears close-on-exec on the copies, so descriptors 0, 1 and 2 survive the exec
        // while the originals close.
        if (input < 0 || out < 0 || ::dup2(input, 0) < 0 || ::dup2(out, 1) < 0 || ::dup2(pipeFds[1], 2) < 0)
            ::_exit(127);
        ::execve(program.c_str(), args.data(), environ);
        const int error = errno;
        (void)::write(execFds[1], &error, sizeof error);
        ::_exit(127);
    }
    if (pid > 0)
        ChildEndsWithTest::InTest(pid);
    ::close(pipeFds[1]);
    ::close(execFds[1]);
    int error = 0;
    // The parent's write end must be closed by now, or this read would never see the end of the
    // pipe. A good exec closes the child's end and gives 0 bytes; a failed one delivers its errno,
    // so more than 0.
    const bool failed = pid < 0 || ::read(execFds[0], &error, sizeof error) > 0;
    ::close(execFds[0]);
    // The failed child is reaped here and m_pid is left unset, so the object can be started again.
    if (failed) {
        ::close(pipeFds[0]);
        if (pid > 0)
            ::waitpid(pid, nullptr, 0);
        return false;
    }
    m_pid = pid;
    m_errorPipe = pipeFds[0];
    return true;
}

// Searches all text collected so far, including what other waits read, so a message that has
// already arrived returns true at once.
bool ChildProcessC::WaitForError(const std::string& text, std::chrono::milliseconds limit)
{
    const auto end = std::chrono::steady_clock::now() + limit;
    while (m_errorPipe >= 0 && m_errorText.find(text) == std::string::npos) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(end - std::chrono::steady_clock::now());
        if (left.count() <= 0)
            return false;
        pollfd wait{m_errorPipe, POLLIN, 0};
        // A timeout or an interrupted poll goes round again, where the remaining time decides.
        if (::poll(&wait, 1, static_cast<int>(left.count())) <= 0)
            continue;
        char chunk[512];
        const ssize_t n = ::read(m_errorPipe, chunk, sizeof chunk);
        if (n <= 0)
            return false;
        m_errorText.append(chunk, static_cast<size_t>(n));
    }
    return m_errorText.find(text) != std::string::npos;
}

bool ChildProcessC::WaitForExit(std::chrono::milliseconds limit)
{
    const auto end = std::chrono::steady_clock::now() + limit;
    while (m_pid > 0) {
        int status = 0;
        // WNOHANG keeps this from blocking, so the loop can watch the limit and empty the pipe
        // between checks.
        const pid_t done = ::waitpid(m_pid, &status, WNOHANG);
        if (done == m_pid || (done < 0 && errno != EINTR)) {
            m_status = status;
            m_pid = -1;
            // What it wrote last (a sanitizer's report, say) may still be in
            // the pipe; a descendant holding the pipe open is not waited for.
            pollfd left{m_errorPipe, POLLIN, 0};
            char chunk[512];
            ssize_t n = 0;
            while (m_errorPipe >= 0 && ::poll(&left, 1, 0) > 0 && (n = ::read(m_errorPipe, chunk, sizeof chunk)) > 0)
                m_errorText.append(chunk, static_cast<size_t>(n));
            break;
        }
        if (std::chrono::steady_clock::now() > end)
            return false;
        // Keep reading standard error so that the program never blocks on it.
        pollfd ready{m_errorPipe, POLLIN, 0};
        // The 5 ms poll doubles as the loop's pause. At the end of the pipe poll returns
        // immediately, hence the explicit sleep below, which prevents a busy loop.
        if (m_errorPipe >= 0 && ::poll(&ready, 1, 5) > 0) {
            char chunk[512];
            const ssize_t n = ::read(m_errorPipe, chunk, sizeof chunk);
            if (n > 0)
                m_errorText.append(chunk, static_cast<size_t>(n));
            else
                std::this_thread::sleep_for(std::chrono::milliseconds(5));
        } else if (m_errorPipe < 0) {
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
    }
    // Reached only once the program has ended; a timeout returns earlier and keeps the pipe, so
    // the wait can be repeated.
    if (m_errorPipe >= 0) {
        ::close(m_errorPipe);
        m_errorPipe = -1;
    }
    return true;
}

void ChildProcessC::Pause()
{
    // The check matters in all three signal methods: kill with an id of -1 would signal every
    // process the test may reach. Only the program itself is signalled, not its group.
    if (m_pid > 0)
        ::kill(m_pid, SIGSTOP);
}

void ChildProcessC::Resume()
{
    if (m_pid > 0)
        ::kill(m_pid, SIGCONT);
}

void ChildProcessC::Signal(int signal)
{
    if (m_pid > 0)
        ::kill(m_pid, signal);
}

bool ChildProcessC::Ended(std::chrono::milliseconds limit)
{
    const auto end = std::chrono::steady_clock::now() + limit;
    for (;;) {
        // Zeroed because waitid with WNOHANG also succeeds when nothing has ended; si_pid is then
        // 0 and does not match.
        siginfo_t info{};
        // WNOWAIT leaves the ended program as a zombie, so its id cannot be reused before Stop has
        // signalled the group.
        if (::waitid(P_PID, static_cast<id_t>(m_pid), &info, WEXITED | WNOHANG | WNOWAIT) != 0 || info.si_pid == m_pid)
            return true;
        if (std::chrono::steady_clock::now() > end)
            return false;
        // Keep reading standard error so that the program never blocks on it.
        pollfd ready{m_errorPipe, POLLIN, 0};
        char chunk[512];
        ssize_t n = 0;
        if (m_errorPipe >= 0 && ::poll(&ready, 1, 5) > 0 && (n = ::read(m_errorPipe, chunk, sizeof chunk)) > 0)
            m_errorText.append(chunk, static_cast<size_t>(n));
        else
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
}

void ChildProcessC::Stop()
{
    if (m_pid > 0) {
        ChildEndsWithTest::SignalGroup(m_pid, SIGTERM);
        if (!Ended(std::chrono::seconds(1)))
            ChildEndsWithTest::SignalGroup(m_pid, SIGKILL);
        // Not reaped yet, the program's id still names its group: what it
        // started goes with it.
        (void)Ended(std::chrono::seconds(10));
        ChildEndsWithTest::SignalGroup(m_pid, SIGKILL);
        WaitForExit(std::chrono::seconds(10));
    }
    // Still open only when WaitForExit reached its limit.
    if (m_errorPipe >= 0) {
        ::close(m_errorPipe);
        m_errorPipe = -1;
    }
}
