/*
 * Drives a clock handler through whole days without waiting, using a fake local clock and a sink
 * that records the fired actions. A test adds events to the sink's list 4, calls Load to set the
 * list's type and enable flag and pass it to the handler, then calls TickAt, which moves the clock
 * and runs one pass. Load comes after the events and any position in vek.ini are set. The fixed
 * time zone and temporary root keep sun times and settings independent of the machine.
 */
#include "BrenixFramework/ShowControl/ClockHandlerC.h"

#include "Platform/FakeLocalClockC.h"
#include "Platform/PrivateProfile.h"
#include "RecordingShowControlSinkC.h"
#include "ScopedTimeZone.h"
#include "ShowDataObjects/Objects/ShowEventTime.h"
#include "Support/TempVekRoot.h"

#include <gtest/gtest.h>

namespace {

// Weekday bits count from Monday at bit 0, so Friday is bit 4 and both together make 17.
constexpr std::int32_t MONDAY = 1 << 0;
constexpr std::int32_t FRIDAY = 1 << 4;

class ClockHandlerTest : public ::testing::Test {
protected:
    ClockHandlerTest() : m_handler(m_sink, 4, nullptr, m_clock) {}

    EventListC& List() { return m_sink.List(4); }

    ShowEventC& AddEvent(double number, std::int32_t hours, std::int32_t minutes, std::int32_t actionType,
                         double target, std::int32_t mode = 2)
    {
        ShowEventC& event = RecordingShowControlSinkC::Event(List(), number);
        event.SetTime(static_cast<std::int32_t>(EventFramesFromClock(hours, minutes, 0, 0)));
        event.SetTargetType(actionType);
        // Action type 1 gets 1 as the second part of its target, the others -1; the weekday test
        // compares the fired target with exactly this.
        event.SetTarget(TObjectId(target, actionType == 1 ? 1.0 : -1.0, -1.0));
        event.SetAction(mode);
        // With weekday mode off and days 0 the event is tied to no date; a test that wants a day
        // or date sets it afterwards.
        event.SetWeekdayMode(false);
        event.SetDays(0);
        return event;
    }

    void Load(bool enabled = true)
    {
        List().SetListType(EventListC::TYPE_REAL_TIME_CLOCK);
        // For this list type the internal clock flag is what enables the handler.
        List().SetInternalClock(enabled);
        m_handler.Load(List());
    }

    // Sets the local clock and ticks; the number of actions fired.
    std::size_t TickAt(int year, int month, int day, int hour, int minute, int second)
    {
        m_clock.Set(year, month, day, hour, minute, second);
        // Counts by difference instead of clearing the sink, so a test can still look at all the
        // fired actions at its end.
        const std::size_t before = m_sink.fired.size();
        m_handler.Tick();
        return m_sink.fired.size() - before;
    }

    TempVekRoot m_root;
    ScopedTimeZone m_zone{"Europe/Madrid"};
    Platform::FakeLocalClockC m_clock{2026, 12, 14, 12, 0, 0};
    RecordingShowControlSinkC m_sink;
    // Declared last: its constructor takes the sink and the clock, which must exist before it and
    // be destroyed after it.
    ClockHandlerC m_handler;
};

TEST_F(ClockHandlerTest, WeekdayEventFiresOnceInTheFirstPassOfItsMinute)
{
    ShowEventC& event = AddEvent(1, 18, 30, 1, 52500);
    event.SetWeekdayMode(true);
    event.SetDays(MONDAY | FRIDAY);
    Load();
    EXPECT_EQ(TickAt(2026, 12, 14, 18, 29, 59), 0u); // Monday
    EXPECT_EQ(TickAt(2026, 12, 14, 18, 30, 0), 1u);
    EXPECT_EQ(TickAt(2026, 12, 14, 18, 30, 40), 0u);
    // (The main pass ticks many times a minute: a pass in another minute
    // comes between the days.)
    TickAt(2026, 12, 15, 18, 29, 0);
    EXPECT_EQ(TickAt(2026, 12, 15, 18, 30, 0), 0u); // Tuesday
    TickAt(2026, 12, 17, 18, 29, 0);
    EXPECT_EQ(TickAt(2026, 12, 17, 18, 30, 0), 0u); // Thursday
    TickAt(2026, 12, 18, 18, 29, 0);
    // The first pass of the minute comes at second 1 here. The event goes by the minute, so a pass
    // that misses second 0 still fires it.
    EXPECT_EQ(TickAt(2026, 12, 18, 18, 30, 1), 1u); // Friday
    TickAt(2026, 12, 19, 18, 29, 0);
    EXPECT_EQ(TickAt(2026, 12, 19, 18, 30, 1), 0u); // Saturday
    // Also covers the passes whose result was dropped above: had one of them fired, the total
    // would be more than Monday's and Friday's.
    ASSERT_EQ(m_sink.fired.size(), 2u);
    EXPECT_EQ(m_sink.fired[0].kind, ShowControlAction::KIND_GO);
    EXPECT_EQ(m_sink.fired[0].target, TObjectId(52500, 1, -1));
}

TEST_F(ClockHandlerTest, EventsFireTheirActionsByTypeAndMode)
{
    AddEvent(1, 9, 0, 2, 4, 1);
    AddEvent(2, 9, 0, 2, 5, 2);
    AddEvent(3, 9, 0, 2, 6, 0); // any other mode counts as 3: down and up
    AddEvent(4, 9, 0, 13, 7);
    AddEvent(5, 9, 0, 8, 9); // no command
    Load();
    EXPECT_EQ(TickAt(2026, 12, 14, 9, 0, 0), 4u);
    std::vector<std::pair<std::int32_t, double>> got;
    for (const ShowControlAction& action : m_sink.fired)
        got.emplace_back(action.kind, action.target.number);
    // Actions come in list order. For action type 2 the mode picks the kind: 1 gives 13, 2 gives
    // 12, and 0 gives 14. Type 13 gives 7, and the event of type 8 is missing.
    EXPECT_EQ(got, (std::vector<std::pair<std::int32_t, double>>{{13, 4}, {12, 5}, {14, 6}, {7, 7}}));
}

TEST_F(ClockHandlerTest, SunsetOffsetsAndDatesAtTheHandler)
{
    ASSERT_TRUE(Platform::WritePrivateProfileString("VEK", "LatLong", "40:25N 3:42W", "vek.ini"));
    ShowEventC& sunset = AddEvent(1, 0, 15, 13, 1);
    // With a sun reference the event's time is an offset, not a time of day: 0:15 after a sunset
    // at 17:56 is minute 1076 + 15 = 1091, or 18:11.
    sunset.SetTimeReference(EVENT_AFTER_SUNSET);
    ShowEventC& early = AddEvent(2, 23, 0, 13, 2);
    // 23 hours before a morning sunrise would fall on the day before, so the schedule holds minute
    // 0 instead.
    early.SetTimeReference(EVENT_BEFORE_SUNRISE);
    ShowEventC& christmasEve = AddEvent(3, 20, 0, 13, 3);
    // Year 0 in the packed date means every year: the event fires on 24 December in 2026 and 2027,
    // but not on the 25th.
    christmasEve.SetDays(PackEventDate(24, 12, 0));
    // The date is set before Load because the sunset is read below before a tick has run.
    m_clock.Set(2026, 12, 24, 12, 0, 0);
    Load();
    // Madrid on 24 December: sunset 17:56.
    const std::int32_t sunsetMinute = m_handler.Schedule().Sunset();
    // Allows three minutes either way; the lines below build on the computed minute, so they hold
    // wherever in that range it lands.
    EXPECT_NEAR(sunsetMinute, 17 * 60 + 56, 3);
    EXPECT_EQ(m_handler.Schedule().Events()[0].minute, sunsetMinute + 15);
    EXPECT_EQ(m_handler.Schedule().Events()[1].minute, 0);
    EXPECT_EQ(TickAt(2026, 12, 24, (sunsetMinute + 15) / 60, (sunsetMinute + 15) % 60, 0), 1u);
    EXPECT_EQ(TickAt(2026, 12, 24, 20, 0, 0), 1u);
    EXPECT_EQ(TickAt(2026, 12, 25, 0, 0, 3), 1u); // before sunrise, clamped to midnight
    EXPECT_EQ(TickAt(2026, 12, 25, 20, 0, 0), 0u);
    TickAt(2027, 12, 24, 19, 59, 0);
    EXPECT_EQ(TickAt(2027, 12, 24, 20, 0, 0), 1u);
}

TEST_F(ClockHandlerTest, ADisabledListIgnoresTheTime)
{
    AddEvent(1, 12, 0, 13, 1);
    Load(false);
    EXPECT_EQ(m_handler.StatusText(), "Disabled");
    EXPECT_EQ(TickAt(2026, 12, 14, 12, 0, 0), 0u);
    Load(true);
    EXPECT_EQ(m_handler.StatusText(), "Enabled");
    EXPECT_EQ(m_handler.State(), 2);
    ShowControlInputMask mask;
    // Starts with all bits set, so the comparison shows that GetInputMask clears the mask and does
    // not merely add nothing to it.
    mask.words.fill(~0u);
    m_handler.GetInputMask(mask);
    EXPECT_EQ(mask, ShowControlInputMask{});
    // Enabled within the minute: the minute still fires, once.
    EXPECT_EQ(TickAt(2026, 12, 14, 12, 0, 30), 1u);
    EXPECT_EQ(TickAt(2026, 12, 14, 12, 0, 31), 0u);
}

TEST_F(ClockHandlerTest, AnOutOfRangePositionGoesToTheMessageLog)
{
    ASSERT_TRUE(Platform::WritePrivateProfileString("VEK", "LatLong", "40:25N 190W", "vek.ini"));
    AddEvent(1, 12, 0, 13, 1);
    Load();
    // The message comes from Load itself, without a tick. Longitude ends at 180 degrees, so 190W
    // is the part out of range, and the text names it.
    ASSERT_EQ(m_sink.log.size(), 1u);
    EXPECT_NE(m_sink.log[0].find("190W"), std::string::npos) << m_sink.log[0];
}

} // namespace
