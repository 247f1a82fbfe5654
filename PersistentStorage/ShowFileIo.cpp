/*
 * Reads whole files into memory and writes files from a list of byte ranges, either in place or by
 * replacing the target through a temporary file. The replacing write first clears old leftovers
 * from the target's folder, then creates, fills, syncs and closes a hidden file beside the target
 * and renames it over the target. The cleanup functions recognise such files by name alone, so the
 * naming in ReplaceFileAtomically and the test in IsTemporaryShowFileName must change together.
 * Failures come back as status values or false, and ReplaceFileAtomically keeps the errno of its
 * failed step for the caller.
 */
#include "PersistentStorage/ShowFileIo.h"

#include "Platform/FileSystem.h"

#include <cerrno>
#include <chrono>
#include <filesystem>
#include <new>
#include <random>

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

namespace ShowFileIo {

namespace {

// Used both to make and to recognise temporary names; after a change, leftovers with the former
// length are no longer found.
constexpr std::size_t TEMPORARY_SUFFIX_LENGTH = 6;
// A hidden temporary file older than this is left over from a save that was
// cut short (a save writes its file within seconds).
constexpr auto STALE_AGE = std::chrono::minutes(1);
// 2 MiB; it must stay a power of two for the address masks in NewLargeBuffer.
constexpr std::uintptr_t HUGE_PAGE_BYTES = std::uintptr_t {2} << 20;
// Below this the heap keeps and reuses the buffer's memory.
constexpr std::size_t HUGE_PAGE_ADVICE_FROM = std::size_t {8} << 20;

// Writes the parts back to back: sizes 30, 100 and 50 start at offsets 0, 30 and 130. A short
// write continues where it stopped; a result of 0 counts as failure, as the loop would otherwise
// never end.
bool WriteParts(int fd, std::span<const ByteRange> parts)
{
    Platform::IFileSystemC& files = Platform::FileSystem();
    std::uint64_t offset = 0;
    for (const ByteRange& part : parts) {
        if (part.size > 0 && part.data == nullptr)
            return false;
        std::size_t done = 0;
        while (done < part.size) {
            const long written = files.PWrite(fd, part.data + done, part.size - done, offset);
            if (written <= 0)
                return false;
            done += static_cast<std::size_t>(written);
            offset += static_cast<std::uint64_t>(written);
        }
    }
    return true;
}

// "/a/b.zod" gives "/a" and "b.zod", "/b.zod" gives "/" and "b.zod", and a bare "b.zod" gets the
// folder ".". A path ending in a slash gives an empty name, which ReplaceFileAtomically refuses.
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

// Must accept every character of RandomSuffix's ALPHABET, or leftovers would go unrecognised.
bool IsSuffixCharacter(char c)
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
}

std::string RandomSuffix()
{
    static constexpr char ALPHABET[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
    std::random_device device;
    std::mt19937 random(device());
    // The bounds are inclusive: 62 characters and the terminator make sizeof 63, so the last index
    // is 61.
    std::uniform_int_distribution<std::size_t> pick(0, sizeof ALPHABET - 2);
    std::string suffix;
    for (std::size_t i = 0; i < TEMPORARY_SUFFIX_LENGTH; ++i)
        suffix += ALPHABET[pick(random)];
    return suffix;
}

std::string Joined(const std::string& folder, const std::string& name)
{
    return (folder == "/" ? std::string() : folder) + "/" + name;
}

} // namespace

// The bytes are uninitialised. Size 0 still allocates one byte, so null means only that memory ran
// out.
std::unique_ptr<std::uint8_t[]> NewLargeBuffer(std::size_t size)
{
    std::unique_ptr<std::uint8_t[]> buffer(new (std::nothrow) std::uint8_t[size == 0 ? 1 : size]);
    if (buffer && size >= HUGE_PAGE_ADVICE_FROM) {
        // Only whole huge pages inside the buffer are advised; a kernel
        // without transparent huge pages ignores the advice.
        const auto start = reinterpret_cast<std::uintptr_t>(buffer.get());
        // The start is rounded up and the end down: 8 MiB starting at address 3 MiB gives 4 to 10
        // MiB, so 6 MiB are advised.
        const std::uintptr_t first = (start + HUGE_PAGE_BYTES - 1) & ~(HUGE_PAGE_BYTES - 1);
        const std::uintptr_t last = (start + size) & ~(HUGE_PAGE_BYTES - 1);
        if (last > first)
            (void)::madvise(reinterpret_cast<void*>(first), last - first, MADV_HUGEPAGE);
    }
    return buffer;
}

bool IsTemporaryShowFileName(const std::string& name)
{
    // ".NAME.zod.XXXXXX"
    static constexpr char EXTENSION[] = ".zod.";
    constexpr std::size_t extensionLength = sizeof EXTENSION - 1;
    // The shortest match has 13 characters: a dot, one name character, ".zod." and the suffix. The
    // check also keeps the subtractions below from wrapping.
    if (name.size() < 1 + 1 + extensionLength + TEMPORARY_SUFFIX_LENGTH || name[0] != '.')
        return false;
    const std::size_t suffixStart = name.size() - TEMPORARY_SUFFIX_LENGTH;
    for (std::size_t i = suffixStart; i < name.size(); ++i) {
        if (!IsSuffixCharacter(name[i]))
            return false;
    }
    std::string extension = name.substr(suffixStart - extensionLength, extensionLength);
    for (char& c : extension)
        c = static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
    return extension == EXTENSION;
}

// Has no age limit, unlike RemoveStaleTemporaryFiles, so it would also delete the temporary file
// of a save in progress. The walk stops at the first iteration error.
void RemoveTemporaryFilesBelow(const std::string& folder)
{
    namespace fs = std::filesystem;
    std::error_code error;
    fs::recursive_directory_iterator it(folder, fs::directory_options::skip_permission_denied, error);
    for (const fs::recursive_directory_iterator end; !error && it != end; it.increment(error)) {
        std::error_code statError;
        // is_regular_file follows links, so links need their own test to be left alone.
        if (IsTemporaryShowFileName(it->path().filename().string()) && it->is_regular_file(statError)
            && !it->is_symlink(statError))
            Platform::FileSystem().Unlink(it->path().string());
    }
}

void RemoveStaleTemporaryFiles(const std::string& folder)
{
    std::error_code error;
    const auto now = std::filesystem::file_time_type::clock::now();
    for (const auto& entry : std::filesystem::directory_iterator(folder, error)) {
        const std::string name = entry.path().filename().string();
        if (!IsTemporaryShowFileName(name) || !entry.is_regular_file(error))
            continue;
        const auto written = entry.last_write_time(error);
        // The age test spares a file that another save may be writing at this moment.
        if (!error && now - written >= STALE_AGE)
            Platform::FileSystem().Unlink(entry.path().string());
    }
}

// Returns string literals, so callers may keep the pointer, as ShowArchiveWriterC does.
const char* WriteStatusText(WriteStatus status)
{
    switch (status) {
    case WriteStatus::OK:
        return "written";
    case WriteStatus::CREATE_FAILED:
        return "the new file could not be created";
    case WriteStatus::WRITE_FAILED:
        return "the new file could not be written";
    case WriteStatus::SYNC_FAILED:
        return "the new file could not be written to the disk";
    case WriteStatus::RENAME_FAILED:
        return "the new file could not replace the old one";
    case WriteStatus::FOLDER_SYNC_FAILED:
        return "the folder could not be written to the disk";
    }
    return "unknown";
}

// The outputs are cleared first and set only on success. An empty file is a success with null data
// and size 0. TOO_LARGE also stands for a buffer that could not be allocated.
ReadStatus ReadWholeFile(const std::string& mappedPath, std::uint64_t limit, std::unique_ptr<std::uint8_t[]>& data,
                         std::size_t& size)
{
    data.reset();
    size = 0;
    Platform::IFileSystemC& files = Platform::FileSystem();
    // Without blocking: a FIFO would wait for a writer, a device for data;
    // neither is a show file (refused below).
    const int fd = files.Open(mappedPath, O_RDONLY | O_NONBLOCK | O_CLOEXEC, 0);
    if (fd < 0)
        return ReadStatus::OPEN_FAILED;
    struct stat info {};
    // Asks the open descriptor, not the path, so the file checked is the file read.
    if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
        files.Close(fd);
        return ReadStatus::OPEN_FAILED;
    }
    const std::uint64_t length = static_cast<std::uint64_t>(info.st_size);
    if (length > limit || length > SIZE_MAX) {
        files.Close(fd);
        return ReadStatus::TOO_LARGE;
    }
    std::unique_ptr<std::uint8_t[]> buffer;
    if (length > 0) {
        buffer = NewLargeBuffer(static_cast<std::size_t>(length));
        if (!buffer) {
            files.Close(fd);
            return ReadStatus::TOO_LARGE;
        }
    }
    std::size_t done = 0;
    while (done < length) {
        const long got = files.PRead(fd, buffer.get() + done, static_cast<std::size_t>(length) - done, done);
        // 0 here means the file became shorter than fstat said; bytes added since then are not
        // read.
        if (got <= 0) {
            files.Close(fd);
            return ReadStatus::READ_FAILED;
        }
        done += static_cast<std::size_t>(got);
    }
    files.Close(fd);
    data = std::move(buffer);
    size = done;
    return ReadStatus::OK;
}

// Truncates the target at once and does not sync, so a failure can leave it partly written. Use
// ReplaceFileAtomically where the old contents must survive.
bool WriteWholeFile(const std::string& mappedPath, std::span<const ByteRange> parts)
{
    Platform::IFileSystemC& files = Platform::FileSystem();
    const int fd = files.Open(mappedPath, O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (fd < 0)
        return false;
    const bool written = WriteParts(fd, parts);
    // Closed even after a failed write, and checked because close can report a late write error.
    const bool closed = files.Close(fd) == 0;
    return written && closed;
}

WriteStatus ReplaceFileAtomically(const std::string& mappedPath, std::span<const ByteRange> parts)
{
    std::string folder;
    std::string name;
    SplitPath(mappedPath, folder, name);
    if (name.empty())
        return WriteStatus::CREATE_FAILED;
    RemoveStaleTemporaryFiles(folder);

    // A new file gets 0644; an existing one passes its permission bits on to its replacement.
    mode_t mode = 0644;
    struct stat old {};
    if (::stat(mappedPath.c_str(), &old) == 0) {
        if (!S_ISREG(old.st_mode))
            return WriteStatus::CREATE_FAILED;
        mode = old.st_mode & 07777;
    }

    Platform::IFileSystemC& files = Platform::FileSystem();
    std::string temporary;
    int fd = -1;
    for (int attempt = 0; attempt < 16 && fd < 0; ++attempt) {
        temporary = Joined(folder, "." + name + "." + RandomSuffix());
        // O_EXCL never opens an existing file; only a name collision is retried, with a new
        // suffix, up to 16 times.
        fd = files.Open(temporary, O_WRONLY | O_CREAT | O_EXCL, 0600);
        if (fd < 0 && errno != EEXIST)
            break;
    }
    if (fd < 0)
        return WriteStatus::CREATE_FAILED;

    WriteStatus status = WriteStatus::OK;
    int error = 0;
    // fchmod sets the mode exactly, whereas the mode given to open is cut by the umask. The sync
    // must precede the rename, or after a power cut the target's name could stand for incomplete
    // data.
    if (::fchmod(fd, mode) != 0 || !WriteParts(fd, parts))
        status = WriteStatus::WRITE_FAILED;
    else if (files.Sync(fd) != 0)
        status = WriteStatus::SYNC_FAILED;
    // Saved because Close and Unlink may overwrite errno; used only if a step failed.
    error = errno;
    if (files.Close(fd) != 0 && status == WriteStatus::OK) {
        status = WriteStatus::WRITE_FAILED;
        error = errno;
    }
    // Both names are in one folder and so normally on one file system, where rename swaps them in
    // a single step.
    if (status == WriteStatus::OK && files.Rename(temporary, mappedPath) != 0) {
        status = WriteStatus::RENAME_FAILED;
        error = errno;
    }
    if (status != WriteStatus::OK) {
        files.Unlink(temporary);
        errno = error;
        return status;
    }
    // The new name must reach the disk too: until it has, a power cut may
    // bring back the old file.
    return files.SyncFolder(folder) == 0 ? WriteStatus::OK : WriteStatus::FOLDER_SYNC_FAILED;
}

// A file that does not exist counts as removed.
bool RemoveFile(const std::string& mappedPath)
{
    return Platform::FileSystem().Unlink(mappedPath) == 0 || errno == ENOENT;
}

} // namespace ShowFileIo
