// The fixture library file: the record format, packed and plain, the edge
// cases of its record letters, bad records and colour tables, and the
// default library that ships with the console.

#include <gtest/gtest.h>

#include <cerrno>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>

#include "Archive/LzwDecoderC.h"
#include "Archive/LzwEncoderC.h"
#include "FixtureTestSupport.h"
#include "ShowDataObjects/Core/ParameterTypeTableC.h"
#include "ShowDataObjects/Fixtures/ColorFilterDescC.h"
#include "ShowDataObjects/Fixtures/FixtureDescListC.h"
#include "ShowDataObjects/Fixtures/FixtureLibraryReaderC.h"
#include "ShowDataObjects/Fixtures/ImageDescC.h"
#include "ShowDataObjects/Fixtures/SubKind1FixtureDescC.h"
#include "ShowDataObjects/Fixtures/SubKind2FixtureDescC.h"
#include "ShowDataObjects/Fixtures/WheelDescC.h"
#include "tests/ShowDataObjects/Core/ShowObjectTestSupport.h"

using FixtureTest::Key;

namespace {

// These keys tie the test together. The library text gives each one to a record, wheels and
// parameter lines use some of them as references, and the checks find the loaded descriptions by
// them.
const char* const GEL = "A1000000-0000-4000-8000-000000000001";
const char* const DGEL = "A1000000-0000-4000-8000-000000000002";
const char* const GOBO = "A1000000-0000-4000-8000-000000000003";
const char* const PRISM = "A1000000-0000-4000-8000-000000000004";
const char* const SCROLL = "A1000000-0000-4000-8000-000000000005";
const char* const GOBOWHEEL = "A1000000-0000-4000-8000-000000000006";
const char* const COLORWHEEL = "A1000000-0000-4000-8000-000000000007";
const char* const EFFECTWHEEL = "A1000000-0000-4000-8000-000000000008";
const char* const ROWS = "A1000000-0000-4000-8000-000000000009";
const char* const MIXER = "A1000000-0000-4000-8000-00000000000A";

// 101 samples from 0.0 to 1.0 in steps of 0.01. As doubles of 8 bytes they make up the 808 bytes
// of a spectrum block, and sample 57 is 0.57, which makes a shifted block easy to notice.
std::vector<double> SpectrumSamples()
{
    std::vector<double> samples;
    for (int i = 0; i < 101; ++i)
        samples.push_back(i / 100.0);
    return samples;
}

// The count line gives bytes, not characters: 808 bytes take 1616 hex digits, split over several
// lines.
std::string Spectrum808()
{
    return "808\n" + FixtureTest::HexLines(FixtureTest::SpectrumBytes(SpectrumSamples()), 404);
}

// The same form as a spectrum block, with the length of a complete match table stream as its
// count. Callers also pass damaged streams, which keep this length so that the count line stays
// true.
std::string Table7512(const std::vector<std::uint8_t>& stream)
{
    return "7512\n" + FixtureTest::HexLines(stream, 1000);
}

// The test library: every kind of record, and the Part's line examples.
std::string TestLibraryText()
{
    std::string t;
    t += "V 1.2.3\n";
    // The fields are number, category word, name, short name and value, then an optional Unary or
    // Binary. The category words map to fixed numbers: Intensity 1, Focus 2, Color 3, Image 4,
    // Form 5, Shutter 6 and Control 7. The wide gap in the line for 202 checks that repeated
    // blanks count as one.
    t += "P 1 Intensity Intensity Int 0\n"
         "P 2 Focus Pan Pan 0\n"
         "P 5 Control Mode Mode 3\n"
         "P 7 Color Hue Hue 0\n"
         "P 8 Color Saturation Sat 0\n"
         "P 9 Color Cyan Cyan 0\n"
         "P 12 Color Red Red 0\n"
         "P 200 Image Gobo Gobo 0\n"
         "P 201 Form Zoom Zoom 0\n"
         "P 202   Shutter Strobe Strb 0 Unary\n";
    // A filter gives its key, then maker, number and series, then name and sort text, the colour
    // and a counted block. Blanks after the commas are dropped, but the sort text stays text, so
    // 012 keeps its leading zero.
    t += std::string("GEL\n") + GEL + "\nMaker, 12, Series A\nRed Gel,  012\n255, 0,  0\n" + Spectrum808();
    // The word undefined stands in place of a colour, and the count 0 means that no spectrum
    // follows.
    t += std::string("D\n") + DGEL + "\nMaker, 13, Series B\nBlue Gel, 013\nundefined\n0\n";
    // An image has a free text line before its key, and its last line ends with a flag after the
    // sort text.
    t += std::string("GOBO\nDots image\n") + GOBO + "\nMaker, 101, Gobos\nDots, 101, 1\n";
    t += std::string("EFFECT\nPrism image\n") + PRISM + "\nMaker,201,Effects\nPrism,201,0\n";
    // A wheel lists the keys of its members up to DONE. The third key here belongs to no record:
    // it is passed over, so the wheel ends up with two members and no problem is counted.
    t += std::string("SCROLL\nTest Wheel\nscroll text\n") + SCROLL + "\n" + GEL + "\n" + DGEL +
         "\nFFFFFFFF-0000-0000-0000-000000000000\nDONE\n";
    // The same name as the scroll above, to see which wheel a search by name returns. The end word
    // is in small letters, so its case must not matter.
    t += std::string("GOBOWHEEL\nTest Wheel\ngobo wheel\n") + GOBOWHEEL + "\n" + GOBO + "\ndone\n";
    t += std::string("COLORWHEEL\nColour Wheel\ncolours\n") + COLORWHEEL + "\n" + GEL + "\nDONE\n";
    t += std::string("EFFECTWHEEL\nEffect Wheel\neffects\n") + EFFECTWHEEL + "\n" + PRISM + "\nDONE\n";
    // A sub-kind 1 fixture with range rows and two modes.
    t += std::string("FIXTURE\nN\nMaker\nRows Fixture\nthird\n") + ROWS + "\nDONE\n"
         "MODE one\n1 0 0\nSLOT 0,255 0,100 Percent\nDONE\n0\nDONE\nDONE\n"
         "MODE two\n1 0 0\nDONE\n0\nDONE\nDONE\n"
         "DONE\n"
         "5 10\n3 20 1 2\n7 15\n0\n"
         "0\n";
    // A sub-kind 2 fixture with header lines, conditions, a mixer, a command
    // and a colour table.
    t += std::string("FIXTURE\nP\nMaker\nMixer Fixture\nthird text\n") + MIXER + "\n"
         "5 12\n6 12,13 " + GOBOWHEEL + "\nRemoteDimmer\nnolineblank\nDONE\n"
         "MODE Standard\n"
         "1 0 0\nSLOT 0,255 0,100 Percent\nDONE\n0\nDONE\n"
         "9 0 0\nSLOT 0,255 0,100 Percent\nDONE\n1\nDONE\n"
         "12 0 5\n"
         "SLOT 0,255 0,100 Red_Green_Blue_RGB\n"
         "COND 5:0,10 20,30 x9:100,200\n"
         "SLOT 0,127 0,50 Low\n"
         "SLOT 128,255 51,100 High\n"
         "SLOT bad line\n"
         "MIX\n10,20 30,40 SLOT 1,2\nSLOT 3,4\nDONE\n"
         "16 0 0\n"
         "SLOT 0,255 0,100 Percent\n"
         "DONE\n2\nDONE\n"
         "7 0 0\nSLOT 0,255 0,360 Degrees_CMY\nDONE\nDONE\n"
         "8 0 0\nSLOT 0,255 0,100 Percent\nDONE\nDONE\n"
         "200 0 0\nDONE\n3\nDONE\n"
         "CMD Lamp_On 1 3 255 ALL 0\n"
         "DONE\n"
         "DONE\n"
         "42\n" +
         Table7512(FixtureTest::SyntheticTableStream());
    // Declared "Binary" after the fixture that mixes with it.
    t += "P 16 Color ColorValue CVal 0 Binary\n";
    return t;
}

// The buffer starts at the largest size the encoder may need and is then cut to the size Compress
// returns. Without the cut, unused bytes would follow the packed data.
std::vector<std::uint8_t> Pack(const std::string& text)
{
    std::vector<std::uint8_t> packed(LzwEncoderC::MaxCompressedSize(text.size()));
    auto encoder = std::make_unique<LzwEncoderC>();
    packed.resize(encoder->Compress(packed.data(), reinterpret_cast<const std::uint8_t*>(text.data()), text.size()));
    return packed;
}

// A library and its parameter type table, loaded from plain text.
struct Loaded {
    explicit Loaded(const std::string& text, bool packed = false)
    {
        // The packed bytes live only to the end of this block, so the load has to be finished with
        // them when it returns.
        if (packed) {
            const std::vector<std::uint8_t> bytes = Pack(text);
            result = library.LoadLibraryData(&types, bytes.data(), bytes.size(), true);
        } else {
            result = library.LoadLibraryData(&types, reinterpret_cast<const unsigned char*>(text.data()),
                                             text.size(), false);
        }
    }
    template <typename T>
    const T* Find(const char* key) const
    {
        // The cast gives null both for a key that is not in the library and for a description of
        // another class, so one null check in a test covers both.
        const CUUID k = Key(key);
        return dynamic_cast<const T*>(library.FindByUuid(&k));
    }
    // Declared before the library so that it is built first and destroyed last, since the library
    // is given its address while loading.
    ParameterTypeTableC types;
    FixtureDescListC library;
    // Differs from the 0 of a successful load, so a result that was not assigned cannot pass for
    // one.
    int result = -99;
};

// Shared by the plain and the packed load, which must give the same library. The ASSERT checks
// guard the pointers used after them; one that fails ends this function.
void CheckTestLibrary(const Loaded& loaded)
{
    const FixtureDescListC& library = loaded.library;
    EXPECT_EQ(loaded.result, 0);
    // The text holds an unknown wheel member, a bad slot line and a header line without a blank.
    // These are passed over quietly and do not count as problems.
    EXPECT_EQ(library.GetLoadProblemCount(), 0);
    ASSERT_NE(library.GetVersion(), nullptr);
    EXPECT_STREQ(library.GetVersion(), "1.2.3");

    // Parameter types with their categories.
    const struct {
        int id, category;
        const char* name;
    } types[] = {{1, 1, "Intensity"}, {2, 2, "Pan"},  {5, 7, "Mode"},   {7, 3, "Hue"},   {12, 3, "Red"},
                 {200, 4, "Gobo"},    {201, 5, "Zoom"}, {202, 6, "Strobe"}, {16, 3, "ColorValue"}};
    for (const auto& t : types) {
        const ParameterTypeC* record = loaded.types.Find(t.id);
        ASSERT_NE(record, nullptr) << t.id;
        EXPECT_EQ(record->GetCategory(), t.category) << t.id;
        EXPECT_STREQ(record->GetName(), t.name) << t.id;
    }
    EXPECT_EQ(loaded.types.Find(5)->GetValue(), 3);
    // Both Unary and Binary set this flag to 1.
    EXPECT_EQ(loaded.types.Find(202)->GetModeFlag(), 1);
    EXPECT_EQ(loaded.types.Find(16)->GetModeFlag(), 1);

    // Colour filters: the sub-kind 1 one with its 808-byte spectrum.
    const auto* gel = loaded.Find<ColorFilterDescC>(GEL);
    ASSERT_NE(gel, nullptr);
    EXPECT_TRUE(gel->IsLibrary());
    EXPECT_EQ(gel->GetSubKind(), 1);
    EXPECT_STREQ(gel->getManufacturer(), "Maker");
    EXPECT_EQ(gel->GetNumber(), 12);
    EXPECT_STREQ(gel->GetSeries(), "Series A");
    EXPECT_STREQ(gel->GetName(), "Red Gel");
    EXPECT_STREQ(gel->GetSortText(), "012");
    EXPECT_EQ(gel->IsColorDefined(), 1);
    EXPECT_EQ(gel->GetRed(), 255);
    ASSERT_NE(gel->GetSpectrum(), nullptr);
    // Exact comparison is right here: the samples travel as raw bytes of doubles, with no decimal
    // text in between that could round them.
    EXPECT_EQ((*gel->GetSpectrum())[0], 0.0);
    EXPECT_EQ((*gel->GetSpectrum())[100], 1.0);
    EXPECT_EQ((*gel->GetSpectrum())[57], 0.57);
    const auto* dgel = loaded.Find<ColorFilterDescC>(DGEL);
    ASSERT_NE(dgel, nullptr);
    EXPECT_EQ(dgel->GetSubKind(), 2);
    EXPECT_EQ(dgel->IsColorDefined(), 0);
    EXPECT_EQ(dgel->GetSpectrum(), nullptr);
    // Two filters were loaded, yet each index holds one: the two sub-kinds are listed apart, and
    // the one with a spectrum is listed again in an index of its own.
    EXPECT_EQ(library.GetIndex(FixtureDescListC::FILTER_INDEX).size(), 1u);
    EXPECT_EQ(library.GetIndex(FixtureDescListC::SPECTRUM_FILTER_INDEX).size(), 1u);
    EXPECT_EQ(library.GetIndex(FixtureDescListC::FILTER_INDEX_2).size(), 1u);

    // Images.
    const auto* gobo = loaded.Find<ImageDescC>(GOBO);
    ASSERT_NE(gobo, nullptr);
    EXPECT_EQ(gobo->GetSubKind(), 1);
    EXPECT_STREQ(gobo->GetText60(), "Dots image");
    EXPECT_EQ(gobo->GetFlag(), 1);
    EXPECT_STREQ(gobo->GetSortText(), "101");
    const auto* prism = loaded.Find<ImageDescC>(PRISM);
    ASSERT_NE(prism, nullptr);
    EXPECT_EQ(prism->GetSubKind(), 2);
    EXPECT_STREQ(prism->GetSeries(), "Effects");

    // Wheels of the four kinds with their members (unknown keys passed over).
    const struct {
        const char* key;
        int kind;
        std::size_t members;
    } wheels[] = {{SCROLL, 1, 2}, {COLORWHEEL, 2, 1}, {EFFECTWHEEL, 3, 1}, {GOBOWHEEL, 4, 1}};
    for (const auto& w : wheels) {
        const auto* wheel = loaded.Find<WheelDescC>(w.key);
        ASSERT_NE(wheel, nullptr) << w.key;
        EXPECT_EQ(wheel->GetKind(), w.kind);
        EXPECT_EQ(wheel->Members().size(), w.members);
    }
    // A wheel member is the library's own description, not a copy, so comparing the pointers is
    // enough.
    EXPECT_EQ(loaded.Find<WheelDescC>(SCROLL)->Members()[0], library.FindByUuid(&gel->GetKey()));
    // The search ignores case and expects the stored form of the name, with an underscore for the
    // blank. Of the two wheels called Test Wheel it finds the scroll, kind 1.
    EXPECT_EQ(library.FindWheelMember("TEST_WHEEL")->GetKind(), 1);

    // The sub-kind 1 fixture and its rows.
    const auto* rows = loaded.Find<SubKind1FixtureDescC>(ROWS);
    ASSERT_NE(rows, nullptr);
    // The rows are 5 10, 3 20 1 2 and 7 15, so the limits are 3 and 20. A row may have two or four
    // numbers, and a line with 0 ends the list.
    EXPECT_EQ(rows->GetSmallest(), 3u);
    EXPECT_EQ(rows->GetLargest(), 20u);
    ASSERT_EQ(rows->GetRows().size(), 3u);
    EXPECT_EQ(rows->GetRows()[1].m_values[3], 2u);
    EXPECT_EQ(rows->GetModes().size(), 2u);
    EXPECT_EQ(rows->GetColorTable(), nullptr);

    // The sub-kind 2 fixture.
    const auto* mixer = loaded.Find<SubKind2FixtureDescC>(MIXER);
    ASSERT_NE(mixer, nullptr);
    // The number stands on a line of its own after the modes, before the colour table block.
    EXPECT_EQ(mixer->GetNumber(), 42u);
    EXPECT_TRUE(mixer->IsRemoteDimmer());
    EXPECT_STREQ(mixer->GetThirdText(), "third text");
    EXPECT_EQ(mixer->GetColorMixing(), 2); // from "Degrees_CMY"; the type-12 slot's word counts for nothing
    std::uint32_t first = 0, second = 0;
    const CUUID* reference = mixer->FindParameterLine(5, &first, &second);
    ASSERT_NE(reference, nullptr);
    EXPECT_EQ(first, 12u);
    EXPECT_EQ(second, 12u);
    EXPECT_TRUE(reference->IsNull());
    reference = mixer->FindParameterLine(6, &first, &second);
    ASSERT_NE(reference, nullptr);
    EXPECT_EQ(first, 12u);
    EXPECT_EQ(second, 13u);
    EXPECT_EQ(*reference, Key(GOBOWHEEL));
    // RemoteDimmer and nolineblank stand among the header lines but are not parameter lines, so
    // two remain.
    EXPECT_EQ(mixer->GetParameterLines().size(), 2u);
    // A model written with a blank is stored as one word.
    EXPECT_STREQ(mixer->getModel(), "Mixer_Fixture");
    EXPECT_EQ(library.FindByManufacturerModel("maker", "MIXER_FIXTURE"), mixer);

    ASSERT_EQ(mixer->GetModes().size(), 1u);
    const FixtureModeC& mode = mixer->GetModes()[0];
    // The parameters start with types 1, 9, 12, 7, 8 and 200. Type 16 is not a seventh: its line
    // comes before the DONE that closes the functions of 12, so it becomes the second function of
    // that parameter.
    ASSERT_EQ(mode.m_parameters.size(), 6u);
    // Colour flags: the type-1 function on one offset, and every colour type.
    EXPECT_TRUE(mode.m_parameters[0].m_functions.Functions()[0].m_colorFlag);
    EXPECT_TRUE(mode.m_parameters[1].m_functions.Functions()[0].m_colorFlag); // cyan
    EXPECT_FALSE(mode.m_parameters[5].m_functions.Functions()[0].m_colorFlag); // gobo

    const FixtureParameterC& red = mode.m_parameters[2];
    EXPECT_EQ(red.m_masterType, 0u); // the second function line's 0 cleared it
    ASSERT_EQ(red.m_functions.Count(), 2u);
    const FixtureFunctionC& redFunction = red.m_functions.Functions()[0];
    EXPECT_EQ(redFunction.m_parameterType, 12u);
    // Slots before the first COND line form a group without conditions. COND opens a new group,
    // which takes the slots that follow it.
    ASSERT_EQ(redFunction.m_slotGroups.size(), 2u);
    EXPECT_STREQ(redFunction.m_slotGroups[0].m_slots[0].GetName(), "Red Green Blue RGB");
    const SlotGroupC& conditional = redFunction.m_slotGroups[1];
    // The text is 5:0,10 20,30 x9:100,200. A part with a colon starts a new condition and the
    // ranges after it belong to that condition; the x before the 9 does not stop the type from
    // being read as 9.
    ASSERT_EQ(conditional.m_conditions.size(), 2u);
    EXPECT_EQ(conditional.m_conditions[0].m_parameterType, 5u);
    EXPECT_EQ(conditional.m_conditions[0].m_ranges, (std::vector<SlotConditionC::Range>{{0, 10}, {20, 30}}));
    EXPECT_EQ(conditional.m_conditions[1].m_parameterType, 9u);
    EXPECT_EQ(conditional.m_conditions[1].m_ranges, (std::vector<SlotConditionC::Range>{{100, 200}}));
    ASSERT_EQ(conditional.m_slots.size(), 2u); // the bad slot line was passed over
    EXPECT_STREQ(conditional.m_slots[1].GetName(), "High");
    // A slot line gives the output range first and the user range second: 128,255 51,100 means
    // that outputs 128 to 255 show as 51 to 100.
    EXPECT_EQ(conditional.m_slots[1].m_userMinimum, 51);
    EXPECT_EQ(conditional.m_slots[1].m_offsetCount, 1u);
    // Type 5 is named twice, as the third number of the function line and in the condition, but is
    // listed once. Type 9 comes from the condition alone.
    EXPECT_EQ(redFunction.m_dependsOn, (std::vector<std::int32_t>{5, 9}));
    const FixtureFunctionC& value = red.m_functions.Functions()[1];
    EXPECT_EQ(value.m_parameterType, 16u);
    EXPECT_FALSE(value.m_colorFlag);
    // Cyan lists the red function as depending on it (its condition tests 9).
    EXPECT_EQ(mode.m_parameters[1].m_functions.Functions()[0].m_dependents, (std::vector<std::int32_t>{12}));

    ASSERT_NE(red.m_functions.FindMixer(), nullptr);
    const std::vector<MixerRowC>& rowsOfMixer = *red.m_functions.FindMixer();
    // A mixer line holds pairs followed by SLOT and two numbers. The first line gives the entries
    // 10,20 and 30,40 with the slot numbers 1 and 2; the second has a slot part but no pairs,
    // which is allowed.
    ASSERT_EQ(rowsOfMixer.size(), 2u);
    ASSERT_EQ(rowsOfMixer[0].m_entries.size(), 2u);
    EXPECT_EQ(rowsOfMixer[0].m_entries[1].m_a, 30u);
    EXPECT_EQ(rowsOfMixer[0].m_entries[1].m_b, 40u);
    // Entries match the parameter's functions by position: entry 0 goes with type 12 and entry 1
    // with type 16. The flag follows the type's own flag, and type 16 is declared at the very end
    // of the text, so it can be settled only once that line has been read.
    EXPECT_FALSE(rowsOfMixer[0].m_entries[0].m_flag);
    EXPECT_TRUE(rowsOfMixer[0].m_entries[1].m_flag); // beside the type-16 function, declared Binary later
    EXPECT_EQ(rowsOfMixer[0].m_x, 1u);
    EXPECT_EQ(rowsOfMixer[0].m_y, 2u);
    EXPECT_TRUE(rowsOfMixer[1].m_entries.empty());
    EXPECT_EQ(rowsOfMixer[1].m_x, 3u);
    EXPECT_EQ(rowsOfMixer[1].m_y, 4u);

    const FixtureFunctionC& hue = mode.m_parameters[3].m_functions.Functions()[0];
    // The last word of a hue slot name tells the colour mixing kind and is then cut off, so
    // Degrees_CMY is kept as Degrees.
    EXPECT_STREQ(hue.m_slotGroups[0].m_slots[0].GetName(), "Degrees");
    EXPECT_TRUE(hue.m_colorFlag);
    // No offset line stands between the two DONE lines of this parameter, which makes it a virtual
    // one.
    EXPECT_TRUE(mode.m_parameters[3].Offsets().empty());

    ASSERT_EQ(mode.m_commands.size(), 1u);
    EXPECT_STREQ(mode.m_commands[0].GetName(), "Lamp_On");
    ASSERT_EQ(mode.m_commands[0].m_steps.size(), 1u);
    // The command line is Lamp_On 1 3 255 ALL 0: step number 1, then pairs of parameter type and
    // value. The word ALL takes the place of a type.
    EXPECT_EQ(mode.m_commands[0].m_steps[0].m_number, 1u);
    EXPECT_EQ(mode.m_commands[0].m_steps[0].m_pairs,
              (std::vector<CommandStepC::Pair>{{3, 255}, {CommandStepC::ALL_PARAMETERS, 0}}));

    // The colour table of 7512 bytes.
    ASSERT_NE(mixer->GetColorTable(), nullptr);
    EXPECT_TRUE(mixer->GetColorTable()->HasTables());
    // Writing the table out again compares its whole content, gamut, codes and grid, in one step.
    EXPECT_EQ(mixer->GetColorTable()->WriteToBuffer(), FixtureTest::SyntheticTableStream());
}

} // namespace

TEST(FixtureLibraryFile, TheTestLibraryLoadsPlainAndPacked)
{
    ShowObjectTest::LogRoot root;
    const std::string text = TestLibraryText();
    {
        const Loaded plain(text);
        CheckTestLibrary(plain);
    }
    {
        const Loaded packed(text, true);
        CheckTestLibrary(packed);
    }
}

TEST(FixtureLibraryFile, LoadsFromTheProgramFolderByName)
{
    ShowObjectTest::LogRoot root;
    const std::vector<std::uint8_t> packed = Pack(TestLibraryText());
    // The library is looked up under a Windows path; Mapped gives the place below the test root
    // where that path really lies. The folder must exist before the file can be written.
    const std::string mapped = root.Root().Mapped("C:\\Program Files\\QEL\\VEK\\fixture.lib");
    std::filesystem::create_directories(std::filesystem::path(mapped).parent_path());
    TempVekRoot::WriteFile(mapped, std::string(packed.begin(), packed.end()));

    ParameterTypeTableC types;
    // Giving the bare file name to the constructor loads the library from the program folder at
    // once.
    FixtureDescListC library(&types, FixtureDescListC::LIBRARY_FILE_NAME);
    EXPECT_STREQ(library.GetVersion(), "1.2.3");
    // Two filters, two images, four wheels and two fixtures make ten.
    EXPECT_EQ(library.LibraryDescs().size(), 10u);

    // A plain text file, by its Windows path.
    const std::string plain = root.Root().Mapped("D:\\lib\\fixture.txt");
    std::filesystem::create_directories(std::filesystem::path(plain).parent_path());
    TempVekRoot::WriteFile(plain, TestLibraryText());
    // A load replaces what was there: the count stays ten instead of growing to twenty. No
    // argument says whether a file is packed, so the loader has to tell the two forms apart
    // itself.
    EXPECT_EQ(library.LoadLibraryFile(&types, "D:\\lib\\fixture.txt"), 0);
    EXPECT_EQ(library.LibraryDescs().size(), 10u);

    // Failures: missing arguments, a missing file, a damaged packed file.
    EXPECT_EQ(library.LoadLibraryFile(nullptr, "fixture.lib"), 1);
    EXPECT_EQ(library.LoadLibraryFile(&types, nullptr), 1);
    // A file that cannot be opened returns the system's error number, which can also be asked for
    // later. The earlier contents are gone by then, so a failed load leaves an empty library and
    // not the old one.
    EXPECT_EQ(library.LoadLibraryFile(&types, "D:\\none.lib"), ENOENT);
    EXPECT_EQ(library.GetLastOpenError(), ENOENT);
    EXPECT_TRUE(library.LibraryDescs().empty());
    EXPECT_EQ(library.GetVersion(), nullptr);
    const std::string damaged = root.Root().Mapped("D:\\damaged.lib");
    // Keeps just the first 100 packed bytes. Damaged data gives a negative result, which sets it
    // apart from the positive results for bad arguments and missing files.
    TempVekRoot::WriteFile(damaged, std::string(packed.begin(), packed.begin() + 100));
    EXPECT_LT(library.LoadLibraryFile(&types, "D:\\damaged.lib"), 0);
    EXPECT_TRUE(library.LibraryDescs().empty());
    EXPECT_NE(root.AssertLog().find("packed data cannot be unpacked"), std::string::npos);
}

TEST(FixtureLibraryFile, RecordLetters)
{
    ShowObjectTest::LogRoot root;
    const std::string key = "B1000000-0000-4000-8000-000000000001";
    // The bodies match what each record kind reads after its first line, so a case fails or passes
    // by its record word and not by its contents.
    const std::string image = "text\n" + key + "\nMaker, 1, Series\nName, 1, 0\n";
    const std::string wheel = "Name\ntext\n" + key + "\nDONE\n";
    const std::string filter = key + "\nMaker, 1, Series\nName, 1\nUNDEFINED\n0\n";
    struct Case {
        std::string text;
        int type;    // of the description under the key, 0 for none
        int subKind; // image or filter sub-kind, or wheel kind
        bool stops;  // the "V 9" after it is not read
    };
    // Few letters of the word count, in either case. After G, an E means a filter and an O a gobo
    // record; a W in fifth place makes that a wheel, so GOXXW is one and GOXXX is nothing. For E
    // records the W is looked for in seventh place. A word that fits no record ends the reading,
    // still with result 0.
    const Case cases[] = {
        {"GOBO\n" + image, GenericDescC::IMAGE_TYPE, 1, false},
        {"gObO\n" + image, GenericDescC::IMAGE_TYPE, 1, false},
        {"GOXXW\n" + wheel, GenericDescC::WHEEL_TYPE, 4, false},
        {"GOXXX\n" + wheel, 0, 0, true},
        {"GO\n" + wheel, 0, 0, true},
        {"GOB\n" + wheel, 0, 0, true},
        {"GX\n" + wheel, 0, 0, true},
        {"GE\n" + filter, GenericDescC::COLOR_FILTER_TYPE, 1, false},
        {"d\n" + filter, GenericDescC::COLOR_FILTER_TYPE, 2, false},
        {"EFFECT\n" + image, GenericDescC::IMAGE_TYPE, 2, false},
        {"EABCDEW\n" + wheel, GenericDescC::WHEEL_TYPE, 3, false},
        {"eabcdewheel\n" + wheel, GenericDescC::WHEEL_TYPE, 3, false},
        {"EABCDEXY\n" + wheel, 0, 0, true},
        {"EAB\n" + wheel, 0, 0, true},
        {"SCROLL\n" + wheel, GenericDescC::WHEEL_TYPE, 1, false},
        {"c\n" + wheel, GenericDescC::WHEEL_TYPE, 2, false},
        {"X\n" + wheel, 0, 0, true},
        {"\n" + wheel, 0, 0, true},
    };
    for (const Case& c : cases) {
        // The version line at the end is a probe: it is read only if the loader recognised the
        // record before it and consumed it completely.
        const Loaded loaded(c.text + "V 9\n");
        EXPECT_EQ(loaded.result, 0) << c.text;
        const CUUID k = Key(key.c_str());
        const GenericDescC* found = loaded.library.FindByUuid(&k);
        if (c.type == 0) {
            EXPECT_EQ(found, nullptr) << c.text;
        } else {
            ASSERT_NE(found, nullptr) << c.text;
            EXPECT_EQ(found->getType(), c.type) << c.text;
            // Stays -1 if none of the casts below fits, a value that no case expects.
            int kind = -1;
            if (const auto* w = dynamic_cast<const WheelDescC*>(found))
                kind = w->GetKind();
            if (const auto* i = dynamic_cast<const ImageDescC*>(found))
                kind = i->GetSubKind();
            if (const auto* f = dynamic_cast<const ColorFilterDescC*>(found))
                kind = f->GetSubKind();
            EXPECT_EQ(kind, c.subKind) << c.text;
        }
        // The version is null exactly when the reading stopped early, so one comparison covers
        // both kinds of case.
        EXPECT_EQ(loaded.library.GetVersion() == nullptr, c.stops) << c.text;
    }

    // Version texts.
    EXPECT_STREQ(Loaded("V\n").library.GetVersion(), "V");
    // The text after the blank is the version; a V alone gives the letter itself. The temporary
    // library lives until the end of the statement, long enough for the text it returns.
    EXPECT_STREQ(Loaded("V 1.2.3\n").library.GetVersion(), "1.2.3");
    // A later version line replaces an earlier one, and the whole rest of the line is taken,
    // blanks included.
    EXPECT_STREQ(Loaded("v first\nV second version\n").library.GetVersion(), "second version");
    // A first line that is empty: an empty library and the result 0.
    const Loaded empty("\nV 1\n");
    EXPECT_EQ(empty.result, 0);
    EXPECT_EQ(empty.library.GetVersion(), nullptr);
    EXPECT_TRUE(empty.library.LibraryDescs().empty());
}

TEST(FixtureLibraryFile, EndsOfRecordsAndOfTheData)
{
    ShowObjectTest::LogRoot root;
    const std::string key = "B1000000-0000-4000-8000-000000000002";
    // A wheel whose DONE ends the data without a line feed is not added.
    const Loaded wheel("V 1\nSCROLL\nname\ntext\n" + key + "\nDONE");
    // The version is present, so the loader did run and dropped just the wheel.
    EXPECT_STREQ(wheel.library.GetVersion(), "1");
    EXPECT_TRUE(wheel.library.LibraryDescs().empty());
    // The same with its line feed is.
    EXPECT_EQ(Loaded("SCROLL\nname\ntext\n" + key + "\nDONE\n").library.LibraryDescs().size(), 1u);
    // A duplicate key: the first description stays, the second is dropped.
    const std::string filter = "GEL\n" + key + "\nMaker, 1, Series\n%s, 1\nUNDEFINED\n0\n";
    // The %s is replaced by hand to make two records that share a key and differ in name.
    std::string twice = filter;
    twice.replace(twice.find("%s"), 2, "First");
    std::string second = filter;
    second.replace(second.find("%s"), 2, "Second");
    const Loaded duplicate(twice + second + "V 2\n");
    const CUUID k = Key(key.c_str());
    EXPECT_STREQ(static_cast<const ColorFilterDescC*>(duplicate.library.FindByUuid(&k))->GetName(), "First");
    // The version after the second record shows that it was read to its end before being dropped.
    EXPECT_STREQ(duplicate.library.GetVersion(), "2");
    EXPECT_EQ(duplicate.library.GetLoadProblemCount(), 1);
    // A count line other than 808 or 7512 is consumed and leaves no spectrum.
    const Loaded count("GEL\n" + key + "\nMaker, 1, Series\nName, 1\nUNDEFINED\n809\nV 3\n");
    EXPECT_EQ(static_cast<const ColorFilterDescC*>(count.library.FindByUuid(&k))->GetSpectrum(), nullptr);
    // The version line directly follows the 809, so it is found only if no data lines were
    // expected after that count.
    EXPECT_STREQ(count.library.GetVersion(), "3");
    // Hex lines that carry more than the block: the rest of the line is passed over.
    const std::vector<std::uint8_t> bytes = FixtureTest::SpectrumBytes(SpectrumSamples());
    const std::string longer = FixtureTest::HexLines(bytes, 404);
    const Loaded extra("GEL\n" + key + "\nMaker, 1, Series\nName, 1\nUNDEFINED\n808\n" +
                       longer.substr(0, longer.size() - 1) + "ABCDEF\nV 4\n");
    // The last line feed was cut off above and ABCDEF added, so three more bytes stand on the
    // final hex line. They must neither spoil the spectrum nor be taken for the next record.
    ASSERT_NE(static_cast<const ColorFilterDescC*>(extra.library.FindByUuid(&k))->GetSpectrum(), nullptr);
    EXPECT_STREQ(extra.library.GetVersion(), "4");
    // The data ends inside a spectrum: the filter stays without it.
    const Loaded cut("GEL\n" + key + "\nMaker, 1, Series\nName, 1\nUNDEFINED\n808\n" + longer.substr(0, 900));
    // 900 characters hold at most 450 of the 808 bytes. The filter is complete without its block,
    // so it is kept; a partly filled spectrum is not.
    ASSERT_NE(cut.library.FindByUuid(&k), nullptr);
    EXPECT_EQ(static_cast<const ColorFilterDescC*>(cut.library.FindByUuid(&k))->GetSpectrum(), nullptr);
    // A fixture whose data ends in its modes is not added.
    const Loaded fixture("FIXTURE\nP\nMaker\nModel\nthird\n" + key + "\nDONE\nMODE\n1 0 0\nSLOT 0,255 0,100 Pct\n");
    EXPECT_TRUE(fixture.library.LibraryDescs().empty());
    // A sub-kind 2 fixture without its number line is not added.
    const Loaded number("FIXTURE\nP\nMaker\nModel\nthird\n" + key + "\nDONE\nDONE\n");
    // The first DONE closes the header lines and the second the list of modes, so the data ends
    // where the number is due.
    EXPECT_TRUE(number.library.LibraryDescs().empty());
}

TEST(FixtureLibraryFile, BadRecordsArePassedOverAndTheRestLoads)
{
    ShowObjectTest::LogRoot root;
    const std::string good = "B1000000-0000-4000-8000-000000000003";
    const std::string bad = "B1000000-0000-4000-8000-000000000004";
    // The bad filter carries a complete spectrum block on purpose. If it were not passed over
    // together with its record, a hex line would be read as a record word and could end the load
    // before the good records.
    const std::string text = "P 3 Focus Tilt Tilt\n"              // four fields
                             "P 4 Fo Tilt Tilt 0\n"               // short category word
                             "Pxx\n"                               // no blank
                             "GEL\n" + bad + "\nMaker 1 Series\nName, 1\nUNDEFINED\n808\n" +
                             FixtureTest::HexLines(FixtureTest::SpectrumBytes(SpectrumSamples()), 404) +
                             "GOBO\ntext\n" + bad + "\nMaker, 1, Series\nName only\n" +
                             "P 2 Focus Pan Pan 0\n"
                             "GEL\n" + good + "\nMaker, 1, Series\nName, 1\n1,2,3\n0\n"
                             "V 5\n";
    const Loaded loaded(text);
    EXPECT_EQ(loaded.result, 0);
    // Three bad P lines, the filter whose maker line has no commas and the image whose name line
    // has none: five in all.
    EXPECT_EQ(loaded.library.GetLoadProblemCount(), 5);
    EXPECT_EQ(loaded.types.Find(3), nullptr);
    EXPECT_EQ(loaded.types.Find(4), nullptr);
    ASSERT_NE(loaded.types.Find(2), nullptr);
    const CUUID badKey = Key(bad.c_str());
    const CUUID goodKey = Key(good.c_str());
    // Both bad records use this key, so finding nothing means that neither left a half-filled
    // description behind.
    EXPECT_EQ(loaded.library.FindByUuid(&badKey), nullptr);
    const auto* filter = dynamic_cast<const ColorFilterDescC*>(loaded.library.FindByUuid(&goodKey));
    ASSERT_NE(filter, nullptr);
    EXPECT_EQ(filter->GetBlue(), 3);
    EXPECT_STREQ(loaded.library.GetVersion(), "5");
    EXPECT_NE(root.AssertLog().find("parameter type with fewer than five fields"), std::string::npos);
    EXPECT_NE(root.AssertLog().find("colour filter line without its ','"), std::string::npos);
}

TEST(FixtureLibraryFile, BadColourTablesAreDroppedWithTheirFixtureKept)
{
    ShowObjectTest::LogRoot root;
    const std::vector<std::uint8_t> good = FixtureTest::SyntheticTableStream();
    std::vector<std::uint8_t> magic = good;
    // Clears the highest byte of the magic, as the number is stored low byte first.
    magic[3] = 0x00;
    std::vector<std::uint8_t> version = good;
    version[4] = 2;
    std::vector<std::uint8_t> code = good;
    // Both low bits set put the very first code into layout 3, which has no meaning.
    code[966] |= 1;
    code[967] |= 1;
    const std::vector<std::uint8_t>* streams[] = {&magic, &version, &code};
    const char* keys[] = {"C1000000-0000-4000-8000-000000000001", "C1000000-0000-4000-8000-000000000002",
                          "C1000000-0000-4000-8000-000000000003"};
    std::string text;
    for (int i = 0; i < 3; ++i) {
        // The char conversion is needed: 'A' + i is an int, which cannot be appended to a string.
        // The line with 7 is the fixture's number; the table block follows it.
        text += std::string("FIXTURE\np\nMaker\nModel ") + char('A' + i) + "\nthird\n" + keys[i] +
                "\nDONE\nMODE\n1 0 0\nDONE\n0\nDONE\nDONE\nDONE\n7\n" + Table7512(*streams[i]);
    }
    text += "V 6\n";
    const Loaded loaded(text);
    for (const char* key : keys) {
        const auto* fixture = loaded.Find<SubKind2FixtureDescC>(key);
        ASSERT_NE(fixture, nullptr) << key;
        EXPECT_EQ(fixture->GetColorTable(), nullptr) << key;
        EXPECT_EQ(fixture->GetNumber(), 7u);
        EXPECT_EQ(fixture->GetModes().size(), 1u);
    }
    // Reaching the version line shows that each rejected table was still consumed to its full 7512
    // bytes.
    EXPECT_STREQ(loaded.library.GetVersion(), "6");
    // One problem for each dropped table, although the three fixtures themselves are kept.
    EXPECT_EQ(loaded.library.GetLoadProblemCount(), 3);
    const std::string log = root.AssertLog();
    EXPECT_NE(log.find("Failed to read magic number"), std::string::npos);
    EXPECT_NE(log.find("Table match data is invalid (file is version 2, expected version 1)"), std::string::npos);
    EXPECT_NE(log.find("Streamed invalid TinyCMY"), std::string::npos);
}

TEST(FixtureLibraryFile, LineExamples)
{
    ShowObjectTest::LogRoot root;
    // A second function line of type 16 sets no colour flag and its third
    // number 0 clears the master type; a type-12 slot keeps its full name.
    const std::string key = "B1000000-0000-4000-8000-000000000005";
    const Loaded loaded("FIXTURE\nP\nM\nX\nt\n" + key +
                        "\nDONE\nMODE\n7 0 3\nSLOT 0,255 0,360 Red_Green_Blue_RGB\n8 0 4\n16 0 0\nDONE\nDONE\n"
                        "12 0 0\nSLOT 0,255 0,100 Red_Green_Blue_RGB\nDONE\n0\nDONE\n"
                        "CMD NoBlank\n"
                        "CMD Two_Steps 1 3 255 2: 4 0 5\n"
                        "DONE\nDONE\n1\n0\n");
    const auto* fixture = loaded.Find<FixtureDescC>(key.c_str());
    ASSERT_NE(fixture, nullptr);
    // The kind 3 comes from the word RGB at the end of the type-7 slot. The same word on the
    // type-12 slot does not count and stays in that slot's name.
    EXPECT_EQ(fixture->GetColorMixing(), 3);
    const FixtureModeC& mode = fixture->GetModes().at(0);
    const FixtureParameterC& hue = mode.m_parameters.at(0);
    // The three function lines carry 3, 4 and 0 as their third number, and the last one wins. The
    // first function still remembers its own 3 in the list of types it depends on.
    EXPECT_EQ(hue.m_masterType, 0u);
    ASSERT_EQ(hue.m_functions.Count(), 3u);
    EXPECT_TRUE(hue.m_functions.Functions()[0].m_colorFlag);
    EXPECT_TRUE(hue.m_functions.Functions()[1].m_colorFlag); // a later type 8
    EXPECT_FALSE(hue.m_functions.Functions()[2].m_colorFlag); // a later type 16
    EXPECT_EQ(hue.m_functions.Functions()[0].m_dependsOn, (std::vector<std::int32_t>{3}));
    EXPECT_STREQ(hue.m_functions.Functions()[0].m_slotGroups[0].m_slots[0].GetName(), "Red Green Blue");
    EXPECT_STREQ(mode.m_parameters.at(1).m_functions.Functions()[0].m_slotGroups[0].m_slots[0].GetName(),
                 "Red Green Blue RGB");
    ASSERT_EQ(mode.m_commands.size(), 2u);
    // A command line without a blank after its first word is kept as a command, but without a name
    // or steps.
    EXPECT_STREQ(mode.m_commands[0].GetName(), "");
    EXPECT_TRUE(mode.m_commands[0].m_steps.empty());
    EXPECT_STREQ(mode.m_commands[1].GetName(), "Two_Steps");
    // A number with a colon starts a new step: 1 3 255 is step 1 with one pair, and 2: 4 0 5 is
    // step 2, where the 5 is left without a value and dropped.
    ASSERT_EQ(mode.m_commands[1].m_steps.size(), 2u);
    EXPECT_EQ(mode.m_commands[1].m_steps[0].m_pairs, (std::vector<CommandStepC::Pair>{{3, 255}}));
    EXPECT_EQ(mode.m_commands[1].m_steps[1].m_number, 2u);
    EXPECT_EQ(mode.m_commands[1].m_steps[1].m_pairs, (std::vector<CommandStepC::Pair>{{4, 0}})); // "5" has no value
    // The named commands are the type's lamp controls; a nameless one is not.
    EXPECT_EQ(fixture->GetLampCommands(), std::vector<std::string>{"Two_Steps"});

    // The slot-name words and the kinds they stand for.
    const struct {
        const char* word;
        int kind;
    } words[] = {{"CMY", 2}, {"CX", 6}, {"Color", 1}, {"RGB", 3}, {"RGBA", 4}, {"RGBAW", 10}, {"RGBW", 5},
                 {"Scroller", 8}, {"Seven", 7}, {"Wheel", 9}, {"RGBX", 0}, {"cmy", 0}, {"", 0}};
    // The whole word must match, case included: RGBX, cmy and an empty word give 0, which is no
    // kind.
    for (const auto& w : words)
        EXPECT_EQ(FixtureLibraryReaderC::ColorMixingOfWord(w.word), w.kind) << w.word;
}

TEST(FixtureLibraryFile, TheDefaultLibraryShipsPackedAndLoads)
{
    ShowObjectTest::LogRoot root;
    const std::string text = FixtureTest::ReadFileBytes(FixtureTest::ShippedLibraryPath("fixture.txt"));
    const std::string packed = FixtureTest::ReadFileBytes(FixtureTest::ShippedLibraryPath("fixture.lib"));
    ASSERT_FALSE(text.empty());
    ASSERT_FALSE(packed.empty());

    // fixture.lib is fixture.txt packed (tools/pack-fixture-library makes it).
    std::vector<std::uint8_t> unpacked(text.size() + 1);
    LzwDecoderC decoder;
    // The buffer is one byte longer than the text, so a packed file that unpacks to more than
    // fixture.txt shows up as a wrong length.
    const std::int64_t length = decoder.Decompress(unpacked.data(), unpacked.size(),
                                                   reinterpret_cast<const std::uint8_t*>(packed.data()),
                                                   packed.size());
    // Has to stop the test on a mismatch, as the next line uses the length as the end of a range.
    ASSERT_EQ(length, static_cast<std::int64_t>(text.size())) << "run tools/pack-fixture-library";
    EXPECT_EQ(std::string(unpacked.begin(), unpacked.begin() + length), text) << "run tools/pack-fixture-library";

    // Packs fixture.txt afresh for the load; the shipped file was shown above to unpack to the
    // same text.
    const Loaded loaded(text, true);
    EXPECT_EQ(loaded.result, 0);
    EXPECT_EQ(loaded.library.GetLoadProblemCount(), 0);
    EXPECT_STREQ(loaded.library.GetVersion(), "1.0.0");
    // The patch's default fixture type.
    const auto* incandescent = loaded.Find<FixtureDescC>("1631553D-CE8B-416F-B9C8-D8269CBA7F43");
    ASSERT_NE(incandescent, nullptr);
    EXPECT_STREQ(incandescent->getManufacturer(), "Luminaire");
    EXPECT_STREQ(incandescent->getModel(), "Incandescent");
    EXPECT_FALSE(incandescent->IsRemoteDimmer());
    // Dimmers, colour mixers and moving lights to patch, with the flags that
    // fit what each is: only a fixture whose lamp is on a dimmer of its own
    // (patched to the same channel) uses a remote dimmer; changing it to
    // another type takes that dimmer away with it.
    const struct {
        const char* model;
        int mixing;
        std::size_t footprint;
        bool remoteDimmer;
        bool colorTable;
    } fixtures[] = {{"Dimmer_16_bit", 0, 2, false, false},  {"Non-dim_Relay", 0, 1, false, false},
                    {"LED_Par_RGB", 3, 4, false, false},    {"LED_Par_RGBW", 5, 5, false, false},
                    {"LED_Par_RGBA", 4, 4, false, false},   {"Scroller", 8, 2, false, false},
                    {"Colour_Scroller", 8, 1, true, false}, {"Spot_CMY", 2, 16, false, true},
                    {"Wash_RGBW_Zoom", 5, 12, false, false}};
    for (const auto& f : fixtures) {
        const FixtureDescC* fixture = loaded.library.FindByManufacturerModel("Generic", f.model);
        ASSERT_NE(fixture, nullptr) << f.model;
        EXPECT_EQ(fixture->GetColorMixing(), f.mixing) << f.model;
        // Adds up the output offsets of the first mode. Virtual parameters have none and so take
        // no address: the relay comes to 1, the 16-bit dimmer to 2.
        std::size_t offsets = 0;
        for (const FixtureParameterC& parameter : fixture->GetModes().at(0).m_parameters)
            offsets += parameter.Offsets().size();
        EXPECT_EQ(offsets, f.footprint) << f.model;
        // The patch reserves the type's number of addresses.
        EXPECT_EQ(static_cast<const SubKind2FixtureDescC*>(fixture)->GetNumber(), f.footprint) << f.model;
        EXPECT_EQ(fixture->IsRemoteDimmer(), f.remoteDimmer) << f.model;
        // The null test comes first, since most of the listed fixtures have no table; of these
        // models only Spot_CMY does.
        EXPECT_EQ(fixture->GetColorTable() != nullptr && fixture->GetColorTable()->HasTables(), f.colorTable)
            << f.model;
    }
    const WheelDescC* wheel = loaded.library.FindWheelMember("Spot_Colour_Wheel");
    ASSERT_NE(wheel, nullptr);
    EXPECT_EQ(wheel->Members().size(), 5u);
    EXPECT_EQ(loaded.library.FindWheelMember("Spot_Gobo_Wheel")->Members().size(), 3u);
    EXPECT_EQ(loaded.types.Find(1)->GetCategory(), 1);
    EXPECT_EQ(loaded.types.Find(199)->GetCategory(), 3);
}

// Every description the program looks up by a fixed key is in the default
// library, of the kind the wheels that name it hold: the open gel of the
// scrollers (15, 383), the open colour of the colour wheels (199, 210, 222,
// 313, and the second half of a split colour), the open gobo (200, 219, 229),
// the open effect glass (201, 202), the blackout slot, and the patch's
// default fixture type.
TEST(FixtureLibraryFile, TheDefaultLibraryHoldsEveryDescriptionLookedUpByKey)
{
    ShowObjectTest::LogRoot root;
    ParameterTypeTableC types;
    FixtureDescListC library;
    ASSERT_EQ(FixtureTest::LoadShippedLibrary(library, types), 0);
    const struct {
        const char* key;
        int type;
        int subKind;
        // Null for the fixture, which is checked by its sub-kind and not by a name.
        const char* name;
    } keys[] = {
        {"28D559C9-EBA3-4abe-951C-965C1BC24992", GenericDescC::COLOR_FILTER_TYPE, 1, "Open"},
        {"E1836F03-2B6E-477f-B493-C44C4CF52A29", GenericDescC::COLOR_FILTER_TYPE, 2, "Open"},
        {"AAE18FEE-CC48-4e56-B987-BF266FC49571", GenericDescC::IMAGE_TYPE, 1, "Open"},
        {"D4E473A6-80B0-411b-B5E8-2266F98C3F7B", GenericDescC::IMAGE_TYPE, 2, "Open"},
        {"53315B2A-154E-4ae5-BB55-2D27D7301E44", GenericDescC::COLOR_FILTER_TYPE, 2, "Blackout"},
        {"1631553D-CE8B-416F-B9C8-D8269CBA7F43", GenericDescC::FIXTURE_TYPE, 2, nullptr},
    };
    for (const auto& k : keys) {
        const CUUID key = Key(k.key);
        const GenericDescC* description = library.FindByUuid(&key);
        ASSERT_NE(description, nullptr) << k.key;
        EXPECT_TRUE(description->IsLibrary()) << k.key;
        // Must end the test on a mismatch: the static casts below rely on the type and would read
        // the wrong class.
        ASSERT_EQ(description->getType(), k.type) << k.key;
        if (k.type == GenericDescC::COLOR_FILTER_TYPE) {
            const auto* filter = static_cast<const ColorFilterDescC*>(description);
            EXPECT_EQ(filter->GetSubKind(), k.subKind) << k.key;
            EXPECT_STREQ(filter->GetName(), k.name) << k.key;
        } else if (k.type == GenericDescC::IMAGE_TYPE) {
            const auto* image = static_cast<const ImageDescC*>(description);
            EXPECT_EQ(image->GetSubKind(), k.subKind) << k.key;
            EXPECT_STREQ(image->GetName(), k.name) << k.key;
        } else {
            EXPECT_EQ(static_cast<const FixtureDescC*>(description)->GetSubKind(), k.subKind) << k.key;
        }
    }
    // Open lets all light through: no colour of its own. Blackout is black.
    const CUUID open = Key("28D559C9-EBA3-4abe-951C-965C1BC24992");
    EXPECT_FALSE(static_cast<const ColorFilterDescC*>(library.FindByUuid(&open))->IsColorDefined());
    const CUUID blackout = Key("53315B2A-154E-4ae5-BB55-2D27D7301E44");
    const auto* black = static_cast<const ColorFilterDescC*>(library.FindByUuid(&blackout));
    // Tells a real black, with its colour set to 0, 0, 0, from a filter like Open that has no
    // colour at all.
    EXPECT_TRUE(black->IsColorDefined());
    EXPECT_EQ(black->GetRed() + black->GetGreen() + black->GetBlue(), 0);
}
