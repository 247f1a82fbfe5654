/*
 * Writes and reads the flags, length and vector fields as raw bytes, returning the position to
 * continue from, except that PackPDUFlags returns its input so that PackPDULength can work on the
 * same byte. Both of these read the first byte before rewriting their share of it, so it must
 * already hold a defined value.
 */
#include "Acn/PduEncoding.h"

#include "Common/AssertHandler.h"

uint8_t* PackPDUFlags(uint8_t* pdu, bool vectorInherited, bool headerInherited, bool dataInherited)
{
    // 0x8F keeps L and the top length bits, so the flags can be set before or after the length.
    uint8_t flags = static_cast<uint8_t>(pdu[0] & 0x8F);
    if (!vectorInherited)
        flags |= PDU_FLAG_V;
    if (!headerInherited)
        flags |= PDU_FLAG_H;
    if (!dataInherited)
        flags |= PDU_FLAG_D;
    pdu[0] = flags;
    return pdu;
}

uint8_t* PackPDULength(uint8_t* pdu, uint32_t length)
{
    // L is dropped here and decided anew from the length. With flags 0x70, length 300 becomes 71
    // 2C and 4660 becomes F0 12 34.
    const uint8_t flags = static_cast<uint8_t>(pdu[0] & 0x70);
    if (length <= PDU_SHORT_LENGTH_MAX) {
        pdu[0] = static_cast<uint8_t>(flags | (length >> 8));
        pdu[1] = static_cast<uint8_t>(length);
        return pdu + 2;
    }
    if (!VEK_ASSERT(length <= PDU_LONG_LENGTH_MAX))
        length &= PDU_LONG_LENGTH_MAX;
    pdu[0] = static_cast<uint8_t>(flags | PDU_FLAG_L | (length >> 16));
    pdu[1] = static_cast<uint8_t>(length >> 8);
    pdu[2] = static_cast<uint8_t>(length);
    return pdu + 3;
}

uint8_t* PackVector(uint8_t* position, uint32_t value, unsigned size)
{
    switch (size) {
    case 1:
        position[0] = static_cast<uint8_t>(value);
        return position + 1;
    case 2:
        position[0] = static_cast<uint8_t>(value >> 8);
        position[1] = static_cast<uint8_t>(value);
        return position + 2;
    case 4:
        position[0] = static_cast<uint8_t>(value >> 24);
        position[1] = static_cast<uint8_t>(value >> 16);
        position[2] = static_cast<uint8_t>(value >> 8);
        position[3] = static_cast<uint8_t>(value);
        return position + 4;
    default:
        VEK_ASSERT_TEXT(false, "PackVector: size must be 1, 2 or 4");
        return position;
    }
}

const uint8_t* ParsePDUFlagsLength(const uint8_t* pdu, bool& vectorInherited, bool& headerInherited,
                                   bool& dataInherited, uint32_t& length)
{
    const uint8_t first = pdu[0];
    vectorInherited = (first & PDU_FLAG_V) == 0;
    headerInherited = (first & PDU_FLAG_H) == 0;
    dataInherited = (first & PDU_FLAG_D) == 0;
    // The third byte is read only in this branch, so a 2-byte field may end the buffer.
    if (first & PDU_FLAG_L) {
        length = (static_cast<uint32_t>(first & 0x0F) << 16) | (static_cast<uint32_t>(pdu[1]) << 8) | pdu[2];
        return pdu + 3;
    }
    length = (static_cast<uint32_t>(first & 0x0F) << 8) | pdu[1];
    return pdu + 2;
}

const uint8_t* ParseVector1(const uint8_t* position, uint32_t& value)
{
    value = position[0];
    return position + 1;
}

const uint8_t* ParseVector2(const uint8_t* position, uint32_t& value)
{
    value = (static_cast<uint32_t>(position[0]) << 8) | position[1];
    return position + 2;
}

const uint8_t* ParseVector4(const uint8_t* position, uint32_t& value)
{
    // The casts precede the shifts because a byte promotes to int, where a set top bit shifted by
    // 24 would not fit.
    value = (static_cast<uint32_t>(position[0]) << 24) | (static_cast<uint32_t>(position[1]) << 16) |
            (static_cast<uint32_t>(position[2]) << 8) | position[3];
    return position + 4;
}
