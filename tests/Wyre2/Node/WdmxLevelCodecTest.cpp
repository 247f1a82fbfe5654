/*
 * Checks the level codec on plain byte arrays: run encoding and decoding, the splitting of levels
 * into addressed blocks, and the ordering of priority values. In the encoding 0xFE marks a run and
 * is followed by a count and a value, while a count of 0 stands for one literal 0xFE.
 */
#include "Wyre2/Node/WdmxLevelCodec.h"

#include <gtest/gtest.h>

#include <vector>

using namespace Wyre2;

namespace {

using Bytes = std::vector<uint8_t>;

// The encoder is given no output size, so the buffer must have room for the worst case beforehand;
// the returned length then cuts it to the bytes written.
Bytes Encode(const Bytes& levels)
{
    Bytes out(WdmxEncodedWorstSize(uint32_t(levels.size())) + 1, 0xAA);
    out.resize(WdmxEncodeLevels(levels.data(), uint32_t(levels.size()), out.data()));
    return out;
}

} // namespace

TEST(WdmxLevelCodec, EncodesRunsAndTheRunMarkAndDecodesBack)
{
    struct CaseS {
        Bytes levels;
        Bytes encoded;
    };
    // A run is used only where it costs no more: 7 7 stays as two bytes, but 0xFE 0xFE becomes
    // 0xFE 2 0xFE, three bytes instead of the four that two literal marks would take.
    const CaseS cases[] = {
        {{1, 1, 1, 1}, {0xFE, 4, 1}},
        {{0xFE}, {0xFE, 0}},
        {{0xFE, 0xFE}, {0xFE, 2, 0xFE}},
        {{7, 7}, {7, 7}},
        {{0xFE, 3, 0xFE, 3}, {0xFE, 0, 3, 0xFE, 0, 3}},
        {{5, 0xFE, 0xFE, 0xFE, 6}, {5, 0xFE, 3, 0xFE, 6}},
    };
    for (const CaseS& c : cases) {
        const Bytes encoded = Encode(c.levels);
        EXPECT_EQ(c.encoded, encoded);
        EXPECT_LE(encoded.size(), WdmxEncodedWorstSize(uint32_t(c.levels.size())));
        Bytes decoded(c.levels.size());
        size_t consumed = 0;
        ASSERT_TRUE(WdmxDecodeLevels(encoded.data(), encoded.size(), uint32_t(decoded.size()), decoded.data(),
                                     consumed));
        EXPECT_EQ(c.levels, decoded);
        // The decoder stops once the requested number of levels is filled, and consumed tells
        // where the next block would start.
        EXPECT_EQ(encoded.size(), consumed);
    }
}

TEST(WdmxLevelCodec, DecodingRefusesRunsPastTheBlockOrTheBytes)
{
    Bytes out(4);
    size_t consumed = 0;
    const Bytes longRun = {0xFE, 5, 1};       // five levels for a block of four
    EXPECT_FALSE(WdmxDecodeLevels(longRun.data(), longRun.size(), 4, out.data(), consumed));
    const Bytes cut = {0xFE, 3};              // the run's value is missing
    EXPECT_FALSE(WdmxDecodeLevels(cut.data(), cut.size(), 3, out.data(), consumed));
    // No run here: two plain levels are simply too few for a block of three.
    const Bytes shortBlock = {1, 2};
    EXPECT_FALSE(WdmxDecodeLevels(shortBlock.data(), shortBlock.size(), 3, out.data(), consumed));
}

TEST(WdmxLevelCodec, BlocksHoldAtMost255SlotsAndOneSlotHasNoCount)
{
    uint8_t out[16] = {};
    const uint8_t level = 9;
    // 300 is 0x012C, stored low byte first as 0x2C 0x01, followed directly by the level.
    ASSERT_EQ(3U, WdmxWriteBlocks(300, 1, &level, out));
    EXPECT_EQ(300 & 0xFF, out[0]);
    EXPECT_EQ(300 >> 8, out[1]); // bit 15 clear
    EXPECT_EQ(9, out[2]);

    Bytes levels(256);
    for (size_t i = 0; i < levels.size(); ++i)
        levels[i] = uint8_t(i % 2); // no runs
    Bytes blocks(2 * WdmxBlockWorstSize(255));
    const uint32_t written = WdmxWriteBlocks(1, 256, levels.data(), blocks.data());
    // First block: two address bytes, a count and 255 levels. Second block: two address bytes and
    // one level. That makes 261 bytes, exact only because alternating 0 and 1 leaves nothing to
    // shorten.
    ASSERT_EQ(3U + 255 + 2 + 1, written);
    EXPECT_EQ(0x01, blocks[0]);
    EXPECT_EQ(0x80, blocks[1]);
    EXPECT_EQ(255, blocks[2]);
    EXPECT_EQ(256 & 0xFF, blocks[3 + 255]); // address 256, one slot
    EXPECT_EQ(256 >> 8, blocks[3 + 256]);
    EXPECT_EQ(levels[255], blocks[3 + 257]);
}

TEST(WdmxLevelCodec, PriorityValuesOrderTheFourBands)
{
    // 100, 0 and 21 belong to none of the bands below and give 0, which ranks under even the
    // weakest band value, 227.
    EXPECT_EQ(0U, WdmxPriorityValue(100));
    EXPECT_EQ(0U, WdmxPriorityValue(0));
    EXPECT_EQ(0U, WdmxPriorityValue(21));
    EXPECT_EQ((480U - 228) * 3600, WdmxPriorityValue(228));
    // 228 beats 229..255, which beat 1..20, which beat 200..227.
    EXPECT_GT(WdmxPriorityValue(228), WdmxPriorityValue(229));
    EXPECT_GT(WdmxPriorityValue(255), WdmxPriorityValue(1));
    EXPECT_GT(WdmxPriorityValue(1), WdmxPriorityValue(2));
    EXPECT_GT(WdmxPriorityValue(20), WdmxPriorityValue(200));
    EXPECT_GT(WdmxPriorityValue(200), WdmxPriorityValue(227));
    EXPECT_GT(WdmxPriorityValue(227), 0U);
}
