/*
 * Keeps the bytes of a memory-mode archive in one flat buffer with a single cursor, either over a
 * borrowed block being read or over an owned block that grows as it is written. Attach, Clear and
 * Accommodate switch between the two uses. Write goes through Accommodate and Read through CanRead
 * before anything is copied. The methods keep m_position at or below m_size, which the unsigned
 * subtractions here depend on.
 */
#include "Archive/MemoryFile.h"

#include "Common/AssertHandler.h"

#include <algorithm>
#include <cstring>
#include <new>

namespace {

constexpr std::uint32_t GROWTH_SLACK = 1024;

} // namespace

MemoryFile::~MemoryFile()
{
    Clear();
}

bool MemoryFile::Attach(const void* buffer, std::uint32_t size)
{
    Clear();
    if (buffer == nullptr || size == 0)
        return false;
    m_readBuffer = static_cast<const unsigned char*>(buffer);
    m_size = size;
    return true;
}

void MemoryFile::Clear()
{
    delete[] m_writeBuffer;
    m_writeBuffer = nullptr;
    m_readBuffer = nullptr;
    m_size = 0;
    m_position = 0;
}

// The free space is found by subtracting, so a large n cannot wrap 32 bits. With no write buffer
// yet, even n = 0 allocates: a first need of 8 bytes gives 1032, and outgrowing that gives at
// least 2064.
bool MemoryFile::Accommodate(std::uint32_t n)
{
    if (m_writeBuffer != nullptr && m_size - m_position >= n)
        return true;
    // A buffer is never read and written at once: growing drops reading.
    if (m_writeBuffer == nullptr && m_readBuffer != nullptr) {
        m_readBuffer = nullptr;
        m_size = 0;
        m_position = 0;
    }
    // At least 1024 bytes beyond the need; a buffer that keeps growing
    // doubles, so packing a large object copies each byte only a few times.
    const std::uint64_t needed = std::uint64_t{m_position} + n + GROWTH_SLACK;
    if (needed > UINT32_MAX)
        return false;
    const std::uint64_t wanted = m_writeBuffer != nullptr
        ? std::min<std::uint64_t>(std::max<std::uint64_t>(needed, std::uint64_t{m_size} * 2), UINT32_MAX)
        : needed;
    unsigned char* grown = new (std::nothrow) unsigned char[wanted];
    if (grown == nullptr)
        return false;
    if (m_writeBuffer != nullptr && m_position > 0)
        std::memcpy(grown, m_writeBuffer, m_position);
    delete[] m_writeBuffer;
    m_writeBuffer = grown;
    m_size = static_cast<std::uint32_t>(wanted);
    return true;
}

bool MemoryFile::Write(const void* data, std::uint32_t size)
{
    // The null test comes first, so null data does not grow the buffer; the growth itself happens
    // inside the asserted expression.
    if (!VEK_ASSERT(data && Accommodate(size)))
        return false;
    if (size > 0)
        std::memcpy(m_writeBuffer + m_position, data, size);
    m_position += size;
    return true;
}

bool MemoryFile::CanRead(std::uint32_t size) const
{
    return m_readBuffer != nullptr && m_size - m_position >= size;
}

std::uint32_t MemoryFile::Remaining() const
{
    return m_readBuffer != nullptr ? m_size - m_position : 0;
}

void MemoryFile::SkipToEnd()
{
    if (m_readBuffer != nullptr)
        m_position = m_size;
}

bool MemoryFile::Read(void* destination, std::uint32_t size)
{
    if (!VEK_ASSERT(CanRead(size)))
        return false;
    if (destination != nullptr && size > 0)
        std::memcpy(destination, m_readBuffer + m_position, size);
    m_position += size;
    return true;
}
