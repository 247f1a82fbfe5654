// The wheels' step sizes.

#include "Console/Input/InputAcceleration.h"

#include <gtest/gtest.h>

namespace {

TEST(InputAcceleration, EncoderStepsWithTheDefaultFactor)
{
    struct Row {
        int from;
        int to;
        bool fine;
        int expected; // 0: the delta itself
    };
    // |d| 1..8 -> 1; 9..47 -> d; 48 and up -> 30 (48 x 48 / 75 = 30.72); fine -> d.
    const Row rows[] = {{1, 8, false, 1}, {9, 47, false, 0}, {48, 200, false, 30}, {1, 200, true, 0}};
    // Each distance is tried in both directions, so the step must keep the sign of the turn. The
    // ranges start at 1, which is why zero has its own check below.
    for (const Row& row : rows) {
        for (int d = row.from; d <= row.to; ++d) {
            const int want = row.expected == 0 ? d : row.expected;
            EXPECT_EQ(InputAcceleration::EncoderStep(d, row.fine, 75), want) << d;
            EXPECT_EQ(InputAcceleration::EncoderStep(-d, row.fine, 75), -want) << -d;
        }
    }
    EXPECT_EQ(InputAcceleration::EncoderStep(0, false, 75), 0) << "no turn, no step";
    EXPECT_EQ(InputAcceleration::EncoderStep(20, false, 0), 30) << "a factor of 0 is not divided by";
    // 20 x 20 / 10 = 40 is over the limit and gives 30, while the next line's 20 x 20 / 20 = 20
    // stays under it.
    EXPECT_EQ(InputAcceleration::EncoderStep(20, false, 10), 30);
    EXPECT_EQ(InputAcceleration::EncoderStep(20, false, 20), 20);
}

TEST(InputAcceleration, HapticWheelPair)
{
    struct Row {
        int encoder;
        int delta;
        bool fine;
        int resolution;
        int expected;
    };
    // Encoder 6 gives way to the limit much earlier than encoder 5: for a delta of 60, q = 60 x 60
    // / 75 = 48, which turns 6 into 30 but leaves 5 at 60. With fine on and resolution 1000, a
    // delta of 12 is squared to 144 while 10 passes unchanged.
    const Row rows[] = {
        {6, 6, false, 255, 1},      {6, 20, false, 255, 20},   {6, 60, false, 255, 30},
        {5, 60, false, 255, 60},    {6, -60, false, 255, -30}, {5, -60, false, 255, -60},
        {6, 5, false, 255, 5},      {5, -3, false, 255, -3},   {6, 12, true, 255, 12},
        {6, 12, true, 1000, 144},   {6, -12, true, 1000, -144}, {6, 10, true, 1000, 10},
        {6, 300, false, 1000, 117}, // m = 1000 x 30 / 255
        {5, 1000, false, 255, 30},  // q = 13333 > 7500 gives m
        {6, 20, false, 0, 20},      // a resolution of 0 counts as 255
    };
    for (const Row& row : rows) {
        EXPECT_EQ(InputAcceleration::HapticWheelStep(row.encoder, row.delta, row.fine, row.resolution, 75),
                  row.expected)
            << row.encoder << " " << row.delta << " " << row.fine << " " << row.resolution;
    }
}

TEST(InputAcceleration, LevelWheel)
{
    struct Row {
        int delta;
        int factor;
        int expected;
    };
    // The larger rows fit delta x delta x 100 / factor with the sign kept: 5 gives 2500 / 250 = 10
    // and -10 gives -40. Small turns come back as they are, since 2 would otherwise shrink to 1. A
    // factor of 0 acts like 100 here, so 4 gives 16. The square of 100000 does not fit a 32-bit
    // int, and the row expects the step to stop at 1000000.
    const Row rows[] = {{0, 250, 0},  {1, 250, 1},     {-1, 250, -1}, {2, 250, 2},    {-3, 250, -3},
                        {5, 250, 10}, {-10, 250, -40}, {10, 100, 100}, {4, 0, 16}, {100000, 250, 1000000}};
    for (const Row& row : rows) {
        EXPECT_EQ(InputAcceleration::LevelWheelStep(row.delta, row.factor), row.expected) << row.delta;
    }
}

} // namespace
