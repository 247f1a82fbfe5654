#pragma once
// The file calls of the console's stored files (the working pair, the show
// file, the temporary pairs) go through one replaceable layer, so that a
// test can record every write, sync, rename, link and removal, fail a
// chosen call, and rebuild what a power cut could have left on the disk.
//
// The calls follow POSIX: -1 (or a short count) with errno set on failure.
// Paths are already mapped to this machine (MapDrivePath).
//
// FileSystem() is the layer in use: the real one unless a test put another
// in place with ScopedFileSystemC (tests swap it before any file work
// starts and restore it afterwards; it is not meant to change while files
// are open). The real layer has no state; any thread.

#include <cstddef>
#include <cstdint>
#include <string>

namespace Platform {

class IFileSystemC {
public:
    virtual ~IFileSystemC() = default;

    // open(2): flags O_RDONLY/O_RDWR/O_WRONLY with O_CREAT, O_TRUNC, O_EXCL.
    virtual int Open(const std::string& path, int flags, unsigned mode) = 0;
    virtual int Close(int fd) = 0;
    // pwrite(2)/pread(2).
    virtual long PWrite(int fd, const void* data, std::size_t n, std::uint64_t offset) = 0;
    virtual long PRead(int fd, void* data, std::size_t n, std::uint64_t offset) = 0;
    // The open file's size; -1 when it cannot be asked.
    virtual int Size(int fd, std::uint64_t& size) = 0;
    // fsync(2) of the descriptor that wrote.
    virtual int Sync(int fd) = 0;
    // Starts writing the range's written bytes to the disk without waiting
    // (a hint: nothing is durable before Sync, but Sync then has less left
    // to wait for). The default does nothing.
    virtual int StartWriteBack(int fd, std::uint64_t offset, std::uint64_t n)
    {
        (void)fd;
        (void)offset;
        (void)n;
        return 0;
    }
    // Writes the folder's entries (new, renamed and removed names) to the disk.
    virtual int SyncFolder(const std::string& folder) = 0;
    // rename(2), link(2), unlink(2).
    virtual int Rename(const std::string& from, const std::string& to) = 0;
    virtual int Link(const std::string& from, const std::string& to) = 0;
    virtual int Unlink(const std::string& path) = 0;
    // rename(2) that fails (EEXIST) rather than replace an existing target.
    virtual int RenameNoReplace(const std::string& from, const std::string& to) = 0;
};

// The layer over the machine's own file calls.
class PosixFileSystemC : public IFileSystemC {
public:
    static PosixFileSystemC& Instance();

    int Open(const std::string& path, int flags, unsigned mode) override;
    int Close(int fd) override;
    long PWrite(int fd, const void* data, std::size_t n, std::uint64_t offset) override;
    long PRead(int fd, void* data, std::size_t n, std::uint64_t offset) override;
    int Size(int fd, std::uint64_t& size) override;
    int Sync(int fd) override;
    // sync_file_range(2) with SYNC_FILE_RANGE_WRITE.
    int StartWriteBack(int fd, std::uint64_t offset, std::uint64_t n) override;
    int SyncFolder(const std::string& folder) override;
    int Rename(const std::string& from, const std::string& to) override;
    int Link(const std::string& from, const std::string& to) override;
    int Unlink(const std::string& path) override;
    // renameat2 with RENAME_NOREPLACE; where the file system lacks it, a new
    // link (which fails on an existing target just the same) and the old
    // name's removal.
    int RenameNoReplace(const std::string& from, const std::string& to) override;
};

// The layer in use.
IFileSystemC& FileSystem();

// Puts a layer in place for its lifetime (the one before comes back after).
class ScopedFileSystemC {
public:
    explicit ScopedFileSystemC(IFileSystemC& layer);
    ~ScopedFileSystemC();
    ScopedFileSystemC(const ScopedFileSystemC&) = delete;
    ScopedFileSystemC& operator=(const ScopedFileSystemC&) = delete;

private:
    IFileSystemC* m_previous;
};

// The folder part of a mapped path ("." when it has none).
std::string FolderOf(const std::string& mappedPath);

} // namespace Platform
