// The import over the installed package of open fixture definitions: every
// definition is imported or refused with a reason, and chosen definitions
// become the fixture types, offsets, slots and wheels their XML describes.

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "FixtureImportTestSupport.h"
#include "ShowDataObjects/Fixtures/ColorFilterDescC.h"
#include "ShowDataObjects/Fixtures/ImageDescC.h"
#include "ShowDataObjects/Fixtures/SubKind2FixtureDescC.h"
#include "ShowDataObjects/Fixtures/WheelDescC.h"

namespace {

using FixtureImportTest::LoadedLibraryC;

// Counts the .qxf files by walking the folder tree itself, without the import, so the test below
// has an independent number to hold the import's outcomes against. The extension comparison is
// exact, so a name ending in ".QXF" is not counted.
std::size_t CountDefinitionFiles()
{
    std::size_t count = 0;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(FixtureImportTest::PackageFolder()))
        count += entry.is_regular_file() && entry.path().extension() == ".qxf" ? 1 : 0;
    return count;
}

// Runs the whole installed package through one import, then writes the result as library text and
// loads it back. The two halves check different losses: the outcome count shows files the import
// passed over, and the fixture count shows types lost between the import and the loaded library.
TEST(FixtureDefinitionPackage, EveryDefinitionIsImportedOrRefusedWithItsReasonAndTheLibraryReadsEveryType)
{
    if (!FixtureImportTest::PackageInstalled())
        GTEST_SKIP() << "qlcplus-data is not installed";
    ImportedParameterTypesC types;
    FixtureImportRunC run(types);
    ASSERT_TRUE(run.ImportPath(FixtureImportTest::PackageFolder()));

    // Imported and refused files both leave an outcome, so the two numbers agree only if no file
    // is silently dropped or reported twice.
    EXPECT_EQ(run.Outcomes().size(), CountDefinitionFiles());
    std::size_t refused = 0;
    for (const DefinitionOutcomeC& outcome : run.Outcomes()) {
        // An imported definition must have yielded at least one type; an empty result has to be a
        // refusal with a reason instead.
        if (outcome.imported) {
            EXPECT_FALSE(outcome.converted.types.empty()) << outcome.file;
            continue;
        }
        ++refused;
        std::printf("%s\n", FixtureImportRunC::OutcomeLine(outcome).c_str());
        // A reason names where and what: "line 95: <Channel No function>: ...".
        EXPECT_EQ(outcome.reason.rfind("line ", 0), 0u) << outcome.reason;
    }
    std::printf("%s\n", run.Summary().c_str());
    // Up to ten refusals pass, since the exact number depends on the installed package; each
    // refused file was printed above, so a failure here can be traced from the test output.
    EXPECT_LE(refused, 10u) << "few definitions are refused";

    LoadedLibraryC loaded(run);
    EXPECT_EQ(loaded.library.GetLoadProblemCount(), 0);
    // The index nests manufacturer, series and description, so the types are summed over all
    // series. A type overwritten by another of the same name, or dropped by the loader, would make
    // the sum fall short of the run's own count.
    std::size_t fixtures = 0;
    for (const FixtureManufacturerC& manufacturer : loaded.library.GetIndex(FixtureDescListC::FIXTURE_INDEX)) {
        for (const FixtureSeriesC& series : manufacturer.m_series)
            fixtures += series.m_descriptions.size();
    }
    EXPECT_EQ(fixtures, run.TypeCount());
    EXPECT_GE(loaded.library.GetIndex(FixtureDescListC::FIXTURE_INDEX).size(), 120u);
}

struct SlotExpectationC {
    const char* type;
    const char* slots;
};

// One row of the table: a definition file and what the loaded library must hold for it. The models
// are listed in mode order, because each mode becomes a fixture type of its own, named after the
// model with the mode in brackets.
struct ChosenDefinitionC {
    const char* what;
    const char* file;
    const char* manufacturer;
    std::vector<const char*> models; // one per mode
    const char* layout;              // of the first mode
    int colorMixing;
    std::uint32_t footprint;
    // Holds just the parameter types worth checking; a type in the layout that has no entry here
    // goes unchecked for its slots.
    std::vector<SlotExpectationC> slots;
    const char* wheelType; // the wheel, or null
    const char* wheelFrames;
    // An index into models. With 3, the Sunstrip row looks at its fourth type, the one with ten
    // channels, while the names of all four are still checked.
    std::size_t mode = 0; // the mode the layout, slots and wheel are of
};

// Puts a wheel into one comparable text: the two numbers of the fixture's parameter line, then the
// frames in order, such as "1,5: White=#ffffff Red=#ff0000". The first line of the wanted type
// decides. The two failure texts differ, so a missing line can be told from a line whose reference
// leads to no wheel.
std::string WheelFrames(const LoadedLibraryC& loaded, const FixtureDescC& fixture, const std::string& typeName)
{
    for (const ParameterLineC& line : fixture.GetParameterLines()) {
        if (loaded.TypeName(line.m_parameterType) != typeName)
            continue;
        // The line holds just a uuid, and the wheel is a separate object in the library. The type
        // has to be checked before the cast to WheelDescC below, as a uuid can name any kind of
        // description.
        const GenericDescC* found = loaded.library.FindByUuid(&line.m_uuidReference);
        if (found == nullptr || found->getType() != GenericDescC::WHEEL_TYPE)
            return "no wheel";
        std::string text = std::to_string(line.m_firstNumber) + "," + std::to_string(line.m_secondNumber) + ":";
        for (const GenericDescC* member : static_cast<const WheelDescC*>(found)->Members()) {
            text += " ";
            if (member->getType() == GenericDescC::COLOR_FILTER_TYPE) {
                const auto* filter = static_cast<const ColorFilterDescC*>(member);
                // Sixteen bytes hold both possible texts: "undefined" needs ten with its
                // terminator and "#ff007f" needs eight. A filter without a defined colour keeps
                // the word, so it cannot be mistaken for black.
                char colour[16] = "undefined";
                if (filter->IsColorDefined() != 0)
                    std::snprintf(colour, sizeof colour, "#%02x%02x%02x", filter->GetRed(), filter->GetGreen(),
                                  filter->GetBlue());
                text += std::string(filter->GetName()) + "=" + colour;
            } else if (member->getType() == GenericDescC::IMAGE_TYPE) {
                // An image frame has no colour and adds its name alone. A member of another kind
                // would leave just the space added before it, which still makes the comparison
                // fail.
                text += static_cast<const ImageDescC*>(member)->GetName();
            }
        }
        return text;
    }
    return "no wheel line";
}

// Imports all rows in one run and checks each against the one library loaded from it, so the rows
// also have to get along with each other's types and names.
TEST(FixtureDefinitionPackage, ChosenDefinitionsBecomeTheTypesOffsetsSlotsAndWheelsTheyDescribe)
{
    if (!FixtureImportTest::PackageInstalled())
        GTEST_SKIP() << "qlcplus-data is not installed";
    // In a layout, "Pan@0+1" is a parameter with a coarse and a fine offset, hence its slot range
    // of 0-65535, and "@v" marks one without an offset. The footprint counts real channels: the
    // RGB par has offsets 0 to 3 and three "@v" entries, giving 4. Rows with a colour mixing other
    // than 0 also list Hue, Saturation and ColorValue. In the three-head bar Red, Green and Blue
    // appear three times but Hue once, and its Speed slots start at 41, so slots need not cover
    // the whole range from 0.
    const std::vector<ChosenDefinitionC> table = {
        {"plain dimmer, 8 and 16 bit",
         "RVE/RVE-Sereniled-EVO2.qxf",
         "RVE",
         {"Sereniled_EVO2_(8_Bit)", "Sereniled_EVO2_(16_Bit)"},
         "Intensity@0",
         0,
         1,
         {{"Intensity", "0-255 0/100 Percent"}},
         nullptr,
         nullptr},
        {"RGB par",
         "Dune_Lighting/Dune-Lighting-PAR-LED-64.qxf",
         "Dune_Lighting",
         {"PAR_LED_64_(DUN-70655)_(4_Channel)"},
         "Red@0 Green@1 Blue@2 Intensity@3 Hue@v Saturation@v ColorValue@v",
         3,
         4,
         {{"Intensity", "0-189 0/100 Dimmer|190-250 0/100 Stobe|251-255 0/100 No Function"},
          {"Hue", "0-255 0/360 Degrees"}},
         nullptr,
         nullptr},
        {"RGBW par with strobe",
         "American_DJ/American-DJ-Pinspot-LED-Quad-DMX.qxf",
         "American_DJ",
         {"Pinspot_LED_Quad_DMX_(6_Channel)"},
         "Red@0 Green@1 Blue@2 White@3 Intensity@4 Strobe@5 Hue@v Saturation@v ColorValue@v",
         5,
         6,
         {{"Strobe", "0-7 0/100 No strobing|8-247 0/100 Slow to fast|248-255 0/100 Sound active"}},
         nullptr,
         nullptr},
        {"moving head spot",
         "AFX/AFX-Spot-180-LED.qxf",
         "AFX",
         {"Spot_180_LED_(16_channels)"},
         "Pan@0+1 Tilt@2+3 Speed@4 Intensity@5 Strobe@6 ColorWheel@7 Gobo@8 Gobo2@9 GoboRotate@10 Edge@11 Prism@12 "
         "PrismRotate@13 Effect@14 Control@15",
         0,
         16,
         {{"Pan", "0-65535 -270/270 Degrees"},
          {"Tilt", "0-65535 -135/135 Degrees"},
          {"ColorWheel", "0-15 0/15 White|16-31 16/31 Red|32-47 32/47 Green|48-63 48/63 Yellow|64-79 64/79 "
                         "Blue|80-95 80/95 Pink|96-111 96/111 Orange|112-127 112/127 Turquoise|128-191 128/191 CW "
                         "from slow to fast|192-255 192/255 CCW from slow to fast"},
          {"Prism", "0-63 0/100 Open|64-255 0/100 Prism In"}},
         "ColorWheel",
         "1,8: White=#ffffff Red=#ff0000 Green=#00ff00 Yellow=#ffff00 Blue=#0000ff Pink=#ff007f Orange=#ffaa00 "
         "Turquoise=#00aaff"},
        {"wash with CMY and zoom",
         "Pro-Lights/Pro-Lights-XP575-Wash.qxf",
         "Pro-Lights",
         {"XP575_Wash_(XP575_Wash)"},
         "Intensity@0 Strobe@1 ColorWheel@2 Cyan@3 Magenta@4 Yellow@5 Colour_Macro@6 Beam@7 Zoom@8 Pan@9 Tilt@10 "
         "Control@11 LampSwitch@12 Hue@v Saturation@v ColorValue@v",
         2,
         13,
         {{"Zoom", "0-255 0/100 Percent"}, {"Pan", "0-255 -285/285 Degrees"}},
         "ColorWheel",
         "1,5: White=#ffffff Red=#ff0000 Blue=#0000ff Green=#00ff00 Purple=#ff007f"},
        {"scanner",
         "American_DJ/American-DJ-Emerald-Scan.qxf",
         "American_DJ",
         {"Emerald_Scan_(4_Channel)"},
         "Pan@0 Tilt@1 Effect@2 Lazer_Glitter@3",
         0,
         4,
         {{"Pan", "0-255 -75/75 Degrees"}, {"Tilt", "0-255 -45/45 Degrees"}},
         nullptr,
         nullptr},
        {"hazer",
         "Eurolite/Eurolite-NH-30-MK2.qxf",
         "Eurolite",
         {"NH-30_MK2_(1_Channel)"},
         "Intensity@0",
         0,
         1,
         {{"Intensity", "0-5 0/100 No fog output|6-255 0/100 Fog output volume (0 - 100%)"}},
         nullptr,
         nullptr},
        {"strobe",
         "American_DJ/American-DJ-Mega-Flash-DMX.qxf",
         "American_DJ",
         {"Mega_Flash_DMX_(DMX)"},
         "Strobe@0 Intensity@1",
         0,
         2,
         {{"Strobe", "0-255 0/100 Percent"}},
         nullptr,
         nullptr},
        {"pixel bar with three heads",
         "Stairville/Stairville-LED-BAR-RGB-252.qxf",
         "Stairville",
         {"LED_BAR_252_RGB_(no._234564)_(Mode_1)", "LED_BAR_252_RGB_(no._234564)_(Mode_2)"},
         "Effect@0 Speed@1 Red@2 Green@3 Blue@4 Red@5 Green@6 Blue@7 Red@8 Green@9 Blue@10 Hue@v Saturation@v "
         "ColorValue@v Intensity@v",
         3,
         11,
         {{"Speed", "41-160 0/100 Shutter|161-255 0/100 Speed"}},
         nullptr,
         nullptr},
        {"pixel bar of ten one-cell heads, fourth mode",
         "Showtec/Showtec-Sunstrip-Active.qxf",
         "Showtec",
         {"Sunstrip_Active_(1_Channel_Mode)", "Sunstrip_Active_(2_Channels_Mode)", "Sunstrip_Active_(5_Channels_Mode)",
          "Sunstrip_Active_(10_Channels_Mode)"},
         "Intensity@0 Intensity@1 Intensity@2 Intensity@3 Intensity@4 Intensity@5 Intensity@6 Intensity@7 "
         "Intensity@8 Intensity@9",
         0,
         10,
         {{"Intensity", "0-255 0/100 Percent"}},
         nullptr,
         nullptr,
         3},
        {"three modes, UV, third mode",
         "American_DJ/American-DJ-UV-COB-Cannon.qxf",
         "American_DJ",
         {"UV_COB_Cannon_(1_Channel)", "UV_COB_Cannon_(2_Channel)", "UV_COB_Cannon_(3_Channel)"},
         "UV@0 Strobe@1 Effect@2",
         0,
         3,
         {{"Effect", "0-20 0/100 Standard|21-40 0/100 Stage|41-60 0/100 TV|61-80 0/100 Architectural|81-100 0/100 "
                     "Theatre|101-255 0/100 Delay Mode Control"}},
         nullptr,
         nullptr,
         2},
        {"smoke machine",
         "Chauvet/Chauvet-Hurricane-1800-Flex.qxf",
         "Chauvet",
         {"Hurricane_1800_Flex_(DMX_Mode)"},
         "Control@0",
         0,
         1,
         {{"Control", "0-5 0/100 Off|6-255 0/100 Fog Output 0% -> 100%"}},
         nullptr,
         nullptr},
    };
    ImportedParameterTypesC types;
    FixtureImportRunC run(types);
    // The result of each import is judged later through its outcome. The order matters, because
    // the loop below pairs outcomes with rows by position.
    for (const ChosenDefinitionC& row : table)
        run.ImportFile(FixtureImportTest::PackageFile(row.file));
    // Has to follow the last import, since the library text is taken from the run once, at
    // construction.
    LoadedLibraryC loaded(run);
    ASSERT_EQ(loaded.library.GetLoadProblemCount(), 0);
    for (std::size_t i = 0; i < table.size(); ++i) {
        const ChosenDefinitionC& row = table[i];
        SCOPED_TRACE(row.what);
        // Relies on one outcome for each imported file, in the order of the calls; a file that
        // left none would shift all rows after it.
        const DefinitionOutcomeC& outcome = run.Outcomes()[i];
        ASSERT_TRUE(outcome.imported) << outcome.reason;
        // Stops the test before types is indexed with the row's model positions, which would run
        // past the end if modes were missing.
        ASSERT_EQ(outcome.converted.types.size(), row.models.size());
        for (std::size_t m = 0; m < row.models.size(); ++m) {
            EXPECT_EQ(outcome.converted.types[m].model, row.models[m]);
            EXPECT_NE(loaded.Fixture(row.manufacturer, row.models[m]), nullptr) << row.models[m];
        }
        // Layout and Slots read the first mode of a loaded type. Choosing the type by the row's
        // mode is therefore what selects the mode of the definition.
        const FixtureDescC* fixture = loaded.Fixture(row.manufacturer, row.models[row.mode]);
        ASSERT_NE(fixture, nullptr);
        // Must be an ASSERT: the cast to SubKind2FixtureDescC below is valid for sub kind 2 alone.
        ASSERT_EQ(fixture->GetSubKind(), 2);
        EXPECT_EQ(loaded.Layout(*fixture), row.layout);
        EXPECT_EQ(fixture->GetColorMixing(), row.colorMixing);
        EXPECT_EQ(static_cast<const SubKind2FixtureDescC*>(fixture)->GetNumber(), row.footprint);
        for (const SlotExpectationC& slots : row.slots)
            EXPECT_EQ(loaded.Slots(*fixture, slots.type), slots.slots) << slots.type;
        // Also keeps a null name from being turned into a std::string. A row without a wheel makes
        // no statement about wheels.
        if (row.wheelType != nullptr) {
            EXPECT_EQ(WheelFrames(loaded, *fixture, row.wheelType), row.wheelFrames);
        }
    }
}

} // namespace
