// The slot arithmetic on its own: where the bytes of a value land, and
// which gateway replies name a universe.

#include "PatchManager/OutputFrameC.h"
#include "PatchManager/SlotOutput.h"

#include <gtest/gtest.h>

#include <optional>
#include <vector>

TEST(SlotOutputTest, WritesOutsideTheAddressRangeAreNotMade)
{
    OutputFrameC frame;
    WriteSlotValue(0x0102, {32768, 32769}, frame);
    EXPECT_EQ(frame.Level(32768), 0x01);
    WriteSlotValue(0xAB, {0}, frame);
    EXPECT_EQ(frame.Level(0), 0);
    // A level set beyond the frame reads back as 0 and touches nothing.
    frame.SetLevel(40000, 9);
    EXPECT_EQ(frame.Level(40000), 0);
}

TEST(SlotOutputTest, GatewayUniverseRepliesByLength)
{
    struct CaseC {
        std::vector<std::uint8_t> bytes;
        std::optional<std::int32_t> universe;
    };
    const std::vector<CaseC> cases{
        {{7}, 7},
        {{0x01, 0x02}, 0x0102},
        {{0, 0, 0xFF, 0xFF}, 65535},
        {{0, 1, 0, 0}, std::nullopt}, // 65536
        {{0, 0}, std::nullopt},
        {{1, 2, 3}, std::nullopt},
        {{}, std::nullopt},
    };
    for (const CaseC& c : cases)
        EXPECT_EQ(ParseGatewayUniverse(c.bytes.data(), static_cast<std::uint32_t>(c.bytes.size())), c.universe)
            << c.bytes.size();
    EXPECT_EQ(ParseGatewayUniverse(nullptr, 2), std::nullopt);
}

TEST(SlotOutputTest, ValueTableTakesTheRowWithTheMostLeadingConditionsMet)
{
    const std::vector<ValueRowC> rows{
        {{{0, 10, false}, {0, 10, false}}, 100, 110},
        {{{0, 10, false}, {20, 30, false}}, 200, 210},
    };
    EXPECT_EQ(ValueTableValue(rows, {5, 25}), 205);  // the second row, both inputs at their midpoints
    EXPECT_EQ(ValueTableValue(rows, {10, 25}), 210); // the first input scaled into 200..210
    EXPECT_EQ(ValueTableValue(rows, {50, 25}), 0);   // no row meets its first condition
    EXPECT_EQ(ValueTableValue(rows, {0, 99}), 100);  // only the first condition met: the first such row
}
