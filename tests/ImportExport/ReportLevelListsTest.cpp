#include "PlacingBackendC.h"

#include "ImportExport/Reports/ShowReportC.h"
#include "ShowDataObjects/Core/ChannelLevelC.h"
#include "ShowDataObjects/Core/ChannelLevelListC.h"
#include "ShowDataObjects/Core/LevelDataC.h"
#include "ShowDataObjects/Core/ParamLevelC.h"
#include "ShowDataObjects/Core/ParameterTypeC.h"
#include "Support/ShowUnderTestC.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace {

constexpr int INTENSITY = 1;
constexpr int PAN = 2;
constexpr int TILT = 3;
constexpr double CHARACTER = RecordingBackendC::CHARACTER_WIDTH;

class ReportLevelListsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Intensity is called "Dimmer" here so that its table row differs
        // from the intensity list's heading.
        show.parameterTypes.Add(ParameterTypeC(INTENSITY, "Dimmer", "I", 1, 0, nullptr));
        show.parameterTypes.Add(ParameterTypeC(PAN, "Pan", "P", 2, 0, nullptr));
        show.parameterTypes.Add(ParameterTypeC(TILT, "Tilt", "T", 2, 0, nullptr));
        report.SetShow(&show);
        report.SetOutput(&out, nullptr);
        report.BuildParameterTable();
        report.MeasureParameterNames();
        report.SetUsableWidth(600);
    }

    ParamLevelC& Level(int channel, int parameter, double value)
    {
        ParamLevelC* level = list.FindEntry(channel, parameter, true);
        level->SetLevel(value);
        return *level;
    }

    // The recorded calls from the first one equal to call.
    std::vector<std::string> CallsFrom(const std::string& call) const
    {
        auto start = std::find(out.calls.begin(), out.calls.end(), call);
        return {start, out.calls.end()};
    }

    ShowUnderTestC show;
    ShowReportC report;
    PlacingBackendC out;
    ChannelLevelListC list{LEVEL_KIND_RECORDED};
};

TEST_F(ReportLevelListsTest, LevelTexts)
{
    // Without a range slot the output is the level times 2.55, cut.
    const struct {
        const char* name;
        double value;
        bool asPercent;
        double mark;
        int flag;
        int refKind;
        TObjectId source;
        const char* expected;
    } cases[] = {
        {"output 255", 100, true, -1, 0, 0, {}, "@FL"},
        {"output 254", 99.7, true, -1, 0, 0, {}, "@FL"},
        {"output 253", 99.3, true, -1, 0, 0, {}, "@99"},
        {"output 127", 49.9, true, -1, 0, 0, {}, "@50"},
        {"output 13", 5.1, true, -1, 0, 0, {}, "@ 5"},
        {"output 12", 4.8, true, -1, 0, 0, {}, "@ 5"},
        {"output 0", 0, true, -1, 0, 0, {}, "@ 0"},
        {"marked 50 %", 50, true, 30000, 0, 0, {}, "@m50"},
        {"mark wins over assert", 50, true, 30000, 4, 0, {}, "@m50"},
        {"assert", 100, true, -1, 4, 0, {}, "@aFL"},
        {"raw value cut", 37.8, false, -1, 0, 0, {}, "37"},
        {"raw blocked", 200, false, -1, 7, 0, {}, "b200"},
        {"focus palette 5", 10, true, -1, 0, LevelDataC::REF_PALETTE, {50000, 2, -1}, "FP5"},
        {"colour palette marked", 10, false, 0, 0, LevelDataC::REF_PALETTE, {30000, 3, -1}, "CPm3"},
        {"palette of no kind", 10, true, -1, 0, LevelDataC::REF_PALETTE, {70000, 9, -1}, "PR7"},
        {"preset 3.25", 10, true, -1, 0, LevelDataC::REF_PRESET, {32500, -1, -1}, "PR3.25"},
        {"any other reference", 10, true, -1, 0, 2, {120000, 1, -1}, "PR12"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ParamLevelC& level = Level(1, INTENSITY, c.value);
        level.SetMark(c.mark);
        level.SetState(c.flag);
        if (c.refKind != 0)
            level.GetLevelData()->SetSource(c.refKind, c.source);
        EXPECT_EQ(report.FormatLevel(*list.FindChannel(1), level, c.asPercent).toStdString(), c.expected);
    }
}

TEST_F(ReportLevelListsTest, EveryOutputLevelShowsItsExactPercent)
{
    // Output level L stored as the import stores it (L / 2.55 percent),
    // which the floating arithmetic scales back to L minus a trace for 14
    // of them (94 to 93.999...): the entry is the percent of L itself.
    for (int output = 0; output <= 255; ++output) {
        ParamLevelC& level = Level(1, INTENSITY, output * 100.0 / 255.0);
        const int percent = (output * 100 + 127) / 255;
        const std::string expected = percent == 100 ? "@FL" : (percent < 10 ? "@ " : "@") + std::to_string(percent);
        EXPECT_EQ(report.FormatLevel(*list.FindChannel(1), level, true).toStdString(), expected) << output;
    }
}

TEST_F(ReportLevelListsTest, IntensityListPairsChannelsWithLevelsAndWraps)
{
    Level(1, INTENSITY, 100);
    Level(2, INTENSITY, 50);
    Level(3, PAN, 50); // no intensity: not listed
    Level(12, INTENSITY, 2).SetPart(2);
    const std::vector<int> channels{1, 2, 3, 12, 0};
    // Channel room "w12 " is 24, the widest level "@FL" 18: pairs 42 apart;
    // a pair whose next one would end at or past 120 ends the line.
    report.SetUsableWidth(120);
    report.WriteIntensityLevels(list, ShowReportC::LEVELS_CUE, channels.data(), ShowReportC::ALL_PARTS);
    EXPECT_EQ(out.calls, (std::vector<std::string>{"newline", "text Intensity", "newline", "text 1 ", "text @FL",
                                                    "text 2 ", "text @50", "newline", "text 12 ", "text @ 2"}));
    EXPECT_DOUBLE_EQ(out.XOf("1 "), 24 - 2 * CHARACTER);
    EXPECT_DOUBLE_EQ(out.XOf("@FL"), 24);
    EXPECT_DOUBLE_EQ(out.XOf("@50"), 24 + 42);
    EXPECT_DOUBLE_EQ(out.XOf("12 "), 24 - 3 * CHARACTER);

    // A part keeps its own levels; a submaster has no heading.
    out.calls.clear();
    report.WriteIntensityLevels(list, ShowReportC::LEVELS_SUBMASTER, channels.data(), 2);
    EXPECT_EQ(out.calls, (std::vector<std::string>{"newline", "text 12 ", "text @ 2"}));

    // Nothing at all without a channel that passes, or without a list.
    out.calls.clear();
    report.WriteIntensityLevels(list, ShowReportC::LEVELS_CUE, channels.data(), 5);
    report.WriteIntensityLevels(list, ShowReportC::LEVELS_CUE, nullptr, ShowReportC::ALL_PARTS);
    EXPECT_TRUE(out.calls.empty());
}

TEST_F(ReportLevelListsTest, ElevenChannelsOfWhichEightFitFormTwoBlocks)
{
    std::vector<int> channels;
    for (int channel = 1; channel <= 11; ++channel) {
        Level(channel, PAN, 50);
        channels.push_back(channel);
    }
    Level(4, TILT, 75);
    channels.push_back(0);
    // Label "Channel" 42; each column "50" plus "-": 18. 42 + 8 x 18 = 186.
    report.SetUsableWidth(190);
    report.WriteParameterLevels(list, ShowReportC::LEVELS_PRESET, channels.data(), ShowReportC::ALL_PARTS);

    EXPECT_EQ(out.CountOf("Channel"), 2);
    const std::vector<std::string> second = CallsFrom("text 9");
    EXPECT_EQ(second, (std::vector<std::string>{"text 9", "text 10", "text 11", "newline", "text Pan", "text :",
                                                "text 50", "text 50", "text 50"}));
    // The first block: channel numbers and values end at their column's
    // right edge, names end with their colon at the label column, and a
    // channel without the parameter shows "-" from the column's middle.
    EXPECT_DOUBLE_EQ(out.XOf("1"), 42 + 18 - CHARACTER);
    EXPECT_DOUBLE_EQ(out.XOf("8"), 42 + 8 * 18 - CHARACTER);
    EXPECT_DOUBLE_EQ(out.XOf("Pan"), 42 - 4 * CHARACTER);
    EXPECT_DOUBLE_EQ(out.XOf("Tilt"), 42 - 5 * CHARACTER);
    EXPECT_DOUBLE_EQ(out.XOf("50", 1), 42 + 2 * 18 - 2 * CHARACTER);
    EXPECT_DOUBLE_EQ(out.XOf("-"), 42 + 18 - 9);
    EXPECT_DOUBLE_EQ(out.XOf("75"), 42 + 4 * 18 - 2 * CHARACTER);
    // The second block has no tilt level: its tilt row is left out.
    EXPECT_EQ(out.CountOf("Tilt"), 1);
}

TEST_F(ReportLevelListsTest, AColumnWiderThanThePageStillFormsABlock)
{
    Level(1, PAN, 50);
    Level(2, PAN, 60);
    const std::vector<int> channels{1, 2, 0};
    report.SetUsableWidth(10);
    report.WriteParameterLevels(list, ShowReportC::LEVELS_PALETTE, channels.data(), ShowReportC::ALL_PARTS);
    EXPECT_EQ(out.calls, (std::vector<std::string>{"newline", "text Channel", "text 1", "newline", "text Pan",
                                                    "text :", "text 50", "newline", "text Channel", "text 2",
                                                    "newline", "text Pan", "text :", "text 60"}));
}

TEST_F(ReportLevelListsTest, PresetWithIntensityOnlyWritesRawValuesInTheTable)
{
    Level(1, INTENSITY, 50);
    report.WriteLevels(list, ShowReportC::LEVELS_PRESET, true);
    EXPECT_EQ(out.calls, (std::vector<std::string>{"newline", "text Channel", "text 1", "newline", "text Dimmer",
                                                    "text :", "text 50"}));
}

TEST_F(ReportLevelListsTest, CueListsIntensityApartAndTimingRowsUnderTheTable)
{
    Level(1, INTENSITY, 100);
    Level(1, PAN, 50).SetDelay(0);
    ParamLevelC& second = Level(2, PAN, 30);
    second.SetTime(2500);
    second.SetMark(30000);
    Level(2, TILT, 20); // delay -1: no delay row for tilt
    Level(3, INTENSITY, 50); // intensity only: in the list, not in the table
    report.WriteLevels(list, ShowReportC::LEVELS_CUE, false);
    EXPECT_EQ(out.calls,
              (std::vector<std::string>{"newline", "text Intensity", "newline", "text 1 ", "text @FL", "text 3 ",
                                        "text @50", "newline", "text Parameters", "newline", "text Channel", "text 1",
                                        "text 2", "newline", "text Pan", "text :", "text 50", "text m30", "newline",
                                        "text Delay", "text :", "text 0", "newline", "text Time", "text :",
                                        "text 2.5", "newline", "text Mark Cue", "text :", "text 3", "newline",
                                        "text Tilt", "text :", "text -", "text 20"}));
    // Labels widen to "Mark Cue" (48); the delay of channel 1 ends at its
    // column's edge like its value.
    EXPECT_DOUBLE_EQ(out.XOf("Pan"), 48 - 4 * CHARACTER);
    EXPECT_DOUBLE_EQ(out.XOf("0") + CHARACTER, out.XOf("50") + 2 * CHARACTER);
}

} // namespace
