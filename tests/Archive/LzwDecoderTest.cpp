/*
 * Tests the unpacker with two kinds of input: streams assembled by hand, code by code, and text
 * packed by LzwEncoderC. StreamBuilder keeps its own count of code widths and table entries, so a
 * change to the unpacker's width rule has to be repeated there. Its streams go through Unpack and
 * are compared by result, and by text where one is given. The packed text serves the tests of
 * small destinations and cut-off input.
 */
#include "Archive/LzwDecoderC.h"
#include "Archive/LzwEncoderC.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using Bytes = std::vector<std::uint8_t>;

// Builds streams code by code, least significant bit first, choosing each
// code's width the way the unpacker expects it unless a width is given.
class StreamBuilder {
public:
    StreamBuilder& Add(unsigned code) { return AddWithWidth(code, m_width); }

    // The width and table state move on after the bits are out, so a clear code is itself written
    // at the old width. 'A' then 257, both at 9 bits, gives the bytes 41 02 02 in hex.
    StreamBuilder& AddWithWidth(unsigned code, unsigned width)
    {
        for (unsigned bit = 0; bit < width; ++bit, ++m_bitCount) {
            if (m_bitCount % 8 == 0)
                m_bytes.push_back(0);
            m_bytes.back() |= static_cast<std::uint8_t>(((code >> bit) & 1u) << (m_bitCount % 8));
        }
        if (code == 256) {
            m_width = 9;
            m_next = 258;
            m_first = true;
        } else if (code != 257) {
            // The first code after the start or a clear defines no table entry, and the
            // short-circuit keeps m_next still for it. After n codes m_next is 257 + n, so the
            // 255th makes it 512 and the width becomes 10, where it stays.
            if (!m_first && ++m_next == (1u << m_width) && m_width < 10)
                ++m_width;
            m_first = false;
        }
        return *this;
    }

    StreamBuilder& AddLiterals(unsigned count)
    {
        // Wrapping at 256 keeps the values clear of the control codes 256 and 257.
        for (unsigned i = 0; i < count; ++i)
            Add(i % 256);
        return *this;
    }

    const Bytes& Stream() const { return m_bytes; }
    std::size_t BitCount() const { return m_bitCount; }

private:
    Bytes m_bytes;
    std::size_t m_bitCount = 0;
    unsigned m_width = 9;
    unsigned m_next = 258;
    bool m_first = true;
};

std::int64_t Unpack(const Bytes& stream, std::size_t capacity, Bytes* out = nullptr)
{
    Bytes buffer(capacity);
    LzwDecoderC decoder;
    const std::int64_t result = decoder.Decompress(buffer.data(), buffer.size(), stream.data(), stream.size());
    if (out != nullptr)
        *out = buffer;
    return result;
}

} // namespace

TEST(LzwDecoder, HandMadeStreams)
{
    Bytes trailing = StreamBuilder().Add('A').Add(257).Stream();
    trailing.insert(trailing.end(), {0xFF, 0xFF, 0xFF});

    // 255 single bytes: the unpacker widens to 10 bits after the last one.
    // An older packer wrote the end code at 9 bits there; when that ends on
    // a byte boundary the tenth bit is missing and still reads as the end.
    StreamBuilder narrowEnd;
    // 256 codes of 9 bits are 2304 bits, exactly 288 bytes.
    narrowEnd.AddLiterals(255).AddWithWidth(257, 9);
    ASSERT_EQ(narrowEnd.BitCount() % 8, 0u);
    // The same missing bit anywhere else is a cut-off stream.
    StreamBuilder cutEnd;
    // Four of the 259 literals are already 10 bits wide: 255 * 9 + 4 * 10 + 9 = 2344 bits, or 293
    // bytes.
    cutEnd.AddLiterals(259).AddWithWidth(257, 9);
    ASSERT_EQ(cutEnd.BitCount() % 8, 0u);

    // In "assigned strings" 258 is AB and 259 is BA; 260 is used while still being assigned, so it
    // is the previous string plus that string's first letter, ABA. The two table cases differ by
    // one code: 767 literals fill the entries up to 1023, and 'z' comes one too late.
    struct Case {
        const char* name;
        Bytes stream;
        std::int64_t result;
        // Empty means the text is not compared; the 255 and 767 byte results are checked by
        // length.
        std::string text;
    } cases[] = {
        {"end code alone", StreamBuilder().Add(257).Stream(), 0, ""},
        {"one byte", StreamBuilder().Add('A').Add(257).Stream(), 1, "A"},
        {"code being assigned", StreamBuilder().Add('a').Add(258).Add(257).Stream(), 3, "aaa"},
        {"assigned strings", StreamBuilder().Add('A').Add('B').Add(258).Add(260).Add(257).Stream(), 7, "ABABABA"},
        {"clear codes at the start", StreamBuilder().Add(256).Add(256).Add('x').Add(257).Stream(), 1, "x"},
        {"clear restarts the table", StreamBuilder().Add('a').Add('b').Add(256).Add('c').Add(258).Add(257).Stream(), 5, "abccc"},
        {"bytes after the end code", trailing, 1, "A"},
        {"older 9-bit end code", narrowEnd.Stream(), 255, ""},
        {"empty source", {}, LzwDecoderC::ERROR_TRUNCATED, ""},
        {"no end code", StreamBuilder().Add('A').Add('B').Stream(), LzwDecoderC::ERROR_TRUNCATED, ""},
        {"end code cut short", cutEnd.Stream(), LzwDecoderC::ERROR_TRUNCATED, ""},
        {"string as first code", StreamBuilder().Add(258).Add(257).Stream(), LzwDecoderC::ERROR_BAD_CODE, ""},
        {"code above the next free code", StreamBuilder().Add('A').Add(259).Add(257).Stream(), LzwDecoderC::ERROR_BAD_CODE, ""},
        {"string right after a clear", StreamBuilder().Add('A').Add(256).Add(258).Add(257).Stream(), LzwDecoderC::ERROR_BAD_CODE, ""},
        {"table full without a clear", StreamBuilder().AddLiterals(767).Add('z').Add(257).Stream(), LzwDecoderC::ERROR_BAD_CODE, ""},
        {"table filled to the last code", StreamBuilder().AddLiterals(767).Add(257).Stream(), 767, ""},
    };
    for (const Case& c : cases) {
        Bytes out;
        EXPECT_EQ(Unpack(c.stream, 4096, &out), c.result) << c.name;
        if (c.result > 0 && !c.text.empty()) {
            EXPECT_EQ(std::string(out.begin(), out.begin() + c.result), c.text) << c.name;
        }
    }
}

TEST(LzwDecoder, StopsAtTheDestinationCapacity)
{
    std::string text;
    for (int i = 0; i < 400; ++i)
        text += "<@OBJ?>Cue " + std::to_string(i % 7) + " Part 2 level 100<*OBJ?>";
    const Bytes input(text.begin(), text.end());
    Bytes packed(LzwEncoderC::MaxCompressedSize(input.size()));
    LzwEncoderC encoder;
    packed.resize(encoder.Compress(packed.data(), input.data(), input.size()));

    const std::size_t guard = 64;
    LzwDecoderC decoder;
    for (std::size_t capacity : {std::size_t{0}, std::size_t{1}, std::size_t{17}, input.size() / 2, input.size() - 15,
                                 input.size() - 1, input.size()}) {
        // The capacity passed on leaves out the guard bytes, so an overrun shows as a changed
        // 0xEE. The unpacked text is plain ASCII and cannot contain that value.
        Bytes buffer(capacity + guard, 0xEE);
        const std::int64_t result = decoder.Decompress(buffer.data(), capacity, packed.data(), packed.size());
        const std::int64_t expected = capacity < input.size() ? std::int64_t{LzwDecoderC::ERROR_OUTPUT_FULL}
                                                              : static_cast<std::int64_t>(input.size());
        EXPECT_EQ(result, expected) << "capacity " << capacity;
        for (std::size_t i = capacity; i < buffer.size(); ++i)
            ASSERT_EQ(buffer[i], 0xEE) << "written past capacity " << capacity << " at " << i;
        // Half of what fits is compared, which lets the unpacker stop some way before the
        // capacity. Capacity 17 compares 8 bytes; 0 and 1 compare none.
        const std::size_t kept = capacity < input.size() ? capacity : input.size();
        EXPECT_TRUE(std::equal(buffer.begin(), buffer.begin() + static_cast<std::ptrdiff_t>(kept / 2), input.begin()))
            << "what fitted is the start of the data, capacity " << capacity;
    }
}

TEST(LzwDecoder, TruncatedPackedDataIsAnError)
{
    std::string text;
    for (int i = 0; i < 300; ++i)
        text += "Group " + std::to_string(i) + " ";
    const Bytes input(text.begin(), text.end());
    Bytes packed(LzwEncoderC::MaxCompressedSize(input.size()));
    LzwEncoderC encoder;
    packed.resize(encoder.Compress(packed.data(), input.data(), input.size()));

    // The last cut leaves one byte, less than a single 9-bit code. Room for the full input rules
    // out a full destination as the cause.
    for (std::size_t cut : {std::size_t{2}, std::size_t{3}, packed.size() / 2, packed.size() - 1}) {
        const Bytes shortened(packed.begin(), packed.begin() + static_cast<std::ptrdiff_t>(packed.size() - cut));
        EXPECT_EQ(Unpack(shortened, input.size()), LzwDecoderC::ERROR_TRUNCATED) << "cut " << cut;
    }
}

TEST(LzwDecoder, RejectsNullBuffers)
{
    const Bytes endOnly = StreamBuilder().Add(257).Stream();
    const Bytes oneByte = StreamBuilder().Add('A').Add(257).Stream();
    std::uint8_t out[4] = {};
    LzwDecoderC decoder;
    // A null destination is accepted with capacity 0, and the stream then decides between 0 and
    // ERROR_OUTPUT_FULL. Null with a size above 0 is an argument error on either side, while a
    // null source of size 0 counts as an empty stream.
    EXPECT_EQ(decoder.Decompress(nullptr, 0, endOnly.data(), endOnly.size()), 0);
    EXPECT_EQ(decoder.Decompress(nullptr, 0, oneByte.data(), oneByte.size()), LzwDecoderC::ERROR_OUTPUT_FULL);
    EXPECT_EQ(decoder.Decompress(nullptr, 4, oneByte.data(), oneByte.size()), LzwDecoderC::ERROR_ARGUMENT);
    EXPECT_EQ(decoder.Decompress(out, sizeof out, nullptr, 2), LzwDecoderC::ERROR_ARGUMENT);
    EXPECT_EQ(decoder.Decompress(out, sizeof out, nullptr, 0), LzwDecoderC::ERROR_TRUNCATED);
}
