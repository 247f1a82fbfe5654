#pragma once
// When the events of one real-time-clock list are due.
//
// The event minutes follow the day's sunrise and sunset at the console's
// position (vek.ini, read at each computation); they are computed when the
// events are set and again on the first pass of each new local date. A tick
// in a new minute of the day gives the events of that minute whose day
// matches: so each fires at most once, in the first pass of its minute.
// Minutes that daylight saving skips never come, so their events do not
// fire. When daylight saving ends and an hour repeats, the repeated minutes
// fire nothing again: an event fires at most once per local date and minute.
//
// A plain object of its handler: no lock.

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "BrenixFramework/ShowControl/ClockEventC.h"
#include "BrenixFramework/ShowControl/SunCalculatorC.h"

struct LocalTimeSnapshotC;

class ClockScheduleC {
public:
    // log: where a dropped position token is reported (may be empty).
    explicit ClockScheduleC(std::function<void(const std::string&)> log = {});

    // Takes the events and computes their minutes for the snapshot's day.
    void SetEvents(std::vector<ClockEventC> events, const LocalTimeSnapshotC& now);

    // The events due at now (indexes into Events); none when the minute was
    // seen at the last tick or was already passed on this date.
    std::vector<std::size_t> Tick(const LocalTimeSnapshotC& now);

    const std::vector<ClockEventC>& Events() const { return m_events; }
    std::int32_t Sunrise() const { return m_sunrise; }
    std::int32_t Sunset() const { return m_sunset; }

private:
    void ComputeMinutes(const LocalTimeSnapshotC& now);

    std::function<void(const std::string&)> m_log;
    SunCalculatorC m_sun;
    std::vector<ClockEventC> m_events;
    std::int32_t m_sunrise = SunCalculatorC::NO_SUNRISE_MINUTE;
    std::int32_t m_sunset = SunCalculatorC::NO_SUNSET_MINUTE;
    // The date the minutes were computed for.
    std::int32_t m_minutesDate = -1;
    // The minute of the day seen at the last tick.
    std::int32_t m_lastMinute = -1;
    // The latest minute passed on the date m_passedDate.
    std::int32_t m_passedDate = -1;
    std::int32_t m_passedMinute = -1;
};
