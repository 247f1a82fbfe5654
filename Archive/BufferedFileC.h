#pragma once
// An open file with a logical position, a read window and a write buffer, so
// that an archive reading or writing small fields one after another costs a
// system call per window (64 KiB) instead of one or two per field.
//
// Reads come from the window (refilled from the file when a request runs past
// it); writes gather in the write buffer while they follow one another and go
// out on Flush, on any read that needs the file, on a size query and on Close.
// Bytes another process appends to the file are seen once the window runs out.
// No lock: one thread at a time.

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

class BufferedFileC {
public:
    BufferedFileC() = default;
    ~BufferedFileC();
    BufferedFileC(const BufferedFileC&) = delete;
    BufferedFileC& operator=(const BufferedFileC&) = delete;

    // Opens a regular file (a directory or device is refused). writable:
    // read-write and created when missing; truncate: emptied as well. The file
    // is read sequentially (the kernel is told so). Position 0.
    bool Open(const std::string& path, bool writable, bool truncate);
    // Flushes, then closes. False when the flush failed.
    bool Close();
    bool IsOpen() const { return m_fd >= 0; }

    std::uint64_t GetPosition() const { return m_position; }
    void SetPosition(std::uint64_t position) { m_position = position; }

    // Flushes, then the file's size. False when either fails.
    bool GetSize(std::uint64_t& size);

    // True when at least n bytes lie between the position and the end of the
    // file (asks the file only when the window cannot tell).
    bool HasAtLeast(std::uint64_t n);

    // Makes up to n bytes from the position readable at Data(); returns how
    // many are (fewer than n only at the end of the data or on a read error).
    // The position does not move.
    std::size_t Fill(std::size_t n)
    {
        if (m_position >= m_windowStart && m_position - m_windowStart <= m_windowLength) {
            const std::size_t ready = m_windowLength - static_cast<std::size_t>(m_position - m_windowStart);
            if (ready >= n)
                return n;
        }
        return Refill(n);
    }

    // The bytes at the position; valid for as many bytes as the last Fill
    // returned, until the next call that moves or writes.
    const unsigned char* Data() const { return m_window.data() + (m_position - m_windowStart); }

    // Bytes already in the window from the position on (no I/O).
    std::size_t Buffered() const;

    void Advance(std::size_t n) { m_position += n; }

    // Copies up to n bytes from the position and moves past them; returns how
    // many were copied (fewer only at the end of the data or on a read error).
    std::size_t Read(void* destination, std::size_t n);

    // Writes n bytes at the position (gathered; see Flush) and moves past
    // them. False when a write to the file failed.
    bool Write(const void* data, std::size_t n)
    {
        // The common case, inline: a small write that follows the gathered
        // bytes, past the read window (an archive stores its fields a few
        // bytes at a time).
        if (m_pendingSize != 0 && m_pendingStart + m_pendingSize == m_position && n <= PENDING_LIMIT - m_pendingSize
            && (m_windowLength == 0 || m_position >= m_windowStart + m_windowLength)) {
            std::memcpy(m_pending.get() + m_pendingSize, data, n);
            m_pendingSize += n;
            m_position += n;
            return true;
        }
        return WriteGathered(data, n);
    }

    // Sends the gathered writes to the file, then writes the file's data to
    // the disk through this descriptor (the one whose write-back error the
    // kernel reports). False when either failed.
    bool Sync();

    // Sends the gathered writes to the file. False when that failed (the
    // gathered bytes are dropped).
    bool Flush();

    // errno of the last failed write or sync (0: none yet).
    int LastError() const { return m_lastError; }

    // With write-behind, each write to the file also starts writing it to
    // the disk (for a file that is synced soon after: the sync then waits
    // for less). Off when opened.
    void SetWriteBehind(bool on)
    {
        m_writeBehind = on;
        m_behindSize = 0;
    }

private:
    std::size_t Refill(std::size_t n);
    // Write's general case: flushes what it cannot append to.
    bool WriteGathered(const void* data, std::size_t n);
    bool WriteAll(const unsigned char* data, std::size_t n, std::uint64_t offset);
    std::size_t ReadAll(unsigned char* data, std::size_t n, std::uint64_t offset);
    void DropWindowOverlapping(std::uint64_t start, std::size_t n);

    // Notes bytes written with write-behind; starts the disk on them once a
    // run of WRITE_BEHIND_RUN bytes has been written.
    void WroteBehind(std::uint64_t start, std::size_t n);

    // The most bytes gathered before they are written to the file.
    static constexpr std::size_t PENDING_LIMIT = 64 * 1024;
    static constexpr std::size_t WRITE_BEHIND_RUN = 512 * 1024;

    int m_fd = -1;
    int m_lastError = 0;
    bool m_writeBehind = false;
    std::uint64_t m_behindStart = 0; // written, not yet handed to the disk
    std::size_t m_behindSize = 0;
    std::uint64_t m_position = 0;

    std::vector<unsigned char> m_window;
    std::uint64_t m_windowStart = 0;
    std::size_t m_windowLength = 0;

    // The gathered writes: m_pendingSize bytes for the file from
    // m_pendingStart (the buffer made at the first write).
    std::unique_ptr<unsigned char[]> m_pending;
    std::size_t m_pendingSize = 0;
    std::uint64_t m_pendingStart = 0;
};
