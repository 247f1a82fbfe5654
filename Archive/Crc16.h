#pragma once
// CRC-16 of the show file, the undo blocks and the fixture library:
// polynomial 0x1021, most significant bit first, no reflection and no final
// inversion (the XMODEM variant); "123456789" from start value 0 gives 0x31C3.

#include <cstddef>
#include <cstdint>

// Continues a CRC over `length` bytes from `startValue` (0 for a new sum) and
// returns it. A null `bytes` with length 0 returns `startValue`. Table-driven,
// eight bytes a step; no shared state.
std::uint16_t Crc16Update(const void* bytes, std::size_t length, std::uint16_t startValue);
