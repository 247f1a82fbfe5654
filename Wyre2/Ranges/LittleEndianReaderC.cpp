/*
 * Builds the field reads on one cursor step, Take, whose null result the readers turn into zero.
 */
#include "Wyre2/Ranges/LittleEndianReaderC.h"

namespace Wyre2 {

const uint8_t* LittleEndianReaderC::Take(size_t count)
{
    // The position never exceeds the length, so this subtraction cannot wrap, while position +
    // count could for a huge count. A failed read leaves the position where it was.
    if (!m_ok || count > m_length - m_position) {
        m_ok = false;
        return nullptr;
    }
    const uint8_t* at = m_data + m_position;
    m_position += count;
    return at;
}

uint8_t LittleEndianReaderC::U8()
{
    const uint8_t* at = Take(1);
    return at == nullptr ? 0 : at[0];
}

uint16_t LittleEndianReaderC::U16()
{
    const uint8_t* at = Take(2);
    return at == nullptr ? 0 : static_cast<uint16_t>(at[0] | (at[1] << 8));
}

uint32_t LittleEndianReaderC::U32()
{
    const uint8_t* at = Take(4);
    if (at == nullptr)
        return 0;
    return static_cast<uint32_t>(at[0]) | (static_cast<uint32_t>(at[1]) << 8) |
           (static_cast<uint32_t>(at[2]) << 16) | (static_cast<uint32_t>(at[3]) << 24);
}

} // namespace Wyre2
