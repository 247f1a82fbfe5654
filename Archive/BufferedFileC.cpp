/*
 * Serves small reads from a window and gathers small writes, both around one logical position that
 * is passed to the file system with each transfer. Two rules keep them consistent: gathered writes
 * are flushed before the file is read or measured, and a write that overlaps the window empties
 * it. Reads go from the window to Refill or straight to ReadAll; writes go through the gathered
 * buffer, or directly when large, to WriteAll.
 */
#include "Archive/BufferedFileC.h"

#include "Platform/FileSystem.h"

#include <algorithm>
#include <cerrno>
#include <cstring>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

constexpr std::size_t WINDOW_SIZE = 64 * 1024;

} // namespace

// The flush result is lost here; a caller that needs it must call Close itself.
BufferedFileC::~BufferedFileC()
{
    Close();
}

bool BufferedFileC::Open(const std::string& path, bool writable, bool truncate)
{
    // A failed open therefore leaves the object closed, not on its former file.
    Close();
    int flags = 0;
    if (writable)
        flags |= O_RDWR | O_CREAT | (truncate ? O_TRUNC : 0);
    else
        flags |= O_RDONLY;
    Platform::IFileSystemC& files = Platform::FileSystem();
    const int fd = files.Open(path, flags, 0644);
    if (fd < 0)
        return false;
    struct stat info {};
    // Tests the descriptor, not the path, so the file checked is the one that was opened.
    if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
        files.Close(fd);
        return false;
    }
    ::posix_fadvise(fd, 0, 0, POSIX_FADV_SEQUENTIAL);
    m_fd = fd;
    SetWriteBehind(false);
    m_position = 0;
    m_windowStart = 0;
    m_windowLength = 0;
    m_pendingSize = 0;
    m_pendingStart = 0;
    return true;
}

bool BufferedFileC::Close()
{
    if (m_fd < 0)
        return true;
    // Flushing needs the open descriptor. The result is held back so that descriptor and buffers
    // are released even after a failure.
    const bool flushed = Flush();
    Platform::FileSystem().Close(m_fd);
    m_fd = -1;
    m_position = 0;
    m_windowStart = 0;
    m_windowLength = 0;
    // Swapping with an empty vector frees the memory, which clear() would keep.
    std::vector<unsigned char>().swap(m_window);
    m_pending.reset();
    m_pendingSize = 0;
    return flushed;
}

bool BufferedFileC::GetSize(std::uint64_t& size)
{
    // Gathered bytes may extend the file, so they must reach it before it is measured.
    if (m_fd < 0 || !Flush())
        return false;
    return Platform::FileSystem().Size(m_fd, size) == 0;
}

bool BufferedFileC::Sync()
{
    if (m_fd < 0 || !Flush())
        return false;
    if (Platform::FileSystem().Sync(m_fd) == 0)
        return true;
    m_lastError = errno;
    return false;
}

bool BufferedFileC::HasAtLeast(std::uint64_t n)
{
    if (Buffered() >= n)
        return true;
    std::uint64_t size = 0;
    // A position past the end has to be caught here, or the unsigned subtraction below would wrap
    // to a huge count.
    if (!GetSize(size) || size < m_position)
        return false;
    return size - m_position >= n;
}

std::size_t BufferedFileC::Buffered() const
{
    // With a window of 200 bytes from 1000, position 1150 leaves 50, 1200 leaves 0, and anything
    // outside also gives 0.
    if (m_position < m_windowStart || m_position - m_windowStart > m_windowLength)
        return 0;
    return m_windowLength - static_cast<std::size_t>(m_position - m_windowStart);
}

std::size_t BufferedFileC::Refill(std::size_t n)
{
    // Emptied before anything can fail, so an error leaves no old bytes readable at the new
    // position.
    m_windowLength = 0;
    m_windowStart = m_position;
    if (m_fd < 0 || !Flush())
        return 0;
    // A request above 64 KiB enlarges the window, because Fill promises its bytes in one
    // contiguous piece.
    const std::size_t capacity = std::max(WINDOW_SIZE, n);
    if (m_window.size() < capacity)
        m_window.resize(capacity);
    m_windowLength = ReadAll(m_window.data(), capacity, m_position);
    return std::min(n, m_windowLength);
}

std::size_t BufferedFileC::Read(void* destination, std::size_t n)
{
    auto* out = static_cast<unsigned char*>(destination);
    std::size_t done = std::min(n, Buffered());
    if (done > 0) {
        std::memcpy(out, Data(), done);
        m_position += done;
    }
    if (done == n)
        return done;
    const std::size_t rest = n - done;
    // With 100 bytes buffered, a read of 40000 takes those and fetches 39900 directly; a rest
    // below 32 KiB refills the window, which then serves the next small reads too.
    if (rest >= WINDOW_SIZE / 2) {
        // Large reads go straight into the caller's memory.
        if (m_fd < 0 || !Flush())
            return done;
        const std::size_t got = ReadAll(out + done, rest, m_position);
        m_position += got;
        return done + got;
    }
    const std::size_t got = Fill(rest);
    if (got > 0) {
        std::memcpy(out + done, Data(), got);
        m_position += got;
    }
    return done + got;
}

bool BufferedFileC::WriteGathered(const void* data, std::size_t n)
{
    if (m_fd < 0)
        return false;
    if (n == 0)
        return true;
    const auto* bytes = static_cast<const unsigned char*>(data);
    // The window would otherwise go on returning the bytes from before this write.
    DropWindowOverlapping(m_position, n);
    const bool follows = m_pendingSize != 0 && m_pendingStart + m_pendingSize == m_position;
    // The buffer holds one contiguous run. With 65000 bytes gathered, 1000 more would pass 65536,
    // so the old ones go out first.
    if (!follows || m_pendingSize + n > PENDING_LIMIT) {
        if (!Flush())
            return false;
    }
    // The buffer is empty by now, so writing directly keeps the order of writes.
    if (n >= PENDING_LIMIT) {
        if (!WriteAll(bytes, n, m_position))
            return false;
        m_position += n;
        return true;
    }
    if (m_pendingSize == 0) {
        if (!m_pending)
            m_pending = std::make_unique<unsigned char[]>(PENDING_LIMIT);
        m_pendingStart = m_position;
    }
    std::memcpy(m_pending.get() + m_pendingSize, bytes, n);
    m_pendingSize += n;
    m_position += n;
    return true;
}

bool BufferedFileC::Flush()
{
    if (m_pendingSize == 0)
        return true;
    const bool written = m_fd >= 0 && WriteAll(m_pending.get(), m_pendingSize, m_pendingStart);
    // Reset even on failure, so a later Flush returns true again; the caller must act on the first
    // false.
    m_pendingSize = 0;
    return written;
}

bool BufferedFileC::WriteAll(const unsigned char* data, std::size_t n, std::uint64_t offset)
{
    // The loop moves offset and n, and write-behind needs the original range.
    const std::uint64_t start = offset;
    const std::size_t length = n;
    while (n > 0) {
        const long wrote = Platform::FileSystem().PWrite(m_fd, data, n, offset);
        // A short write continues with the remainder. Zero progress counts as a full disk, which
        // also keeps the loop from spinning.
        if (wrote <= 0) {
            m_lastError = wrote < 0 ? errno : ENOSPC;
            return false;
        }
        data += wrote;
        n -= static_cast<std::size_t>(wrote);
        offset += static_cast<std::uint64_t>(wrote);
    }
    if (m_writeBehind)
        WroteBehind(start, length);
    return true;
}

void BufferedFileC::WroteBehind(std::uint64_t start, std::size_t n)
{
    // Larger runs than the write buffer: the file system allocates and
    // submits them in fewer, larger pieces.
    if (m_behindSize == 0 || m_behindStart + m_behindSize != start) {
        // A write elsewhere starts a new run; the unfinished one gets no early start and is left
        // to the sync.
        m_behindStart = start;
        m_behindSize = 0;
    }
    m_behindSize += n;
    // Eight adjoining writes of 64 KiB reach 512 KiB, so the eighth starts the disk on the whole
    // run.
    if (m_behindSize < WRITE_BEHIND_RUN)
        return;
    Platform::FileSystem().StartWriteBack(m_fd, m_behindStart, m_behindSize); // a hint; a failure shows at the sync
    m_behindSize = 0;
}

std::size_t BufferedFileC::ReadAll(unsigned char* data, std::size_t n, std::uint64_t offset)
{
    std::size_t done = 0;
    while (done < n) {
        const long got = Platform::FileSystem().PRead(m_fd, data + done, n - done, offset + done);
        // End of file and a read error both just end the loop; callers see a short count.
        if (got <= 0)
            break;
        done += static_cast<std::size_t>(got);
    }
    return done;
}

void BufferedFileC::DropWindowOverlapping(std::uint64_t start, std::size_t n)
{
    if (m_windowLength == 0)
        return;
    const std::uint64_t windowEnd = m_windowStart + m_windowLength;
    // Both ranges exclude their end: for a window over 100 to 199, a write at 200 keeps it and one
    // at 199 drops it whole.
    if (start < windowEnd && start + n > m_windowStart)
        m_windowLength = 0;
}
