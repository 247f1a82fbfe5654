#include "Archive/LzwEncoderC.h"

#include "Archive/LzwFormat.h"

#include <array>
#include <cstring>

using namespace LzwFormat;

namespace {

constexpr unsigned SLOT_BITS = 14;
constexpr std::uint32_t SLOT_MASK = (1u << SLOT_BITS) - 1;

// A fixed pseudo-random slot offset per byte value (splitmix-style mixing of
// the byte), spreading the strings that end in different bytes over the table.
constexpr std::array<std::uint32_t, 256> MakeByteOffsets()
{
    std::array<std::uint32_t, 256> offsets{};
    std::uint64_t state = 0x9E3779B97F4A7C15ull;
    for (auto& offset : offsets) {
        state += 0x9E3779B97F4A7C15ull;
        std::uint64_t z = state;
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
        offset = static_cast<std::uint32_t>(z ^ (z >> 31)) & SLOT_MASK;
    }
    return offsets;
}

constexpr std::array<std::uint32_t, 256> BYTE_OFFSETS = MakeByteOffsets();

} // namespace

LzwEncoderC::LzwEncoderC()
    : m_usedCount(0)
{
    static_assert(HASH_BITS == SLOT_BITS);
    static_assert(HASH_SIZE >= CODE_SPACE, "a prefix code XOR a byte offset must stay inside the table");
    std::memset(m_keys, 0, sizeof m_keys);
    std::memset(m_codes, 0, sizeof m_codes);
}

std::size_t LzwEncoderC::MaxCompressedSize(std::size_t length)
{
    // Every code stands for at least one input byte and is at most 10 bits
    // wide; each table's clear code fits in the room its 255 codes of 9 bits
    // leave. The end code adds one more code.
    return (length * MAX_WIDTH + MAX_WIDTH + 7) / 8;
}

void LzwEncoderC::ClearTable()
{
    for (std::size_t i = 0; i < m_usedCount; ++i)
        m_keys[m_usedSlots[i]] = 0;
    m_usedCount = 0;
}

std::size_t LzwEncoderC::Compress(std::uint8_t* destination, const std::uint8_t* source, std::size_t length)
{
    if (destination == nullptr || (source == nullptr && length > 0))
        return 0;

    // Codes gather least significant bit first in `bits` (`count` of them);
    // whole 32-bit words go out as they fill.
    std::uint8_t* out = destination;
    std::uint64_t bits = 0;
    unsigned count = 0;
    auto put = [&](std::uint32_t code, unsigned width) {
        bits |= static_cast<std::uint64_t>(code) << count;
        count += width;
        if (count >= 32) {
            StoreLittle32(out, static_cast<std::uint32_t>(bits));
            out += 4;
            bits >>= 32;
            count -= 32;
        }
    };

    unsigned width = START_WIDTH;
    unsigned limit = START_LIMIT;
    std::uint32_t nextCode = FIRST_FREE_CODE;

    if (length > 0) {
        ClearTable();
        // A local count, so that stores through `out` need not reload it.
        std::size_t usedCount = 0;
        const std::uint8_t* p = source;
        const std::uint8_t* const end = source + length;
        std::uint32_t current = *p++;
        // The next code number at which the width or the table changes.
        std::uint32_t nextChange = START_LIMIT;

        for (;;) {
            // Follow known strings byte by byte; this loop is the hot path.
            std::uint32_t byte = 0;
            std::uint32_t key = 0;
            std::uint32_t slot = 0;
            std::uint32_t stored = 0;
            while (p != end) {
                byte = *p++;
                key = ((current << 8) | byte) + 1;
                slot = current ^ BYTE_OFFSETS[byte];
                stored = m_keys[slot];
                if (stored != key)
                    break;
                current = m_codes[slot];
            }
            if (stored == key)
                break; // the input ended inside a known string
            if (stored != 0) {
                // Another string holds the home slot: probe on.
                do {
                    slot = (slot + 1) & SLOT_MASK;
                    stored = m_keys[slot];
                } while (stored != key && stored != 0);
                if (stored == key) {
                    current = m_codes[slot];
                    continue;
                }
            }

            if (end - p >= 4) {
                // Without a branch on whether a word is full (that varies
                // from code to code): store the low word every time and move
                // on only when it is complete. Bits never exceed 10 per input
                // byte taken, so with 4 input bytes left the store stays
                // inside MaxCompressedSize.
                bits |= static_cast<std::uint64_t>(current) << count;
                count += width;
                StoreLittle32(out, static_cast<std::uint32_t>(bits));
                const unsigned full = count & 32u;
                out += full / 8;
                bits >>= full;
                count -= full;
            } else {
                put(current, width);
            }
            m_keys[slot] = key;
            m_codes[slot] = static_cast<std::uint16_t>(nextCode);
            m_usedSlots[usedCount++] = static_cast<std::uint16_t>(slot);
            current = byte;
            if (++nextCode > nextChange) {
                if (nextCode > limit) {
                    ++width;
                    limit <<= 1;
                }
                if (nextCode > LAST_ASSIGNED_CODE) {
                    put(CLEAR_CODE, width);
                    width = START_WIDTH;
                    limit = START_LIMIT;
                    nextCode = FIRST_FREE_CODE;
                    m_usedCount = usedCount;
                    ClearTable();
                    usedCount = 0;
                }
                nextChange = limit < LAST_ASSIGNED_CODE ? limit : LAST_ASSIGNED_CODE;
            }
        }
        m_usedCount = usedCount;
        ClearTable();
        put(current, width);
    }

    // The unpacker assigns a code for the last one as well and widens when its
    // next free code reaches the limit; writing the end code at that width
    // keeps both sides in step. (A 10-bit end code is the 9-bit one followed
    // by a zero bit, so readers that stay at 9 bits read it the same way.)
    const unsigned endWidth = (nextCode == limit && width < MAX_WIDTH) ? width + 1 : width;
    put(END_CODE, endWidth);

    while (count > 0) {
        *out++ = static_cast<std::uint8_t>(bits);
        bits >>= 8;
        count = count > 8 ? count - 8 : 0;
    }
    return static_cast<std::size_t>(out - destination);
}
