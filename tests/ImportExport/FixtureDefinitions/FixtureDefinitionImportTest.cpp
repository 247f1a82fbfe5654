// Fixture definitions written for these tests: what is refused and why,
// what an unknown preset, a second channel of a kind and heads become, and
// a run that goes on past a bad file.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "FixtureImportTestSupport.h"
#include "ImportExport/FixtureDefinitions/QxfReaderC.h"

namespace {

using FixtureImportTest::LoadedLibraryC;

// A definition of the given channels and modes.
std::string Definition(const std::string& body, const std::string& model = "Odd Par")
{
    return "<?xml version=\"1.0\"?>\n<FixtureDefinition xmlns=\"http://www.qlcplus.org/FixtureDefinition\">\n"
           "<Manufacturer>Test Maker</Manufacturer>\n<Model>" +
           model + "</Model>\n<Type>Color Changer</Type>\n" + body + "</FixtureDefinition>\n";
}

TEST(FixtureDefinitionImport, BadDefinitionsAreRefusedWithTheLineTheElementAndWhatIsWrong)
{
    // The text in what serves as the source name given to the run, so it returns at the start of
    // the outcome line. The text in reason is the beginning of the expected reason, which leaves
    // room for wording that follows it, as after "document: ".
    struct CaseC {
        const char* what;
        std::string xml;
        const char* reason;
    };
    const std::string dimmer = "<Channel Name=\"Dimmer\" Preset=\"IntensityDimmer\"/>\n";
    const std::vector<CaseC> cases = {
        {"not XML", "<FixtureDefinition><Model>x</Mod", "line 1: document: "},
        {"another document", "<?xml version=\"1.0\"?>\n<Workspace/>\n",
         "line 2: <Workspace>: not a fixture definition"},
        {"no model", "<FixtureDefinition><Manufacturer>M</Manufacturer></FixtureDefinition>",
         "line 1: <Model>: missing or empty"},
        {"no mode", Definition(dimmer), "line 1: <Mode>: the definition has no mode"},
        {"a mode names an undefined channel",
         Definition(dimmer + "<Mode Name=\"2ch\">\n<Channel Number=\"0\">Dimmer</Channel>\n"
                             "<Channel Number=\"1\">Red</Channel>\n</Mode>\n"),
         "line 7: <Mode 2ch>: channel 1 names 'Red', which the definition does not define"},
        {"a channel number twice",
         Definition(dimmer + "<Mode Name=\"m\">\n<Channel Number=\"0\">Dimmer</Channel>\n"
                             "<Channel Number=\"0\">Dimmer</Channel>\n</Mode>\n"),
         "line 9: <Mode m>: channel number 0 is given twice"},
        {"a channel number past 511",
         Definition(dimmer + "<Mode Name=\"m\"><Channel Number=\"512\">Dimmer</Channel></Mode>\n"),
         "line 7: <Mode m>: channel number '512' is not 0 to 511"},
        {"a capability past 255",
         Definition("<Channel Name=\"Strobe\"><Capability Min=\"0\" Max=\"256\">Fast</Capability></Channel>\n"),
         "line 6: <Capability> of channel 'Strobe': range '0' to '256' is not within 0 to 255"},
        {"a capability backwards",
         Definition("<Channel Name=\"Strobe\"><Capability Min=\"9\" Max=\"3\">Fast</Capability></Channel>\n"),
         "line 6: <Capability> of channel 'Strobe': range 9 to 3 runs backwards"},
        {"overlapping capabilities",
         Definition("<Channel Name=\"Strobe\">\n<Capability Min=\"0\" Max=\"20\">Open</Capability>\n"
                    "<Capability Min=\"10\" Max=\"255\">Fast</Capability>\n</Channel>\n"
                    "<Mode Name=\"m\"><Channel Number=\"0\">Strobe</Channel></Mode>\n"),
         "line 8: <Capability> of channel 'Strobe': 10 to 255 overlaps 0 to 20"},
        {"two channels of one name", Definition(dimmer + dimmer), "line 7: <Channel Dimmer>: a second channel"},
        {"a head names a channel the mode does not use",
         Definition(dimmer + "<Mode Name=\"m\"><Channel Number=\"0\">Dimmer</Channel>"
                             "<Head><Channel>3</Channel></Head></Mode>\n"),
         "line 7: <Mode m>: a head names channel 3, which the mode does not use"},
    };
    // All rows go through one run, so the test also shows that a refusal leaves the run able to
    // take the next definition.
    ImportedParameterTypesC types;
    FixtureImportRunC run(types);
    for (const CaseC& row : cases)
        run.ImportData(row.what, row.xml.data(), row.xml.size());
    // One good definition after the bad ones is still imported.
    const std::string good = Definition(dimmer + "<Mode Name=\"1ch\"><Channel Number=\"0\">Dimmer</Channel></Mode>\n");
    run.ImportData("good", good.data(), good.size());

    // Must stop the test on a mismatch, because the loop below uses the case index to pick the
    // outcome. The extra one is the good definition.
    ASSERT_EQ(run.Outcomes().size(), cases.size() + 1);
    for (std::size_t i = 0; i < cases.size(); ++i) {
        SCOPED_TRACE(cases[i].what);
        EXPECT_FALSE(run.Outcomes()[i].imported);
        // Searching backwards from position 0 can match only at the start, so a result of 0 means
        // that the reason begins with the expected text. The full reason is printed on failure.
        EXPECT_EQ(run.Outcomes()[i].reason.rfind(cases[i].reason, 0), 0u) << run.Outcomes()[i].reason;
        EXPECT_EQ(
            FixtureImportRunC::OutcomeLine(run.Outcomes()[i]).rfind(std::string(cases[i].what) + ": refused: ", 0), 0u);
    }
    EXPECT_TRUE(run.Outcomes().back().imported);
    // Spaces in the maker and model become underscores, and the mode follows the model in
    // parentheses: "Odd Par" with mode "1ch" gives Odd_Par_(1ch).
    EXPECT_EQ(FixtureImportRunC::OutcomeLine(run.Outcomes().back()), "good: imported: Test_Maker Odd_Par_(1ch)");
    // With the twelve rows above this reads "13 definitions: 1 imported as 1 fixture types, 12
    // refused". Building it from the table size lets rows be added without touching it.
    EXPECT_EQ(run.Summary(), std::to_string(cases.size() + 1) + " definitions: 1 imported as 1 fixture types, " +
                                 std::to_string(cases.size()) + " refused");
}

TEST(FixtureDefinitionImport, AnUnknownPresetFallsBackToTheGroupOrTheChannelsOwnNameAndIsSaid)
{
    // The two unknown presets differ in what is left to go by: Swirl has a group, Sparkle Amount
    // has nothing but its name.
    const std::string xml =
        Definition("<Channel Name=\"Dimmer\" Preset=\"IntensityDimmer\"/>\n"
                   "<Channel Name=\"Swirl\" Preset=\"SwirlFastSlow\"><Group Byte=\"0\">Speed</Group>"
                   "</Channel>\n<Channel Name=\"Sparkle Amount\" Preset=\"SparkleMagic\"/>\n"
                   "<Mode Name=\"3ch\"><Channel Number=\"0\">Dimmer</Channel>"
                   "<Channel Number=\"1\">Swirl</Channel>"
                   "<Channel Number=\"2\">Sparkle Amount</Channel></Mode>\n");
    ImportedParameterTypesC types;
    FixtureImportRunC run(types);
    run.ImportData("odd.qxf", xml.data(), xml.size());
    ASSERT_TRUE(run.Outcomes().front().imported) << run.Outcomes().front().reason;
    // An unknown preset does not refuse the definition. Each one adds a notice to the imported
    // line, in channel order and separated by semicolons.
    EXPECT_EQ(FixtureImportRunC::OutcomeLine(run.Outcomes().front()),
              "odd.qxf: imported: Test_Maker Odd_Par_(3ch); channel 'Swirl': unknown preset 'SwirlFastSlow', "
              "imported by its group and name; channel 'Sparkle Amount': unknown preset 'SparkleMagic', imported by "
              "its group and name");
    LoadedLibraryC loaded(run);
    const FixtureDescC* fixture = loaded.Fixture("Test_Maker", "Odd_Par_(3ch)");
    ASSERT_NE(fixture, nullptr);
    // Each entry is a parameter type and its zero-based channel number. Swirl became Speed through
    // its group, while Sparkle Amount kept its own name with an underscore for the space.
    EXPECT_EQ(loaded.Layout(*fixture), "Intensity@0 Speed@1 Sparkle_Amount@2");
}

TEST(FixtureDefinitionImport, SecondChannelsOfAKindTakeTheSecondTypeOrTheirOwnNameAndHeadsShareTypes)
{
    // Three channels share the group Gobo, one more than the first and second type can hold. The
    // two heads have the same shape, a coarse channel with its fine partner, at channels 4 and 5
    // and at 6 and 7. Master belongs to neither head.
    const std::string xml = Definition(
        "<Channel Name=\"Gobo A\"><Group Byte=\"0\">Gobo</Group>"
        "<Capability Min=\"0\" Max=\"127\" Preset=\"GoboMacro\">Open</Capability>"
        "<Capability Min=\"128\" Max=\"255\" Preset=\"GoboMacro\" Res1=\"gobos/Star.svg\">Star</Capability></Channel>\n"
        "<Channel Name=\"Gobo B\"><Group Byte=\"0\">Gobo</Group>"
        "<Capability Min=\"0\" Max=\"255\" Preset=\"GoboMacro\">Dots</Capability></Channel>\n"
        "<Channel Name=\"Gobo C\"><Group Byte=\"0\">Gobo</Group>"
        "<Capability Min=\"0\" Max=\"255\" Preset=\"GoboMacro\">Ring</Capability></Channel>\n"
        "<Channel Name=\"Master\" Preset=\"IntensityMasterDimmer\"/>\n"
        "<Channel Name=\"Cell\" Preset=\"IntensityDimmer\"/>\n<Channel Name=\"Cell fine\" "
        "Preset=\"IntensityDimmerFine\"/>\n"
        "<Channel Name=\"Cell 2\" Preset=\"IntensityDimmer\"/>\n<Channel Name=\"Cell 2 fine\" "
        "Preset=\"IntensityDimmerFine\"/>\n"
        "<Mode Name=\"m\"><Channel Number=\"0\">Gobo A</Channel><Channel Number=\"1\">Gobo B</Channel>"
        "<Channel Number=\"2\">Gobo C</Channel><Channel Number=\"3\">Master</Channel>"
        "<Channel Number=\"4\">Cell</Channel><Channel Number=\"5\">Cell fine</Channel>"
        "<Channel Number=\"6\">Cell 2</Channel><Channel Number=\"7\">Cell 2 fine</Channel>"
        "<Head><Channel>4</Channel><Channel>5</Channel></Head><Head><Channel>6</Channel><Channel>7</Channel></Head>"
        "</Mode>\n");
    ImportedParameterTypesC types;
    FixtureImportRunC run(types);
    run.ImportData("heads.qxf", xml.data(), xml.size());
    ASSERT_TRUE(run.Outcomes().front().imported) << run.Outcomes().front().reason;
    LoadedLibraryC loaded(run);
    const FixtureDescC* fixture = loaded.Fixture("Test_Maker", "Odd_Par_(m)");
    // Stops here on a missing fixture, since the checks below dereference the pointer.
    ASSERT_NE(fixture, nullptr);
    // The master dimmer outside the heads keeps intensity; the first cell's
    // dimmer takes a type of its own name, and the second cell follows it.
    EXPECT_EQ(loaded.Layout(*fixture), "Gobo@0 Gobo2@1 Gobo_C@2 Intensity@3 Cell@4+5 Cell@6+7");
    // Each slot gives its DMX range, its value range and its name. The two capabilities of Gobo A
    // keep their own limits, so Star runs from 128 to 255 in both.
    EXPECT_EQ(loaded.Slots(*fixture, "Gobo"), "0-127 0/127 Open|128-255 128/255 Star");
    // The coarse and fine channels form one 16-bit value, so the range ends at 256 * 256 - 1 =
    // 65535. The channel defines no capabilities, and a single slot from 0 to 100 percent covers
    // it.
    EXPECT_EQ(loaded.Slots(*fixture, "Cell"), "0-65535 0/100 Percent");
}

TEST(FixtureDefinitionImport, TheSameManufacturerModelAndModeFromASecondFileIsRefused)
{
    // The same bytes are imported under two source names, so the clash comes from the maker, model
    // and mode, not from the file name.
    const std::string xml = Definition("<Channel Name=\"Dimmer\" Preset=\"IntensityDimmer\"/>\n"
                                       "<Mode Name=\"1ch\"><Channel Number=\"0\">Dimmer</Channel></Mode>\n");
    ImportedParameterTypesC types;
    FixtureImportRunC run(types);
    run.ImportData("first.qxf", xml.data(), xml.size());
    run.ImportData("second.qxf", xml.data(), xml.size());
    ASSERT_EQ(run.Outcomes().size(), 2u);
    EXPECT_TRUE(run.Outcomes()[0].imported);
    // The reason names the source that came first, which keeps its imported outcome.
    EXPECT_EQ(FixtureImportRunC::OutcomeLine(run.Outcomes()[1]),
              "second.qxf: refused: 'Test_Maker Odd_Par_(1ch)' was imported from first.qxf already");
}

TEST(FixtureDefinitionImport, APathThatIsNeitherFileNorFolderIsRefused)
{
    ImportedParameterTypesC types;
    FixtureImportRunC run(types);
    // The failure shows twice: in the return value and as a refused outcome, so a bad path also
    // appears in the run's list.
    EXPECT_FALSE(run.ImportPath("/nonexistent/definitions"));
    // Checked with ASSERT because the next line reads the first outcome.
    ASSERT_EQ(run.Outcomes().size(), 1u);
    EXPECT_EQ(run.Outcomes()[0].reason, "no such file or folder");
    EXPECT_EQ(run.ImportedCount(), 0u);
}

} // namespace
