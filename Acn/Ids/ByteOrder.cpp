/*
 * Converts between host integers and big-endian bytes by shifting, so the result depends neither
 * on the host's byte order nor on the buffer's alignment; 0x1234 packs as 0x12, 0x34, and the
 * returned position lets pack calls be chained.
 */
#include "Acn/Ids/ByteOrder.h"

uint8_t* PackUInt32(uint8_t* buffer, uint32_t value)
{
    buffer[0] = static_cast<uint8_t>(value >> 24);
    buffer[1] = static_cast<uint8_t>(value >> 16);
    buffer[2] = static_cast<uint8_t>(value >> 8);
    buffer[3] = static_cast<uint8_t>(value);
    return buffer + 4;
}

uint32_t UnpackUInt32(const uint8_t* buffer)
{
    // Widening before the shift keeps a top byte of 0x80 or more out of the sign bit of a promoted
    // int.
    return (static_cast<uint32_t>(buffer[0]) << 24) | (static_cast<uint32_t>(buffer[1]) << 16) |
           (static_cast<uint32_t>(buffer[2]) << 8) | buffer[3];
}

uint8_t* PackUInt16(uint8_t* buffer, uint16_t value)
{
    buffer[0] = static_cast<uint8_t>(value >> 8);
    buffer[1] = static_cast<uint8_t>(value);
    return buffer + 2;
}

uint16_t UnpackUInt16(const uint8_t* buffer)
{
    return static_cast<uint16_t>((buffer[0] << 8) | buffer[1]);
}
