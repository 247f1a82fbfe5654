#pragma once
// The LZW stream shared by the show file, the undo blocks and the fixture
// library. Codes are packed least significant bit first into consecutive
// bytes; 0..255 are single bytes, 256 clears the table, 257 ends the stream
// and new strings are numbered from 258. Codes start 9 bits wide and grow to
// 10; after code 1004 has been assigned the packer clears the table, so a
// code never needs more than 10 bits.

#include <cstddef>
#include <cstdint>
#include <cstring>

namespace LzwFormat {

constexpr unsigned CLEAR_CODE = 256;
constexpr unsigned END_CODE = 257;
constexpr unsigned FIRST_FREE_CODE = 258;
constexpr unsigned LAST_ASSIGNED_CODE = 1004; // the packer clears once this one is assigned
constexpr unsigned START_WIDTH = 9;
constexpr unsigned MAX_WIDTH = 10;
constexpr unsigned START_LIMIT = 1u << START_WIDTH; // widen once the next free code passes (packer) or reaches (unpacker) it
constexpr unsigned CODE_SPACE = 1u << MAX_WIDTH;

// Little-endian loads and stores of whole words, whatever the host order.
inline std::uint32_t LoadLittle32(const std::uint8_t* p)
{
    return static_cast<std::uint32_t>(p[0]) | (static_cast<std::uint32_t>(p[1]) << 8)
        | (static_cast<std::uint32_t>(p[2]) << 16) | (static_cast<std::uint32_t>(p[3]) << 24);
}

inline void StoreLittle32(std::uint8_t* p, std::uint32_t value)
{
    p[0] = static_cast<std::uint8_t>(value);
    p[1] = static_cast<std::uint8_t>(value >> 8);
    p[2] = static_cast<std::uint8_t>(value >> 16);
    p[3] = static_cast<std::uint8_t>(value >> 24);
}

} // namespace LzwFormat
