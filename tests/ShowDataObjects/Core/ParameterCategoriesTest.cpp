// Target-type predicates, parameter categories and filters, cue-timing slots, timing applied to an
// entry, rounding to a scale and seeded numbers in a range.

#include <gtest/gtest.h>

#include <vector>

#include "Platform/FakeClockC.h"
#include "ShowDataObjects/Core/IntMapC.h"
#include "ShowDataObjects/Core/LevelKinds.h"
#include "ShowDataObjects/Core/ParamLevelC.h"
#include "ShowDataObjects/Core/ParameterCategories.h"
#include "ShowDataObjects/Core/PartTimingC.h"
#include "ShowDataObjects/Core/RangeNumbers.h"
#include "ShowDataObjects/Core/TargetTypes.h"

namespace {

// Checks the helpers that turn a parameter type into a category, and a category into a filter
// match, a timing slot and a group. The fixture builds its type table anew for each test, and the
// helpers get it by pointer, so a missing table can be tried as well. The slot then decides which
// time and delay of a part timing record go into a level entry. Further tests need no table:
// rounding to a scale, seeded numbers from a fake clock, and the target-type predicates.
class ParameterTypes : public ::testing::Test {
protected:
    ParameterTypes()
    {
        const int categories[] = {0, 1, 2, 3, 4, 5, 6, 7};
        // The number is 100 plus the category, so a test can work out one from the other: type 104
        // has category 4.
        for (int category : categories)
            m_types.Insert(ParameterTypeC(100 + category, "Type", "T", category, 0, nullptr));
        // Types 1 and 2 repeat categories 1 and 2 under low numbers, because IsIntensityParameter
        // gets a bare number and no table.
        m_types.Insert(ParameterTypeC(1, "Intens", "I", 1, 0, nullptr));
        m_types.Insert(ParameterTypeC(2, "Pan", "P", 2, 0, nullptr));
    }
    IntMapC m_types;
};

} // namespace

TEST_F(ParameterTypes, CategoriesFiltersAndGroups)
{
    struct Case {
        int category;
        bool is1, is2, is3, is4;
        bool filter8, filter9;
        int slot, group;
    };
    // Categories 4, 5 and 6 all count as category 4 and pass filter 8, but the group is narrower:
    // 4 and 5 give group 4, while 6 gives 0. Filter 9 passes all but category 1. Slot 5 is the
    // fallback for every category other than 1, 2 and 3, and slot 2 does not occur here because
    // the category alone does not tell the direction of a movement.
    const std::vector<Case> cases = {
        {0, false, false, false, false, false, true, 5, 0}, {1, true, false, false, false, false, false, 1, 1},
        {2, false, true, false, false, false, true, 3, 2},  {3, false, false, true, false, false, true, 4, 3},
        {4, false, false, false, true, true, true, 5, 4},   {5, false, false, false, true, true, true, 5, 4},
        {6, false, false, false, true, true, true, 5, 0},   {7, false, false, false, false, false, true, 5, 0},
    };
    for (const Case& c : cases) {
        const int type = 100 + c.category;
        EXPECT_EQ(GetParameterCategory(type, &m_types), c.category);
        EXPECT_EQ(IsParameterCategory(type, 1, &m_types), c.is1) << c.category;
        EXPECT_EQ(IsParameterCategory(type, 2, &m_types), c.is2) << c.category;
        EXPECT_EQ(IsParameterCategory(type, 3, &m_types), c.is3) << c.category;
        EXPECT_EQ(IsParameterCategory(type, 4, &m_types), c.is4) << c.category;
        EXPECT_FALSE(IsParameterCategory(type, 5, &m_types)); // only 1 to 4 are asked for
        EXPECT_EQ(MatchesCategoryFilter(type, &m_types, 8), c.filter8) << c.category;
        EXPECT_EQ(MatchesCategoryFilter(type, &m_types, 9), c.filter9) << c.category;
        EXPECT_TRUE(MatchesCategoryFilter(type, &m_types, 10));
        EXPECT_TRUE(MatchesCategoryFilter(type, &m_types, c.category));
        EXPECT_EQ(CategoryTimingSlot(type, &m_types), c.slot) << c.category;
        EXPECT_EQ(CategoryGroup(type, &m_types), c.group) << c.category;
    }
    EXPECT_EQ(GetParameterCategory(1, nullptr), 0); // no table
    EXPECT_EQ(GetParameterCategory(999, &m_types), 0); // unknown type
    // An unknown type has category 0, and category 0 falls to slot 5.
    EXPECT_EQ(CategoryTimingSlot(999, &m_types), 5);
    EXPECT_TRUE(IsIntensityParameter(1));
    EXPECT_FALSE(IsIntensityParameter(2));
}

TEST_F(ParameterTypes, ApplyCategoryTimingTakesThePartsSlot)
{
    // The beam slot is left unset, and the colour slot gets a time but no delay, so the cases
    // below can show what each gap turns into.
    PartTimingC timing;
    timing.SetSlot(1000, 10, PartTimingC::SLOT_INTENSITY_UP, false);
    timing.SetSlot(2000, 20, PartTimingC::SLOT_INTENSITY_DOWN, false);
    timing.SetSlot(3000, 30, PartTimingC::SLOT_FOCUS, false);
    timing.SetSlot(4000, -1, PartTimingC::SLOT_COLOUR, false);

    struct Case {
        int parameter, movement, time, delay;
        bool force;
        int expectedTime, expectedDelay;
    };
    // Without force only a value of -1 is filled in, time and delay each on their own: 500 and -1
    // become 500 and 30. With force both are replaced. A gap in the slot itself ends as 0 in the
    // entry, not as -1.
    const std::vector<Case> cases = {
        {1, 0, -1, -1, false, 1000, 10},     // intensity up
        {1, 3, -1, -1, false, 2000, 20},     // intensity moving down
        {2, 3, -1, -1, false, 3000, 30},     // focus: the movement does not matter
        {2, 0, 500, -1, false, 500, 30},     // its own time stays
        {2, 0, 500, 60, false, 500, 60},     // both set: nothing
        {2, 0, 500, 60, true, 3000, 30},     // forced
        {103, 0, -1, -1, false, 4000, 0},    // colour slot has no delay: 0
        {105, 0, -1, -1, false, 0, 0},       // beam slot unset: 0
    };
    for (const Case& c : cases) {
        ParamLevelC entry(LEVEL_KIND_RECORDED);
        entry.SetParamNumber(c.parameter);
        entry.SetTime(c.time);
        entry.SetDelay(c.delay);
        EXPECT_EQ(ApplyCategoryTiming(&entry, &timing, c.movement, &m_types, c.force), 0);
        EXPECT_EQ(entry.GetTime(), c.expectedTime) << "parameter " << c.parameter;
        EXPECT_EQ(entry.GetDelay(), c.expectedDelay) << "parameter " << c.parameter;
    }

    ParamLevelC entry(LEVEL_KIND_RECORDED);
    ApplyCategoryTiming(&entry, nullptr, 0, &m_types, false); // no timing record
    EXPECT_EQ(entry.GetTime(), 0);
    EXPECT_EQ(entry.GetDelay(), 0);
    ParamLevelC untouched(LEVEL_KIND_RECORDED);
    // Even force changes nothing here, since without the table there is no category to choose a
    // slot by. A missing timing record differs: it sets both values to 0.
    ApplyCategoryTiming(&untouched, &timing, 0, nullptr, true); // no table: nothing
    EXPECT_EQ(untouched.GetTime(), -1);
    EXPECT_EQ(ApplyCategoryTiming(nullptr, &timing, 0, &m_types, true), 0);
}

TEST(RangeNumbers, RoundToScale)
{
    struct Case {
        double value, scale, expected;
    };
    // The results fit one decimal for each division by ten that brings the size of the scale down
    // to 1 or less: 2.55 needs one, -20 two, 655.35 three, 0.5 none. Halves go away from zero, so
    // 7.5 gives 8 and -7.5 gives -8.
    for (const Case& c : std::vector<Case>{{12.345, 2.55, 12.3},
                                           {-12.35, 2.55, -12.4},
                                           {7.6, 0.5, 8.0},
                                           {7.5, 1.0, 8.0},
                                           {-7.5, 1.0, -8.0},
                                           {1.23456, 655.35, 1.235},
                                           {1.23456, -20.0, 1.23},
                                           {3.14159, 10.0, 3.1}}) {
        EXPECT_DOUBLE_EQ(RoundToScale(c.value, c.scale), c.expected) << c.value << " / " << c.scale;
    }
    // Infinity divided by ten stays infinite, so a loop that waits for the scale to shrink would
    // not end.
    EXPECT_EQ(RoundToScale(5.0, std::numeric_limits<double>::infinity()), 5.0); // terminates
}

TEST(RangeNumbers, RandomInRangeDependsOnlyOnTheSeed)
{
    Platform::FakeClockC clock(12345);
    const double first = RandomInRange(10, 0, 1, clock);
    EXPECT_GE(first, 0.0);
    EXPECT_LT(first, 10.0);
    // Swapped bounds give the same number, so the caller need not order them.
    EXPECT_EQ(RandomInRange(0, 10, 1, clock), first);
    // For seed 1 the sum is 1015568748, and its remainder by 10 is 8.
    EXPECT_DOUBLE_EQ(first, 8.0); // (1664525 + 1013904223) mod 10

    // A seed of 0.5 acts as 0.5 * 10000 = 5000.
    EXPECT_EQ(RandomInRange(0, 10, 0.5, clock), RandomInRange(0, 10, 5000, clock)); // fractions scaled
    EXPECT_EQ(RandomInRange(0, 10, 0, clock), RandomInRange(0, 10, 12345, clock));   // 0: the clock
    // One step of the clock must act as the next seed, 12346, which shows that the clock is read
    // at each call.
    clock.Advance(1);
    EXPECT_EQ(RandomInRange(0, 10, 0, clock), RandomInRange(0, 10, 12346, clock));

    // The lower bound can be reached, the upper one cannot. Bounds with fractions show that the
    // offset of 0.5 is kept.
    for (double seed = 1.0; seed < 200.0; seed += 1.0) {
        const double narrow = RandomInRange(0.5, 1.5, seed, clock);
        EXPECT_GE(narrow, 0.5);
        EXPECT_LT(narrow, 1.5);
    }
    EXPECT_EQ(RandomInRange(3, 3, 7, clock), 3.0); // an empty range gives its bound
}

TEST(TargetTypes, ObjectlessAndPatchTypes)
{
    for (int type = 0; type <= 40; ++type) {
        // Both patch types, 19 and 24, are objectless too. The loop runs past the highest listed
        // type so that a stray match shows up.
        const bool objectless = type == 6 || type == 14 || type == 19 || type == 20 || type == 24;
        EXPECT_EQ(IsObjectlessTargetType(type), objectless) << type;
        EXPECT_EQ(IsPatchTargetType(type), type == 19 || type == 24) << type;
    }
}
