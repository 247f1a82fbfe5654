/*
 * Passes file operations to the POSIX and Linux calls and holds the process-wide pointer that
 * selects the layer in use. FileSystem() reads that pointer on each call and falls back to the
 * PosixFileSystemC singleton while it is null. ScopedFileSystemC swaps the pointer and puts the
 * earlier one back, so nested scopes must end in reverse order.
 */
#include "Platform/FileSystem.h"

#include <atomic>
#include <cerrno>
#include <cstdio>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace Platform {

namespace {

std::atomic<IFileSystemC*> g_fileSystem {nullptr};

} // namespace

PosixFileSystemC& PosixFileSystemC::Instance()
{
    static PosixFileSystemC instance;
    return instance;
}

int PosixFileSystemC::Open(const std::string& path, int flags, unsigned mode)
{
    int fd;
    do {
        // O_CLOEXEC is added for every caller, so a program started with exec does not inherit the
        // descriptor.
        fd = ::open(path.c_str(), flags | O_CLOEXEC, static_cast<mode_t>(mode));
    } while (fd < 0 && errno == EINTR);
    return fd;
}

int PosixFileSystemC::Close(int fd)
{
    // Not repeated on EINTR: Linux has released the descriptor by then, and a second close could
    // hit one that another thread has just opened.
    return ::close(fd);
}

long PosixFileSystemC::PWrite(int fd, const void* data, std::size_t n, std::uint64_t offset)
{
    ssize_t wrote;
    do {
        wrote = ::pwrite(fd, data, n, static_cast<off_t>(offset));
    } while (wrote < 0 && errno == EINTR);
    // Only EINTR is retried; a short count goes back to the caller, who has to write the rest.
    return static_cast<long>(wrote);
}

long PosixFileSystemC::PRead(int fd, void* data, std::size_t n, std::uint64_t offset)
{
    ssize_t got;
    do {
        got = ::pread(fd, data, n, static_cast<off_t>(offset));
    } while (got < 0 && errno == EINTR);
    return static_cast<long>(got);
}

int PosixFileSystemC::Size(int fd, std::uint64_t& size)
{
    struct stat info {};
    if (::fstat(fd, &info) != 0)
        return -1;
    if (info.st_size < 0) {
        errno = EINVAL;
        return -1;
    }
    size = static_cast<std::uint64_t>(info.st_size);
    return 0;
}

int PosixFileSystemC::Sync(int fd)
{
    return ::fsync(fd);
}

int PosixFileSystemC::StartWriteBack(int fd, std::uint64_t offset, std::uint64_t n)
{
    return ::sync_file_range(fd, static_cast<off64_t>(offset), static_cast<off64_t>(n), SYNC_FILE_RANGE_WRITE);
}

int PosixFileSystemC::SyncFolder(const std::string& folder)
{
    const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return -1;
    const int synced = ::fsync(fd);
    // Kept because close can overwrite the errno that fsync set.
    const int error = errno;
    ::close(fd);
    errno = error;
    return synced;
}

int PosixFileSystemC::Rename(const std::string& from, const std::string& to)
{
    return ::rename(from.c_str(), to.c_str());
}

int PosixFileSystemC::Link(const std::string& from, const std::string& to)
{
    return ::link(from.c_str(), to.c_str());
}

int PosixFileSystemC::Unlink(const std::string& path)
{
    return ::unlink(path.c_str());
}

int PosixFileSystemC::RenameNoReplace(const std::string& from, const std::string& to)
{
    if (::renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0)
        return 0;
    // Only these two errors lead to the link fallback; others, such as EEXIST for a taken target,
    // go straight to the caller.
    if (errno != EINVAL && errno != ENOSYS)
        return -1;
    if (::link(from.c_str(), to.c_str()) != 0)
        return -1;
    // Both names exist at this point. If the old one cannot be removed, the new one is taken back,
    // so that a failure leaves the file under its old name.
    if (::unlink(from.c_str()) != 0) {
        const int error = errno;
        ::unlink(to.c_str());
        errno = error;
        return -1;
    }
    return 0;
}

IFileSystemC& FileSystem()
{
    IFileSystemC* layer = g_fileSystem.load(std::memory_order_acquire);
    return layer != nullptr ? *layer : PosixFileSystemC::Instance();
}

ScopedFileSystemC::ScopedFileSystemC(IFileSystemC& layer)
    : m_previous(g_fileSystem.exchange(&layer))
{
}

ScopedFileSystemC::~ScopedFileSystemC()
{
    g_fileSystem.store(m_previous);
}

std::string FolderOf(const std::string& mappedPath)
{
    const std::string::size_type slash = mappedPath.rfind('/');
    if (slash == std::string::npos)
        return ".";
    // "/data/a.txt" gives "/data"; for "/a.txt" the cut would leave an empty string, hence the
    // root case.
    return slash == 0 ? std::string("/") : mappedPath.substr(0, slash);
}

} // namespace Platform
