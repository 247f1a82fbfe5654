#include "HeadlessConsoleC.h"

#include "Acn/NetNamespaceC.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <fstream>
#include <memory>
#include <optional>
#include <sstream>

extern char** environ;

HeadlessConsoleC::~HeadlessConsoleC() { Kill(); }

bool HeadlessConsoleC::Start(const NetNamespaceC* space, const std::string& root,
                             const std::vector<std::string>& arguments)
{
    int toChild[2];
    int fromChild[2];
    if (m_pid > 0 || ::pipe2(toChild, O_CLOEXEC) != 0)
        return false;
    if (::pipe2(fromChild, O_CLOEXEC) != 0) {
        ::close(toChild[0]);
        ::close(toChild[1]);
        return false;
    }
    m_errorFile = root + "/headless-stderr.txt";
    // Everything the child needs is made before the fork.
    std::vector<std::string> argv = {VEK_HEADLESS_PATH};
    argv.insert(argv.end(), arguments.begin(), arguments.end());
    std::vector<char*> args;
    for (std::string& arg : argv)
        args.push_back(arg.data());
    args.push_back(nullptr);
    std::vector<std::string> environment = {"VEK_ROOT=" + root};
    for (char** entry = environ; *entry != nullptr; ++entry) {
        if (std::string(*entry).rfind("VEK_ROOT=", 0) != 0)
            environment.emplace_back(*entry);
    }
    std::vector<char*> envp;
    for (std::string& entry : environment)
        envp.push_back(entry.data());
    envp.push_back(nullptr);
    const int errorFd = ::open(m_errorFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);

    std::optional<NetNamespaceC::EnterC> inside;
    if (space != nullptr) {
        inside.emplace(*space);
        if (!inside->Entered())
            return false;
    }
    const pid_t pid = ::fork();
    if (pid == 0) {
        ::dup2(toChild[0], 0);
        ::dup2(fromChild[1], 1);
        if (errorFd >= 0)
            ::dup2(errorFd, 2);
        ::execve(args[0], args.data(), envp.data());
        ::_exit(127);
    }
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
    m_reader = std::thread([this, fd = fromChild[0]] { ReadOutput(fd); });
    return true;
}

bool HeadlessConsoleC::StartReady(const NetNamespaceC* space, const std::string& root,
                                  const std::vector<std::string>& arguments)
{
    return Start(space, root, arguments) && WaitFor([](const std::string& line) { return line == "ready"; }, 0) != NONE;
}

void HeadlessConsoleC::ReadOutput(int fd)
{
    std::string pending;
    char chunk[4096];
    for (;;) {
        const ssize_t got = ::read(fd, chunk, sizeof chunk);
        if (got < 0 && errno == EINTR)
            continue;
        if (got <= 0)
            break;
        pending.append(chunk, static_cast<std::size_t>(got));
        std::lock_guard<std::mutex> hold(m_lock);
        for (std::size_t end = pending.find('\n'); end != std::string::npos; end = pending.find('\n')) {
            m_lines.push_back(pending.substr(0, end));
            pending.erase(0, end + 1);
        }
        m_changed.notify_all();
    }
    ::close(fd);
    std::lock_guard<std::mutex> hold(m_lock);
    if (!pending.empty())
        m_lines.push_back(pending);
    m_ended = true;
    m_changed.notify_all();
}

void HeadlessConsoleC::Send(const std::string& line)
{
    if (m_input < 0)
        return;
    const std::string text = line + "\n";
    std::size_t done = 0;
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
    m_input = -1;
}

std::size_t HeadlessConsoleC::WaitFor(const std::function<bool(const std::string&)>& matches, std::size_t from,
                                      std::chrono::milliseconds limit)
{
    std::unique_lock<std::mutex> hold(m_lock);
    const auto end = std::chrono::steady_clock::now() + limit;
    for (std::size_t at = from;;) {
        for (; at < m_lines.size(); ++at) {
            if (matches(m_lines[at]))
                return at;
        }
        if (m_ended || m_changed.wait_until(hold, end) == std::cv_status::timeout) {
            for (; at < m_lines.size(); ++at) {
                if (matches(m_lines[at]))
                    return at;
            }
            return NONE;
        }
    }
}

std::string HeadlessConsoleC::WaitForPrefix(const std::string& prefix, std::size_t from,
                                            std::chrono::milliseconds limit)
{
    const std::size_t at =
        WaitFor([&](const std::string& line) { return line.rfind(prefix, 0) == 0; }, from, limit);
    return at == NONE ? std::string() : Lines()[at];
}

bool HeadlessConsoleC::Command(const std::string& line)
{
    const std::size_t from = Mark();
    Send(line);
    const std::string ok = "ok " + line;
    const std::size_t at = WaitFor(
        [&](const std::string& text) { return text == ok || text.rfind("error", 0) == 0; }, from);
    return at != NONE && Lines()[at] == ok;
}

std::string HeadlessConsoleC::Ask(const std::string& line, const std::string& prefix)
{
    const std::size_t from = Mark();
    Send(line);
    return WaitForPrefix(prefix, from);
}

std::size_t HeadlessConsoleC::Mark()
{
    std::lock_guard<std::mutex> hold(m_lock);
    return m_lines.size();
}

std::vector<std::string> HeadlessConsoleC::Lines()
{
    std::lock_guard<std::mutex> hold(m_lock);
    return m_lines;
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
    const auto end = std::chrono::steady_clock::now() + limit;
    for (;;) {
        int status = 0;
        const pid_t done = ::waitpid(m_pid, &status, WNOHANG);
        if (done == m_pid) {
            m_pid = -1;
            CloseInput();
            if (m_reader.joinable())
                m_reader.join();
            return status;
        }
        if (done < 0 && errno != EINTR)
            return -1;
        if (std::chrono::steady_clock::now() > end)
            return -1;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
}

void HeadlessConsoleC::Kill()
{
    if (m_pid > 0) {
        ::kill(m_pid, SIGKILL);
        int status = 0;
        ::waitpid(m_pid, &status, 0);
        m_pid = -1;
    }
    CloseInput();
    if (m_reader.joinable())
        m_reader.join();
}

void HeadlessConsoleC::Signal(int number)
{
    if (m_pid > 0)
        ::kill(m_pid, number);
}

std::string HeadlessConsoleC::Transcript()
{
    std::ostringstream text;
    text << "---- standard output\n";
    for (const std::string& line : Lines())
        text << line << "\n";
    std::ifstream errors(m_errorFile);
    text << "---- standard error\n" << errors.rdbuf();
    return text.str();
}
