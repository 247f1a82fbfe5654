#pragma once
// A file-system layer for tests: it passes every call to the machine's own
// layer, records each call that changes what the disk holds (open with
// create or truncate, write, sync, folder sync, rename, link, unlink) with
// the file it reached, and fails a chosen call with a chosen error (EIO,
// ENOSPC) without making it. Put in place with ScopedFileSystemC.
//
// The record names files by their inode, so that a rename or a second name
// keeps pointing at the same data; a crash model (tests/Support) rebuilds
// from it what a power cut could leave. Its own mutex guards the record;
// any thread.

#include "Platform/FileSystem.h"

#include <cstdint>
#include <functional>
#include <map>
#include <mutex>
#include <string>
#include <vector>

namespace Platform {

struct FileOperationC {
    enum class Kind { OPEN, WRITE, SYNC, SYNC_FOLDER, RENAME, LINK, UNLINK };

    Kind kind = Kind::OPEN;
    std::string path;        // the file (OPEN, UNLINK), the folder (SYNC_FOLDER), the source (RENAME, LINK)
    std::string target;      // RENAME, LINK
    std::uint64_t inode = 0; // OPEN, WRITE, SYNC
    std::uint64_t offset = 0;
    std::string bytes;      // WRITE
    bool truncated = false; // OPEN emptied an existing file
    int error = 0;          // the call was made to fail with this error (and not made)
};

class RecordingFileSystemC : public IFileSystemC {
public:
    static constexpr std::size_t NO_FAILURE = static_cast<std::size_t>(-1);

    RecordingFileSystemC() = default;

    // The call that would become record number index fails with error.
    void FailCall(std::size_t index, int error);
    // Every later call of the kind whose path (or target) contains part fails
    // with error until ClearFailures.
    void FailEvery(FileOperationC::Kind kind, const std::string& part, int error);
    void ClearFailures();

    std::vector<FileOperationC> Operations() const;
    std::size_t Count() const;
    void ClearRecord();

    int Open(const std::string& path, int flags, unsigned mode) override;
    int Close(int fd) override;
    long PWrite(int fd, const void* data, std::size_t n, std::uint64_t offset) override;
    long PRead(int fd, void* data, std::size_t n, std::uint64_t offset) override;
    int Size(int fd, std::uint64_t& size) override;
    int Sync(int fd) override;
    // Passed on, not recorded: it changes nothing a power cut can leave.
    int StartWriteBack(int fd, std::uint64_t offset, std::uint64_t n) override;
    int SyncFolder(const std::string& folder) override;
    int Rename(const std::string& from, const std::string& to) override;
    int Link(const std::string& from, const std::string& to) override;
    int Unlink(const std::string& path) override;
    // Recorded as a rename (it makes no second name).
    int RenameNoReplace(const std::string& from, const std::string& to) override;

private:
    // Under m_mutex: the error the next record of op must fail with (0: none).
    int FailureFor(const FileOperationC& op) const;
    // Records op; false (errno set) when it was made to fail.
    bool Admit(FileOperationC& op);
    // A rename, link or removal: made by call unless made to fail, recorded
    // when made or failed.
    int ChangeName(FileOperationC::Kind kind, const std::string& path, const std::string& target,
                   const std::function<int()>& call);

    mutable std::mutex m_mutex;
    std::vector<FileOperationC> m_operations;
    std::map<int, std::uint64_t> m_inodes; // open descriptor -> inode
    std::size_t m_failIndex = NO_FAILURE;
    int m_failError = 0;
    struct FailRuleC {
        FileOperationC::Kind kind;
        std::string part;
        int error;
    };
    std::vector<FailRuleC> m_rules;
};

} // namespace Platform
