/*
 * Tests the report's groundwork, done before level tables are written: finding the channels and
 * parameters that a level list uses, measuring channel ranges, and turning marks, levels and
 * object numbers into texts, output values and a sort order. Levels builds the recorded lists that
 * most tests read. ChannelHasLevels and CollectChannels are called without a report object, while
 * CollectParameters leaves its result in the report, so its tests use a fixture that builds the
 * parameter table first. That result is read back in two forms that must agree, a number list
 * ended by 0 and a used flag on each table entry.
 */
#include "RecordingBackendC.h"

#include "ImportExport/Reports/ReportLevels.h"
#include "ImportExport/Reports/ReportRangeListC.h"
#include "ImportExport/Reports/ShowReportC.h"
#include "ImportExport/Reports/SortableShowObjectArrayC.h"
#include "ShowDataObjects/Core/ChannelLevelC.h"
#include "ShowDataObjects/Core/ChannelLevelListC.h"
#include "ShowDataObjects/Core/ParamLevelC.h"
#include "ShowDataObjects/Core/ParameterTypeC.h"
#include "ShowDataObjects/ShowDataTestSupport.h"
#include "Support/ShowUnderTestC.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

constexpr int INTENSITY = 1;
constexpr int PAN = 2;
constexpr int TILT = 3;
constexpr int COLOR = 4;
// A negative part marks a level that belongs to no part: it passes when any part is asked for, but
// not when part 1 is.
constexpr int NO_PART = -1;

// One level of a test record: parameter and part.
struct LevelSpec {
    int parameter;
    // A double, so that a case can hold 2.7, which counts as part 2 and not as part 3.
    double part;
};

// A recorded level list with the levels of each channel, channels in the
// given order.
struct ChannelSpec {
    int channel;
    std::vector<LevelSpec> levels;
};

// The caller owns the list and must keep it alive while it uses pointers found through it.
std::unique_ptr<ChannelLevelListC> Levels(const std::vector<ChannelSpec>& channels)
{
    auto list = std::make_unique<ChannelLevelListC>(LEVEL_KIND_RECORDED);
    for (const ChannelSpec& channel : channels) {
        // Creates the channel even when it has no levels. The inner loop would not run for it, and
        // the "no levels" case and the range test need such channels to exist.
        list->FindChannel(channel.channel, true);
        for (const LevelSpec& level : channel.levels) {
            ParamLevelC* entry = list->FindEntry(channel.channel, level.parameter, true);
            // One value serves for all, since the tests that use these lists look at parameter and
            // part, not at the level.
            entry->SetLevel(50);
            entry->SetPart(level.part);
        }
    }
    return list;
}

// Part 0 and negative parts both stand for any part here, unlike in CollectParameters, where 0 is
// a part of its own. The part and the intensity rule must be met by the same level: with intensity
// in part 3 and tilt in part 1, asking for part 3 without intensity finds nothing.
TEST(ShowReportLevels, ChannelHasLevelsByPartAndIntensity)
{
    const struct {
        const char* name;
        std::vector<LevelSpec> levels;
        int part;
        bool includeIntensity;
        bool expected;
    } cases[] = {
        {"no levels", {}, 0, true, false},
        {"intensity only, without intensity", {{INTENSITY, NO_PART}}, 0, false, false},
        {"intensity only, with intensity", {{INTENSITY, NO_PART}}, 0, true, true},
        {"pan, any part", {{PAN, 2}}, 0, false, true},
        {"pan, negative part is any part", {{PAN, 2}}, -1, false, true},
        {"pan of part 2 asked for part 2", {{PAN, 2}}, 2, false, true},
        {"pan of part 2 asked for part 3", {{PAN, 2}}, 3, false, false},
        {"level without part asked for part 1", {{PAN, NO_PART}}, 1, false, false},
        {"part 2.7 is cut to part 2", {{TILT, 2.7}}, 2, false, true},
        {"part 2.7 is not part 3", {{TILT, 2.7}}, 3, false, false},
        {"intensity of the part, tilt of another", {{INTENSITY, 3}, {TILT, 1}}, 3, false, false},
        {"second level matches", {{INTENSITY, 3}, {TILT, 3}}, 3, false, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto list = Levels({{5, c.levels}});
        EXPECT_EQ(ShowReportC::ChannelHasLevels(*list->FindChannel(5), c.part, c.includeIntensity), c.expected);
    }
}

// The result ascends and ends in 0 even when no channel passes. Thanks to that 0 its data can go
// to CollectParameters as a bare pointer without a length.
TEST(ShowReportLevels, CollectChannelsSortsAndTerminates)
{
    // Out of order in the list, more than a handful so that the sorter
    // partitions; channel 40 has only intensity, channel 9 only part 2.
    std::vector<ChannelSpec> channels;
    for (int channel : {31, 12, 40, 3, 27, 9, 18, 1, 22, 6, 15})
        channels.push_back({channel, {{channel == 40 ? INTENSITY : PAN, channel == 9 ? 2.0 : NO_PART}}});
    auto list = Levels(channels);
    const struct {
        const char* name;
        const ChannelLevelListC* list;
        int part;
        bool includeIntensity;
        std::vector<int> expected;
    } cases[] = {
        {"any part, without intensity", list.get(), 0, false, {1, 3, 6, 9, 12, 15, 18, 22, 27, 31, 0}},
        {"any part, with intensity", list.get(), 0, true, {1, 3, 6, 9, 12, 15, 18, 22, 27, 31, 40, 0}},
        {"part 2 only", list.get(), 2, true, {9, 0}},
        {"a part nobody has", list.get(), 5, true, {0}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(ShowReportC::CollectChannels(*c.list, c.part, c.includeIntensity), c.expected);
    }
    // A list without channels must still give the terminating 0, or a reader of the bare pointer
    // would run past the end.
    const ChannelLevelListC empty(LEVEL_KIND_RECORDED);
    EXPECT_EQ(ShowReportC::CollectChannels(empty, 0, true), std::vector<int>{0});
}

class ShowReportParametersTest : public ::testing::Test {
protected:
    // The order matters: the types are added and the show is set before BuildParameterTable, which
    // takes no arguments and has only the report's show to work from. Color, number 4, is the
    // highest type, so a level of parameter 24 lies above the table.
    void SetUp() override
    {
        show.parameterTypes.Add(ParameterTypeC(INTENSITY, "Intensity", "I", 1, 0, nullptr));
        show.parameterTypes.Add(ParameterTypeC(PAN, "Pan", "P", 2, 0, nullptr));
        show.parameterTypes.Add(ParameterTypeC(TILT, "Tilt", "T", 2, 0, nullptr));
        show.parameterTypes.Add(ParameterTypeC(COLOR, "Color", "C", 3, 0, nullptr));
        report.SetShow(&show);
        report.BuildParameterTable();
    }

    // The scratch list up to and with its terminating 0.
    std::vector<int> Scratch() const
    {
        std::vector<int> numbers;
        // Stops at the first 0, because entries behind it are not part of the result and must not
        // enter the comparison.
        for (int number : report.GetParameterScratch()) {
            numbers.push_back(number);
            if (number == 0)
                break;
        }
        return numbers;
    }

    // The report is given the address of the show, so the show is declared first and thus
    // destroyed last.
    ShowUnderTestC show;
    ShowReportC report;
};

// A level counts when its channel is among the first maximum channels of the 0-ended array, its
// part matches and its parameter is in the table. Here only a negative part means every part. A
// channel that the list lacks is passed over without an error, and the numbers come out in
// ascending order.
TEST_F(ShowReportParametersTest, CollectParametersMarksTheChannelsLevels)
{
    // Channel 1: intensity and pan without part; channel 2: tilt of part 2
    // and a parameter above the table; channel 3: colour of part 0.
    auto list = Levels({{1, {{INTENSITY, NO_PART}, {PAN, NO_PART}}},
                        {2, {{TILT, 2}, {COLOR + 20, 2}}},
                        {3, {{COLOR, 0}}}});
    const std::vector<int> all{1, 2, 3, 0};
    const struct {
        const char* name;
        std::vector<int> channels;
        // The most channels to read: with 1, only channel 1 is looked at, which gives intensity
        // and pan but neither the tilt of channel 2 nor the color of channel 3.
        int maximum;
        int part;
        bool includeIntensity;
        std::vector<int> expected;
    } cases[] = {
        {"every part, without intensity", all, 10, -1, false, {PAN, TILT, COLOR, 0}},
        {"every part, with intensity", all, 10, -1, true, {INTENSITY, PAN, TILT, COLOR, 0}},
        {"part 0 is a part of its own here", all, 10, 0, true, {COLOR, 0}},
        {"part 2", all, 10, 2, true, {TILT, 0}},
        {"at most one channel", all, 1, -1, true, {INTENSITY, PAN, 0}},
        {"no channels", {0}, 10, -1, true, {0}},
        {"a channel the list lacks", {7, 0}, 10, -1, true, {0}},
        {"intensity dropped, pan kept", {1, 0}, 10, -1, false, {PAN, 0}},
    };
    // The cases share one report, so a mark left over from an earlier case would turn up as an
    // extra number in a later one.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        report.CollectParameters(*list, c.channels.data(), c.maximum, c.part, c.includeIntensity);
        EXPECT_EQ(Scratch(), c.expected);
    }
    // Each collection starts afresh: the marks follow the last call only.
    EXPECT_TRUE(report.GetParameter(PAN).used);
    // The last case read channel 1 without intensity, so these two are clear again although
    // earlier cases had marked them.
    EXPECT_FALSE(report.GetParameter(INTENSITY).used);
    EXPECT_FALSE(report.GetParameter(TILT).used);
}

// The channels are collected with intensity and the parameters without it, so both channels are
// visited but add nothing. The outcome is a list of just the 0, not a missing one.
TEST_F(ShowReportParametersTest, OnlyIntensityWithoutIntensityGivesAnEmptyList)
{
    auto list = Levels({{1, {{INTENSITY, NO_PART}}}, {2, {{INTENSITY, NO_PART}}}});
    const std::vector<int> channels = ShowReportC::CollectChannels(*list, 0, true);
    report.CollectParameters(*list, channels.data(), 10, -1, false);
    EXPECT_EQ(Scratch(), std::vector<int>{0});
    EXPECT_FALSE(report.GetParameter(INTENSITY).used);
}

// Channels 8, 1, 3, 2, 7, 5 become the ranges "1>3", "5" and "7>8", so the input need not be
// sorted, and channels without levels count too. With characters 6 wide and a gap of 4 the widths
// are 22, 10 and 22.
TEST_F(ShowReportParametersTest, RangeWidthsAreTheTextsPlusTheGap)
{
    RecordingBackendC output;
    // Widths are measured by the output, so it has to be set before BuildRangeWidths.
    report.SetOutput(&output, nullptr);
    auto list = Levels({{8, {}}, {1, {}}, {3, {}}, {2, {}}, {7, {}}, {5, {}}});
    ReportRangeListC ranges;
    report.BuildRangeWidths(ranges, *list, 4);
    ASSERT_EQ(ranges.Entries().size(), 3u);
    const double character = RecordingBackendC::CHARACTER_WIDTH;
    EXPECT_EQ(ranges.Entries()[0].text, "1>3");
    EXPECT_DOUBLE_EQ(ranges.Entries()[0].width, 3 * character + 4);
    EXPECT_DOUBLE_EQ(ranges.Entries()[1].width, 1 * character + 4);
    EXPECT_DOUBLE_EQ(ranges.Entries()[2].width, 3 * character + 4);
}

// A mark of 0 or more gives "m" and hides the flag. Only with a negative mark does the flag
// decide: 4 gives "a", 7 gives "b" and others give no text.
TEST(ReportLevels, MarkTexts)
{
    const struct {
        const char* name;
        double mark;
        int flag;
        const char* expected;
    } cases[] = {
        {"marked", 3, 0, "m"},
        {"marked wins over assert", 0, 4, "m"},
        {"assert", -1, 4, "a"},
        {"block", -1, 7, "b"},
        {"plain", -1, 0, ""},
        {"other flag", -1, 5, ""},
    };
    ChannelLevelListC list(LEVEL_KIND_RECORDED);
    ParamLevelC* level = list.FindEntry(1, PAN, true);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The same level serves every case, so both mark and state are set each time; otherwise
        // the mark of an earlier case would win.
        level->SetMark(c.mark);
        level->SetState(c.flag);
        EXPECT_EQ(LevelMarkText(*level), QString::fromUtf8(c.expected));
    }
}

// A level inside a slot is carried from the slot's level range to its output range: 100 lies in 64
// to 190 and stays 100, while 40 of 0 to 100 becomes 0.4 x 65535 = 26214. Without a slot to go
// through, the level counts as percent: 40 x 2.55 = 102.
TEST(ReportLevels, ScaleThroughTheRangeSlotOrAsPercent)
{
    static constexpr const char* FIXTURE = "A0000000-0000-4000-8000-00000000000A";
    using namespace ShowDataTest;
    ShowUnderTestC show;
    // Parameter 6 has two slots whose ranges map onto themselves and parameter 5 has one 16-bit
    // slot. Parameter 7 is absent, for the fallback case.
    AddFixture(show, FIXTURE,
               {Mode({Parameter(Function(6, 0, {Group({Slot("A", 0, 63, 0, 63), Slot("B", 64, 190, 64, 190)})}), 0),
                      Parameter(Function(5, 0, {Group({Slot("Fine", 0, 65535, 0, 100, 2)})}), 1)})});
    // Only channel 1 is patched. The slots are reached through the patch, so without it the first
    // two cases would fall back to percent as channel 2 does.
    ASSERT_NE(Patch(show, 1, FIXTURE, 1, 16), nullptr);

    const struct {
        const char* name;
        int channel;
        int parameter;
        double level;
        double expected;
    } cases[] = {
        {"slot with equal ranges", 1, 6, 100, 100},
        {"16-bit slot", 1, 5, 40, 26214},
        {"parameter the fixture lacks", 1, 7, 40, 102},
        {"unpatched channel", 2, 5, 40, 102},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ChannelLevelListC list(LEVEL_KIND_RECORDED);
        list.FindEntry(c.channel, c.parameter, true)->SetLevel(c.level);
        EXPECT_DOUBLE_EQ(ScaleLevelToOutput(show, *list.FindChannel(c.channel), c.parameter, c.level), c.expected);
    }
}

// Only the whole part of a number is compared, so 12.7 and 12.2 tie.
TEST(ReportLevels, ShowObjectsSortByWholeNumber)
{
    std::vector<std::unique_ptr<ShowObjectC>> owned;
    std::vector<ShowObjectC*> objects;
    // The array sorts bare pointers, so owned keeps the objects alive until the end of the test.
    for (double number : {12.7, 3.0, 100.0, -5.0, 40.0, 2.0, 77.0, 8.0, 12.2, 61.0, 1.0}) {
        owned.push_back(std::make_unique<ShowObjectC>());
        owned.back()->SetNumber(number);
        objects.push_back(owned.back().get());
    }
    SortableShowObjectArrayC array(objects);
    EXPECT_EQ(array.Compare(0, 8), 0); // 12.7 and 12.2 are both 12
    // Compare takes positions in the array, not object numbers: position 1 holds 3 and position 0
    // holds 12.7. These checks therefore have to come before SortAll moves the objects.
    EXPECT_LT(array.Compare(1, 0), 0);
    EXPECT_GT(array.Compare(2, 3), 0);
    array.SortAll();
    std::vector<int> numbers;
    // The numbers are cut before comparing, so the test does not depend on which of the two 12s
    // comes first.
    for (const ShowObjectC* object : array.Objects())
        numbers.push_back(static_cast<int>(object->GetNumber()));
    EXPECT_EQ(numbers, (std::vector<int>{-5, 1, 2, 3, 8, 12, 12, 40, 61, 77, 100}));
}

} // namespace
