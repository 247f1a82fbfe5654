#include "Platform/Slp/SlpReaderC.h"

#include <cstring>

namespace Platform {

bool SlpReaderC::Take(size_t length)
{
    if (!m_ok || length > m_limit - m_position) {
        if (m_ok)
            m_tooShort = true;
        m_ok = false;
        return false;
    }
    return true;
}

uint8_t SlpReaderC::U8()
{
    if (!Take(1))
        return 0;
    return m_data[m_position++];
}

uint16_t SlpReaderC::U16()
{
    if (!Take(2))
        return 0;
    const uint16_t value = static_cast<uint16_t>((m_data[m_position] << 8) | m_data[m_position + 1]);
    m_position += 2;
    return value;
}

uint32_t SlpReaderC::U24()
{
    if (!Take(3))
        return 0;
    const uint32_t value = (static_cast<uint32_t>(m_data[m_position]) << 16) |
                           (static_cast<uint32_t>(m_data[m_position + 1]) << 8) | m_data[m_position + 2];
    m_position += 3;
    return value;
}

uint32_t SlpReaderC::U32()
{
    const uint32_t high = U16();
    return (high << 16) | U16();
}

std::string SlpReaderC::String()
{
    return Bytes(U16());
}

std::string SlpReaderC::Bytes(size_t length)
{
    if (!Take(length))
        return std::string();
    const char* start = reinterpret_cast<const char*>(m_data + m_position);
    if (std::memchr(start, 0, length) != nullptr) {
        m_ok = false;
        return std::string();
    }
    m_position += length;
    return std::string(start, length);
}

void SlpReaderC::Skip(size_t length)
{
    if (Take(length))
        m_position += length;
}

} // namespace Platform
