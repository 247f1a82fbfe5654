#include "Platform/DurableFile.h"

#include "Platform/DrivePath.h"

#include <cerrno>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace Platform {

namespace {

bool SyncPath(const std::string& mapped, int flags)
{
    const int fd = ::open(mapped.c_str(), flags | O_CLOEXEC);
    if (fd < 0)
        return false;
    const bool ok = ::fsync(fd) == 0;
    ::close(fd);
    return ok;
}

} // namespace

bool SyncFile(const std::string& windowsPath)
{
    return SyncPath(MapDrivePath(windowsPath), O_RDONLY);
}

bool SyncParentFolder(const std::string& windowsPath)
{
    const std::string mapped = MapDrivePath(windowsPath);
    const std::string::size_type slash = mapped.rfind('/');
    const std::string folder = slash == std::string::npos ? std::string(".")
                                                          : (slash == 0 ? std::string("/") : mapped.substr(0, slash));
    return SyncPath(folder, O_RDONLY | O_DIRECTORY);
}

bool ReplaceFile(const std::string& from, const std::string& to)
{
    return ::rename(MapDrivePath(from).c_str(), MapDrivePath(to).c_str()) == 0;
}

bool LinkFile(const std::string& from, const std::string& to)
{
    return ::link(MapDrivePath(from).c_str(), MapDrivePath(to).c_str()) == 0;
}

bool FileExists(const std::string& windowsPath)
{
    struct stat info {};
    return ::stat(MapDrivePath(windowsPath).c_str(), &info) == 0 && S_ISREG(info.st_mode);
}

bool RemoveFile(const std::string& windowsPath)
{
    return ::unlink(MapDrivePath(windowsPath).c_str()) == 0 || errno == ENOENT;
}

} // namespace Platform
