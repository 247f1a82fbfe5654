/*
 * Checks the small helpers that turn stored numbers, times and channel sets into report text,
 * mostly by tables of inputs and expected strings. None of them needs a show or an output, so
 * there is no fixture. The range list is built both from plain channel numbers and from a level
 * list, and both ways must give the same texts.
 */
#include "ImportExport/Reports/ReportFormat.h"
#include "ImportExport/Reports/RangeSlotC.h"
#include "ImportExport/Reports/ReportRangeListC.h"
#include "ShowDataObjects/Core/ChannelLevelListC.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

TEST(ReportFormat, NumbersInTenThousandths)
{
    // Values are divided by 10000 and lose their trailing zeros. A list above 0 goes in front with
    // a slash, and padding puts a space on both sides.
    const struct {
        int value;
        int list;
        bool padded;
        const char* text;
    } cases[] = {
        {125000, 0, false, "12.5"},  {10001, 2, false, "2/1.0001"}, {0, 0, false, "0"},        {5, 0, false, "0.0005"},
        {125000, 0, true, " 12.5 "}, {120000, 0, false, "12"},      {50000, 1, true, " 1/5 "},
    };
    for (const auto& c : cases)
        EXPECT_EQ(FormatReportNumber(c.value, c.list, c.padded), c.text) << c.value;
}

TEST(ReportFormat, NumbersWithTwoDecimals)
{
    const struct {
        int value;
        const char* text;
    } cases[] = {{125000, "12.5"}, {120500, "12.05"}, {120040, "12"}, {150000, "15"}};
    for (const auto& c : cases)
        EXPECT_EQ(FormatNumber2(c.value), c.text) << c.value;
}

TEST(ReportFormat, ChannelRanges)
{
    ReportRangeListC ranges;
    ranges.BuildFromChannels({1, 2, 3, 5, 7, 8});
    std::vector<std::string> texts;
    for (const auto& entry : ranges.Entries())
        texts.push_back(entry.text);
    EXPECT_EQ(texts, (std::vector<std::string>{"1>3", "5", "7>8"}));

    // A range that reaches the five-digit channel 10000 is written with a fixed text instead of
    // its numbers.
    ranges.BuildFromChannels({9998, 9999, 10000});
    ASSERT_EQ(ranges.Entries().size(), 1U);
    EXPECT_EQ(ranges.Entries()[0].text, "xxxx>yyyy");

    // Building again replaces the earlier entries, so no channels leave an empty list.
    ranges.BuildFromChannels({});
    EXPECT_TRUE(ranges.Entries().empty());
}

TEST(ReportFormat, ChannelRangesOfALevelList)
{
    ChannelLevelListC list;
    // Added out of order; the ranges must still come out ascending and joined.
    for (int channel : {8, 1, 3, 2, 7, 5})
        list.FindChannel(channel, true);
    ReportRangeListC ranges;
    ranges.Build(list);
    std::vector<std::string> texts;
    for (const auto& entry : ranges.Entries())
        texts.push_back(entry.text);
    EXPECT_EQ(texts, (std::vector<std::string>{"1>3", "5", "7>8"}));
}

TEST(ReportFormat, Times)
{
    // The length counts the characters before the decimal point, so "1:02:05.3" gives 7. Tenths
    // are cut, not rounded: 59999 ms stays 59.9. Hours run on past 24.
    const struct {
        int milliseconds;
        const char* text;
        int length;
    } cases[] = {
        {0, "0", 1},
        {1500, "1.5", 1},
        {65000, "1:05", 4},
        {59999, "59.9", 2},
        {60000, "1:00", 4},
        {3600000, "1:00:00", 7},
        {3725300, "1:02:05.3", 7},
        {(25 * 3600 + 61) * 1000, "25:01:01", 8},
    };
    for (const auto& c : cases) {
        // Starts at a value no case expects, so a length that was not written shows up.
        int length = -1;
        EXPECT_EQ(FormatReportTime(c.milliseconds, &length), c.text) << c.milliseconds;
        EXPECT_EQ(length, c.length) << c.milliseconds;
    }
}

TEST(ReportFormat, ReportTextsSkipCatalogueIndexFifteen)
{
    EXPECT_EQ(ReportText(1), QStringLiteral("Vek Show File Printout"));
    EXPECT_EQ(ReportText(14), QStringLiteral("Label"));
    EXPECT_EQ(ReportText(15), QStringLiteral("Cues"));
    EXPECT_EQ(ReportText(166), QStringLiteral("All Months"));
    EXPECT_EQ(ReportText(0), QStringLiteral("???"));
    EXPECT_EQ(ReportText(167), QStringLiteral("???"));
    EXPECT_EQ(PrintCatalogueText(15), QStringLiteral("Unknown"));
}

TEST(ReportFormat, RangeSlotMapsLinearly)
{
    RangeSlotC slot;
    slot.inputLow = 0;
    slot.inputHigh = 100;
    slot.outputLow = 0;
    slot.outputHigh = 255;
    EXPECT_DOUBLE_EQ(slot.Map(50), 127.5);
    // Both input ends are now equal, which would mean dividing by zero, so the value comes back
    // unchanged.
    slot.inputHigh = 0;
    EXPECT_DOUBLE_EQ(slot.Map(50), 50);
}
