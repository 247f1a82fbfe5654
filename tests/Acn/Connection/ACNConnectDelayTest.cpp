/*
 * Tests how the wait before the next connection attempt is drawn. The retry count picks a pair of
 * bounds from a delay table, and a seeded generator picks a value between them, so a seed fixes
 * the whole sequence. The tests sample many draws per count, try odd table entries, and compare
 * two generators with the same seed.
 */
#include "../RecordingLogC.h"
#include "Acn/Connection/ACNConnectDelay.h"

#include <gtest/gtest.h>

namespace {

TEST(ACNConnectDelay, EveryDrawLiesWithinThePairTheCountPicks)
{
    struct Case {
        int32_t count;
        uint32_t minimum;
        uint32_t maximum;
    };
    // The count starts at -1, which picks the first pair; counts past the end of the table stay on
    // the last, as 3 and 9 do.
    const Case cases[] = {
        {-1, 500, 5000}, {0, 10000, 30000}, {1, 20000, 30000}, {2, 30000, 50000}, {3, 30000, 50000}, {9, 30000, 50000},
    };
    ACNConnect::DelayRandom random(12345);
    for (const Case& c : cases) {
        uint32_t lowest = UINT32_MAX;
        uint32_t highest = 0;
        for (int draw = 0; draw < 2000; ++draw) {
            const uint32_t delay = ACNConnect::GetDelay(c.count, DefaultDelayTable(), random, nullptr, nullptr);
            lowest = std::min(lowest, delay);
            highest = std::max(highest, delay);
        }
        EXPECT_GE(lowest, c.minimum) << "count " << c.count;
        EXPECT_LE(highest, c.maximum) << "count " << c.count;
        EXPECT_LT(lowest, highest) << "count " << c.count << " never varies";
    }
}

TEST(ACNConnectDelay, ZeroBoundsStandForHalfASecondAndAReversedPairEnds)
{
    ACNDelayTable table = DefaultDelayTable();
    table[0] = {0, 0};
    // Table bounds are in seconds and results in milliseconds, so a lower bound of 40 gives 40000.
    table[1] = {40, 20};  // reversed: its lower bound
    ACNConnect::DelayRandom random(1);
    EXPECT_EQ(ACNConnect::GetDelay(-1, table, random, nullptr, nullptr), 500u);
    EXPECT_EQ(ACNConnect::GetDelay(0, table, random, nullptr, nullptr), 40000u);
}

TEST(ACNConnectDelay, SameSeedSameDelaysAndEachDrawIsLogged)
{
    RecordingLogC log;
    ACNConnect::DelayRandom first(99);
    ACNConnect::DelayRandom second(99);
    const uint32_t a = ACNConnect::GetDelay(0, DefaultDelayTable(), first, &log, nullptr);
    // Only the first call gets a log, which also shows that logging does not disturb the draw.
    EXPECT_EQ(a, ACNConnect::GetDelay(0, DefaultDelayTable(), second, nullptr, nullptr));
    ASSERT_EQ(log.Lines().size(), 1u);
    const auto line = log.Lines()[0];
    EXPECT_EQ(line.text, "ACNConnect::GetDelay: count 0, wait " + std::to_string(a) + " ms");
    EXPECT_EQ(line.level, 4);
    EXPECT_EQ(line.category, 1u);
    EXPECT_EQ(line.kind, 4u);
}

} // namespace
