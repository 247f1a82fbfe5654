#pragma once
// The level packets' block lists and their run-length encoding (list kind
// 1), and the priority value of a priority byte.
//
// A block: u16 first address (1 to 32767); with bit 15 set the address is
// the low 15 bits and a u8 slot count (2 to 255) follows, else one slot;
// then the slots' levels, raw (list kind 0) or encoded (list kind 1):
//   a run of n >= 3 equal bytes v      -> 0xFE, n, v
//   two 0xFE                           -> 0xFE, 2, 0xFE
//   a single 0xFE                      -> 0xFE, 0
//   any other byte (also two equal)    -> itself
// Pure functions; any thread.

#include <cstddef>
#include <cstdint>

namespace Wyre2 {

constexpr uint8_t WDMX_RUN_MARK = 0xFE;
constexpr uint32_t WDMX_MAX_BLOCK_SLOTS = 255;
constexpr uint16_t WDMX_BLOCK_COUNT_FLAG = 0x8000;
constexpr uint16_t WDMX_ADDRESS_MASK = 0x7FFF;

enum WdmxListKind : uint8_t {
    WDMX_LIST_RAW = 0,
    WDMX_LIST_ENCODED = 1,
};

// The claim value of a priority byte: the greater wins. 228 is the highest,
// then 229 to 255, then 1 to 20 (1 highest), then 200 to 227; others 0.
uint32_t WdmxPriorityValue(uint8_t priority);

// Encodes count levels into out (room for WdmxEncodedWorstSize(count));
// returns the bytes written.
uint32_t WdmxEncodeLevels(const uint8_t* levels, uint32_t count, uint8_t* out);
// The most bytes count levels can encode to: ceil(1.5 x count).
uint32_t WdmxEncodedWorstSize(uint32_t count);
// The most bytes one block of count slots takes, header included.
uint32_t WdmxBlockWorstSize(uint32_t count);

// Decodes exactly count levels from the bytes in [in, in + size); a run that
// passes count or the bytes is a fault. True with consumed set, else false.
bool WdmxDecodeLevels(const uint8_t* in, size_t size, uint32_t count, uint8_t* out, size_t& consumed);

// Writes the levels of addresses first .. first + count - 1 as encoded
// blocks of at most 255 slots into out (room for the blocks' worst sizes);
// returns the bytes written.
uint32_t WdmxWriteBlocks(uint32_t first, uint32_t count, const uint8_t* levels, uint8_t* out);

} // namespace Wyre2
