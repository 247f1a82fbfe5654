/*
 * Checks ClockScheduleC against real time-zone rules: events are loaded with SetEvents, and Tick,
 * given a local-time snapshot, returns the indexes of the events due in that pass. Small builders
 * make the events, and TickThrough replays a span of UTC instants through localtime, so clock
 * changes reach the schedule as they would on a real clock. A ScopedTimeZone must be in place
 * before instants or snapshots are made, because both conversions read the process's current zone.
 * Sun-relative tests also write the position to vek.ini before SetEvents, which recomputes sunrise
 * and sunset from it.
 */
#include "BrenixFramework/ShowControl/ClockScheduleC.h"

#include "BrenixFramework/ShowControl/LocalTimeSnapshotC.h"
#include "Platform/PrivateProfile.h"
#include "ScopedTimeZone.h"
#include "ShowDataObjects/Objects/ShowEventC.h"
#include "ShowDataObjects/Objects/ShowEventTime.h"
#include "Support/TempVekRoot.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Bit 0 of the mask is Monday, whereas the snapshot's dayOfWeek has Monday as 1 and Friday as 5,
// so the two must not be mixed.
constexpr std::int32_t MONDAY = 1 << 0;
constexpr std::int32_t FRIDAY = 1 << 4;

// With base 0 the offset is the minute of the day, so 18 * 60 + 30 means 18:30. With a sun base it
// is a distance from sunrise or sunset. The date and weekday fields keep their defaults.
ClockEventC AtMinute(std::int32_t minute, std::int32_t base = 0)
{
    ClockEventC event;
    event.actionType = 1;
    event.offset = minute;
    event.timeBase = base;
    return event;
}

ClockEventC OnWeekdays(std::int32_t minute, std::int32_t mask)
{
    ClockEventC event = AtMinute(minute);
    event.dayOfWeekMode = true;
    event.dayMask = mask;
    return event;
}

ClockEventC OnDate(std::int32_t minute, std::int32_t day, std::int32_t month, std::int32_t year)
{
    ClockEventC event = AtMinute(minute);
    event.day = day;
    event.month = month;
    event.year = year;
    return event;
}

LocalTimeSnapshotC SnapshotAt(std::time_t when)
{
    std::tm local{};
    localtime_r(&when, &local);
    return LocalTimeSnapshotC::FromLocal(local);
}

// mktime reads the zone in force at the call, so the same arguments give different instants under
// different ScopedTimeZone objects.
std::time_t LocalInstant(int year, int month, int day, int hour, int minute)
{
    std::tm t = LocalDateTime(year, month, day, hour, minute);
    return std::mktime(&t);
}

// The event member is an index into the vector last given to SetEvents, so it means nothing after
// a reload with another list.
struct Firing {
    std::size_t event;
    std::time_t at;
    LocalTimeSnapshotC when;
};

// Ticks the schedule from start to end (UTC instants) every step seconds,
// as the real clock reads it in the current zone.
std::vector<Firing> TickThrough(ClockScheduleC& schedule, std::time_t start, std::time_t end, int step)
{
    std::vector<Firing> fired;
    // The end instant is included. A step under 60 seconds puts at least one pass in every minute
    // of the span, and usually several, which is what exposes an event firing twice.
    for (std::time_t t = start; t <= end; t += step) {
        const LocalTimeSnapshotC now = SnapshotAt(t);
        for (std::size_t index : schedule.Tick(now))
            fired.push_back(Firing{index, t, now});
    }
    return fired;
}

class ClockScheduleTest : public ::testing::Test {
protected:
    void SetPosition(const char* text)
    {
        // A failed assertion here returns from this helper only; the calling test would carry on
        // with the old position.
        ASSERT_TRUE(Platform::WritePrivateProfileString("VEK", "LatLong", text, "vek.ini"));
    }

    TempVekRoot m_root;
};

TEST_F(ClockScheduleTest, ReadsEventsFromTheShow)
{
    struct Case {
        std::int32_t time, mode, reference;
        bool weekdayMode;
        std::int32_t days;
        ClockEventC expected;
    };
    // Builds only the fields that differ between cases. The action type and target are the same
    // for every case and are compared with constants in the loop.
    auto expect = [](std::int32_t mode, std::int32_t offset, std::int32_t base, bool weekdays, std::int32_t mask,
                     std::int32_t day, std::int32_t month, std::int32_t year) {
        ClockEventC e;
        e.mode = mode;
        e.offset = offset;
        e.timeBase = base;
        e.dayOfWeekMode = weekdays;
        e.dayMask = mask;
        e.day = day;
        e.month = month;
        e.year = year;
        return e;
    };
    // Time is in frames, 1800 to the minute: 1800 * 15 gives offset 15, and 18:30:59:29 drops its
    // seconds and frames to give 1110. NO_TIME becomes -1. Modes 0 and 7 both come out as 3, while
    // the unlisted time base 9 passes through unchanged. A days value of -1 has every bit set and
    // unpacks to day 31, month 15, year -1.
    const Case cases[] = {
        {static_cast<std::int32_t>(EventFramesFromClock(18, 30, 59, 29)), 1, 0, true, MONDAY | FRIDAY,
         expect(1, 18 * 60 + 30, 0, true, MONDAY | FRIDAY, 0, 0, 0)},
        {ShowEventC::NO_TIME, 2, 4, false, PackEventDate(24, 12, 0), expect(2, -1, 4, false, 0, 24, 12, 0)},
        {1800 * 15, 0, 1, false, PackEventDate(31, 1, 2027), expect(3, 15, 1, false, 0, 31, 1, 2027)},
        {1800, 7, 9, false, -1, expect(3, 1, 9, false, 0, 31, 15, -1)},
    };
    for (const Case& c : cases) {
        ShowEventC event;
        event.SetTime(c.time);
        event.SetTargetType(2);
        event.SetTarget(TObjectId(4.0, -1.0, -1.0));
        event.SetAction(c.mode);
        event.SetTimeReference(c.reference);
        event.SetWeekdayMode(c.weekdayMode);
        event.SetDays(c.days);
        const ClockEventC got = ClockEventC::FromShowEvent(event);
        EXPECT_EQ(got.actionType, 2);
        EXPECT_EQ(got.target, TObjectId(4.0, -1.0, -1.0));
        EXPECT_EQ(got.mode, c.expected.mode) << c.time;
        EXPECT_EQ(got.offset, c.expected.offset) << c.time;
        EXPECT_EQ(got.timeBase, c.expected.timeBase) << c.time;
        EXPECT_EQ(got.dayOfWeekMode, c.expected.dayOfWeekMode) << c.time;
        EXPECT_EQ(got.dayMask, c.expected.dayMask) << c.time;
        EXPECT_EQ(got.day, c.expected.day) << c.time;
        EXPECT_EQ(got.month, c.expected.month) << c.time;
        EXPECT_EQ(got.year, c.expected.year) << c.time;
    }
}

TEST_F(ClockScheduleTest, WeekdayEventFiresOnItsDaysOnlyOnceInTheFirstPassOfItsMinute)
{
    ScopedTimeZone zone("Europe/London");
    ClockScheduleC schedule;
    const std::time_t monday = LocalInstant(2026, 12, 14, 0, 0); // a Monday
    schedule.SetEvents({OnWeekdays(18 * 60 + 30, MONDAY | FRIDAY)}, SnapshotAt(monday));
    // Passes 7 seconds apart mostly miss second 0 and hit each minute eight or nine times, so the
    // event must fire on a late pass and then stay quiet. The - 1 keeps the following Monday's
    // midnight out of the span.
    const std::vector<Firing> fired = TickThrough(schedule, monday, monday + 7 * 86400 - 1, 7);
    ASSERT_EQ(fired.size(), 2u);
    // The first pass after 18:29:59 (passes every 7 s from midnight).
    const std::time_t due = LocalInstant(2026, 12, 14, 18, 30);
    // Rounds 18:30:00 up to the next multiple of 7 seconds after midnight: 66600 + 6 divided by 7
    // is 9515, times 7 is 66605, so the firing is at 18:30:05.
    EXPECT_EQ(fired[0].at, monday + (due - monday + 6) / 7 * 7);
    EXPECT_EQ(fired[0].when.dayOfWeek, 1);
    EXPECT_EQ(fired[1].when.day, 18);
    EXPECT_EQ(fired[1].when.dayOfWeek, 5);
    EXPECT_EQ(fired[1].when.minuteOfDay, 18 * 60 + 30);
}

TEST_F(ClockScheduleTest, DateEventsMatchEachGivenPart)
{
    ScopedTimeZone zone("America/Chicago");
    ClockScheduleC schedule;
    const std::time_t start = LocalInstant(2026, 12, 23, 0, 0);
    // A zero part matches anything: the first event fires on 24 December of any year, the second
    // in 2027 only, and the third daily, each at minute 600, which is 10:00.
    schedule.SetEvents({OnDate(600, 24, 12, 0), OnDate(600, 24, 12, 2027), OnDate(600, 0, 0, 0)}, SnapshotAt(start));
    std::vector<std::string> seen;
    for (int year : {2026, 2027}) {
        const std::time_t from = LocalInstant(year, 12, 23, 0, 0);
        // The span ends at midnight on the 26th, before 10:00, so the daily event fires on three
        // days. The schedule is not reloaded between the years and has to cope with the jump in
        // dates.
        for (const Firing& f : TickThrough(schedule, from, from + 3 * 86400, 30))
            seen.push_back(std::to_string(f.event) + "@" + std::to_string(f.when.day) + "." +
                           std::to_string(f.when.year));
    }
    const std::vector<std::string> expected = {"2@23.2026", "0@24.2026", "2@24.2026", "2@25.2026", "2@23.2027",
                                               "0@24.2027", "1@24.2027", "2@24.2027", "2@25.2027"};
    EXPECT_EQ(seen, expected);
}

TEST_F(ClockScheduleTest, SunRelativeEventsFollowTheDayAndAreClamped)
{
    ScopedTimeZone zone("Europe/Paris");
    SetPosition("48:51N 2:21E");
    ClockScheduleC schedule;
    const std::time_t day = LocalInstant(2026, 9, 10, 12, 0);
    // The second event asks for 1440 minutes before sunrise. That is about 440 - 1440 = -1000,
    // which lies before the day and is clamped to minute 0.
    schedule.SetEvents({AtMinute(15, ClockEventC::BASE_AFTER_SUNSET), AtMinute(24 * 60, ClockEventC::BASE_BEFORE_SUNRISE),
                        AtMinute(30, ClockEventC::BASE_BEFORE_SUNSET), AtMinute(45, ClockEventC::BASE_AFTER_SUNRISE)},
                       SnapshotAt(day));
    // Paris on 10 September: sunrise 07:20, sunset 20:14.
    EXPECT_NEAR(schedule.Sunrise(), 7 * 60 + 20, 3);
    EXPECT_NEAR(schedule.Sunset(), 20 * 60 + 14, 3);
    const std::vector<ClockEventC>& events = schedule.Events();
    EXPECT_EQ(events[0].minute, schedule.Sunset() + 15);
    EXPECT_EQ(events[1].minute, 0);
    EXPECT_EQ(events[2].minute, schedule.Sunset() - 30);
    EXPECT_EQ(events[3].minute, schedule.Sunrise() + 45);

    // The events were loaded with a noon snapshot, but the replay starts at midnight of the same
    // date, so the event clamped to minute 0 still gets its pass. The firing order is then 1, 3,
    // 2, 0, by minute and not by index.
    const std::vector<Firing> fired = TickThrough(schedule, LocalInstant(2026, 9, 10, 0, 0), LocalInstant(2026, 9, 10, 23, 59), 20);
    ASSERT_EQ(fired.size(), 4u);
    EXPECT_EQ(fired[0].event, 1u);
    EXPECT_EQ(fired[0].when.minuteOfDay, 0);
    EXPECT_EQ(fired[3].event, 0u);
    EXPECT_EQ(fired[3].when.minuteOfDay, schedule.Sunset() + 15);

    // Midsummer at 70 degrees north: no sunrise or sunset, so 0 and 1439,
    // and relative events clamp to the day.
    SetPosition("70N 20E");
    schedule.SetEvents({AtMinute(30, ClockEventC::BASE_BEFORE_SUNSET), AtMinute(30, ClockEventC::BASE_AFTER_SUNSET),
                        AtMinute(10, ClockEventC::BASE_AFTER_SUNRISE), AtMinute(10, ClockEventC::BASE_BEFORE_SUNRISE)},
                       SnapshotAt(LocalInstant(2026, 6, 21, 12, 0)));
    EXPECT_EQ(schedule.Sunrise(), 0);
    EXPECT_EQ(schedule.Sunset(), 1439);
    // 1439 - 30 is 1409 and 0 + 10 is 10, both inside the day. 1439 + 30 and 0 - 10 fall outside
    // it and are clamped to 1439 and 0.
    EXPECT_EQ(schedule.Events()[0].minute, 1409);
    EXPECT_EQ(schedule.Events()[1].minute, 1439);
    EXPECT_EQ(schedule.Events()[2].minute, 10);
    EXPECT_EQ(schedule.Events()[3].minute, 0);
}

TEST_F(ClockScheduleTest, MinutesAreRecomputedForEachNewDate)
{
    ScopedTimeZone zone("Europe/Stockholm");
    SetPosition("59:20N 18:04E");
    ClockScheduleC schedule;
    // Offset 0 after sunset makes the event's minute equal to the sunset itself, so a stale event
    // minute shows up in the last check.
    schedule.SetEvents({AtMinute(0, ClockEventC::BASE_AFTER_SUNSET)}, SnapshotAt(LocalInstant(2026, 3, 10, 12, 0)));
    const std::int32_t first = schedule.Sunset();
    // At midnight.
    schedule.Tick(SnapshotAt(LocalInstant(2026, 3, 10, 23, 59)));
    schedule.Tick(SnapshotAt(LocalInstant(2026, 3, 11, 0, 0)));
    const std::int32_t second = schedule.Sunset();
    EXPECT_GT(second, first); // in March the evenings grow by minutes a day
    // And on the first pass of a date whose midnight pass never came.
    schedule.Tick(SnapshotAt(LocalInstant(2026, 3, 15, 0, 7)));
    // Four more days must move the sunset by over 6 minutes, which a recomputation for just the
    // next day would not reach. The pass at 00:07 proves that the change of date, not minute 0,
    // triggers it.
    EXPECT_GT(schedule.Sunset(), second + 6);
    EXPECT_EQ(schedule.Events()[0].minute, schedule.Sunset());
}

TEST_F(ClockScheduleTest, DaylightSavingSkipsAndRepeatsFireNothingTwice)
{
    ScopedTimeZone zone("Europe/Berlin");
    ClockScheduleC schedule;
    // Spring: 02:00 to 02:59 do not exist on 29 March 2026.
    const std::time_t spring = LocalInstant(2026, 3, 29, 1, 0);
    schedule.SetEvents({AtMinute(2 * 60 + 30), AtMinute(3 * 60)}, SnapshotAt(spring));
    // Three elapsed hours from 01:00 winter time end at 05:00 summer time. The 02:30 event has no
    // minute to match and is not made up for at 03:00.
    std::vector<Firing> fired = TickThrough(schedule, spring, spring + 3 * 3600, 15);
    ASSERT_EQ(fired.size(), 1u);
    EXPECT_EQ(fired[0].event, 1u);

    // Autumn: 02:00 to 02:59 come twice on 25 October 2026; the event fires
    // in the first of them only.
    const std::time_t autumn = LocalInstant(2026, 10, 25, 1, 0);
    schedule.SetEvents({AtMinute(2 * 60 + 30), AtMinute(3 * 60)}, SnapshotAt(autumn));
    // Four elapsed hours from 01:00 summer time end at 04:00 winter time. They pass 02:30 after
    // 1.5 and again after 2.5 hours, and 03:00 once after 3 hours.
    fired = TickThrough(schedule, autumn, autumn + 4 * 3600, 15);
    ASSERT_EQ(fired.size(), 2u);
    EXPECT_EQ(fired[0].event, 0u);
    // A tm_isdst of 1 marks the first 02:30, still in summer time; the repeat has 0.
    EXPECT_EQ(fired[0].when.local.tm_isdst, 1);
    EXPECT_EQ(fired[1].event, 1u);
}

TEST_F(ClockScheduleTest, ATickInTheMinuteOfLoadingFiresThatMinute)
{
    ScopedTimeZone zone("UTC");
    ClockScheduleC schedule;
    // 50 seconds into the minute, so the offsets below stay in 09:41 up to + 9, and + 10 is
    // exactly 09:42:00.
    const std::time_t now = LocalInstant(2026, 5, 5, 9, 41) + 50;
    schedule.SetEvents({AtMinute(9 * 60 + 41)}, SnapshotAt(now));
    EXPECT_EQ(schedule.Tick(SnapshotAt(now)).size(), 1u);
    EXPECT_TRUE(schedule.Tick(SnapshotAt(now + 5)).empty());
    // Loading again in the same minute does not fire it again.
    schedule.SetEvents({AtMinute(9 * 60 + 41), AtMinute(9 * 60 + 42)}, SnapshotAt(now + 6));
    EXPECT_TRUE(schedule.Tick(SnapshotAt(now + 7)).empty());
    // Index 1 is the 09:42 event of the reloaded list, so reloading holds back the minute already
    // fired but not the next one.
    EXPECT_EQ(schedule.Tick(SnapshotAt(now + 10)), std::vector<std::size_t>{1});
}

TEST_F(ClockScheduleTest, AnOutOfRangePositionIsLoggedAndIgnored)
{
    ScopedTimeZone zone("UTC");
    SetPosition("95N 10:30W");
    std::vector<std::string> lines;
    ClockScheduleC schedule([&lines](const std::string& line) { lines.push_back(line); });
    // An empty event list is enough to have the position read and the sun times computed.
    schedule.SetEvents({}, SnapshotAt(LocalInstant(2026, 3, 20, 12, 0)));
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_NE(lines[0].find("\"95N\""), std::string::npos) << lines[0];
    // Latitude 0 at 10:30 W at the equinox: sunrise 06:46 UTC.
    EXPECT_NEAR(schedule.Sunrise(), 6 * 60 + 46, 3);
}

} // namespace
