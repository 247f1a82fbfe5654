/*
 * Turns levels into the block lists of a level packet and back, and ranks priority bytes as claim
 * values. WdmxWriteBlocks cuts a range into blocks, writes each header and has WdmxEncodeLevels
 * fill in the levels; WdmxDecodeLevels undoes that encoding for one block whose slot count the
 * caller already knows. The writing functions take no output size, so the caller must provide the
 * room that the worst-size functions give.
 */
#include "Wyre2/Node/WdmxLevelCodec.h"

namespace Wyre2 {

namespace {

constexpr uint32_t TOP_FIRST = 228;
constexpr uint32_t LOW_FIRST = 200;
constexpr uint32_t HIGH_LAST = 20;
constexpr uint32_t TOP_BASE = 480;
constexpr uint32_t HIGH_BASE = 224;
constexpr uint32_t TOP_STEP = 3600;
constexpr uint32_t LOW_STEP = 3085;
constexpr uint32_t MIN_RUN = 3;
constexpr uint32_t BLOCK_HEADER_WORST = 3;

} // namespace

// The bases keep the three bands apart: 228 gives 252 x 3600 = 907200, 255 gives 810000, 1 gives
// 802800, 20 gives 734400, 200 gives 86380 and 227 gives 3085.
uint32_t WdmxPriorityValue(uint8_t priority)
{
    const uint32_t p = priority;
    if (p >= TOP_FIRST)
        return (TOP_BASE - p) * TOP_STEP;
    if (p >= LOW_FIRST)
        return (TOP_FIRST - p) * LOW_STEP;
    if (p >= 1 && p <= HIGH_LAST)
        return (HIGH_BASE - p) * TOP_STEP;
    return 0;
}

uint32_t WdmxEncodeLevels(const uint8_t* levels, uint32_t count, uint8_t* out)
{
    uint32_t written = 0;
    uint32_t i = 0;
    while (i < count) {
        const uint8_t value = levels[i];
        uint32_t run = 1;
        while (i + run < count && run < WDMX_MAX_BLOCK_SLOTS && levels[i + run] == value)
            ++run;
        // Two marks cost three bytes as a run but four as single escapes, while two equal plain
        // bytes are shorter written as they are.
        if (run >= MIN_RUN || (run == 2 && value == WDMX_RUN_MARK)) {
            out[written++] = WDMX_RUN_MARK;
            out[written++] = uint8_t(run);
            out[written++] = value;
        } else if (value == WDMX_RUN_MARK) {
            out[written++] = WDMX_RUN_MARK;
            out[written++] = 0;
        } else {
            for (uint32_t k = 0; k < run; ++k)
                out[written++] = value;
        }
        i += run;
    }
    return written;
}

uint32_t WdmxEncodedWorstSize(uint32_t count)
{
    // Lone marks between other bytes cost most: 0xFE, 5, 0xFE takes 2 + 1 + 2 = 5 bytes, and (3 x
    // 3 + 1) / 2 = 5.
    return (count * 3 + 1) / 2;
}

uint32_t WdmxBlockWorstSize(uint32_t count)
{
    return BLOCK_HEADER_WORST + WdmxEncodedWorstSize(count);
}

bool WdmxDecodeLevels(const uint8_t* in, size_t size, uint32_t count, uint8_t* out, size_t& consumed)
{
    size_t position = 0;
    uint32_t produced = 0;
    while (produced < count) {
        if (position >= size)
            return false;
        const uint8_t byte = in[position];
        if (byte != WDMX_RUN_MARK) {
            out[produced++] = byte;
            ++position;
            continue;
        }
        if (position + 1 >= size)
            return false;
        const uint8_t run = in[position + 1];
        if (run == 0) {
            out[produced++] = WDMX_RUN_MARK;
            position += 2;
            continue;
        }
        // Tested before the run is written, so out never gets more than count levels. On false,
        // out may already hold earlier levels and consumed is left unset.
        if (position + 2 >= size || produced + run > count)
            return false;
        for (uint32_t k = 0; k < run; ++k)
            out[produced++] = in[position + 2];
        position += 3;
    }
    consumed = position;
    return true;
}

uint32_t WdmxWriteBlocks(uint32_t first, uint32_t count, const uint8_t* levels, uint8_t* out)
{
    uint32_t written = 0;
    while (count > 0) {
        // The count must fit one byte: 300 slots from address 1 become 255 at address 1 and 45 at
        // address 256.
        const uint32_t slots = count < WDMX_MAX_BLOCK_SLOTS ? count : WDMX_MAX_BLOCK_SLOTS;
        uint16_t word = uint16_t(first & WDMX_ADDRESS_MASK);
        if (slots > 1)
            word |= WDMX_BLOCK_COUNT_FLAG;
        out[written++] = uint8_t(word & 0xFF);
        out[written++] = uint8_t(word >> 8);
        if (slots > 1)
            out[written++] = uint8_t(slots);
        written += WdmxEncodeLevels(levels, slots, out + written);
        levels += slots;
        first += slots;
        count -= slots;
    }
    return written;
}

} // namespace Wyre2
