/*
 * Opens a path and then judges the open descriptor, so the type check and the later reads concern
 * the same file even if the path is replaced meanwhile.
 */
#include "Platform/RegularFile.h"

#include <cerrno>
#include <cstddef>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/types.h>
#include <unistd.h>

static_assert(Platform::NOT_A_REGULAR_FILE_ERROR == EINVAL);

namespace Platform {

namespace {
constexpr std::size_t READ_CHUNK_BYTES = 4096;
}

int OpenRegularFile(const std::string& path, int& error)
{
    const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        error = errno != 0 ? errno : ENOENT;
        return -1;
    }
    struct stat info {};
    if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
        ::close(fd);
        // A failed fstat is reported with this same code, not with its own errno.
        error = NOT_A_REGULAR_FILE_ERROR;
        return -1;
    }
    error = 0;
    return fd;
}

bool ReadRegularFile(const std::string& path, std::string& text)
{
    int error = 0;
    const int fd = OpenRegularFile(path, error);
    if (fd < 0)
        return false;
    char chunk[READ_CHUNK_BYTES];
    for (;;) {
        const ssize_t got = ::read(fd, chunk, sizeof chunk);
        // A signal that interrupts the read before data arrives is no end of file, so the read is
        // repeated.
        if (got < 0 && errno == EINTR)
            continue;
        if (got <= 0)
            break;
        text.append(chunk, static_cast<std::size_t>(got));
    }
    ::close(fd);
    return true;
}

} // namespace Platform
