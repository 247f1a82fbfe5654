// The parameter data functions: which function serves a parameter, ranges
// and home values from slots and slot groups, wheel slots, slot stepping,
// clamping and flipping, and the parameter types in use.

#include <gtest/gtest.h>

#include <cmath>
#include <set>
#include <string>
#include <vector>

#include "ShowDataObjects/Core/ChannelLevelC.h"
#include "ShowDataObjects/Core/ChannelLevelListC.h"
#include "ShowDataObjects/Core/IntMapC.h"
#include "ShowDataObjects/Core/LevelDataC.h"
#include "ShowDataObjects/Core/LevelKinds.h"
#include "ShowDataObjects/Core/LevelTemplateC.h"
#include "ShowDataObjects/Core/ParameterCategories.h"
#include "ShowDataObjects/Core/ParameterTypeTableC.h"
#include "ShowDataObjects/Patch/ParameterDataFunctions.h"
#include "tests/ShowDataObjects/Core/ShowObjectTestSupport.h"
#include "tests/ShowDataObjects/ShowDataTestSupport.h"

namespace {

using namespace ShowDataTest;

// The keys fall into three uses: FIXTURE and OTHER name fixture descriptions, WHEEL names a wheel,
// and RED, GREEN and BLUE name the filters put on it. OPEN_COLOR, OPEN_IMAGE and BLACKOUT are
// different: no test assigns them to a slot, yet slots called "open" or "blackout" are expected to
// refer to them, so their values have to match what the slot code produces.
constexpr const char* FIXTURE = "0000000B-0000-0000-0000-000000000001";
constexpr const char* OTHER = "0000000B-0000-0000-0000-000000000002";
constexpr const char* WHEEL = "0000000C-0000-0000-0000-0000000000AA";
constexpr const char* RED = "0000000D-0000-0000-0000-000000000001";
constexpr const char* GREEN = "0000000D-0000-0000-0000-000000000002";
constexpr const char* BLUE = "0000000D-0000-0000-0000-000000000003";
constexpr const char* OPEN_COLOR = "E1836F03-2B6E-477f-B493-C44C4CF52A29";
constexpr const char* OPEN_IMAGE = "AAE18FEE-CC48-4e56-B987-BF266FC49571";
constexpr const char* BLACKOUT = "53315B2A-154E-4ae5-BB55-2D27D7301E44";

// Each test starts with an empty show, describes a fixture, patches it to a channel and then calls
// the free parameter functions with the root, an optional channel record, a channel and a
// parameter type. The record supplies current levels; passing null for it makes the functions work
// from the description alone.
class ParameterDataTest : public ::testing::Test {
protected:
    // Patches channel 1 to a fixture of one mode with the parameters.
    void PatchFixture(std::initializer_list<FixtureParameterC> parameters, std::uint32_t start = 1)
    {
        // The description has to be in the library under FIXTURE before the patch entry refers to
        // it. The entry covers 16 addresses, so a start of 100 takes 100 to 115. The assertion is
        // fatal for this helper alone: after a failure the calling test goes on with a null entry.
        AddFixture(root, FIXTURE, {Mode(parameters)});
        entry = Patch(root, 1, FIXTURE, start, start + 15);
        ASSERT_NE(entry, nullptr);
    }
    // The channel record of channel 1 holding the level for the type.
    const ChannelLevelC* Record(int type, double level)
    {
        // Levels are written to the fixture's shared list, so they add up within a test: a second
        // call for the same type replaces its level, while a call for another type leaves the
        // earlier ones in the same record.
        levels.FindEntry(1, type, true)->SetLevel(level);
        return levels.FindChannel(1);
    }
    // The list is dereferenced unchecked, so callers assert that it is not null first.
    std::vector<std::string> Names(const FixtureSlotList* slots)
    {
        std::vector<std::string> names;
        for (const FixtureSlotC& slot : *slots)
            names.push_back(slot.GetName());
        return names;
    }

    TestShowData root;
    // Null until PatchFixture or a test's own Patch call sets it. SwappedPanAndTilt adds its
    // entries directly and leaves it null.
    PatchDefC* entry = nullptr;
    ChannelLevelListC levels{LEVEL_KIND_STORED};
};

struct Range {
    bool found;
    double minimum, maximum, home;
};

Range RangeOf(IShowDataC* root, const ChannelLevelC* record, int channel, int type, bool follow = true)
{
    // The limits and home start at -1, a value no test expects, so a result of 0 or 100 shows that
    // the function wrote its outputs even when it returned false.
    Range range{false, -1, -1, -1};
    range.found = GetParameterRange(root, record, channel, type, &range.minimum, &range.maximum, &range.home,
                                    nullptr, nullptr, follow);
    return range;
}

} // namespace

TEST_F(ParameterDataTest, UnpatchedChannelHasTheDefaultRange)
{
    // Channel 42 is never patched. False means that no parameter was found, but the outputs are
    // still filled with 0, 100 and 0, so a caller that ignores the result gets a usable range. A
    // null root gives the same answer.
    const Range range = RangeOf(&root, nullptr, 42, 1);
    EXPECT_FALSE(range.found);
    EXPECT_EQ(range.minimum, 0.0);
    EXPECT_EQ(range.maximum, 100.0);
    EXPECT_EQ(range.home, 0.0);
    EXPECT_FALSE(RangeOf(nullptr, nullptr, 1, 1).found);
    EXPECT_EQ(GetParameterMax(nullptr, nullptr, 1, 1), 100.0);
    EXPECT_EQ(GetParameterSlotList(&root, nullptr, 42, 1), nullptr);
}

TEST_F(ParameterDataTest, RangesFromTheSlots)
{
    // Each type covers one way of deriving a range. The last number of a slot, where given, is its
    // width: 2 for the 16-bit slots of type 9, and 3 for type 10, which is neither 8 nor 16 bits.
    PatchFixture({
        Parameter(Function(5, 128, {Group({Slot("Percent", 0, 255, 0, 100)})}), 0),
        Parameter(Function(6, 77, {Group({Slot("A", 0, 63, 0, 63), Slot("B", 64, 190, 64, 190),
                                          Slot("C", 191, 255, 191, 255)})}),
                  1),
        Parameter(Function(9, 300, {Group({Slot("Lo", 0, 32767, 0, 50, 2), Slot("Hi", 32768, 65535, 51, 100, 2)})}),
                  2),
        Parameter(Function(10, 5, {Group({Slot("X", 0, 9, -20, 20, 3), Slot("Y", 10, 19, 21, 40, 3)})}), 4),
        Parameter(Function(11, 90)), // no slot groups
        Parameter(Function(12, 200, {Group({Slot("Flat", 100, 100, 0, 360)})}), 5),
        Parameter(Function(13, 200, {Group({Slot("Same", 0, 255, 40, 40)})}), 6),
    });
    // With several slots the home stays in output steps: type 10 gives its 5 as it is, where
    // scaling 5 of 0..9 onto -20..20 would give about 2.2. Type 11 has a home of 90, but without
    // slot groups it reads 0. Type 13 shows that a home can lie outside its own range: 200 against
    // 40 to 40.
    struct Case {
        int type;
        double minimum, maximum, home;
    } cases[] = {
        {5, 0, 100, 50},      // 128 of 255 is 50.196, cut to 50
        {6, 0, 255, 77},      // several 8-bit slots: the whole output, raw home
        {9, 0, 65535, 300},   // several 16-bit slots
        {10, -20, 20, 5},     // another width: the first slot's user range
        {11, 0, 100, 0},      // no groups: the defaults
        {12, 0, 360, 180},    // a one-value output: the middle of the user range
        {13, 40, 40, 200},    // a one-value user range: the output value itself
    };
    for (const Case& c : cases) {
        const Range range = RangeOf(&root, nullptr, 1, c.type);
        EXPECT_TRUE(range.found) << c.type;
        EXPECT_EQ(range.minimum, c.minimum) << c.type;
        EXPECT_EQ(range.maximum, c.maximum) << c.type;
        EXPECT_EQ(range.home, c.home) << c.type;
    }
    // The home level keeps the fraction that the range's home drops: 50.196 here against 50 above.
    EXPECT_NEAR(GetParameterHomeLevel(&root, nullptr, 1, 5), 128.0 * 100.0 / 255.0, 1e-9);
    EXPECT_EQ(GetParameterHomeLevel(&root, nullptr, 1, 6), 77.0); // several slots: raw steps
    EXPECT_EQ(GetParameterHomeLevel(&root, nullptr, 1, 11), 0.0); // no slot: the home
    // A parameter described without a master type reports 0; PatchLookups has the case with one.
    EXPECT_EQ(ParameterMasterType(&root, 1, 5), 0);
}

TEST_F(ParameterDataTest, SlotGroupConditions)
{
    // Type 20 has three groups: for type 5 in 10..20, for type 5 in 30..40,
    // and type 21 only one conditional group.
    PatchFixture({
        Parameter(Function(5, 35, {Group({Slot("Dim", 0, 255, 0, 100)})}), 0),
        Parameter(Function(20, 0, {ConditionalGroup(5, 10, 20, {Slot("Low", 0, 255, 0, 10)}),
                                   ConditionalGroup(5, 30, 40, {Slot("High", 0, 255, 0, 20)})}),
                  1),
        Parameter(Function(21, 0, {ConditionalGroup(5, 10, 20, {Slot("Only", 0, 255, 0, 30)})}), 2),
    });
    // The level of type 5 chooses the group of type 20: 15 lies in 10..20 and gives "Low" with
    // maximum 10, 35 lies in 30..40 and gives "High" with maximum 20.
    EXPECT_EQ(RangeOf(&root, Record(5, 15), 1, 20).maximum, 10.0);
    EXPECT_EQ(RangeOf(&root, Record(5, 35), 1, 20).maximum, 20.0);
    // 25 is outside the one group of type 21. The parameter still counts as found, unlike on an
    // unpatched channel, though both end with the default maximum of 100.
    const Range none = RangeOf(&root, Record(5, 25), 1, 21);
    EXPECT_TRUE(none.found);
    EXPECT_EQ(none.maximum, 100.0); // no group applies: the defaults

    // Without a level for type 5 the home of type 5 decides with follow
    // (35 of 255 is 13 in user units), else 0.
    ChannelLevelListC empty(LEVEL_KIND_STORED);
    // This record exists but holds no entry for type 5. The home is compared after scaling: 35 in
    // output steps would match 30..40 and give 20, whereas 13 matches 10..20 and gives 10. Without
    // follow the value is 0, which fits neither group, so the default 100 comes back. Having no
    // record at all behaves like the empty record.
    const ChannelLevelC* bare = empty.FindChannel(1, true);
    EXPECT_EQ(RangeOf(&root, bare, 1, 20, true).maximum, 10.0);
    EXPECT_EQ(RangeOf(&root, bare, 1, 20, false).maximum, 100.0);
    EXPECT_EQ(RangeOf(&root, nullptr, 1, 20, true).maximum, 10.0);
}

TEST_F(ParameterDataTest, SwappedPanAndTilt)
{
    // Type 2 is pan and type 3 is tilt, with different limits (270 and 135), so the range shows
    // which function was really used. The entry is built by hand because the swap flag is set
    // before it joins the patch.
    AddFixture(root, FIXTURE,
               {Mode({Parameter(Function(2, 0, {Group({Slot("Pan", 0, 255, -270, 270)})}), 0),
                      Parameter(Function(3, 0, {Group({Slot("Tilt", 0, 255, -135, 135)})}), 1)})});
    PatchDefC swapped;
    swapped.SetChannel(1);
    swapped.SetFixtureType(Key(FIXTURE));
    swapped.SetSwapPanTilt(true);
    ASSERT_TRUE(root.GetPatch()->AddEntry(swapped));

    // Asking for pan on a swapped entry returns the tilt function, and served reports the patch
    // entry it came from. The range follows the exchange too: pan now ends at 135.
    PatchDefC* served = nullptr;
    const FixtureFunctionC* function = FindChannelFunction(&root, 1, 2, nullptr, &served);
    ASSERT_NE(function, nullptr);
    EXPECT_EQ(function->m_parameterType, 3u);
    EXPECT_EQ(served, root.GetPatch()->GetByChannel(1, -1, false));
    EXPECT_EQ(FindChannelFunction(&root, 1, 3, nullptr, nullptr)->m_parameterType, 2u);
    EXPECT_EQ(RangeOf(&root, nullptr, 1, 2).maximum, 135.0);

    // A second swapped part exchanges them back: channel 4's first part
    // (swapped) has no pan or tilt, its second (swapped too) serves pan as
    // pan.
    AddFixture(root, OTHER, {Mode({Parameter(Function(5, 0), 0)})});
    // The exchange carries over from part to part. Pan (2) becomes 3 at the first part, which has
    // no such parameter, and the second part turns 3 back into 2 and finds it.
    PatchDefC first;
    first.SetChannel(4);
    first.SetFixtureType(Key(OTHER));
    first.SetSwapPanTilt(true);
    ASSERT_TRUE(root.GetPatch()->AddEntry(first));
    // Copying the swapped entry keeps its fixture type and swap flag, so the channel is all that
    // has to change.
    PatchDefC second(swapped);
    second.SetChannel(4);
    ASSERT_TRUE(root.GetPatch()->AddEntry(second));
    EXPECT_EQ(FindChannelFunction(&root, 4, 2, nullptr, &served)->m_parameterType, 2u);
    EXPECT_EQ(served, root.GetPatch()->GetByChannel(4, 2, false));

    // master starts at -1 and served still points to channel 4's entry, so these checks show that
    // a failed lookup resets both outputs, to 0 and null. A patched fixture that lacks the type
    // also gives null, and the outputs may be omitted.
    int master = -1;
    EXPECT_EQ(FindChannelFunction(&root, 9, 2, &master, &served), nullptr);
    EXPECT_EQ(master, 0);
    EXPECT_EQ(served, nullptr);
    EXPECT_EQ(FindChannelFunction(&root, 1, 4, nullptr, nullptr), nullptr);
}

TEST_F(ParameterDataTest, FlipPanTilt)
{
    PatchFixture({Parameter(Function(2, 128, {Group({Slot("Pan", 0, 255, -270, 270)})}), 0),
                  Parameter(Function(3, 128, {Group({Slot("Tilt", 0, 255, -135, 135)})}), 1)});
    double pan = 0.0;
    double tilt = 30.0;
    // The flip adds half a turn to the pan and mirrors the tilt. Both 180 and -180 would fit in
    // -270..270; the positive one is expected.
    ASSERT_TRUE(FlipPanTilt(&root, nullptr, 1, &pan, &tilt));
    EXPECT_EQ(pan, 180.0);
    EXPECT_EQ(tilt, -30.0);

    // 280 is beyond 270: the same flipped position a turn lower, tilt still
    // mirrored (going back a further half turn with the tilt mirrored back
    // would be where the fixture already points).
    struct Case {
        double pan, tilt, flippedPan, flippedTilt;
    };
    // A full turn is taken off when the sum passes the limit: 260 + 180 = 440 becomes 80. The
    // limit itself is allowed, so 90 gives 270 and not -90. From the lower end, -270 simply
    // becomes -90.
    for (const Case& c : {Case {100.0, 30.0, -80.0, -30.0}, Case {260.0, -10.0, 80.0, 10.0},
                          Case {-270.0, 0.0, -90.0, 0.0}, Case {90.0, 135.0, 270.0, -135.0}}) {
        pan = c.pan;
        tilt = c.tilt;
        ASSERT_TRUE(FlipPanTilt(&root, nullptr, 1, &pan, &tilt));
        EXPECT_EQ(pan, c.flippedPan) << c.pan;
        EXPECT_EQ(tilt, c.flippedTilt) << c.pan;
    }

    // Channel 2 is not patched, so there is nothing to flip.
    EXPECT_FALSE(FlipPanTilt(&root, nullptr, 2, &pan, &tilt));
}

TEST_F(ParameterDataTest, ClampKeepsLevelsInRange)
{
    ShowObjectTest::LogRoot log;
    PatchFixture({Parameter(Function(7, 0, {Group({Slot("Degrees", 0, 255, 0, 360)})}), 0),
                  Parameter(Function(5, 0, {Group({Slot("Percent", 0, 255, 0, 100)})}), 1)});
    // Type 7 covers a full turn, so its levels wrap: 725 loses two turns and becomes 5, and -10
    // becomes 350. Exactly 360 stays and is not turned into 0. Type 5 is cut off at its limits
    // instead.
    struct Case {
        int type;
        double level, expected;
    } cases[] = {
        {7, 370.0, 10.0}, {7, -10.0, 350.0}, {7, 725.0, 5.0}, {5, 120.0, 100.0},
        {5, -3.0, 0.0},   {5, 50.0, 50.0},   {7, 360.0, 360.0},
    };
    for (const Case& c : cases) {
        const LevelTemplateC parameter(1, c.type);
        LevelDataC level;
        level.SetLevel(c.level, 0);
        // True means that the level was handled, not that it changed: 50 on type 5 returns true
        // and stays 50.
        EXPECT_TRUE(ClampParameterLevel(parameter, &level, &root, nullptr)) << c.type << " " << c.level;
        EXPECT_DOUBLE_EQ(level.GetLevel(), c.expected) << c.type << " " << c.level;
    }

    // Inside the range a fraction is rounded to the resolution of the slot
    // that holds the entry's level (255 / 100 per unit: tenths).
    ChannelLevelListC stored(LEVEL_KIND_STORED);
    // The stored entry and its record pick the slot and so the resolution; the value being rounded
    // is the separate fraction below. Without a record the scale falls back to 1.
    ParamLevelC* entry5 = stored.FindEntry(1, 5, true);
    entry5->SetLevel(12.345);
    EXPECT_DOUBLE_EQ(GetSlotScale(&root, stored.FindChannel(1), *entry5), 2.55);
    EXPECT_EQ(GetSlotScale(&root, nullptr, *entry5), 1.0);
    LevelDataC fraction;
    fraction.SetLevel(12.345, 0);
    EXPECT_TRUE(ClampParameterLevel(*entry5, &fraction, &root, stored.FindChannel(1)));
    EXPECT_DOUBLE_EQ(fraction.GetLevel(), 12.3);

    // Unpatched: false, except for intensity, which keeps 0 to 100.
    LevelDataC level;
    // The same object goes through both calls: type 5 leaves 150 untouched, so the following
    // intensity call still has something to cut to 100. A null level is accepted and returns true.
    level.SetLevel(150.0, 0);
    EXPECT_FALSE(ClampParameterLevel(LevelTemplateC(2, 5), &level, &root, nullptr));
    EXPECT_EQ(level.GetLevel(), 150.0);
    EXPECT_TRUE(ClampParameterLevel(LevelTemplateC(2, 1), &level, &root, nullptr));
    EXPECT_EQ(level.GetLevel(), 100.0);
    EXPECT_TRUE(ClampParameterLevel(LevelTemplateC(1, 5), nullptr, &root, nullptr));
}

TEST_F(ParameterDataTest, WheelOfThreeFiltersSplitsTheOutput)
{
    GenericDescC* red = AddFilter(root, RED, "Red");
    GenericDescC* green = AddFilter(root, GREEN, "Green");
    GenericDescC* blue = AddFilter(root, BLUE, "Blue");
    AddWheel(root, WHEEL, {red, green, blue});
    // With no slot groups in the function, the slots are made from the wheel's three members, in
    // wheel order.
    PatchFixture({Parameter(Function(15, 0), 0)}); // a plain wheel: no template
    entry->SetParamWheel(15, Key(WHEEL));
    // Notifying clears the patch's dirty flag, so that the IsDirty check after the first
    // GetWheelSlots call shows a change made by that call and not by the patching above.
    root.GetPatch()->NotifyObservers();

    const FixtureSlotList* slots = GetWheelSlots(&root, nullptr, 1, 15, entry);
    ASSERT_NE(slots, nullptr);
    ASSERT_EQ(slots->size(), 3u);
    // The outer slots get about half the width of the middle one: 64, 127 and 65 values. The user
    // range repeats the output range, so levels on such a wheel are output steps.
    const std::uint32_t bounds[3][2] = {{0, 63}, {64, 190}, {191, 255}};
    for (std::size_t i = 0; i < 3; ++i) {
        EXPECT_EQ((*slots)[i].m_outputFrom, bounds[i][0]);
        EXPECT_EQ((*slots)[i].m_outputTo, bounds[i][1]);
        EXPECT_EQ((*slots)[i].m_userMinimum, static_cast<std::int32_t>(bounds[i][0]));
        EXPECT_EQ((*slots)[i].m_userMaximum, static_cast<std::int32_t>(bounds[i][1]));
        EXPECT_EQ((*slots)[i].m_offsetCount, 1u);
    }
    EXPECT_EQ(Names(slots), (std::vector<std::string>{"Red", "Green", "Blue"}));
    EXPECT_EQ(*(*slots)[1].GetUuidReference(), Key(GREEN));

    // Cached through the patch: the entry is marked changed once.
    EXPECT_TRUE(entry->GetChangedMarker());
    EXPECT_TRUE(root.GetPatch()->IsDirty());
    root.GetPatch()->NotifyObservers();
    // Getting the same pointer back shows that the list was kept and not rebuilt, and the patch
    // stays clean this time. The other two lookups below return this same list.
    EXPECT_EQ(GetWheelSlots(&root, nullptr, 1, 15, entry), slots);
    EXPECT_FALSE(root.GetPatch()->IsDirty());
    EXPECT_EQ(ChannelWheelSlots(&root, 1, 15), slots);
    EXPECT_EQ(GetParameterSlotList(&root, nullptr, 1, 15), slots);
    EXPECT_EQ(RangeOf(&root, nullptr, 1, 15).maximum, 255.0);

    // Stepping through them: a plain wheel does not wrap.
    double current = 0, previous = 0, next = 0;
    // Level 100 lies in 64..190, whose middle is 127. The first and last slots are represented by
    // their outer ends, 0 and 255, not by their middles. At level 10 there is no slot before the
    // first, so previous stays at 0.
    ASSERT_TRUE(GetNeighbourSlotValues(&root, nullptr, LevelTemplateC(1, 15), 100, &current, &previous, &next));
    EXPECT_EQ(current, 127.0);
    EXPECT_EQ(previous, 0.0);
    EXPECT_EQ(next, 255.0);
    ASSERT_TRUE(GetNeighbourSlotValues(&root, nullptr, LevelTemplateC(1, 15), 10, &current, &previous, &next));
    EXPECT_EQ(current, 0.0);
    EXPECT_EQ(previous, 0.0);
    EXPECT_EQ(next, 127.0);
}

TEST_F(ParameterDataTest, WheelSlotCountLimits)
{
    std::vector<GenericDescC*> filters;
    for (int i = 0; i < 5; ++i) {
        // One digit completes the key, so the pattern holds for at most ten filters.
        const std::string key = "0000000E-0000-0000-0000-00000000000" + std::to_string(i);
        filters.push_back(AddFilter(root, key.c_str(), ("F" + std::to_string(i)).c_str()));
    }
    AddWheel(root, WHEEL, filters);
    const char* single = "0000000C-0000-0000-0000-0000000000BB";
    AddWheel(root, single, {filters[0]});
    // The description is assembled by hand because it needs a parameter line carrying the slot
    // limit for type 383.
    FixtureDescC description;
    description.SetLibrary(true);
    const CUUID key = Key(FIXTURE);
    description.SetKey(&key);
    description.SetModes({Mode({Parameter(Function(383, 0), 0), Parameter(Function(15, 0), 1)})});
    description.SetParameterLine(383, 0, 2, CUUID()); // at most two slots
    root.GetFixtureLibrary()->AddDesc(description);
    entry = Patch(root, 1, FIXTURE, 1, 2);
    entry->SetParamWheel(383, Key(WHEEL));
    entry->SetParamWheel(15, Key(single));

    // The wheel has five members but the limit leaves two slots, which share the whole output:
    // 0..127 and 128..255. The limit applies before the split, so no part of the output is left
    // without a slot.
    const FixtureSlotList* two = GetWheelSlots(&root, nullptr, 1, 383, entry);
    ASSERT_NE(two, nullptr);
    ASSERT_EQ(two->size(), 2u);
    EXPECT_EQ((*two)[0].m_outputTo, 127u);
    EXPECT_EQ((*two)[1].m_outputFrom, 128u);
    EXPECT_EQ((*two)[1].m_outputTo, 255u);
    const FixtureSlotList* one = GetWheelSlots(&root, nullptr, 1, 15, entry);
    ASSERT_NE(one, nullptr);
    // A single member gets the one value 0, not the full range 0..255.
    ASSERT_EQ(one->size(), 1u);
    EXPECT_EQ((*one)[0].m_outputTo, 0u);

    // No wheel assigned, an unknown wheel, a wheel without members: none.
    EXPECT_EQ(GetWheelSlots(&root, nullptr, 1, 199, entry), nullptr);
    entry->SetParamWheel(199, Key("0000000C-0000-0000-0000-0000000000CC"));
    EXPECT_EQ(GetWheelSlots(&root, nullptr, 1, 199, entry), nullptr);
}

TEST_F(ParameterDataTest, TemplateSlotsAreNamedAfterTheWheel)
{
    // The function brings its own slots, so the wheel supplies names and references while the
    // ranges stay. The Open filter is not a member of the wheel; it is there so that an open part
    // can be named.
    GenericDescC* red = AddFilter(root, RED, "Red");
    GenericDescC* green = AddFilter(root, GREEN, "Green");
    AddFilter(root, OPEN_COLOR, "Open");
    AddWheel(root, WHEEL, {red, green});
    PatchFixture({Parameter(Function(199, 0, {Group({
                                                  Slot("open", 0, 9, 0, 9),
                                                  Slot("color 1", 10, 19, 10, 19),
                                                  Slot("color 2 spin", 20, 29, 20, 29),
                                                  Slot("color 1/open", 30, 39, 30, 39),
                                                  Slot("color 2/color 1  half", 40, 49, 40, 49),
                                                  Slot("color 0", 50, 59, 50, 59),
                                                  Slot("color 7", 60, 69, 60, 69),
                                                  Slot("open/color 2", 70, 79, 70, 79),
                                                  Slot("blackout", 80, 89, 80, 89),
                                                  Slot("Rainbow", 90, 255, 90, 255),
                                              })}),
                            0)});
    entry->SetParamWheel(199, Key(WHEEL));
    const FixtureSlotList* slots = GetWheelSlots(&root, nullptr, 1, 199, entry);
    ASSERT_NE(slots, nullptr);
    // The number in "color n" counts wheel members from 1. 0 is taken as the first member and
    // gives "Red", while 7 is past the two members and leaves an empty name. Text after the number
    // is kept, with the double space before "half" reduced to one. "Open" replaces the word after
    // a slash, but a leading "open" stays as written.
    EXPECT_EQ(Names(slots), (std::vector<std::string>{"open", "Red", "Green spin", "Red/Open", "Green/Red half",
                                                      "Red", "", "open/Green", "blackout", "Rainbow"}));
    EXPECT_EQ(*(*slots)[0].GetUuidReference(), Key(OPEN_COLOR));
    EXPECT_EQ(*(*slots)[1].GetUuidReference(), Key(RED));
    // For a split slot the reference is the first colour named, Green, and the second is kept as a
    // member number.
    EXPECT_EQ(*(*slots)[4].GetUuidReference(), Key(GREEN));
    EXPECT_EQ((*slots)[4].m_furtherNumber, 1); // the second colour, member 1
    EXPECT_EQ((*slots)[6].GetUuidReference(), nullptr);
    // The key is set although this test adds no object under it, so a reference need not lead to a
    // description.
    EXPECT_EQ(*(*slots)[8].GetUuidReference(), Key(BLACKOUT));
    EXPECT_EQ((*slots)[9].GetUuidReference(), nullptr);
    EXPECT_EQ((*slots)[2].m_outputFrom, 20u); // ranges stay the template's

    // Neighbours wrap for a colour wheel.
    double current = 0, previous = 0, next = 0;
    // Level 5 is in the first slot, so previous goes round to the last slot and its end, 255. The
    // next slot, 10..19, has its middle at 14.5, given as 15.
    ASSERT_TRUE(GetNeighbourSlotValues(&root, nullptr, LevelTemplateC(1, 199), 5, &current, &previous, &next));
    EXPECT_EQ(current, 0.0);
    EXPECT_EQ(previous, 255.0);
    EXPECT_EQ(next, 15.0);
    // 300 lies beyond the last slot. The call still returns true, and it overwrites previous and
    // next, which held 255 and 15, with 0.
    ASSERT_TRUE(GetNeighbourSlotValues(&root, nullptr, LevelTemplateC(1, 199), 300, &current, &previous, &next));
    EXPECT_EQ(current, 0.0);
    EXPECT_EQ(previous, 0.0);
    EXPECT_EQ(next, 0.0);
}

TEST_F(ParameterDataTest, OpenSlotOfAnImageWheel)
{
    GenericDescC* red = AddFilter(root, RED, "Red");
    AddWheel(root, WHEEL, {red});
    // The slot text is the same "open" as in the colour wheel test; the parameter type, 200
    // instead of 199, decides which open key it gets.
    PatchFixture({Parameter(Function(200, 0, {Group({Slot("open", 0, 9, 0, 9)})}), 0)});
    entry->SetParamWheel(200, Key(WHEEL));
    const FixtureSlotList* slots = GetWheelSlots(&root, nullptr, 1, 200, entry);
    ASSERT_NE(slots, nullptr);
    EXPECT_EQ(*(*slots)[0].GetUuidReference(), Key(OPEN_IMAGE));
}

TEST_F(ParameterDataTest, FindRangeSlotFollowsTheLevel)
{
    PatchFixture({
        Parameter(Function(6, 0, {Group({Slot("A", 0, 63, 0, 63), Slot("B", 64, 190, 64, 190),
                                         Slot("C", 191, 255, 191, 255)})}),
                  0),
        Parameter(Function(8, 0, {Group({Slot("Gap1", 0, 10, 0, 10), Slot("Gap2", 20, 30, 20, 30)})}), 1),
        Parameter(Function(5, 0, {Group({Slot("Percent", 0, 255, 0, 100)})}), 2),
    });
    // Without a record there is no level to follow, so no slot is chosen, although type 6 has
    // three.
    EXPECT_EQ(FindRangeSlot(&root, nullptr, 1, 6, nullptr), nullptr);
    EXPECT_STREQ(FindRangeSlot(&root, Record(6, 100), 1, 6, nullptr)->GetName(), "B");
    const FixtureFunctionC* function = nullptr;
    // 15 falls between 0..10 and 20..30. Instead of null, a nameless slot reaching to 255 is
    // returned, and the function is reported as well.
    const FixtureSlotC* whole = FindRangeSlot(&root, Record(8, 15), 1, 8, &function);
    ASSERT_NE(whole, nullptr);
    EXPECT_STREQ(whole->GetName(), "");
    EXPECT_EQ(whole->m_outputTo, 255u);
    ASSERT_NE(function, nullptr);
    EXPECT_EQ(function->m_parameterType, 8u);
    // A slot spanning the whole range is found whatever the level.
    EXPECT_STREQ(FindRangeSlot(&root, Record(5, 40), 1, 5, nullptr)->GetName(), "Percent");
    // A record that exists but has no level for the type gives null, just like a missing record.
    ChannelLevelListC other(LEVEL_KIND_STORED);
    EXPECT_EQ(FindRangeSlot(&root, other.FindChannel(1, true), 1, 6, nullptr), nullptr);
}

TEST_F(ParameterDataTest, PatchLookups)
{
    // The colour flag is the difference that matters: type 1 can be copied on channel 1, where the
    // flag is not set, but not on channel 2, whose fixture uses this function.
    FixtureFunctionC colorIntensity = Function(1, 0);
    colorIntensity.m_colorFlag = true;
    PatchFixture({Parameter(Function(1, 0), 0), Parameter(Function(2, 0), 3, 9)}, 100);
    EXPECT_TRUE(IsCopyableParameter(&root, 1, 1));
    EXPECT_TRUE(IsCopyableParameter(&root, 1, 2));
    for (int type : {7, 8, 16})
        EXPECT_FALSE(IsCopyableParameter(&root, 1, type)) << type;
    // The address is the start of the entry plus the parameter's offset: 100 + 3 = 103. 0 stands
    // for no address, both for a type the fixture lacks and for a missing root.
    EXPECT_EQ(ParameterOutputAddress(entry, 2, &root), 103u);
    EXPECT_EQ(ParameterOutputAddress(entry, 1, &root), 100u);
    EXPECT_EQ(ParameterOutputAddress(entry, 4, &root), 0u);
    EXPECT_EQ(ParameterOutputAddress(entry, 2, nullptr), 0u);
    EXPECT_EQ(ParameterMasterType(&root, 1, 2), 9);

    AddFixture(root, OTHER, {Mode({Parameter(colorIntensity, 0)})});
    Patch(root, 2, OTHER, 200, 200);
    EXPECT_FALSE(IsCopyableParameter(&root, 2, 1));

    EXPECT_EQ(ChannelColorMixingKind(&root, 2), 0);
    // The mixing kind is read from the library description at the time of the call, so changing it
    // after patching is visible on channel 1.
    static_cast<FixtureDescC*>(root.GetFixtureLibrary()->FindByUuid(&entry->GetFixtureType()))->SetColorMixing(3);
    EXPECT_EQ(ChannelColorMixingKind(&root, 1), 3);
    EXPECT_EQ(ChannelColorTable(&root, 1), nullptr);
}

TEST_F(ParameterDataTest, ParameterTypesInUse)
{
    ShowObjectTest::LogRoot log;
    ParameterTypeTableC& table = *root.GetParameterTypeTable();
    // A null channel list means the whole patch. The result is a map even when nothing can be put
    // in it, so callers need not expect null.
    std::unique_ptr<IntMapC> empty = ParameterTypesInUse(nullptr, &root);
    ASSERT_NE(empty, nullptr);
    EXPECT_EQ(empty->Count(), 0u); // the table lacks intensity

    table.Add(ParameterTypeC(1, "Intensity", "Int", PARAMETER_CATEGORY_INTENSITY, 0, nullptr));
    table.Add(ParameterTypeC(2, "Pan", "Pan", PARAMETER_CATEGORY_FOCUS, 0, nullptr));
    table.Add(ParameterTypeC(30, "Reset", "Rst", PARAMETER_CATEGORY_CONTROL, 0, nullptr));
    table.Add(ParameterTypeC(31, "2 Gobo", "G2", PARAMETER_CATEGORY_IMAGE, 0, nullptr));
    table.Add(ParameterTypeC(32, "0 Prism", "Pr", PARAMETER_CATEGORY_FORM, 0, nullptr));
    table.Add(ParameterTypeC(40, "Red", "R", PARAMETER_CATEGORY_COLOUR, 0, nullptr));
    // This clears the table's modified state; otherwise the IsModified check further down would
    // report the additions made here.
    table.NotifyIfModified();
    // Nothing is patched yet, but intensity is included as soon as the table knows it.
    std::unique_ptr<IntMapC> onlyIntensity = ParameterTypesInUse(nullptr, &root);
    ASSERT_EQ(onlyIntensity->Count(), 1u);
    EXPECT_NE(onlyIntensity->Find(1), nullptr);

    PatchFixture({Parameter(Function(2, 0), 0), Parameter(Function(30, 0), 1), Parameter(Function(31, 0), 2),
                  Parameter(Function(32, 0), 3), Parameter(Function(99, 0), 4)});
    AddFixture(root, OTHER, {Mode({Parameter(Function(40, 0), 0)})});
    Patch(root, 2, OTHER, 40, 40);
    // No description exists under this key. The channel is logged and passed over, and the other
    // channels still contribute their types.
    Patch(root, 3, "0000000B-0000-0000-0000-0000000000EE", 50, 50); // no mode

    std::unique_ptr<IntMapC> all = ParameterTypesInUse(nullptr, &root);
    std::vector<int> types;
    for (const auto& record : all->Records())
        types.push_back(record.first);
    // Type 30, a control parameter, and type 31, named "2 Gobo", are left out, while type 32,
    // named "0 Prism", stays. Type 99 is patched but not in the table.
    EXPECT_EQ(types, (std::vector<int>{1, 2, 32, 40}));
    EXPECT_FALSE(table.IsModified()); // the result holds copies of its own
    EXPECT_NE(log.AssertLog().find("Bad Parameter Type!"), std::string::npos); // type 99
    EXPECT_NE(log.AssertLog().find("Bad Chan Types!"), std::string::npos);     // channel 3

    // The list limits the search to its channels, and the record needs no levels for that.
    // Intensity appears although channel 2's fixture has type 40 alone.
    ChannelLevelListC channels;
    channels.FindChannel(2, true);
    std::unique_ptr<IntMapC> ofChannel2 = ParameterTypesInUse(&channels, &root);
    types.clear();
    for (const auto& record : ofChannel2->Records())
        types.push_back(record.first);
    EXPECT_EQ(types, (std::vector<int>{1, 40}));

    // This variant adds to the caller's set and filters by category, so intensity is missing from
    // the focus result. With the filter for all categories it finds the same four types as the map
    // did, and a null root leaves the set as it was.
    std::set<int> focus;
    ForEachParameterTypeInUse(&root, focus, PARAMETER_CATEGORY_FOCUS);
    EXPECT_EQ(focus, (std::set<int>{2}));
    std::set<int> everything;
    ForEachParameterTypeInUse(&root, everything, CATEGORY_FILTER_ALL);
    EXPECT_EQ(everything, (std::set<int>{1, 2, 32, 40}));
    std::set<int> untouched;
    ForEachParameterTypeInUse(nullptr, untouched, CATEGORY_FILTER_ALL);
    EXPECT_TRUE(untouched.empty());
}
