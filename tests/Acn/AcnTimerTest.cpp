#include "Acn/AcnTimer.h"

#include <gtest/gtest.h>

TEST(AcnTimer, DeadlinesCompareAcrossTheWrap)
{
    struct Case {
        uint32_t now;
        uint32_t deadline;
        bool passed;
    };
    const Case cases[] = {
        {100, 100, false},
        {101, 100, true},
        {99, 100, false},
        {0x00000005u, 0xFFFFFFF0u, true},  // deadline just before the wrap, now after it
        {0xFFFFFFF0u, 0x00000005u, false}, // deadline after the wrap, now before it
        {0x80000000u, 0x00000000u, false}, // half the range away reads as the future
    };
    for (const Case& c : cases)
        EXPECT_EQ(TimeMsPassed(c.now, c.deadline), c.passed) << c.now << " vs " << c.deadline;

    EXPECT_TRUE(BeginTimerPeriod());
    const uint32_t t0 = GetTimeMs();
    EXPECT_FALSE(TimeMsPassed(t0, t0 + 1000));
    EndTimerPeriod();
}
