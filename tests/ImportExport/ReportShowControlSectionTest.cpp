/*
 * Drives the show control part of the report directly and compares the calls it leaves in a
 * recording output with expected lines and column positions. Each test builds event lists in the
 * fixture's show, calls a write method, and reads the calls back as joined lines or as x
 * positions. Neighbouring columns join without a gap in the lines, so the gaps between them show
 * only in the positions. Calls pile up in the output, so tests that check several results clear
 * them in between.
 */
#include "DrawingBackendC.h"

#include "ImportExport/Reports/ShowReportC.h"
#include "ShowDataObjects/Core/TObjectId.h"
#include "ShowDataObjects/Objects/EventListC.h"
#include "ShowDataObjects/Objects/ShowEventC.h"
#include "ShowDataObjects/Objects/ShowEventTime.h"
#include "Support/ShowUnderTestC.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace {

constexpr double UNIT_WIDTH = 12;
constexpr int ACTION_PLAYBACK = 7;
constexpr int ACTION_SUBMASTER_FADER = 8;
constexpr int ACTION_GRANDMASTER = 30;
constexpr int ACTION_UNKNOWN = 99;
constexpr int SUBMASTER_BUMP = 3;

class ReportShowControlSectionTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        report.SetShow(&show);
        report.SetOutput(&out, nullptr);
        report.SetUsableWidth(600);
        report.SetUnitWidth(UNIT_WIDTH);
    }

    EventListC& List(int number, int type)
    {
        // The true argument asks for a missing list to be created, which the unchecked dereference
        // relies on.
        EventListC& list = *show.showControl.FindOrCreate(number, true);
        list.SetListType(type);
        return list;
    }
    // The trigger is in frames for time code and clock lists, and an address for analog ones. Cue
    // targets count in ten-thousandths, so 125000 is cue 12.5, while submasters and macros take
    // their plain number.
    ShowEventC& Event(EventListC& list, int number, int trigger, int action, double target = -1)
    {
        ShowEventC& event = *list.Events().FindOrCreate(number, true);
        event.SetTime(trigger);
        event.SetTargetType(action);
        event.SetTarget(TObjectId(target, -1, -1));
        return event;
    }
    std::vector<std::string> Lines() const { return RecordedLines(out.calls); }

    ShowUnderTestC show;
    ShowReportC report;
    DrawingBackendC out;
};

// The call with false returns the width the text would take, the call with true returns 0, and
// together they must leave just one text. For 108000 frames, 108000 / 30 = 3600 seconds, hence
// 01:00:00:00.
TEST_F(ReportShowControlSectionTest, TimeCodesCountThirtyFramesASecond)
{
    struct CaseC {
        int frames;
        const char* text;
    };
    for (const CaseC& c : {CaseC{108000, "01:00:00:00"}, CaseC{60 * 30 + 29, "00:01:00:29"}, CaseC{0, "00:00:00:00"},
                           CaseC{EVENT_LAST_FRAME_OF_DAY, "23:59:59:29"}}) {
        out.calls.clear();
        EXPECT_EQ(report.WriteTimeCode(c.frames, false), out.TextWidth(c.text));
        EXPECT_EQ(report.WriteTimeCode(c.frames, true), 0);
        EXPECT_EQ(out.calls, std::vector<std::string>{std::string("text ") + c.text});
    }
}

TEST_F(ReportShowControlSectionTest, ClockTriggersWithTheirDays)
{
    struct CaseC {
        int reference;
        int time;
        bool weekly;
        int days;
        const char* text;
    };
    const int monday = EventWeekdayBit(1);
    const int friday = EventWeekdayBit(5);
    // Clock times count thirty frames a second too, but show hours and minutes: 3 * 108000 + 15 *
    // 1800 frames give 03:15. The weekly flag decides whether the days value is read as weekday
    // bits or as a packed date. Zero prints no day text in the first reading, but all dates and
    // months in the second.
    const CaseC cases[] = {
        {EVENT_AFTER_SUNRISE, 54000, true, monday | friday, "Sunrise+00:30 Mon Fri"},
        {EVENT_BEFORE_SUNSET, 3 * 108000 + 15 * 1800, true, 0x7f, "Sunset-03:15 Every Day"},
        {EVENT_BEFORE_SUNRISE, 1800, true, EventWeekdayBit(7), "Sunrise-00:01 Sun"},
        {EVENT_AFTER_SUNSET, 0, true, 0, "Sunset+00:00"},
        {EVENT_FROM_MIDNIGHT, 12 * 108000, false, PackEventDate(25, 12, 2007), "12:00 25 Dec 2007"},
        {EVENT_FROM_MIDNIGHT, 12 * 108000, false, 0, "12:00 All Dates All Months"},
        // A month past December counts as every month.
        {EVENT_FROM_MIDNIGHT, 23 * 108000, false, PackEventDate(3, 13, 0), "23:00 3 All Months"},
    };
    for (const CaseC& c : cases) {
        ShowEventC event;
        event.SetTimeReference(c.reference);
        event.SetTime(c.time);
        event.SetWeekdayMode(c.weekly);
        event.SetDays(c.days);
        out.calls.clear();
        EXPECT_EQ(report.WriteClockTrigger(event, false), out.TextWidth(c.text)) << c.text;
        report.WriteClockTrigger(event, true);
        EXPECT_EQ(out.calls, std::vector<std::string>{std::string("text ") + c.text});
    }
}

TEST_F(ReportShowControlSectionTest, TimeCodeListWritesItsSourceAndAnEventTable)
{
    EventListC& list = List(1, EventListC::TYPE_SMPTE_TIME_CODE);
    list.SetSource(4);
    list.SetFirstTime(108000);
    list.SetLastTime(1829);
    // The rate is only printed. The times still count thirty frames a second, so 108000 reads
    // 01:00:00:00 and not the 01:12:00:00 that 25 would give.
    list.SetFrameRate(25);
    Event(list, 1, 30, ShowEventC::TARGET_CUE, 125000).SetLabel("Go");
    Event(list, 2, 60, ShowEventC::TARGET_SUBMASTER, 5).SetAction(SUBMASTER_BUMP);
    Event(list, 3, 90, ShowEventC::TARGET_MACRO, 12);
    Event(list, 4, 120, ACTION_PLAYBACK, 3);
    Event(list, 5, 150, ACTION_SUBMASTER_FADER, 2);
    Event(list, 6, 180, ACTION_GRANDMASTER, 1);
    Event(list, 7, 210, ACTION_UNKNOWN, 1).SetLabel("Odd");
    // Actions 1 to 3 print Off, On and Bump; 4 lies past them and must leave its column empty.
    // Triggers 241 to 244 are 8 seconds and 1 to 4 frames.
    for (int action = 1; action <= 4; ++action)
        Event(list, 7 + action, 240 + action, ShowEventC::TARGET_SUBMASTER, 1).SetAction(action);

    report.WriteShowControlList(list, list.GetListType());

    const std::vector<std::string> lines = Lines();
    ASSERT_EQ(lines.size(), 17u);
    EXPECT_EQ(lines[1], "SMPTE Stream 4");
    EXPECT_EQ(lines[2], "First Time:01:00:00:00");
    EXPECT_EQ(lines[3], "Last Time:00:01:00:29");
    EXPECT_EQ(lines[4], "Frame Rate:25");
    // The values stand in one column past the widest label.
    const double values = out.TextWidth("Frame Rate") + out.TextWidth(":W");
    EXPECT_EQ(out.XOf("01:00:00:00"), values);
    EXPECT_EQ(out.XOf("25"), values);

    EXPECT_EQ(lines[5], "00:00:01:00Cue 12.5 Go");
    EXPECT_EQ(lines[6], "00:00:02:00Submaster 5Bump");
    EXPECT_EQ(lines[7], "00:00:03:00Macro 12");
    EXPECT_EQ(lines[8], "00:00:04:00Playback 3");
    EXPECT_EQ(lines[9], "00:00:05:00Submaster Fader 2");
    EXPECT_EQ(lines[10], "00:00:06:00Grandmaster");
    EXPECT_EQ(lines[11], "00:00:07:00EmptyOdd");
    EXPECT_EQ(lines[12], "00:00:08:01Submaster 1Off");
    EXPECT_EQ(lines[13], "00:00:08:02Submaster 1On");
    EXPECT_EQ(lines[14], "00:00:08:03Submaster 1Bump");
    EXPECT_EQ(lines[15], "00:00:08:04Submaster 1");

    // Trigger column, then the action at the first stop, the submaster's
    // action at the second, the label at the third past the widest pair.
    const double trigger = out.TextWidth("00:00:01:00") + UNIT_WIDTH;
    EXPECT_EQ(out.XOf("Cue"), trigger);
    EXPECT_EQ(out.XOf("Submaster 5"), trigger);
    // The second stop lies half a unit, here 6, past the submaster's text, and is counted from the
    // action column.
    const double submaster = out.TextWidth("Submaster 5") + UNIT_WIDTH * 0.5;
    EXPECT_EQ(out.XOf("Bump"), trigger + submaster);
    // The label has to clear both a long single action text and a submaster with its action, so
    // the larger of the two sets the stop for every row, however short its own text is.
    const double widest = std::max(out.TextWidth("Submaster Fader 2"), submaster + out.TextWidth("Bump"));
    EXPECT_EQ(out.XOf("Go"), trigger + widest + UNIT_WIDTH);
    EXPECT_EQ(out.XOf("Odd"), trigger + widest + UNIT_WIDTH);
}

TEST_F(ReportShowControlSectionTest, OtherFrameRatesLeaveTheLineEmpty)
{
    EventListC& list = List(1, EventListC::TYPE_MIDI_TIME_CODE);
    list.SetFrameRate(29);
    report.WriteShowControlList(list, list.GetListType());
    const std::vector<std::string> lines = Lines();
    ASSERT_GE(lines.size(), 5u);
    // No source was set, so this is the stream number a new list starts with.
    EXPECT_EQ(lines[1], "MTC Stream 1");
    EXPECT_EQ(lines[4], "Frame Rate:");
}

TEST_F(ReportShowControlSectionTest, AnalogAndClockListsTriggerByAddressAndTime)
{
    EventListC& analog = List(1, EventListC::TYPE_ANALOG);
    analog.SetSource(2);
    Event(analog, 1, 7, ShowEventC::TARGET_CUE, 10000);
    report.WriteShowControlList(analog, analog.GetListType());
    EXPECT_EQ(Lines(), (std::vector<std::string>{"", "Analog Group 2", "Address 7Cue 1 ", ""}));

    out.calls.clear();
    EventListC& clock = List(2, EventListC::TYPE_REAL_TIME_CLOCK);
    ShowEventC& event = Event(clock, 1, 54000, ShowEventC::TARGET_MACRO, 4);
    event.SetTimeReference(EVENT_AFTER_SUNRISE);
    // Weekday mode is not set here; the printed Mon shows that a new event reads its days as
    // weekday bits.
    event.SetDays(EventWeekdayBit(1));
    report.WriteShowControlList(clock, clock.GetListType());
    EXPECT_EQ(Lines(), (std::vector<std::string>{"", "Sunrise+00:30 MonMacro 4", ""}));
}

TEST_F(ReportShowControlSectionTest, SectionListsEachKindUnderItsItemText)
{
    List(1, EventListC::TYPE_SMPTE_TIME_CODE).SetLabel("Act one");
    List(2, EventListC::TYPE_ANALOG);
    List(3, EventListC::TYPE_REAL_TIME_CLOCK).SetLabel("Daily");
    report.WriteShowControlSection();
    const std::vector<std::string> lines = Lines();
    for (const char* line : {"Time Code List 1 Act one", "Analog Input List 2 ", "Real Time Clock List 3 Daily"})
        EXPECT_EQ(std::count(lines.begin(), lines.end(), line), 1) << line; // the listing's heading
    EXPECT_EQ(std::count(lines.begin(), lines.end(), "Analog Group 1"), 1);
}

} // namespace
