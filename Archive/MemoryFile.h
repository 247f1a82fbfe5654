#pragma once
// The byte buffer behind an archive in memory mode: either it reads from a
// caller's buffer (borrowed, never freed here) or it appends to a buffer of
// its own that grows by 1024 bytes beyond each need. One object is used for
// reading or for writing, never both at once. No lock: one thread at a time.

#include <cstdint>

class MemoryFile {
public:
    MemoryFile() = default;
    ~MemoryFile();
    MemoryFile(const MemoryFile&) = delete;
    MemoryFile& operator=(const MemoryFile&) = delete;

    // Drops any write buffer, then reads from buffer (which must outlive the
    // reading). False, and nothing attached, when buffer is null or size 0.
    bool Attach(const void* buffer, std::uint32_t size);

    // Frees the write buffer, forgets the read buffer; size and position 0.
    void Clear();

    // True when the write buffer has n free bytes, growing it to at least
    // used + n + 1024 bytes (and at least twice its old size) when it has
    // not. False when that fails (the old buffer stays as it was).
    bool Accommodate(std::uint32_t n);

    // Appends size bytes. Logs "data && Accommodate(size)" and returns false
    // when data is null or the buffer cannot grow.
    bool Write(const void* data, std::uint32_t size);

    // Copies the next size bytes into destination, or skips them when
    // destination is null. Logs "CanRead(size)" and returns false without
    // moving when there is no read buffer or fewer than size bytes remain.
    bool Read(void* destination, std::uint32_t size);

    // True when a read buffer is attached and at least size bytes remain.
    bool CanRead(std::uint32_t size) const;

    // Bytes left to read (0 when nothing is attached).
    std::uint32_t Remaining() const;

    // Moves the read position to the end of the read buffer.
    void SkipToEnd();

    // The written bytes (null when nothing was ever written) and their count.
    const unsigned char* GetWrittenData() const { return m_writeBuffer; }
    std::uint32_t GetWrittenSize() const { return m_writeBuffer ? m_position : 0; }

    // Bytes read or written so far.
    std::uint32_t GetPosition() const { return m_position; }

private:
    const unsigned char* m_readBuffer = nullptr; // borrowed
    unsigned char* m_writeBuffer = nullptr;      // owned
    std::uint32_t m_size = 0;                    // read length, or write capacity
    std::uint32_t m_position = 0;                // bytes read, or bytes written
};
