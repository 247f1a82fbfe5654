#pragma once
// One event of a real-time-clock list as its handler keeps it: what it
// fires, at which minute of the day (absolute, or relative to sunrise or
// sunset) and on which days (a weekday mask, or a date whose day, month and
// year may each be 0 for "any"). A plain value: no lock.

#include <cstdint>

#include "ShowDataObjects/Core/TObjectId.h"

class ShowEventC;
struct LocalTimeSnapshotC;

struct ClockEventC {
    // Time bases: the offset counts from sunrise or sunset; any other value
    // makes the offset the minute of the day.
    static constexpr std::int32_t BASE_BEFORE_SUNRISE = 1;
    static constexpr std::int32_t BASE_AFTER_SUNRISE = 2;
    static constexpr std::int32_t BASE_BEFORE_SUNSET = 3;
    static constexpr std::int32_t BASE_AFTER_SUNSET = 4;
    static constexpr std::int32_t LAST_MINUTE = 1439;

    std::int32_t actionType = 0;
    TObjectId target;
    // 1, 2 or 3 (the event's mode 1 -> 1, 2 -> 2, any other -> 3).
    std::int32_t mode = 2;
    // Minutes: hours x 60 + minutes of the event's time; -1 when unset.
    std::int32_t offset = 0;
    std::int32_t timeBase = 0;
    // Bit d - 1 for day d, Monday = 1 .. Sunday = 7.
    std::int32_t dayMask = 0;
    std::int32_t day = 0;
    std::int32_t month = 0;
    std::int32_t year = 0;
    bool dayOfWeekMode = false;
    // The minute of the day it fires at (0..1439), from ComputeMinute.
    std::int32_t minute = 0;

    // The event of a show-control list (time, action type, target, mode,
    // weekday mode, time base and the packed days or date).
    static ClockEventC FromShowEvent(const ShowEventC& event);

    // minute = sunrise or sunset -/+ offset by the time base, or the offset
    // itself; clamped to 0..1439.
    void ComputeMinute(std::int32_t sunrise, std::int32_t sunset);

    // In weekday mode: the mask has the snapshot's weekday; otherwise each
    // of day, month and year is 0 or the snapshot's.
    bool MatchesDay(const LocalTimeSnapshotC& now) const;
};
