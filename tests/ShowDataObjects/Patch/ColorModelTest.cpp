// The colour model: finding a channel's colour system, converting between a
// fixture's colour parameters and hue/saturation/value, the converters of
// the table, and systems built from fixture descriptions.

#include <gtest/gtest.h>

#include <cmath>
#include <set>

#include "ShowDataObjects/Fixtures/ColorConversion.h"
#include "ShowDataObjects/Fixtures/ColorSpectra.h"
#include "ShowDataObjects/Patch/ColorConverters.h"
#include "ShowDataObjects/Patch/ColorModelC.h"
#include "tests/ShowDataObjects/ChannelData/ChannelDataTestSupport.h"

using namespace ChannelDataTest;

namespace {

const char* const RGB_FIXTURE = "10000000-0000-4000-8000-000000000001";
const char* const MOVER = "10000000-0000-4000-8000-000000000002";
const char* const SCROLLERS = "10000000-0000-4000-8000-000000000003";
const char* const WHEEL_FIXTURE = "10000000-0000-4000-8000-000000000004";
const char* const GOBO_FIXTURE = "10000000-0000-4000-8000-000000000005";
const char* const RED_GEL = "20000000-0000-4000-8000-000000000001";
const char* const SECOND_RED_GEL = "20000000-0000-4000-8000-000000000002";
const char* const BLUE_GEL = "20000000-0000-4000-8000-000000000003";

class ColorModelTest : public ::testing::Test {
protected:
    ColorModelTest()
    {
        // Red, green and blue emitters: the library makes it a kind-3
        // fixture with virtual hue, saturation, colour value and intensity.
        root.AddFixture(Fixture(RGB_FIXTURE, {Parameter(RED, 0), Parameter(GREEN, 1), Parameter(BLUE, 2)}));
        root.Patch(1, RGB_FIXTURE, 1, 3);
    }

    ChannelLevelC& Record(int channel) { return *levels.FindChannel(channel, true); }
    void Set(int channel, int type, double level) { levels.FindEntry(channel, type, true)->SetLevel(level); }
    double LevelOf(int channel, int type)
    {
        const ParamLevelC* entry = levels.FindEntry(channel, type, false);
        return entry != nullptr ? entry->GetStoredLevel() : NAN;
    }
    // Finds the channel's system of the type and applies it to its levels.
    const ColorSystemC* FindAndApply(int channel, int type, bool* changed = nullptr)
    {
        std::set<int> types;
        const ColorSystemC* system = root.model().FindSystem(channel, type, types, true);
        const bool result = root.model().Apply(&Record(channel), nullptr, system, types, true, nullptr);
        if (changed != nullptr)
            *changed = result;
        return system;
    }

    ChannelTestShow root;
    ChannelLevelListC levels{LEVEL_KIND_STORED, LEVEL_INDEX_MAP};
};

TEST_F(ColorModelTest, HueSaturationValueDriveTheEmittersOfAnRgbFixture)
{
    struct Case {
        double hue, saturation, value;
        double red, green, blue;
    };
    const Case cases[] = {
        {0, 100, 100, 100, 0, 0},
        {120, 100, 100, 0, 100, 0},
        {240, 100, 50, 0, 0, 50},
        {0, 0, 100, 100, 100, 100},
        {480, 100, 100, 0, 100, 0}, // a hue beyond a turn is reduced
    };
    for (const Case& c : cases) {
        levels.Clear();
        Set(1, HUE, c.hue);
        Set(1, SATURATION, c.saturation);
        Set(1, COLOUR_VALUE, c.value);
        bool changed = false;
        const ColorSystemC* system = FindAndApply(1, HUE, &changed);
        ASSERT_NE(system, nullptr);
        EXPECT_EQ(system->m_converter, 4) << c.hue;
        EXPECT_TRUE(changed);
        EXPECT_NEAR(LevelOf(1, RED), c.red, 1e-9) << c.hue;
        EXPECT_NEAR(LevelOf(1, GREEN), c.green, 1e-9) << c.hue;
        EXPECT_NEAR(LevelOf(1, BLUE), c.blue, 1e-9) << c.hue;
        // The emitters were created as derived parameters.
        EXPECT_FALSE(levels.FindEntry(1, RED, false)->GetLevelFlag());
    }
}

TEST_F(ColorModelTest, EmittersGiveHueSaturationAndValue)
{
    struct Case {
        double red, green, blue;
        double hue, saturation, value;
    };
    const Case cases[] = {
        {100, 100, 0, 60, 100, 100},
        {0, 0, 100, 240, 100, 100},
        {50, 50, 50, 0, 0, 50},
        {150, -20, 0, 0, 100, 100}, // inputs are clamped to 0..100
    };
    for (const Case& c : cases) {
        levels.Clear();
        Set(1, RED, c.red);
        Set(1, GREEN, c.green);
        Set(1, BLUE, c.blue);
        const ColorSystemC* system = FindAndApply(1, RED);
        ASSERT_NE(system, nullptr);
        EXPECT_EQ(system->m_converter, 1);
        EXPECT_NEAR(LevelOf(1, HUE), c.hue, 1e-9) << c.red << " " << c.green << " " << c.blue;
        EXPECT_NEAR(LevelOf(1, SATURATION), c.saturation, 1e-9);
        EXPECT_NEAR(LevelOf(1, COLOUR_VALUE), c.value, 1e-9);
    }
    // Applying again changes nothing.
    bool changed = true;
    FindAndApply(1, RED, &changed);
    EXPECT_FALSE(changed);
}

TEST_F(ColorModelTest, FindSystemCollectsTheSystemsTypesAndHonoursAllowBuiltIn)
{
    std::set<int> types;
    const ColorSystemC* system = root.model().FindSystem(1, GREEN, types, true);
    ASSERT_NE(system, nullptr);
    EXPECT_EQ(types, (std::set<int>{HUE, SATURATION, RED, GREEN, BLUE, COLOUR_VALUE}));
    EXPECT_EQ(system->m_keyType, GREEN);

    types.clear();
    EXPECT_EQ(root.model().FindSystem(1, GREEN, types, false), nullptr);
    EXPECT_TRUE(types.empty());
    // An unpatched channel, and a type the fixture lacks, have no system.
    EXPECT_EQ(root.model().FindSystem(2, GREEN, types, true), nullptr);
    EXPECT_EQ(root.model().FindSystem(1, CYAN, types, true), nullptr);

    // Channel 0 collects the linked types over the whole patch.
    root.Patch(5, RGB_FIXTURE, 10, 12);
    types.clear();
    EXPECT_EQ(root.model().FindSystem(0, RED, types, true), root.model().GetDefaultSystem());
    EXPECT_EQ(types.size(), 6u);
    types.clear();
    EXPECT_EQ(root.model().CollectLinked(PAN, types, true), nullptr);
}

TEST_F(ColorModelTest, MixingKindDecidesBetweenSystemsOfTheSameTypes)
{
    // Two scrollers on a fixture of kind 6 convert through the scroller pair;
    // the same parameters on a fixture the library calls kind 8 (one
    // scroller) take the single-scroller system instead.
    auto scrollers = [](const char* key, int kind) {
        return Fixture(key,
                       {Parameter(SCROLLER, 0), Parameter(SECOND_SCROLLER, 1), Parameter(HUE, -1),
                        Parameter(SATURATION, -1)},
                       true, kind);
    };
    root.AddFixture(scrollers(SCROLLERS, 6));
    root.AddFixture(scrollers(WHEEL_FIXTURE, 8));
    root.Patch(2, SCROLLERS, 10, 11);
    root.Patch(3, WHEEL_FIXTURE, 20, 21);

    std::set<int> types;
    const ColorSystemC* pair = root.model().FindSystem(2, SCROLLER, types, true);
    ASSERT_NE(pair, nullptr);
    EXPECT_EQ(pair->m_converter, 6);
    EXPECT_EQ(pair->m_mixingKind, 6);

    types.clear();
    const ColorSystemC* single = root.model().FindSystem(3, SCROLLER, types, true);
    ASSERT_NE(single, nullptr);
    EXPECT_EQ(single->m_converter, 2);
    EXPECT_EQ(types, (std::set<int>{SCROLLER, HUE, SATURATION}));
}

TEST_F(ColorModelTest, PanAndTiltAreLinkedWithoutChangingValues)
{
    root.AddFixture(Fixture(MOVER, {Parameter(PAN, 0, {}, 50), Parameter(TILT, 1, {}, 30)}, true));
    root.Patch(4, MOVER, 30, 31);
    Set(4, PAN, 10);

    bool changed = true;
    const ColorSystemC* system = FindAndApply(4, PAN, &changed);
    ASSERT_NE(system, nullptr);
    EXPECT_EQ(system->m_converter, 18);
    EXPECT_FALSE(changed);
    EXPECT_DOUBLE_EQ(LevelOf(4, PAN), 10);
    EXPECT_DOUBLE_EQ(LevelOf(4, TILT), 30); // created at its home

    // From the other side the same system is found.
    std::set<int> types;
    EXPECT_EQ(root.model().FindSystem(4, TILT, types, true)->m_converter, 18);
    EXPECT_EQ(types, (std::set<int>{PAN, TILT}));
}

TEST_F(ColorModelTest, NewParametersTakeBaseLevelsAndTheReferenceSource)
{
    ChannelLevelListC base(LEVEL_KIND_STORED, LEVEL_INDEX_MAP);
    base.FindEntry(1, GREEN, true)->SetLevel(40);
    const TObjectId palette(50000, 3, -1);
    const Reference atZero(LevelDataC::REF_PALETTE, palette, 0);
    const Reference at25(LevelDataC::REF_PALETTE, palette, 25);
    const Reference at70(LevelDataC::REF_PALETTE, palette, 70);
    base.FindEntry(1, RED, true)->SetLevelData(&atZero);
    base.FindEntry(1, BLUE, true)->SetLevelData(&at25);
    levels.FindEntry(1, RED, true)->SetLevelData(&at70);
    ChannelLevelC* record = &Record(1);
    ChannelLevelC* baseRecord = base.FindChannel(1, false);
    const ParamLevelC* red = record->FindEntry(RED);

    // An existing entry is returned as it is.
    EXPECT_EQ(root.model().GetOrCreateParameter(RED, record, baseRecord, red, true, false, true), red);
    // Nothing to take and not allowed without a base.
    EXPECT_EQ(root.model().GetOrCreateParameter(SATURATION, record, baseRecord, red, true, false, true), nullptr);
    EXPECT_EQ(record->FindEntry(SATURATION), nullptr);

    // The base's level with the reference's source.
    ParamLevelC* green = root.model().GetOrCreateParameter(GREEN, record, baseRecord, red, false, false, true);
    ASSERT_NE(green, nullptr);
    EXPECT_DOUBLE_EQ(green->GetStoredLevel(), 40);
    EXPECT_EQ(green->GetLevelData()->GetRefKind(), LevelDataC::REF_PALETTE);
    EXPECT_FALSE(green->GetLevelFlag());

    // Base entries of the reference and of the type share a source: the
    // new entry is a copy of the base's.
    ParamLevelC* blue = root.model().GetOrCreateParameter(BLUE, record, baseRecord, red, true, false, false);
    ASSERT_NE(blue, nullptr);
    EXPECT_DOUBLE_EQ(blue->GetStoredLevel(), 25);
    EXPECT_TRUE(blue->GetLevelFlag());

    // Without a base entry the parameter's home is taken.
    ParamLevelC* hue = root.model().GetOrCreateParameter(HUE, record, nullptr, nullptr, true, true, true);
    ASSERT_NE(hue, nullptr);
    EXPECT_DOUBLE_EQ(hue->GetStoredLevel(), 0);
}

TEST(ColorConverters, ScrollerPositionsMixCyanMagentaAndYellow)
{
    const auto scrollers = MakeColorConverter(6);
    ASSERT_NE(scrollers, nullptr);
    // Full cyan from the first scroller and full yellow from the second:
    // cyan 255, magenta 0, yellow 255 before the conversion to hue.
    double in[2] = {0, 242};
    double out[3] = {-1, -1, -1};
    ASSERT_TRUE(scrollers->Convert(1, SCROLLER, 2, in, 3, out, nullptr));
    const ColorHsv expected = DeviceToHsv(MakeTriple(255, 0, 255), WhiteSpectrum(), nullptr);
    EXPECT_DOUBLE_EQ(out[0], expected.hue);
    EXPECT_DOUBLE_EQ(out[1], expected.saturation * 100.0);
    EXPECT_DOUBLE_EQ(out[2], expected.value * 100.0);
    EXPECT_NEAR(out[0], 120.0, 1e-9);

    // A position beyond the scroller's end gives no colour.
    double outside[2] = {243, 0};
    ASSERT_TRUE(scrollers->Convert(1, SCROLLER, 2, outside, 3, out, nullptr));
    EXPECT_EQ(out[0], 0.0);
    EXPECT_EQ(out[1], 0.0);
    EXPECT_EQ(out[2], 100.0);

    // Both scrollers at their clear frames: no filter at all.
    double clear[2] = {125, 115};
    ASSERT_TRUE(scrollers->Convert(1, SCROLLER, 2, clear, 2, out, nullptr));
    EXPECT_EQ(out[1], 0.0);

    // Wrong counts change nothing.
    double untouched[3] = {7, 7, 7};
    EXPECT_FALSE(scrollers->Convert(1, SCROLLER, 3, in, 3, untouched, nullptr));
    EXPECT_EQ(untouched[0], 7.0);
}

TEST(ColorConverters, CountsOfTheTableAreChecked)
{
    struct Case {
        int slot, inputs, outputs;
        bool accepted;
    };
    const Case cases[] = {
        {0, 3, 3, true},  {0, 3, 2, false}, {1, 3, 2, true},  {1, 2, 2, false}, {3, 3, 3, true},
        {4, 2, 3, true},  {4, 3, 2, false}, {7, 2, 2, true},  {8, 4, 3, true},  {9, 3, 4, true},
        {12, 7, 3, true}, {13, 3, 7, true}, {16, 5, 2, true}, {17, 2, 5, true}, {17, 2, 4, false},
        {18, 5, 0, true},
    };
    for (const Case& c : cases) {
        const auto converter = MakeColorConverter(c.slot);
        ASSERT_NE(converter, nullptr) << c.slot;
        double in[7] = {0, 0, 0, 0, 0, 0, 0};
        double out[7] = {0, 0, 0, 0, 0, 0, 0};
        EXPECT_EQ(converter->Convert(1, 0, c.inputs, in, c.outputs, out, nullptr), c.accepted)
            << c.slot << " " << c.inputs << " -> " << c.outputs;
    }
    EXPECT_EQ(MakeColorConverter(19), nullptr);
    EXPECT_EQ(MakeColorConverter(-1), nullptr);
}

TEST(ColorConverters, ExtraEmittersBlockTheConversionToHue)
{
    // RGB + amber (slot 8 keeps the value, slot 10 sets it to 100).
    const auto keepValue = MakeColorConverter(8);
    const auto fullValue = MakeColorConverter(10);
    double in[4] = {100, 0, 0, 0};
    double out[3] = {5, 5, 5};
    ASSERT_TRUE(keepValue->Convert(1, 0, 4, in, 3, out, nullptr));
    EXPECT_DOUBLE_EQ(out[0], 0.0);
    EXPECT_DOUBLE_EQ(out[1], 100.0);
    in[3] = 20;
    out[2] = 42;
    ASSERT_TRUE(keepValue->Convert(1, 0, 4, in, 3, out, nullptr));
    EXPECT_EQ(out[1], 0.0);
    EXPECT_EQ(out[2], 42.0);
    ASSERT_TRUE(fullValue->Convert(1, 0, 4, in, 3, out, nullptr));
    EXPECT_EQ(out[2], 100.0);

    // Back from HSV the extra emitters are off.
    const auto toEmitters = MakeColorConverter(13);
    double hsv[3] = {240, 100, 100};
    double emitters[7] = {9, 9, 9, 9, 9, 9, 9};
    ASSERT_TRUE(toEmitters->Convert(1, 0, 3, hsv, 7, emitters, nullptr));
    EXPECT_DOUBLE_EQ(emitters[2], 100.0);
    for (int i = 3; i < 7; ++i)
        EXPECT_EQ(emitters[i], 0.0);
}

TEST(ColorConverters, GelDistance)
{
    EXPECT_EQ(GelDistance(200, 0.01, 10, 0.02), 0.0); // both nearly white
    EXPECT_DOUBLE_EQ(GelDistance(0, 0.5, 0, 1.0), 0.25);
    EXPECT_DOUBLE_EQ(GelDistance(0, 1.0, 36, 1.0), 10 * 0.01);

    // The hue difference goes the shorter way round the circle: a red target
    // either side of 0 degrees is nearest a red gel, never a blue one.
    const double turn = 1.0 / 360;
    struct {
        double targetHue, gelHue, distance;
    } hues[] = {
        {350, 0, 10 * (10 * turn) * (10 * turn)},     {350, 240, 10 * (110 * turn) * (110 * turn)},
        {350, 355, 10 * (5 * turn) * (5 * turn)},     {350, 5, 10 * (15 * turn) * (15 * turn)},
        {10, 0, 10 * (10 * turn) * (10 * turn)},      {10, 360, 10 * (10 * turn) * (10 * turn)},
        {10, 240, 10 * (130 * turn) * (130 * turn)},  {10, 355, 10 * (15 * turn) * (15 * turn)},
        {10, 190, 10 * (180 * turn) * (180 * turn)},  {190, 10, 10 * (180 * turn) * (180 * turn)},
        {10, 350, 10 * (20 * turn) * (20 * turn)},    {350, 10, 10 * (20 * turn) * (20 * turn)},
    };
    for (const auto& h : hues)
        EXPECT_NEAR(GelDistance(h.gelHue, 1.0, h.targetHue, 1.0), h.distance, 1e-12) << h.targetHue << " vs " << h.gelHue;
    for (double target : {350.0, 10.0}) {
        EXPECT_LT(GelDistance(0, 1.0, target, 1.0), GelDistance(240, 1.0, target, 1.0)) << target;
        EXPECT_LT(GelDistance(target < 180 ? 5 : 355, 1.0, target, 1.0), GelDistance(0, 1.0, target, 1.0)) << target;
    }
}

TEST(ColorConverters, GelDistanceOfWhitePaleAndSaturatedTargets)
{
    // Hue 0 throughout, so the distance is the squared saturation difference
    // unless both are nearly white. A white target is only at 0 from an open
    // or nearly open gel, never from a saturated one.
    struct Case {
        const char* what;
        double targetSaturation;
        double gelSaturation;
        double distance;
    } cases[] = {
        {"white, open gel", 0.01, 0.0, 0.0},
        {"white, nearly open gel", 0.01, 0.055, 0.0},
        {"white, gel just past nearly open", 0.0, 0.05, 0.0025},
        {"white, pale gel", 0.01, 0.3, 0.29 * 0.29},
        {"white, saturated gel", 0.01, 0.9, 0.89 * 0.89},
        {"pale, open gel", 0.3, 0.0, 0.09},
        {"pale, same pale gel", 0.3, 0.3, 0.0},
        {"pale, saturated gel", 0.3, 0.9, 0.36},
        {"saturated, open gel", 0.9, 0.0, 0.81},
        {"saturated, pale gel", 0.9, 0.3, 0.36},
        {"saturated, same gel", 0.9, 0.9, 0.0},
    };
    for (const Case& c : cases)
        EXPECT_NEAR(GelDistance(0, c.gelSaturation, 0, c.targetSaturation), c.distance, 1e-12) << c.what;
    // Near white the hue does not count; otherwise it does.
    EXPECT_EQ(GelDistance(240, 0.02, 0, 0.01), 0.0);
    EXPECT_NEAR(GelDistance(240, 0.9, 0, 0.01), 0.89 * 0.89 + 10 * (120.0 / 360) * (120.0 / 360), 1e-12);
}

class WheelConverterTest : public ColorModelTest {
protected:
    WheelConverterTest()
    {
        root.AddGel(Gel(RED_GEL, 255, 0, 0));
        root.AddGel(Gel(SECOND_RED_GEL, 255, 0, 0));
        root.AddGel(Gel(BLUE_GEL, 0, 0, 255));
        const CUUID red = Key(RED_GEL), red2 = Key(SECOND_RED_GEL), blue = Key(BLUE_GEL);
        const std::vector<FixtureSlotC> slots = {Slot("Red", 0, 9, &red), Slot("Red too", 10, 19, &red2),
                                                 Slot("Open", 20, 24), Slot("Blue", 25, 29, &blue)};
        root.AddFixture(Fixture(WHEEL_FIXTURE, {Parameter(210, 0, slots), Parameter(SCROLLER, 1, slots)}, true, 9));
        root.Patch(6, WHEEL_FIXTURE, 40, 41);
    }
    double ToWheel(int keyType, double hue, double saturation)
    {
        const auto converter = MakeColorConverter(5);
        double in[2] = {hue, saturation};
        double out[1] = {-1};
        EXPECT_TRUE(converter->Convert(6, keyType, 2, in, 1, out, &root));
        return out[0];
    }
};

TEST_F(WheelConverterTest, TheNearestGelWinsAndEqualDistancesPickTheFirst)
{
    EXPECT_EQ(ToWheel(210, 0, 100), 5);   // two reds at the same distance: the first, its middle
    EXPECT_EQ(ToWheel(210, 230, 90), 27); // blue: (25 + 29) / 2
    // A scroller ends on its extreme frames.
    EXPECT_EQ(ToWheel(SCROLLER, 0, 100), 0);
    EXPECT_EQ(ToWheel(SCROLLER, 240, 100), 29);
    // Without slots there is nothing to choose.
    double in[2] = {0, 100};
    double out[1] = {-1};
    EXPECT_FALSE(MakeColorConverter(5)->Convert(1, 210, 2, in, 1, out, &root));
}

TEST_F(WheelConverterTest, AWheelPositionGivesItsGelsColour)
{
    double in[1] = {27};
    double out[3] = {-1, -1, -1};
    ASSERT_TRUE(root.model().WheelToHueSat(6, 210, 1, in, 3, out, &root));
    EXPECT_NEAR(out[0], 240, 1e-9);
    EXPECT_NEAR(out[1], 100, 1e-9);
    EXPECT_NEAR(out[2], 100, 1e-9);
    // The open frame has no colour.
    in[0] = 22;
    ASSERT_TRUE(root.model().WheelToHueSat(6, 210, 1, in, 2, out, &root));
    EXPECT_EQ(out[0], 0.0);
    EXPECT_EQ(out[1], 0.0);
}

TEST_F(ColorModelTest, AFollowerWheelIsBuiltFromTheDescriptionAndFollowsBySlotName)
{
    // A colour wheel and a second wheel whose parameter follows it (master
    // type): the model builds a system for the pair from the description.
    FixtureParameterC follower =
        Parameter(WHEEL_FOLLOWER, 1, {Slot("Blue", 0, 127), Slot("Red", 128, 255)});
    follower.m_masterType = WHEEL;
    root.AddFixture(Fixture(GOBO_FIXTURE, {Parameter(WHEEL, 0, {Slot("Red", 0, 10), Slot("Blue spin", 11, 20)}),
                                           follower},
                            true));
    root.Patch(7, GOBO_FIXTURE, 50, 51);
    Set(7, WHEEL, 15);

    std::set<int> types;
    const ColorSystemC* system = root.model().FindSystem(7, WHEEL, types, true);
    ASSERT_NE(system, nullptr);
    EXPECT_FALSE(system->m_builtIn);
    EXPECT_EQ(system->m_converter, ColorSystemC::NO_CONVERTER);
    EXPECT_EQ(types, (std::set<int>{WHEEL, WHEEL_FOLLOWER}));
    ASSERT_EQ(system->m_outputs.size(), 1u);
    EXPECT_EQ(system->m_outputs[0].m_kind, ColorSystemC::KIND_BY_SLOT_NAME);

    EXPECT_TRUE(root.model().Apply(&Record(7), nullptr, system, types, true, nullptr));
    EXPECT_DOUBLE_EQ(LevelOf(7, WHEEL_FOLLOWER), 63); // the middle of its "Blue"

    // The record is built once.
    const std::size_t records = root.model().RecordCount();
    types.clear();
    EXPECT_EQ(root.model().FindSystem(7, WHEEL, types, true), system);
    EXPECT_EQ(root.model().RecordCount(), records);
}

TEST(ColorModel, WithoutAShowDataRootNothingIsFound)
{
    ColorModelC model;
    EXPECT_TRUE(model.Initialise());
    EXPECT_FALSE(model.IsInitialised());
    std::set<int> types;
    EXPECT_EQ(model.FindSystem(1, HUE, types, true), nullptr);
    EXPECT_EQ(model.FindSystem(0, HUE, types, true), nullptr);
    EXPECT_FALSE(model.Apply(nullptr, nullptr, nullptr, types, true, nullptr));
    EXPECT_FALSE(ColorModelC::AddInputTypes(nullptr, &types));
}

TEST_F(ColorModelTest, TheBuiltInTableIsEnteredUnderEveryInputType)
{
    std::set<int> types;
    root.model().FindSystem(1, RED, types, true);
    ASSERT_TRUE(root.model().IsInitialised());
    // 34 records with 2 + 2 + 3 + 3 + 5 + 3 + 4 + 3 + 4 + 3 + 7 + 3 + 7 + 3
    // + 3 + 3 + 3 + 2 + 1 + 1 + 2 + 2 + 12 x 2 input types.
    EXPECT_EQ(root.model().RecordCount(), 93u);
    std::set<int> inputs;
    EXPECT_TRUE(ColorModelC::AddInputTypes(root.model().FindSystem(1, HUE, types, true), &inputs));
    EXPECT_EQ(inputs, (std::set<int>{HUE, SATURATION, COLOUR_VALUE}));
}

} // namespace
