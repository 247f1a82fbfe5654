/*
 * Maps Windows paths and carries out flushes, renames, links, copies and removals; apart from the
 * existence test, the work goes through the layer that FileSystem() returns. ReplaceFileText
 * combines the other steps: WriteNewFile fills and syncs a temporary file, ReplaceFile renames it
 * over the target, and SyncParentFolder then flushes the folder entry. LinkOrCopyFile tries a hard
 * link first and falls back to a synced copy.
 */
#include "Platform/DurableFile.h"

#include "Platform/DrivePath.h"
#include "Platform/FileSystem.h"

#include <cerrno>
#include <vector>

#include <fcntl.h>
#include <sys/stat.h>

namespace Platform {

namespace {

constexpr unsigned NEW_FILE_MODE = 0644;
constexpr const char* TEMPORARY_SUFFIX = ".tmp";

} // namespace

bool SyncFile(const std::string& windowsPath)
{
    IFileSystemC& files = FileSystem();
    const int fd = files.Open(MapDrivePath(windowsPath), O_RDONLY, 0);
    if (fd < 0)
        return false;
    const bool ok = files.Sync(fd) == 0;
    files.Close(fd);
    return ok;
}

bool SyncParentFolder(const std::string& windowsPath)
{
    return FileSystem().SyncFolder(FolderOf(MapDrivePath(windowsPath))) == 0;
}

bool ReplaceFile(const std::string& from, const std::string& to)
{
    return FileSystem().Rename(MapDrivePath(from), MapDrivePath(to)) == 0;
}

bool LinkFile(const std::string& from, const std::string& to)
{
    return FileSystem().Link(MapDrivePath(from), MapDrivePath(to)) == 0;
}

bool CopyFileDurably(const std::string& from, const std::string& to)
{
    IFileSystemC& files = FileSystem();
    const std::string source = MapDrivePath(from);
    const std::string target = MapDrivePath(to);
    const int in = files.Open(source, O_RDONLY, 0);
    if (in < 0)
        return false;
    // O_EXCL makes the open fail when the target exists, so the Unlink after a failed copy does
    // not hit a file that was there before.
    const int out = files.Open(target, O_WRONLY | O_CREAT | O_EXCL, 0644);
    if (out < 0) {
        files.Close(in);
        return false;
    }
    std::vector<unsigned char> buffer(1 << 20);
    std::uint64_t offset = 0;
    bool ok = true;
    for (;;) {
        const long got = files.PRead(in, buffer.data(), buffer.size(), offset);
        if (got < 0) {
            ok = false;
            break;
        }
        if (got == 0)
            break;
        long done = 0;
        // PWrite may take fewer bytes than asked: with got at 1000 and 600 written, the next pass
        // writes 400 from buffer position 600 at offset + 600. A return of 0 counts as failure,
        // which keeps the loop from spinning.
        while (ok && done < got) {
            const long wrote = files.PWrite(out, buffer.data() + done, static_cast<std::size_t>(got - done),
                                            offset + static_cast<std::uint64_t>(done));
            ok = wrote > 0;
            done += ok ? wrote : 0;
        }
        if (!ok)
            break;
        offset += static_cast<std::uint64_t>(got);
    }
    ok = ok && files.Sync(out) == 0;
    // Close stands first so that it runs even when ok is already false.
    ok = files.Close(out) == 0 && ok;
    files.Close(in);
    if (!ok)
        files.Unlink(target);
    return ok;
}

bool LinkOrCopyFile(const std::string& from, const std::string& to)
{
    if (LinkFile(from, to))
        return true;
    // Media without hard links (FAT, exFAT) answer EPERM or EOPNOTSUPP: a
    // copy keeps the same data under the second name.
    if (errno != EPERM && errno != EOPNOTSUPP && errno != ENOSYS && errno != EXDEV && errno != EMLINK)
        return false;
    // Any other errno, such as EEXIST for a taken name, has already returned false without a copy.
    return CopyFileDurably(from, to);
}

bool WriteNewFile(const std::string& windowsPath, std::string_view text)
{
    IFileSystemC& files = FileSystem();
    const std::string path = MapDrivePath(windowsPath);
    if (files.Unlink(path) != 0 && errno != ENOENT)
        return false;
    const int fd = files.Open(path, O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, NEW_FILE_MODE);
    if (fd < 0)
        return false;
    bool ok = true;
    for (std::size_t done = 0; ok && done < text.size();) {
        const long wrote = files.PWrite(fd, text.data() + done, text.size() - done, done);
        ok = wrote > 0;
        done += ok ? static_cast<std::size_t>(wrote) : 0;
    }
    ok = ok && files.Sync(fd) == 0;
    // Close and Unlink can overwrite errno, so it is kept here; a Close failure takes its place
    // only when write and sync succeeded.
    int failure = errno;
    if (files.Close(fd) != 0 && ok) {
        ok = false;
        failure = errno;
    }
    if (!ok) {
        files.Unlink(path);
        errno = failure;
    }
    return ok;
}

bool ReplaceFileText(const std::string& windowsPath, std::string_view text)
{
    // The suffix keeps the temporary file in the target's folder, as a rename cannot cross file
    // systems.
    const std::string temporary = windowsPath + TEMPORARY_SUFFIX;
    if (!WriteNewFile(temporary, text))
        return false;
    if (!ReplaceFile(temporary, windowsPath)) {
        const int failure = errno;
        RemoveFile(temporary);
        errno = failure;
        return false;
    }
    // The rename has already happened, so a failed flush does not change the result: false
    // promises an unchanged file.
    SyncParentFolder(windowsPath);
    return true;
}

bool FileExists(const std::string& windowsPath)
{
    struct stat info {};
    return ::stat(MapDrivePath(windowsPath).c_str(), &info) == 0 && S_ISREG(info.st_mode);
}

bool RemoveFile(const std::string& windowsPath)
{
    return FileSystem().Unlink(MapDrivePath(windowsPath)) == 0 || errno == ENOENT;
}

} // namespace Platform
