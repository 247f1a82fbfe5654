#include "PersistentStorage/ShowFileIo.h"

#include <cerrno>
#include <new>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace ShowFileIo {

namespace {

bool WriteAll(int fd, const std::uint8_t* data, std::size_t size)
{
    while (size > 0) {
        const ssize_t written = ::write(fd, data, size);
        if (written < 0) {
            if (errno == EINTR)
                continue;
            return false;
        }
        if (written == 0)
            return false;
        data += written;
        size -= static_cast<std::size_t>(written);
    }
    return true;
}

bool WriteParts(int fd, std::span<const ByteRange> parts)
{
    for (const ByteRange& part : parts) {
        if (part.size > 0 && (part.data == nullptr || !WriteAll(fd, part.data, part.size)))
            return false;
    }
    return true;
}

void SplitPath(const std::string& path, std::string& folder, std::string& name)
{
    const std::string::size_type slash = path.find_last_of('/');
    if (slash == std::string::npos) {
        folder = ".";
        name = path;
    } else {
        folder = slash == 0 ? "/" : path.substr(0, slash);
        name = path.substr(slash + 1);
    }
}

void SyncFolder(const std::string& folder)
{
    const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return;
    ::fsync(fd);
    ::close(fd);
}

} // namespace

ReadStatus ReadWholeFile(const std::string& mappedPath, std::uint64_t limit, std::unique_ptr<std::uint8_t[]>& data,
                         std::size_t& size)
{
    data.reset();
    size = 0;
    const int fd = ::open(mappedPath.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return ReadStatus::OPEN_FAILED;
    struct stat info {};
    if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
        ::close(fd);
        return ReadStatus::OPEN_FAILED;
    }
    const std::uint64_t length = static_cast<std::uint64_t>(info.st_size);
    if (length > limit || length > SIZE_MAX) {
        ::close(fd);
        return ReadStatus::TOO_LARGE;
    }
    std::unique_ptr<std::uint8_t[]> buffer;
    if (length > 0) {
        buffer.reset(new (std::nothrow) std::uint8_t[static_cast<std::size_t>(length)]);
        if (!buffer) {
            ::close(fd);
            return ReadStatus::TOO_LARGE;
        }
    }
    std::size_t done = 0;
    while (done < length) {
        const ssize_t got = ::read(fd, buffer.get() + done, static_cast<std::size_t>(length) - done);
        if (got < 0 && errno == EINTR)
            continue;
        if (got <= 0) {
            ::close(fd);
            return ReadStatus::READ_FAILED;
        }
        done += static_cast<std::size_t>(got);
    }
    ::close(fd);
    data = std::move(buffer);
    size = done;
    return ReadStatus::OK;
}

bool WriteWholeFile(const std::string& mappedPath, std::span<const ByteRange> parts)
{
    const int fd = ::open(mappedPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0)
        return false;
    const bool written = WriteParts(fd, parts);
    const bool closed = ::close(fd) == 0;
    return written && closed;
}

bool ReplaceFileAtomically(const std::string& mappedPath, std::span<const ByteRange> parts)
{
    std::string folder;
    std::string name;
    SplitPath(mappedPath, folder, name);
    if (name.empty())
        return false;

    std::string temporary = (folder == "/" ? std::string() : folder) + "/." + name + ".XXXXXX";
    const int fd = ::mkstemp(temporary.data());
    if (fd < 0)
        return false;

    mode_t mode = 0644;
    struct stat old {};
    if (::stat(mappedPath.c_str(), &old) == 0) {
        if (!S_ISREG(old.st_mode)) {
            ::close(fd);
            ::unlink(temporary.c_str());
            return false;
        }
        mode = old.st_mode & 07777;
    }

    bool ok = ::fchmod(fd, mode) == 0;
    ok = ok && WriteParts(fd, parts);
    ok = ok && ::fsync(fd) == 0;
    ok = (::close(fd) == 0) && ok;
    ok = ok && ::rename(temporary.c_str(), mappedPath.c_str()) == 0;
    if (!ok) {
        ::unlink(temporary.c_str());
        return false;
    }
    SyncFolder(folder);
    return true;
}

bool RemoveFile(const std::string& mappedPath)
{
    return ::unlink(mappedPath.c_str()) == 0 || errno == ENOENT;
}

} // namespace ShowFileIo
