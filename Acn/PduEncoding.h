#pragma once
// The generic PDU encoding shared by every ACN layer: a flags-and-length
// field, then vector, header and data, each present only when its flag is
// set (otherwise inherited from the previous PDU of the same block). All
// integers are big-endian.
//
//   byte 0 bits 7-4: L (0x80, 20-bit length), V (0x40), H (0x20), D (0x10)
//   L clear: length = (byte0 & 0x0F) << 8 | byte1            (2 bytes)
//   L set:   length = (byte0 & 0x0F) << 16 | byte1 << 8 | byte2 (3 bytes)
//
// The length counts the whole PDU from its first flags byte. These
// functions work on raw positions and check no bounds: callers that read
// outside input go through CPDUBlockWalker, which does.

#include <cstddef>
#include <cstdint>

constexpr uint8_t PDU_FLAG_L = 0x80;
constexpr uint8_t PDU_FLAG_V = 0x40;
constexpr uint8_t PDU_FLAG_H = 0x20;
constexpr uint8_t PDU_FLAG_D = 0x10;
// Largest length of the 2-byte form, and of the 3-byte form.
constexpr uint32_t PDU_SHORT_LENGTH_MAX = 0x0FFF;
constexpr uint32_t PDU_LONG_LENGTH_MAX = 0xFFFFF;

// Keeps bits 0x8F of the first byte and sets V, H and D for each part that
// is not inherited. Returns pdu.
uint8_t* PackPDUFlags(uint8_t* pdu, bool vectorInherited, bool headerInherited, bool dataInherited);

// Keeps bits 0x70 of the first byte; a length up to 0x0FFF is written in the
// 2-byte form with L clear, a longer one sets L and takes 3 bytes (a length
// above 0xFFFFF cannot be encoded: it is logged as an assertion and cut to
// 20 bits). Returns the position after the length field.
uint8_t* PackPDULength(uint8_t* pdu, uint32_t length);

// Writes value big-endian over size bytes (1, 2 or 4; any other size writes
// nothing). Returns the position after it.
uint8_t* PackVector(uint8_t* position, uint32_t value, unsigned size);

// Size of the flags-and-length field that starts with this first byte.
inline unsigned PDUFlagsLengthSize(uint8_t firstByte)
{
    return (firstByte & PDU_FLAG_L) ? 3u : 2u;
}

// Reads the flags (each "inherited" is the inverse of V, H, D) and the 12- or
// 20-bit length. Reads 3 bytes when L is set. Returns the position after
// the length field.
const uint8_t* ParsePDUFlagsLength(const uint8_t* pdu, bool& vectorInherited, bool& headerInherited,
                                   bool& dataInherited, uint32_t& length);

const uint8_t* ParseVector1(const uint8_t* position, uint32_t& value);
const uint8_t* ParseVector2(const uint8_t* position, uint32_t& value);
const uint8_t* ParseVector4(const uint8_t* position, uint32_t& value);
