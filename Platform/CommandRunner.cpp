/*
 * Spawns the command with the caller's own descriptors and environment, blocks until that child
 * has ended and turns its wait status into the return value.
 */
#include "Platform/CommandRunner.h"

#include <cerrno>
#include <spawn.h>
#include <sys/wait.h>

extern char** environ;

namespace Platform {

int SpawnCommandRunnerC::Run(const std::vector<std::string>& argv)
{
    if (argv.empty())
        return -EINVAL;
    std::vector<char*> arguments;
    arguments.reserve(argv.size() + 1);
    // The pointers borrow argv's strings, which the spawn does not modify; the null entry after
    // them ends the list.
    for (const std::string& argument : argv)
        arguments.push_back(const_cast<char*>(argument.c_str()));
    arguments.push_back(nullptr);
    pid_t pid = 0;
    const int error = ::posix_spawnp(&pid, arguments[0], nullptr, nullptr, arguments.data(), environ);
    if (error != 0)
        return -error;
    int status = 0;
    while (::waitpid(pid, &status, 0) < 0) {
        if (errno != EINTR)
            return -errno;
    }
    return WIFEXITED(status) ? WEXITSTATUS(status) : -EINTR;
}

} // namespace Platform
