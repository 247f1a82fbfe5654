// The default fixture library at work in a show: wheel slots named "open"
// and "blackout" find its built-in descriptions, the gels of its scroller
// are matched to a wanted colour, its gels carry spectra that look like
// their names, and its CMY spot mixes colour through its colour table.

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "ShowDataObjects/Fixtures/ColorConversion.h"
#include "ShowDataObjects/Fixtures/ColorFilterDescC.h"
#include "ShowDataObjects/Fixtures/ColorSpectra.h"
#include "ShowDataObjects/Fixtures/FixtureDescListC.h"
#include "ShowDataObjects/Patch/ColorConverters.h"
#include "ShowDataObjects/Patch/ParameterDataFunctions.h"
#include "tests/ShowDataObjects/Core/ShowObjectTestSupport.h"
#include "tests/ShowDataObjects/Fixtures/FixtureTestSupport.h"
#include "tests/ShowDataObjects/ShowDataTestSupport.h"

namespace {

using namespace ShowDataTest;

// These keys have to match descriptions in the shipped library or its built-in ones. If an entry
// there gets a new key, the lookups below fail.
constexpr const char* SCROLLER = "6D09CD04-E949-47AF-A598-7F86D70C875A";
constexpr const char* SPOT_CMY = "DA53F80D-1D45-4F2F-997A-4802AF26EB75";
constexpr const char* PRIMARY_SCROLL = "D304DA7D-4969-4E74-8E7C-A62BC43DE2DA";
constexpr const char* SPOT_COLOUR_WHEEL = "FFF2E96F-AD85-4929-9232-547D454CAA3B";
constexpr const char* SPOT_GOBO_WHEEL = "0C799CCC-8788-490F-94CB-013BACED7F12";
constexpr const char* SPOT_EFFECT_WHEEL = "25D90D5D-E587-4E21-B8D3-38127E549441";
constexpr const char* OPEN_COLOR = "E1836F03-2B6E-477f-B493-C44C4CF52A29";
constexpr const char* OPEN_GOBO = "AAE18FEE-CC48-4e56-B987-BF266FC49571";
constexpr const char* OPEN_EFFECT = "D4E473A6-80B0-411b-B5E8-2266F98C3F7B";
constexpr const char* BLACKOUT = "53315B2A-154E-4ae5-BB55-2D27D7301E44";

// Each test gets its own show with a freshly loaded library, so a test may reload or change it
// without touching the others.
class ShippedLibraryTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_EQ(FixtureTest::LoadShippedLibrary(*root.GetFixtureLibrary(), *root.GetParameterTypeTable()), 0);
    }
    // The name of the slot whose user range holds the value.
    static std::string SlotNameAt(const FixtureSlotList* slots, double value)
    {
        // Both ends of a range belong to the slot, and the first match wins. A value in a gap
        // between two ranges gives "(none)", which no expected gel is called.
        for (const FixtureSlotC& slot : *slots) {
            if (value >= slot.m_userMinimum && value <= slot.m_userMaximum)
                return slot.GetName();
        }
        return "(none)";
    }

    // Declared before root, so it is set up first and taken down last, and covers the whole life
    // of the show.
    ShowObjectTest::LogRoot logs;
    TestShowData root;
};

// The fixture has three wheels of types 199, 200 and 201 at offsets 0, 1 and 2, hence the patch on
// addresses 1 to 3. The same name "open" must lead to a different built-in description for each
// type of wheel.
TEST_F(ShippedLibraryTest, WheelSlotsNamedOpenOrBlackoutFindTheBuiltInDescriptions)
{
    const char* fixture = "0000000B-0000-0000-0000-0000000000F1";
    AddFixture(root, fixture,
               {Mode({Parameter(Function(199, 0, {Group({Slot("open", 0, 9, 0, 9), Slot("color 2", 10, 19, 10, 19),
                                                         Slot("blackout", 250, 255, 250, 255)})}),
                                0),
                      Parameter(Function(200, 0, {Group({Slot("open", 0, 9, 0, 9)})}), 1),
                      Parameter(Function(201, 0, {Group({Slot("open", 0, 9, 0, 9)})}), 2)})});
    PatchDefC* entry = Patch(root, 1, fixture, 1, 3);
    ASSERT_NE(entry, nullptr);
    // The slots of the fixture carry only names and ranges. The wheel set here supplies the frames
    // that fill the slots not named open or blackout.
    entry->SetParamWheel(199, Key(SPOT_COLOUR_WHEEL));
    entry->SetParamWheel(200, Key(SPOT_GOBO_WHEEL));
    entry->SetParamWheel(201, Key(SPOT_EFFECT_WHEEL));

    const struct {
        int type;
        const char* open;
    } wheels[] = {{199, OPEN_COLOR}, {200, OPEN_GOBO}, {201, OPEN_EFFECT}};
    for (const auto& w : wheels) {
        const FixtureSlotList* slots = GetWheelSlots(&root, nullptr, 1, w.type, entry);
        ASSERT_NE(slots, nullptr) << w.type;
        const CUUID* open = (*slots)[0].GetUuidReference();
        ASSERT_NE(open, nullptr) << w.type;
        EXPECT_EQ(*open, Key(w.open)) << w.type;
        // Having the key is not enough: it must also lead to a description in the library.
        EXPECT_NE(root.GetFixtureLibrary()->FindByUuid(open), nullptr) << w.type;
    }
    const FixtureSlotList* colours = GetWheelSlots(&root, nullptr, 1, 199, entry);
    EXPECT_EQ(std::string((*colours)[1].GetName()), "Primary Red"); // the wheel's second frame
    const CUUID* blackout = (*colours)[2].GetUuidReference();
    ASSERT_NE(blackout, nullptr);
    EXPECT_EQ(*blackout, Key(BLACKOUT));
    EXPECT_NE(root.GetFixtureLibrary()->FindByUuid(blackout), nullptr);
}

TEST_F(ShippedLibraryTest, ScrollerGelsAreMatchedToAWantedColour)
{
    PatchDefC* entry = Patch(root, 1, SCROLLER, 1, 2);
    ASSERT_NE(entry, nullptr);
    entry->SetParamWheel(15, Key(PRIMARY_SCROLL));
    // Asks for the slots once with the entry in hand before the channel lookup below, so a failure
    // tells which of the two ways does not work.
    ASSERT_NE(GetWheelSlots(&root, nullptr, 1, 15, entry), nullptr);
    const FixtureSlotList* slots = ChannelWheelSlots(&root, 1, 15);
    ASSERT_NE(slots, nullptr);
    ASSERT_EQ(slots->size(), 5u);
    // The converters work in opposite directions: 5 takes hue and saturation to a position on the
    // scroll, and 2 takes a position to hue, saturation and value.
    const std::unique_ptr<ColorConverterC> toWheel = MakeColorConverter(5);
    const std::unique_ptr<ColorConverterC> toColour = MakeColorConverter(2);

    // A wanted hue and saturation goes to the gel that looks most like it.
    const struct {
        double hue, saturation;
        const char* gel;
    } wanted[] = {{0, 0, "Open White"},      {0, 100, "Primary Red"},   {30, 100, "Deep Amber"},
                  {120, 90, "Primary Green"}, {230, 100, "Primary Blue"}, {10, 80, "Primary Red"},
                  {355, 100, "Primary Red"}, {345, 90, "Primary Red"}};
    for (const auto& w : wanted) {
        double in[2] = {w.hue, w.saturation};
        double out[1] = {-1.0};
        ASSERT_TRUE(toWheel->Convert(1, 15, 2, in, 1, out, &root)) << w.gel;
        EXPECT_EQ(SlotNameAt(slots, out[0]), w.gel) << w.hue << "/" << w.saturation;
    }
    // Every gel's own colour, as the colour model reads it off the scroll,
    // comes back to that gel.
    for (const FixtureSlotC& slot : *slots) {
        // The middle of the range is used so that a small rounding error cannot land in a
        // neighbouring slot.
        double position[1] = {(slot.m_userMinimum + slot.m_userMaximum) / 2.0};
        double hsv[3] = {-1.0, -1.0, -1.0};
        ASSERT_TRUE(toColour->Convert(1, 15, 1, position, 3, hsv, &root)) << slot.GetName();
        double back[1] = {-1.0};
        // Only hue and saturation are passed back, as the count of 2 says; the value in hsv[2] is
        // left out.
        ASSERT_TRUE(toWheel->Convert(1, 15, 2, hsv, 1, back, &root)) << slot.GetName();
        EXPECT_EQ(SlotNameAt(slots, back[0]), slot.GetName());
    }
}

// The gels' spectra, lit by the gel picker's 3200 K lamp, land in the hue
// family their names say, the pale tints with little saturation.
TEST_F(ShippedLibraryTest, GelSpectraLookLikeTheirNames)
{
    const struct {
        const char* gel;
        double hueLow, hueHigh, saturationLow, saturationHigh;
    } gels[] = {{"Primary Red", 0, 30, 0.8, 1.0},     {"Deep Amber", 25, 50, 0.8, 1.0},
                {"Straw", 45, 75, 0.2, 0.5},          {"Primary Green", 90, 130, 0.5, 1.0},
                {"Steel Blue", 140, 230, 0.05, 0.3},  {"Primary Blue", 195, 240, 0.6, 1.0},
                {"Lavender", 280, 350, 0.2, 0.5}};
    // The lamp is part of what is measured: the hue and saturation ranges above hold for this
    // light, and another colour temperature would shift them.
    const ColorSpectrum tungsten = BlackbodySpectrum(3200.0);
    std::size_t withSpectrum = 0;
    const FixtureDescListC& library = *root.GetFixtureLibrary();
    for (const FixtureManufacturerC& maker : library.GetIndex(FixtureDescListC::SPECTRUM_FILTER_INDEX)) {
        for (const FixtureSeriesC& series : maker.m_series)
            withSpectrum += series.m_descriptions.size();
    }
    // Ties the table to the library: a gel with a spectrum that is added there without a row here
    // fails the test.
    EXPECT_EQ(withSpectrum, std::size(gels));
    for (const auto& g : gels) {
        const ColorFilterDescC* found = nullptr;
        for (const auto& [key, description] : library.LibraryDescs()) {
            // The type is checked before the cast, since the library holds descriptions of several
            // kinds and the static_cast does no checking of its own.
            if (description->getType() == GenericDescC::COLOR_FILTER_TYPE
                && static_cast<const ColorFilterDescC*>(description.get())->GetName() == std::string(g.gel))
                found = static_cast<const ColorFilterDescC*>(description.get());
        }
        ASSERT_NE(found, nullptr) << g.gel;
        ASSERT_NE(found->GetSpectrum(), nullptr) << g.gel;
        const ColorHsv seen = FilterToHueSat(*found->GetSpectrum(), tungsten);
        EXPECT_GE(seen.hue, g.hueLow) << g.gel;
        EXPECT_LE(seen.hue, g.hueHigh) << g.gel;
        EXPECT_GE(seen.saturation, g.saturationLow) << g.gel;
        EXPECT_LE(seen.saturation, g.saturationHigh) << g.gel;
    }
}

// Eight hues, 0 to 315 in steps of 45, go to CMY and back through the channel's table. The
// tolerance of 3 leaves room for the loss in both directions.
TEST_F(ShippedLibraryTest, TheCmySpotMixesThroughItsColourTable)
{
    ASSERT_NE(Patch(root, 2, SPOT_CMY, 1, 16), nullptr);
    const ColorTableMatchDataC* table = ChannelColorTable(&root, 2);
    ASSERT_NE(table, nullptr);
    ASSERT_TRUE(table->HasTables());
    const std::unique_ptr<ColorConverterC> toCmy = MakeColorConverter(3);
    const std::unique_ptr<ColorConverterC> toHsv = MakeColorConverter(0);
    for (double hue = 0.0; hue < 360.0; hue += 45.0) {
        double hsv[3] = {hue, 30.0, 100.0};
        double cmy[3] = {-1.0, -1.0, -1.0};
        ASSERT_TRUE(toCmy->Convert(2, 9, 3, hsv, 3, cmy, &root)) << hue;
        double back[3] = {-1.0, -1.0, -1.0};
        ASSERT_TRUE(toHsv->Convert(2, 9, 3, cmy, 3, back, &root)) << hue;
        // The remainder takes the shorter way round the circle: 359 read back for a wanted 0 is an
        // error of 1, not 359.
        const double hueError = std::fabs(std::remainder(back[0] - hue, 360.0));
        EXPECT_LT(hueError, 3.0) << hue;
        EXPECT_NEAR(back[1], 30.0, 3.0) << hue;

        // The table's mixture, not the plain sextant formula.
        ColorHsv plain;
        plain.hue = hue;
        // The colour functions take saturation and value from 0 to 1, while the converters above
        // use 0 to 100, so 0.3 here is the same colour as 30.0 there.
        plain.saturation = 0.3;
        plain.value = 1.0;
        const ColorTriple formula = HsvToCmy(plain);
        const ColorTriple tabled = HueSatToDevice(plain, WhiteSpectrum(), table);
        // One differing component is enough. If all three were equal, the table would have had no
        // effect and the round trip above would prove nothing about it.
        EXPECT_FALSE(formula.v[0] == tabled.v[0] && formula.v[1] == tabled.v[1] && formula.v[2] == tabled.v[2])
            << hue;
    }
}

// The patch follows every load of the library: after it, each entry holds
// the mode of the description it now names, or none when its description
// went away with the load.
TEST_F(ShippedLibraryTest, ALibraryLoadLeavesEveryEntryOnTheDescriptionsItLoaded)
{
    FixtureTest::RecordingNotifier notifier;
    // The notifier needs the patch before it is attached to the library, because the loads below
    // are what make the entries follow.
    notifier.patch = root.GetPatch();
    FixtureDescListC& library = *root.GetFixtureLibrary();
    library.SetNotifier(&notifier);
    PatchDefC* spot = Patch(root, 1, SPOT_CMY, 1, 16);
    PatchDefC* missing = Patch(root, 2, "0000000B-0000-0000-0000-0000000000F2", 17, 17);
    ASSERT_NE(spot, nullptr);
    ASSERT_NE(missing, nullptr);
    // Looks the description up anew on each call. A pointer kept from before a load could refer to
    // a description that the load has deleted.
    auto firstMode = [&](const char* key) {
        const CUUID k = Key(key);
        const auto* fixture = static_cast<const FixtureDescC*>(library.FindByUuid(&k));
        return fixture != nullptr ? &fixture->GetModes().at(0) : nullptr;
    };

    ASSERT_EQ(FixtureTest::LoadShippedLibrary(library, *root.GetParameterTypeTable()), 0);
    ASSERT_NE(firstMode(SPOT_CMY), nullptr);
    EXPECT_EQ(spot->GetFixtureMode(), firstMode(SPOT_CMY));
    EXPECT_EQ(missing->GetFixtureMode(), nullptr);

    // A library of just its version line loads without error but holds no fixtures, so the spot's
    // description goes away.
    const std::string empty = "V 2\n";
    EXPECT_EQ(library.LoadLibraryData(root.GetParameterTypeTable(),
                                      reinterpret_cast<const unsigned char*>(empty.data()), empty.size(), false),
              0);
    EXPECT_EQ(spot->GetFixtureMode(), nullptr); // not left pointing into a deleted description

    ASSERT_EQ(FixtureTest::LoadShippedLibrary(library, *root.GetParameterTypeTable()), 0);
    // The entry kept its fixture key while it had no mode, so loading the description again is
    // enough to give it one.
    EXPECT_EQ(spot->GetFixtureMode(), firstMode(SPOT_CMY));
    // The notifier is a local of this test, while the library belongs to the show in the test
    // class and outlives it. Left attached, it would be a dangling pointer during the teardown.
    library.SetNotifier(nullptr);
}

} // namespace
