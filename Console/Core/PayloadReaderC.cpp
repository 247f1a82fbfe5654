/*
 * Turns little-endian bytes into typed values and back, composing each number by shifts so that
 * the host's byte order does not matter. The numeric reads get their bytes through Take, while
 * Text searches for its terminator itself; both advance one shared position and set one shared
 * failure flag.
 */
#include "Console/Core/PayloadReaderC.h"

#include <cstring>

const std::uint8_t* PayloadReaderC::Take(int count)
{
    // Comparing with the bytes left, rather than adding count to the position, cannot overflow
    // however large count is.
    if (!m_ok || count < 0 || count > m_size - m_position) {
        m_ok = false;
        return nullptr;
    }
    const std::uint8_t* at = m_data + m_position;
    m_position += count;
    return at;
}

std::uint8_t PayloadReaderC::U8()
{
    const std::uint8_t* at = Take(1);
    return at != nullptr ? *at : 0;
}

std::int32_t PayloadReaderC::I32()
{
    const std::uint8_t* at = Take(4);
    if (at == nullptr) {
        return 0;
    }
    const std::uint32_t value = static_cast<std::uint32_t>(at[0]) | (static_cast<std::uint32_t>(at[1]) << 8) |
                                (static_cast<std::uint32_t>(at[2]) << 16) | (static_cast<std::uint32_t>(at[3]) << 24);
    return static_cast<std::int32_t>(value);
}

double PayloadReaderC::F64()
{
    const std::uint8_t* at = Take(8);
    if (at == nullptr) {
        return 0.0;
    }
    std::uint64_t bits = 0;
    // Starts at the highest byte, so at[0] ends up in the lowest eight bits.
    for (int i = 7; i >= 0; --i) {
        bits = (bits << 8) | at[i];
    }
    double value = 0.0;
    std::memcpy(&value, &bits, sizeof value);
    return value;
}

const char* PayloadReaderC::Text()
{
    if (!m_ok) {
        return nullptr;
    }
    const void* end = std::memchr(m_data + m_position, 0, static_cast<std::size_t>(m_size - m_position));
    if (end == nullptr) {
        m_ok = false;
        return nullptr;
    }
    const char* text = reinterpret_cast<const char*>(m_data + m_position);
    // With "ab" at position 5 the zero byte lies at 7 and the position becomes 8.
    m_position = static_cast<int>(static_cast<const std::uint8_t*>(end) - m_data) + 1;
    return text;
}

void PayloadWriterC::I32(std::int32_t value)
{
    const auto bits = static_cast<std::uint32_t>(value);
    for (int i = 0; i < 4; ++i) {
        // The value 0x0102 goes out as 02 01 00 00.
        U8(static_cast<std::uint8_t>(bits >> (8 * i)));
    }
}

void PayloadWriterC::F64(double value)
{
    std::uint64_t bits = 0;
    std::memcpy(&bits, &value, sizeof bits);
    for (int i = 0; i < 8; ++i) {
        U8(static_cast<std::uint8_t>(bits >> (8 * i)));
    }
}

void PayloadWriterC::Text(const char* text)
{
    if (text != nullptr) {
        m_bytes.append(text);
    }
    U8(0);
}

void PayloadWriterC::Bytes(const void* data, int size)
{
    if (data != nullptr && size > 0) {
        m_bytes.append(static_cast<const char*>(data), static_cast<std::size_t>(size));
    }
}
