/*
 * Finds the program's folder by reading the /proc/self/exe link and cutting the path after its
 * last slash.
 */
#include "Platform/ExecutableDirectory.h"

#include <unistd.h>

#include <array>
#include <climits>

namespace Platform {

std::string ExecutableDirectory()
{
    std::array<char, PATH_MAX> buffer{};
    const ssize_t length = ::readlink("/proc/self/exe", buffer.data(), buffer.size() - 1);
    if (length <= 0)
        return {};
    std::string path(buffer.data(), static_cast<std::size_t>(length));
    const std::size_t slash = path.rfind('/');
    // "/opt/app/tool" has its last slash at 8, giving "/opt/app/".
    return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

} // namespace Platform
