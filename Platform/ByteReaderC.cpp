/*
 * Every read goes through Take, which hands out a pointer into the caller's buffer and moves the
 * position on; the fixed-width readers then join those bytes, high byte first.
 */
#include "Platform/ByteReaderC.h"

namespace Platform {

const uint8_t* ByteReaderC::Take(size_t count)
{
    // The position never exceeds the length, so the subtraction cannot wrap, whereas adding a huge
    // count to the position could.
    if (!m_ok || count > m_length - m_position) {
        // A read after Fail() must not claim that the data was too short.
        if (m_ok)
            m_tooShort = true;
        m_ok = false;
        return nullptr;
    }
    const uint8_t* at = m_data + m_position;
    m_position += count;
    return at;
}

uint8_t ByteReaderC::U8()
{
    const uint8_t* at = Take(1);
    return at == nullptr ? 0 : at[0];
}

uint16_t ByteReaderC::U16()
{
    const uint8_t* at = Take(2);
    return at == nullptr ? 0 : static_cast<uint16_t>((at[0] << 8) | at[1]);
}

uint32_t ByteReaderC::U24()
{
    const uint8_t* at = Take(3);
    if (at == nullptr)
        return 0;
    return (static_cast<uint32_t>(at[0]) << 16) | (static_cast<uint32_t>(at[1]) << 8) | at[2];
}

uint32_t ByteReaderC::U32()
{
    const uint8_t* at = Take(4);
    if (at == nullptr)
        return 0;
    return (static_cast<uint32_t>(at[0]) << 24) | (static_cast<uint32_t>(at[1]) << 16) |
           (static_cast<uint32_t>(at[2]) << 8) | at[3];
}

} // namespace Platform
