#include "Archive/LzwDecoderC.h"
#include "Archive/LzwEncoderC.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

namespace {

using Bytes = std::vector<std::uint8_t>;

Bytes Pack(const Bytes& input)
{
    Bytes packed(LzwEncoderC::MaxCompressedSize(input.size()));
    LzwEncoderC encoder;
    packed.resize(encoder.Compress(packed.data(), input.data(), input.size()));
    return packed;
}

Bytes RandomBytes(std::size_t count, unsigned seed)
{
    std::mt19937 random(seed);
    Bytes bytes(count);
    for (auto& byte : bytes)
        byte = static_cast<std::uint8_t>(random());
    return bytes;
}

Bytes Repeat(const std::string& piece, std::size_t times)
{
    Bytes bytes;
    for (std::size_t i = 0; i < times; ++i)
        bytes.insert(bytes.end(), piece.begin(), piece.end());
    return bytes;
}

Bytes AllByteValues()
{
    Bytes bytes;
    for (int i = 0; i < 256; ++i)
        bytes.push_back(static_cast<std::uint8_t>(i));
    return bytes;
}

// Every pair of byte values exactly once: no string longer than one byte is
// ever met twice, so every code stands for a single byte (the packer's worst case).
Bytes EveryBytePair()
{
    Bytes sequence;
    std::vector<int> a(2 * 256, 0);
    auto generate = [&](auto&& self, int t, int p) -> void {
        if (t > 2) {
            if (2 % p == 0)
                for (int j = 1; j <= p; ++j)
                    sequence.push_back(static_cast<std::uint8_t>(a[j]));
            return;
        }
        a[t] = a[t - p];
        self(self, t + 1, p);
        for (int j = a[t - p] + 1; j < 256; ++j) {
            a[t] = j;
            self(self, t + 1, t);
        }
    };
    generate(generate, 1, 1);
    return sequence;
}

// Text made of records like an archive's: markers, numbers, labels.
Bytes ShowLikeText(std::size_t records)
{
    std::mt19937 random(11);
    std::string text;
    for (std::size_t i = 0; i < records; ++i) {
        text += "<@OBJ?>Cue " + std::to_string(i % 300) + " Label " + std::to_string(random() % 50);
        text += " level " + std::to_string(random() % 101) + "<*OBJ?>\n";
    }
    return Bytes(text.begin(), text.end());
}

// Reads the code sequence of a packed stream with the unpacker's width rule,
// without unpacking it.
std::vector<unsigned> ReadCodes(const Bytes& packed)
{
    std::vector<unsigned> codes;
    std::size_t bitPosition = 0;
    unsigned width = 9;
    unsigned nextCode = 258;
    bool first = true;
    while (bitPosition + width <= packed.size() * 8) {
        unsigned code = 0;
        for (unsigned bit = 0; bit < width; ++bit, ++bitPosition)
            code |= ((packed[bitPosition / 8] >> (bitPosition % 8)) & 1u) << bit;
        codes.push_back(code);
        if (code == 257)
            break;
        if (code == 256) {
            width = 9;
            nextCode = 258;
            first = true;
            continue;
        }
        if (!first && ++nextCode == (1u << width))
            ++width;
        first = false;
    }
    return codes;
}

} // namespace

TEST(LzwCodec, RoundTripsByteIdentical)
{
    struct Case {
        const char* name;
        Bytes input;
    } cases[] = {
        {"empty", {}},
        {"one byte", {0x42}},
        {"one zero byte", {0x00}},
        {"two bytes", {0xFF, 0x00}},
        {"run of one byte", Bytes(100000, 0xAA)},
        {"repeated pair", Repeat("ab", 50000)},
        {"repeated phrase", Repeat("<@OBJ?>Cue 1<*OBJ?>", 5000)},
        {"every byte value", AllByteValues()},
        {"random", RandomBytes(200000, 1)},
        {"show-like text", ShowLikeText(5000)},
        {"every byte pair", EveryBytePair()},
    };
    // Around the first table reset: random bytes pack into one code each for
    // most of the first table, so these lengths end just before, at and after it.
    std::vector<Case> resets;
    for (std::size_t length = 700; length <= 1100; length += 7)
        resets.push_back({"random near the reset", RandomBytes(length, static_cast<unsigned>(length))});

    auto check = [](const Case& c) {
        const Bytes packed = Pack(c.input);
        ASSERT_LE(packed.size(), LzwEncoderC::MaxCompressedSize(c.input.size())) << c.name;
        Bytes unpacked(c.input.size());
        LzwDecoderC decoder;
        const std::int64_t length = decoder.Decompress(unpacked.data(), unpacked.size(), packed.data(), packed.size());
        ASSERT_EQ(length, static_cast<std::int64_t>(c.input.size())) << c.name << " of " << c.input.size();
        EXPECT_TRUE(unpacked == c.input) << c.name << " of " << c.input.size();
    };
    for (const Case& c : cases)
        check(c);
    for (const Case& c : resets)
        check(c);
}

TEST(LzwCodec, PacksCodesLeastSignificantBitFirst)
{
    // A, B, then the strings AB (258) and ABA (260, the code being assigned
    // when the unpacker meets it), all 9 bits wide, then the end code.
    const std::string text = "ABABABA";
    const Bytes packed = Pack(Bytes(text.begin(), text.end()));
    EXPECT_EQ(packed, (Bytes{0x41, 0x84, 0x08, 0x24, 0x18, 0x10}));
    EXPECT_EQ(ReadCodes(packed), (std::vector<unsigned>{65, 66, 258, 260, 257}));

    EXPECT_EQ(Pack({}), (Bytes{0x01, 0x01})) << "empty input is the end code alone";
    EXPECT_EQ(Pack({0x7F}), (Bytes{0x7F, 0x02, 0x02})) << "one byte, then the end code";
}

TEST(LzwCodec, ClearsTheTableAfterCode1004AndWidensAt512)
{
    const Bytes input = EveryBytePair();
    const Bytes packed = Pack(input);
    const std::vector<unsigned> codes = ReadCodes(packed);
    ASSERT_FALSE(codes.empty());
    EXPECT_EQ(codes.back(), 257u);

    // Every string of this input is a single byte, so each table lasts for
    // exactly 747 codes (258 to 1004 assigned) before the clear code.
    std::size_t sinceClear = 0;
    std::size_t clears = 0;
    for (std::size_t i = 0; i + 1 < codes.size(); ++i) {
        if (codes[i] == 256) {
            EXPECT_EQ(sinceClear, 747u) << "clear at code " << i;
            sinceClear = 0;
            ++clears;
            continue;
        }
        EXPECT_LT(codes[i], 256u) << "code " << i;
        ++sinceClear;
    }
    EXPECT_EQ(clears, input.size() / 747);
    EXPECT_EQ(sinceClear, input.size() % 747);

    // Each full table: 255 codes of 9 bits, 492 of 10 and the clear code of
    // 10; then the rest, and the end code.
    ASSERT_GT(sinceClear, 255u);
    const std::size_t bits = clears * (255 * 9 + 492 * 10 + 10) + 255 * 9 + (sinceClear - 255) * 10 + 10;
    EXPECT_EQ(packed.size(), (bits + 7) / 8);
    EXPECT_LE(packed.size(), LzwEncoderC::MaxCompressedSize(input.size()));
}

TEST(LzwCodec, PackerStaysInsideTheWorstCaseSize)
{
    std::vector<Bytes> inputs = {EveryBytePair(), RandomBytes(3001, 5)};
    // Short runs of distinct bytes come closest to the bound (9 bits a byte).
    const Bytes distinct = AllByteValues();
    for (std::size_t length = 0; length <= 64; ++length)
        inputs.emplace_back(distinct.begin(), distinct.begin() + static_cast<std::ptrdiff_t>(length));
    for (const Bytes& input : inputs) {
        const std::size_t bound = LzwEncoderC::MaxCompressedSize(input.size());
        Bytes out(bound + 64, 0xCD);
        LzwEncoderC encoder;
        const std::size_t length = encoder.Compress(out.data(), input.data(), input.size());
        EXPECT_LE(length, bound);
        for (std::size_t i = bound; i < out.size(); ++i)
            ASSERT_EQ(out[i], 0xCD) << "byte " << i << " written past the worst-case size " << bound;
    }
}

TEST(LzwCodec, EndCodeFollowsTheUnpackersWidth)
{
    // 255 distinct single-byte codes assign 258..511 in the packer; the
    // unpacker assigns 511 for the last one and widens before the end code.
    Bytes input;
    for (int i = 0; i < 255; ++i)
        input.push_back(static_cast<std::uint8_t>(i));
    const Bytes packed = Pack(input);
    EXPECT_EQ(packed.size(), (255 * 9 + 10 + 7) / 8u);
    const std::vector<unsigned> codes = ReadCodes(packed);
    ASSERT_EQ(codes.size(), 256u);
    EXPECT_EQ(codes.back(), 257u);

    Bytes unpacked(input.size());
    LzwDecoderC decoder;
    EXPECT_EQ(decoder.Decompress(unpacked.data(), unpacked.size(), packed.data(), packed.size()), 255);
    EXPECT_EQ(unpacked, input);
}

TEST(LzwCodec, InstancesAreReusable)
{
    LzwEncoderC encoder;
    LzwDecoderC decoder;
    for (unsigned seed = 0; seed < 4; ++seed) {
        const Bytes input = seed % 2 ? RandomBytes(5000, seed) : ShowLikeText(200 + seed);
        Bytes packed(LzwEncoderC::MaxCompressedSize(input.size()));
        packed.resize(encoder.Compress(packed.data(), input.data(), input.size()));
        Bytes unpacked(input.size());
        ASSERT_EQ(decoder.Decompress(unpacked.data(), unpacked.size(), packed.data(), packed.size()),
                  static_cast<std::int64_t>(input.size()));
        EXPECT_EQ(unpacked, input);
    }
}
