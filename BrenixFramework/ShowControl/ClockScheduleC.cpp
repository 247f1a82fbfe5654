/*
 * Keeps a list's events with their minutes for the current date and reports, by index, those due
 * when the clock enters a new minute. Each tick first drops repeats of the last minute, then
 * refreshes the sun-based minutes if the date changed, and only then compares, so a new day is
 * never matched against old sun times.
 */
#include "BrenixFramework/ShowControl/ClockScheduleC.h"

#include "BrenixFramework/ShowControl/LocalTimeSnapshotC.h"

#include <utility>

ClockScheduleC::ClockScheduleC(std::function<void(const std::string&)> log)
    : m_log(std::move(log))
{
}

void ClockScheduleC::SetEvents(std::vector<ClockEventC> events, const LocalTimeSnapshotC& now)
{
    // The last and passed minutes are kept, so reloading within a minute already ticked does not
    // fire its events again.
    m_events = std::move(events);
    ComputeMinutes(now);
}

void ClockScheduleC::ComputeMinutes(const LocalTimeSnapshotC& now)
{
    m_sun.ReadPosition();
    if (m_log) {
        for (const std::string& token : m_sun.DroppedTokens())
            m_log("Position \"" + token + "\" of VEK LatLong is out of range and was ignored");
    }
    m_sun.SunTimes(now.local, m_sunrise, m_sunset);
    for (ClockEventC& event : m_events)
        event.ComputeMinute(m_sunrise, m_sunset);
    m_minutesDate = now.dateKey;
}

std::vector<std::size_t> ClockScheduleC::Tick(const LocalTimeSnapshotC& now)
{
    std::vector<std::size_t> due;
    if (now.minuteOfDay == m_lastMinute)
        return due;
    m_lastMinute = now.minuteOfDay;
    // Midnight, or the first pass of a date whose midnight pass was missed.
    if (now.minuteOfDay == 0 || now.dateKey != m_minutesDate)
        ComputeMinutes(now);

    // Must be worked out before the update below, or every minute would count as passed. If the
    // clock falls back from 02:59 to 02:00, minute 120 <= 179 holds and nothing fires until minute
    // 180.
    const bool passed = now.dateKey == m_passedDate && now.minuteOfDay <= m_passedMinute;
    if (now.dateKey != m_passedDate || now.minuteOfDay > m_passedMinute) {
        m_passedDate = now.dateKey;
        m_passedMinute = now.minuteOfDay;
    }
    if (passed)
        return due;
    for (std::size_t i = 0; i < m_events.size(); ++i) {
        if (m_events[i].minute == now.minuteOfDay && m_events[i].MatchesDay(now))
            due.push_back(i);
    }
    return due;
}
