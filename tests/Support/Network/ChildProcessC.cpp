#include "ChildProcessC.h"

#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

extern char** environ;

ChildProcessC::~ChildProcessC()
{
    Stop();
}

bool ChildProcessC::Start(const std::vector<std::string>& argv, const std::string& outputFile)
{
    int pipeFds[2];
    if (m_pid > 0 || argv.empty() || ::pipe2(pipeFds, O_CLOEXEC) != 0)
        return false;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 1, outputFile.empty() ? "/dev/null" : outputFile.c_str(),
                                     O_WRONLY | O_CREAT | O_TRUNC, 0644);
    posix_spawn_file_actions_adddup2(&actions, pipeFds[1], 2);
    std::vector<char*> args;
    for (const std::string& arg : argv)
        args.push_back(const_cast<char*>(arg.c_str()));
    args.push_back(nullptr);
    pid_t pid = -1;
    const int result = ::posix_spawnp(&pid, args[0], &actions, nullptr, args.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    ::close(pipeFds[1]);
    if (result != 0) {
        ::close(pipeFds[0]);
        return false;
    }
    m_pid = pid;
    m_errorPipe = pipeFds[0];
    return true;
}

bool ChildProcessC::WaitForError(const std::string& text, std::chrono::milliseconds limit)
{
    const auto end = std::chrono::steady_clock::now() + limit;
    while (m_errorPipe >= 0 && m_errorText.find(text) == std::string::npos) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(end - std::chrono::steady_clock::now());
        if (left.count() <= 0)
            return false;
        pollfd wait{m_errorPipe, POLLIN, 0};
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
    if (m_errorPipe >= 0) {
        ::close(m_errorPipe);
        m_errorPipe = -1;
    }
    return true;
}

void ChildProcessC::Pause()
{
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

void ChildProcessC::Stop()
{
    if (m_pid > 0) {
        ::kill(m_pid, SIGTERM);
        if (!WaitForExit(std::chrono::seconds(1))) {
            ::kill(m_pid, SIGKILL);
            WaitForExit(std::chrono::seconds(10));
        }
    }
    if (m_errorPipe >= 0) {
        ::close(m_errorPipe);
        m_errorPipe = -1;
    }
}
