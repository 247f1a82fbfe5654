/*
 * Checks the listings of groups, submasters, presets and palettes as they appear on the page. Most
 * tests fill a show, run the whole printout through Print and then search the recording for a text
 * or a line, so they do not depend on what else is printed around it. One test calls the group
 * writer directly instead, to compare two run kinds with set measures. The recording gives each
 * text with its x and line, which is what the wrapping and indent checks rely on.
 */
#include "PlacingBackendC.h"

#include "ImportExport/Reports/ShowReportC.h"
#include "ShowDataObjects/Core/ChannelLevelListC.h"
#include "ShowDataObjects/Core/ParamLevelC.h"
#include "ShowDataObjects/Core/ParameterTypeC.h"
#include "ShowDataObjects/Objects/GroupC.h"
#include "ShowDataObjects/Objects/PaletteC.h"
#include "ShowDataObjects/Objects/PaletteKindListC.h"
#include "ShowDataObjects/Objects/PresetC.h"
#include "ShowDataObjects/Objects/SubMasterC.h"
#include "Support/ShowUnderTestC.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace {

constexpr int INTENSITY = 1;
constexpr int PAN = 2;
constexpr int BEAM_PALETTES = 4;

class ReportObjectListingsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        show.parameterTypes.Add(ParameterTypeC(INTENSITY, "Dimmer", "I", 1, 0, nullptr));
        show.parameterTypes.Add(ParameterTypeC(PAN, "Pan", "P", 2, 0, nullptr));
    }

    // BuildPrintout gets the show and the output itself, so no setters are called first. Tests
    // read the unit and usable width from the report after this call.
    void Print() { report.BuildPrintout(show, out); }

    ShowUnderTestC show;
    ShowReportC report;
    PlacingBackendC out;
};

TEST_F(ReportObjectListingsTest, GroupChannelsAsRangesFromOneUnitIn)
{
    // Groups, presets and palettes are keyed by 10000 times their number, so this is group 3.
    // Submasters below are keyed by the plain number.
    GroupC& group = *show.groups.FindOrCreate(30000, true);
    for (int channel : {8, 1, 3, 2, 7, 5})
        group.GetChannels().FindChannel(channel, true);
    Print();
    const double unit = report.GetUnitWidth();
    const double gap = unit * 0.5;
    const double character = RecordingBackendC::CHARACTER_WIDTH;
    // Find gives the end of placed when the text is missing, so this check has to precede the use
    // of its result.
    ASSERT_NE(out.Find("1>3"), out.placed.end());
    EXPECT_EQ(out.LineOf("1>3"), "1>357>8");
    EXPECT_DOUBLE_EQ(out.Find("1>3")->x, unit);
    EXPECT_DOUBLE_EQ(out.Find("5")->x, unit + 3 * character + gap);
    EXPECT_DOUBLE_EQ(out.Find("7>8")->x, unit + 4 * character + 2 * gap);
}

// A PDF run keeps fractional steps, a printed run takes whole ones. The "5" starts at 12 + 25.2 or
// 12 + 25, and its own step of 6.4 + 6 = 12.4 becomes 12 in print.
TEST_F(ReportObjectListingsTest, PrintedGroupRangesStepByWholeUnits)
{
    // Characters 6.4 wide: "1>3" with its gap of half a unit (6) is 25.2.
    class FractionalBackendC : public PlacingBackendC {
    public:
        using PlacingBackendC::TextWidth;
        // Overriding one TextWidth would hide other overloads of the base, which the using line
        // keeps visible.
        double TextWidth(const QString& text) override { return 6.4 * text.size(); }
    };
    GroupC& group = *show.groups.FindOrCreate(10000, true);
    for (int channel : {1, 2, 3, 5, 7})
        group.GetChannels().FindChannel(channel, true);
    for (const ShowReportC::RunKind run : {ShowReportC::RUN_PDF, ShowReportC::RUN_PRINTED}) {
        // A new backend for each run, so that XOf finds the texts of this run only. The report
        // must be pointed at it again before writing.
        FractionalBackendC fractional;
        report.SetShow(&show);
        report.SetOutput(&fractional, nullptr);
        report.SetRunKind(run);
        report.SetUnitWidth(12);
        report.SetUsableWidth(600);
        report.WriteGroupChannels(group.GetChannels());
        const bool printed = run == ShowReportC::RUN_PRINTED;
        EXPECT_DOUBLE_EQ(fractional.XOf("5"), printed ? 12 + 25 : 12 + 25.2);
        EXPECT_DOUBLE_EQ(fractional.XOf("7"), printed ? 12 + 25 + 12 : 12 + 25.2 + 12.4);
    }
}

TEST_F(ReportObjectListingsTest, GroupRangesWrapWholeAtTheSameIndent)
{
    GroupC& group = *show.groups.FindOrCreate(10000, true);
    // Only odd channels, so no two are neighbours and each of the 30 stays a range of its own.
    for (int channel = 101; channel < 160; channel += 2)
        group.GetChannels().FindChannel(channel, true);
    Print();
    const double unit = report.GetUnitWidth();
    std::vector<int> lines;
    for (const auto& entry : out.placed) {
        // Keeps only texts that are exactly a channel number from 101 to 159; headings and texts
        // that merely begin with digits are passed over.
        const int channel = std::atoi(entry.text.c_str());
        if (channel < 101 || channel > 159 || entry.text != std::to_string(channel))
            continue;
        EXPECT_LE(entry.x + out.TextWidth(entry.text), report.GetUsableWidth()) << entry.text;
        // The first range on each new line must stand at the indent of one unit.
        if (lines.empty() || lines.back() != entry.line) {
            lines.push_back(entry.line);
            EXPECT_DOUBLE_EQ(entry.x, unit) << entry.text;
        }
    }
    // Makes sure that the list really wrapped; with one line, or none found, the checks in the
    // loop would prove little.
    EXPECT_GT(lines.size(), 1u);
}

TEST_F(ReportObjectListingsTest, SubmasterPresetAndPaletteListings)
{
    SubMasterC& submaster = *show.submasters.FindOrCreate(2, true);
    submaster.SetInhibitive(true);
    submaster.GetLevels().FindEntry(4, INTENSITY, true)->SetLevel(100);
    show.submasters.FindOrCreate(3, true); // no levels: heading alone
    PresetC& preset = *show.presets.FindOrCreate(50000, true);
    preset.GetLevels().FindEntry(6, PAN, true)->SetLevel(40);
    PaletteC& palette = *show.palettes.FindOrCreate(BEAM_PALETTES, true)->FindOrCreate(20000, true);
    palette.SetLabel("Gobo");
    palette.GetLevels().FindEntry(7, PAN, true)->SetLevel(30);
    Print();

    const std::vector<std::string> lines = RecordedLines(out.calls);
    // Matches whole lines. A heading without a label keeps the space after its number, as in
    // "Submaster 2 ", against "Beam Palette 2 Gobo" with one. A missing line gives the end, so
    // results are checked before stepping on from them.
    const auto at = [&](const std::string& line) { return std::find(lines.begin(), lines.end(), line); };
    // The inhibitive line sits right under the submaster's heading, then
    // its intensity list without a heading of its own.
    const auto two = at("Submaster 2 ");
    ASSERT_NE(two, lines.end());
    EXPECT_EQ(*(two + 1), "Inhibitive");
    EXPECT_EQ(*(two + 2), "4 @FL");
    // Holds for the whole printout, since the preset and the palette have pan levels only.
    EXPECT_EQ(at("Intensity"), lines.end());
    const auto three = at("Submaster 3 ");
    ASSERT_NE(three, lines.end());
    EXPECT_EQ(*(three + 1), "");
    // A preset with pan only: the table, no intensity list.
    const auto preset5 = at("Preset 5 ");
    ASSERT_NE(preset5, lines.end());
    EXPECT_EQ(*(preset5 + 1), "Channel6");
    EXPECT_EQ(*(preset5 + 2), "Pan:40");
    // Beam palettes alone: their heading, no other palette kind.
    EXPECT_NE(at("Beam Palettes"), lines.end());
    EXPECT_EQ(at("Focus Palettes"), lines.end());
    const auto beam = at("Beam Palette 2 Gobo");
    ASSERT_NE(beam, lines.end());
    // Two lines on, because the table's channel line comes between the heading and the values.
    EXPECT_EQ(*(beam + 2), "Pan:30");
}

} // namespace
