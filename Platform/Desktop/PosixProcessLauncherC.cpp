/*
 * Turns Windows-style program names into commands of this machine and runs them either watched or
 * detached. MapProgram prepares the command, and both kinds of start pass it through CheckProgram
 * before creating a process. Start records the new pid in m_children; Poll and Signal accept only
 * pids in that set, and Poll removes one when its end is collected. The owner must therefore keep
 * polling a watched process until it reports an end, or it stays a zombie.
 */
#include "Platform/Desktop/PosixProcessLauncherC.h"

#include "Platform/DrivePath.h"

#include <QProcess>
#include <QString>
#include <QStringList>

#include <cctype>
#include <cerrno>
#include <csignal>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace Platform {

namespace {

constexpr std::string_view EXE_SUFFIX = ".exe";

bool EndsWithExe(std::string_view path)
{
    if (path.size() < EXE_SUFFIX.size())
        return false;
    const std::string_view tail = path.substr(path.size() - EXE_SUFFIX.size());
    for (std::size_t i = 0; i < tail.size(); ++i) {
        if (std::tolower(static_cast<unsigned char>(tail[i])) != EXE_SUFFIX[i])
            return false;
    }
    return true;
}

bool IsRelative(std::string_view path)
{
    // "C:\x", "\x" and "/x" are not relative, "vek.exe" is; an empty path counts as not relative,
    // so it is never joined to the folder.
    const bool drive = path.size() >= 2 && std::isalpha(static_cast<unsigned char>(path[0])) != 0 && path[1] == ':';
    return !drive && !path.empty() && path[0] != '/' && path[0] != '\\';
}

} // namespace

std::string ProgramCommandC::Describe() const
{
    std::string text = program;
    for (const std::string& argument : arguments)
        text += " " + argument;
    if (!workingDirectory.empty())
        text += " in " + workingDirectory;
    return text;
}

ProgramCommandC MapProgram(std::string_view windowsProgram, std::vector<std::string> arguments,
                           std::string_view windowsWorkingFolder)
{
    std::string program(windowsProgram);
    // Joining comes before mapping, because the working folder is still in Windows form here.
    if (IsRelative(program) && !windowsWorkingFolder.empty())
        program = JoinWindowsPath(windowsWorkingFolder, program);
    ProgramCommandC command;
    command.program = MapDrivePath(program);
    struct stat info {};
    // The suffix goes only when no such file is found: "/opt/vek.exe" becomes "/opt/vek" unless
    // "/opt/vek.exe" itself exists.
    if (EndsWithExe(command.program) && ::stat(command.program.c_str(), &info) != 0)
        command.program.resize(command.program.size() - EXE_SUFFIX.size());
    command.arguments = std::move(arguments);
    command.workingDirectory = windowsWorkingFolder.empty() ? std::string() : MapDrivePath(windowsWorkingFolder);
    return command;
}

int PosixProcessLauncherC::CheckProgram(const std::string& program)
{
    struct stat info {};
    if (::stat(program.c_str(), &info) != 0)
        return errno;
    // A directory can pass the X_OK test too, since there it means search permission, so the
    // regular file test is needed.
    if (!S_ISREG(info.st_mode) || ::access(program.c_str(), X_OK) != 0)
        return EACCES;
    return 0;
}

int PosixProcessLauncherC::Start(const ProgramCommandC& command, int64_t& processId)
{
    processId = 0;
    if (const int error = CheckProgram(command.program); error != 0)
        return error;
    std::vector<char*> argv;
    // The array borrows the strings of command, which must stay unchanged until posix_spawn
    // returns; program itself serves as argv[0].
    argv.push_back(const_cast<char*>(command.program.c_str()));
    for (const std::string& argument : command.arguments)
        argv.push_back(const_cast<char*>(argument.c_str()));
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    ::posix_spawn_file_actions_init(&actions);
    if (!command.workingDirectory.empty())
        ::posix_spawn_file_actions_addchdir_np(&actions, command.workingDirectory.c_str());
    pid_t pid = 0;
    // posix_spawn returns the error number itself, so errno is not read here.
    const int error = ::posix_spawn(&pid, command.program.c_str(), &actions, nullptr, argv.data(), environ);
    ::posix_spawn_file_actions_destroy(&actions);
    if (error != 0)
        return error;
    processId = pid;
    m_children.insert(pid);
    return 0;
}

ProcessStateC PosixProcessLauncherC::Poll(int64_t processId)
{
    // Asking only for recorded pids leaves the exit status of other children, such as those
    // QProcess starts, to their own owners.
    if (m_children.count(processId) == 0)
        return {ProcessEndE::Failed, ECHILD};
    int status = 0;
    pid_t result = 0;
    do {
        result = ::waitpid(static_cast<pid_t>(processId), &status, WNOHANG);
    } while (result < 0 && errno == EINTR);
    if (result == 0)
        return {ProcessEndE::Running, 0};
    // From here the pid is no longer ours: once waitpid has collected it, the system may give the
    // number to another process, and Signal must not reach that one.
    m_children.erase(processId);
    if (result < 0)
        return {ProcessEndE::Failed, errno};
    // An exit with status 3 gives {Exited, 3}; a process ended by SIGKILL gives {Signalled, 9}.
    if (WIFEXITED(status))
        return {ProcessEndE::Exited, WEXITSTATUS(status)};
    return {ProcessEndE::Signalled, WIFSIGNALED(status) ? WTERMSIG(status) : 0};
}

bool PosixProcessLauncherC::Signal(int64_t processId, int signal)
{
    return m_children.count(processId) != 0 && ::kill(static_cast<pid_t>(processId), signal) == 0;
}

bool PosixProcessLauncherC::Terminate(int64_t processId) { return Signal(processId, SIGTERM); }

bool PosixProcessLauncherC::Kill(int64_t processId) { return Signal(processId, SIGKILL); }

int PosixProcessLauncherC::StartDetached(const ProgramCommandC& command)
{
    // startDetached tells only success or failure, so checking first is what lets the caller see
    // ENOENT or EACCES.
    if (const int error = CheckProgram(command.program); error != 0)
        return error;
    QStringList arguments;
    for (const std::string& argument : command.arguments)
        arguments << QString::fromStdString(argument);
    QProcess process;
    process.setProgram(QString::fromStdString(command.program));
    process.setArguments(arguments);
    process.setWorkingDirectory(QString::fromStdString(command.workingDirectory));
    // With the null device as input, a tool that reads it meets end of file at once instead of
    // sharing the caller's input.
    process.setStandardInputFile(QProcess::nullDevice());
    return process.startDetached() ? 0 : ECHILD;
}

} // namespace Platform
