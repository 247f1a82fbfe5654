/*
 * Wraps the process's PosixFileSystemC so that calls changing the disk are recorded in order and
 * can be made to fail. Such a call fills a FileOperationC, FailureFor tells whether a failure was
 * set for it, and Admit appends the record and sets errno on a forced error. One mutex is held
 * over both the real call and its record, so the two orders agree. m_inodes carries a file's inode
 * from Open to PWrite and Sync until Close drops it.
 */
#include "Platform/RecordingFileSystemC.h"

#include <cerrno>

#include <fcntl.h>
#include <sys/stat.h>

namespace Platform {

namespace {

PosixFileSystemC& Real()
{
    return PosixFileSystemC::Instance();
}

} // namespace

// One index is kept, so a second call replaces the first. It counts records since the last
// ClearRecord, failed ones included: with 2, two recorded calls pass, the third fails and the
// fourth passes.
void RecordingFileSystemC::FailCall(std::size_t index, int error)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_failIndex = index;
    m_failError = error;
}

void RecordingFileSystemC::FailEvery(FileOperationC::Kind kind, const std::string& part, int error)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_rules.push_back(FailRuleC {kind, part, error});
}

void RecordingFileSystemC::ClearFailures()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_failIndex = NO_FAILURE;
    m_rules.clear();
}

std::vector<FileOperationC> RecordingFileSystemC::Operations() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_operations;
}

std::size_t RecordingFileSystemC::Count() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_operations.size();
}

void RecordingFileSystemC::ClearRecord()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_operations.clear();
}

// The index is tested before the rules, and of several matching rules the one added first wins.
// WRITE and SYNC records carry no path or target, so only an empty part matches them.
int RecordingFileSystemC::FailureFor(const FileOperationC& op) const
{
    if (m_operations.size() == m_failIndex)
        return m_failError;
    for (const FailRuleC& rule : m_rules) {
        if (rule.kind == op.kind
            && (op.path.find(rule.part) != std::string::npos || op.target.find(rule.part) != std::string::npos))
            return rule.error;
    }
    return 0;
}

bool RecordingFileSystemC::Admit(FileOperationC& op)
{
    op.error = FailureFor(op);
    m_operations.push_back(op);
    if (op.error == 0)
        return true;
    errno = op.error;
    return false;
}

int RecordingFileSystemC::Open(const std::string& path, int flags, unsigned mode)
{
    const bool changes = (flags & (O_CREAT | O_TRUNC)) != 0;
    if (!changes)
        return Real().Open(path, flags, mode);
    std::lock_guard<std::mutex> lock(m_mutex);
    // Looked up before opening, since afterwards a new file and an emptied one look the same.
    struct stat before {};
    const bool existed = ::stat(path.c_str(), &before) == 0;
    if (existed && (flags & O_TRUNC) == 0) {
        // An existing file opened as it is: nothing on the disk changes.
        const int fd = Real().Open(path, flags, mode);
        if (fd >= 0)
            m_inodes[fd] = static_cast<std::uint64_t>(before.st_ino);
        return fd;
    }
    FileOperationC op;
    op.kind = FileOperationC::Kind::OPEN;
    op.path = path;
    op.truncated = existed && (flags & O_TRUNC) != 0;
    // Asked before the real call, so a forced failure leaves the disk untouched. The lock stays
    // held, so Admit gets the same answer.
    if (FailureFor(op) != 0) {
        Admit(op);
        return -1;
    }
    const int fd = Real().Open(path, flags, mode);
    if (fd < 0)
        return fd;
    struct stat info {};
    if (::fstat(fd, &info) == 0)
        op.inode = info.st_ino;
    m_inodes[fd] = op.inode;
    Admit(op);
    return fd;
}

int RecordingFileSystemC::Close(int fd)
{
    {
        // The entry goes before the real close: once the number is free, another thread's Open may
        // receive it, and a later erase would drop that new entry.
        std::lock_guard<std::mutex> lock(m_mutex);
        m_inodes.erase(fd);
    }
    return Real().Close(fd);
}

long RecordingFileSystemC::PWrite(int fd, const void* data, std::size_t n, std::uint64_t offset)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    FileOperationC op;
    op.kind = FileOperationC::Kind::WRITE;
    auto known = m_inodes.find(fd);
    // Open does not enter descriptors opened without O_CREAT or O_TRUNC, so their inode is read at
    // the first write and kept.
    if (known == m_inodes.end()) {
        struct stat info {};
        if (::fstat(fd, &info) == 0)
            op.inode = info.st_ino;
        m_inodes[fd] = op.inode;
    } else {
        op.inode = known->second;
    }
    op.offset = offset;
    if (FailureFor(op) != 0) {
        Admit(op);
        return -1;
    }
    const long wrote = Real().PWrite(fd, data, n, offset);
    // Just the bytes written are recorded: of 4096 asked and 1000 written, the record holds 1000.
    // A real failure leaves no record, so the failure index does not advance.
    if (wrote > 0) {
        op.bytes.assign(static_cast<const char*>(data), static_cast<std::size_t>(wrote));
        Admit(op);
    }
    return wrote;
}

long RecordingFileSystemC::PRead(int fd, void* data, std::size_t n, std::uint64_t offset)
{
    return Real().PRead(fd, data, n, offset);
}

int RecordingFileSystemC::Size(int fd, std::uint64_t& size)
{
    return Real().Size(fd, size);
}

int RecordingFileSystemC::Sync(int fd)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    FileOperationC op;
    op.kind = FileOperationC::Kind::SYNC;
    auto known = m_inodes.find(fd);
    op.inode = known != m_inodes.end() ? known->second : 0;
    if (!Admit(op))
        return -1;
    return Real().Sync(fd);
}

int RecordingFileSystemC::StartWriteBack(int fd, std::uint64_t offset, std::uint64_t n)
{
    return Real().StartWriteBack(fd, offset, n);
}

int RecordingFileSystemC::SyncFolder(const std::string& folder)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    FileOperationC op;
    op.kind = FileOperationC::Kind::SYNC_FOLDER;
    op.path = folder;
    if (!Admit(op))
        return -1;
    return Real().SyncFolder(folder);
}

// call must go to Real() and not back into this object, because the mutex held here is not
// recursive. A real failure is returned without a record.
int RecordingFileSystemC::ChangeName(FileOperationC::Kind kind, const std::string& path, const std::string& target,
                                     const std::function<int()>& call)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    FileOperationC op;
    op.kind = kind;
    op.path = path;
    op.target = target;
    if (FailureFor(op) != 0) {
        Admit(op);
        return -1;
    }
    const int done = call();
    if (done == 0)
        Admit(op);
    return done;
}

int RecordingFileSystemC::Rename(const std::string& from, const std::string& to)
{
    return ChangeName(FileOperationC::Kind::RENAME, from, to, [&] { return Real().Rename(from, to); });
}

int RecordingFileSystemC::Link(const std::string& from, const std::string& to)
{
    return ChangeName(FileOperationC::Kind::LINK, from, to, [&] { return Real().Link(from, to); });
}

int RecordingFileSystemC::Unlink(const std::string& path)
{
    return ChangeName(FileOperationC::Kind::UNLINK, path, {}, [&] { return Real().Unlink(path); });
}

int RecordingFileSystemC::RenameNoReplace(const std::string& from, const std::string& to)
{
    return ChangeName(FileOperationC::Kind::RENAME, from, to, [&] { return Real().RenameNoReplace(from, to); });
}

} // namespace Platform
