#include "Archive/LzwDecoderC.h"

#include "Archive/LzwFormat.h"

#include <cstring>

using namespace LzwFormat;

namespace {

// Reads codes least significant bit first, a 32-bit word at a time while at
// least four bytes remain, byte by byte after that; never past the end.
class BitReader {
public:
    BitReader(const std::uint8_t* in, std::size_t length)
        : m_in(in)
        , m_end(in + length)
    {
    }

    // True with the next `width` bits in `code`. At the end of the input the
    // missing high bits read as zero; `complete` tells whether all were there.
    bool Get(unsigned width, unsigned& code, bool& complete)
    {
        if (m_count < width) {
            if (m_end - m_in >= 4) {
                m_bits |= static_cast<std::uint64_t>(LoadLittle32(m_in)) << m_count;
                m_in += 4;
                m_count += 32;
            } else {
                while (m_count < width && m_in < m_end) {
                    m_bits |= static_cast<std::uint64_t>(*m_in++) << m_count;
                    m_count += 8;
                }
            }
        }
        if (m_count == 0)
            return false;
        code = static_cast<unsigned>(m_bits) & ((1u << width) - 1);
        complete = m_count >= width;
        m_bits >>= width < m_count ? width : m_count;
        m_count = complete ? m_count - width : 0;
        return true;
    }

private:
    const std::uint8_t* m_in;
    const std::uint8_t* m_end;
    std::uint64_t m_bits = 0;
    unsigned m_count = 0;
};

// Copies `length` bytes that start `distance` bytes back from `out` (forward,
// so a source that runs into the bytes being written repeats them). `limit`
// is the end of the destination: whole 16-byte blocks are used only where
// they stay inside it.
inline void CopyBack(std::uint8_t* out, std::size_t distance, std::size_t length, const std::uint8_t* limit)
{
    const std::uint8_t* from = out - distance;
    if (distance >= 16 && static_cast<std::size_t>(limit - out) >= ((length + 15) & ~std::size_t{15})) {
        std::uint8_t block[16];
        for (std::size_t done = 0; done < length; done += 16) {
            std::memcpy(block, from + done, 16);
            std::memcpy(out + done, block, 16);
        }
        return;
    }
    if (distance >= length) {
        std::memcpy(out, from, length);
        return;
    }
    for (std::size_t i = 0; i < length; ++i)
        out[i] = from[i];
}

constexpr std::size_t BLOCK = 16;

} // namespace

LzwDecoderC::LzwDecoderC()
    : m_strings()
{
}

std::int64_t LzwDecoderC::Decompress(std::uint8_t* destination, std::size_t destinationCapacity,
                                     const std::uint8_t* source, std::size_t sourceLength)
{
    if (source == nullptr && sourceLength > 0)
        return ERROR_ARGUMENT;
    if (destination == nullptr && destinationCapacity > 0)
        return ERROR_ARGUMENT;

    BitReader reader(source, sourceLength);
    const std::uint8_t* const limit = destination + destinationCapacity;
    std::size_t written = 0;
    unsigned width = START_WIDTH;
    unsigned tableLimit = START_LIMIT;
    unsigned nextCode = FIRST_FREE_CODE;
    bool havePrevious = false; // false at the start and after a clear: the next code is a single byte
    std::size_t previousOffset = 0;
    std::size_t previousLength = 0;

    for (;;) {
        unsigned code = 0;
        bool complete = false;
        if (!reader.Get(width, code, complete))
            return ERROR_TRUNCATED;
        if (!complete) {
            // The input ran out inside this code. Older packers wrote the end
            // code at 9 bits right after the step that widens the unpacker to
            // 10; when that end code closed the last byte, its missing tenth
            // bit is a zero. Anything else is a cut-off stream.
            const bool justWidened = nextCode == START_LIMIT && width == START_WIDTH + 1;
            if (code == END_CODE && justWidened)
                return static_cast<std::int64_t>(written);
            return ERROR_TRUNCATED;
        }

        // The common case first: a byte or an assigned string, short, with
        // room for a whole block behind it.
        if (havePrevious && code != CLEAR_CODE && code != END_CODE && code < nextCode && nextCode < TABLE_SIZE
            && static_cast<std::size_t>(limit - (destination + written)) >= BLOCK) {
            std::uint8_t* const out = destination + written;
            std::size_t length = 1;
            if (code <= 0xFF) {
                *out = static_cast<std::uint8_t>(code);
            } else {
                const StringEntry entry = m_strings[code];
                length = entry.length;
                const std::size_t distance = written - entry.offset;
                if (length <= BLOCK && distance >= length) {
                    // The string lies wholly behind: one block through a
                    // buffer (what it writes past the string is written over
                    // by the strings that follow).
                    std::uint8_t block[BLOCK];
                    std::memcpy(block, out - distance, BLOCK);
                    std::memcpy(out, block, BLOCK);
                } else {
                    if (length > destinationCapacity - written)
                        return ERROR_OUTPUT_FULL;
                    CopyBack(out, distance, length, limit);
                }
            }
            m_strings[nextCode] = StringEntry{previousOffset, previousLength + 1};
            ++nextCode;
            if (nextCode == tableLimit && width < MAX_WIDTH) {
                ++width;
                tableLimit <<= 1;
            }
            previousOffset = written;
            previousLength = length;
            written += length;
            continue;
        }

        if (code == END_CODE)
            return static_cast<std::int64_t>(written);
        if (code == CLEAR_CODE) {
            width = START_WIDTH;
            tableLimit = START_LIMIT;
            nextCode = FIRST_FREE_CODE;
            havePrevious = false;
            continue;
        }

        if (!havePrevious) {
            if (code > 0xFF)
                return ERROR_BAD_CODE;
            if (written >= destinationCapacity)
                return ERROR_OUTPUT_FULL;
            destination[written] = static_cast<std::uint8_t>(code);
            previousOffset = written;
            previousLength = 1;
            ++written;
            havePrevious = true;
            continue;
        }

        if (code > nextCode || nextCode >= TABLE_SIZE)
            return ERROR_BAD_CODE;

        std::size_t length;
        if (code <= 0xFF) {
            length = 1;
            if (written >= destinationCapacity)
                return ERROR_OUTPUT_FULL;
            destination[written] = static_cast<std::uint8_t>(code);
        } else {
            // code == nextCode: the string being assigned, the previous one
            // plus its own first byte; it starts where the previous one did.
            const StringEntry entry = code < nextCode ? m_strings[code] : StringEntry{previousOffset, previousLength + 1};
            length = entry.length;
            if (length > destinationCapacity - written)
                return ERROR_OUTPUT_FULL;
            CopyBack(destination + written, written - entry.offset, length, limit);
        }

        // The new string is the previous one followed by the first byte just
        // written, which lies right behind it.
        m_strings[nextCode] = StringEntry{previousOffset, previousLength + 1};
        ++nextCode;
        if (nextCode == tableLimit && width < MAX_WIDTH) {
            ++width;
            tableLimit <<= 1;
        }
        previousOffset = written;
        previousLength = length;
        written += length;
    }
}
