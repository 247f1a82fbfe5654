#pragma once
// Times, dates and sort keys of show-control events. Event times are frames
// at 30 frames per second whatever the list's frame rate; a real-time clock
// time of m minutes is m x 1800. Every conversion takes its inputs
// explicitly: nothing here reads the clock.

#include <cstdint>

// Frames per second of stored event times, and frames in one minute.
constexpr std::int32_t EVENT_FRAMES_PER_SECOND = 30;
constexpr std::int32_t EVENT_FRAMES_PER_MINUTE = 60 * EVENT_FRAMES_PER_SECOND;
// 06:00 and 18:00 in frames: sunrise and sunset events sort as if the sun
// rose and set then.
constexpr std::int64_t EVENT_SORT_SUNRISE = 6LL * 60 * EVENT_FRAMES_PER_MINUTE;
constexpr std::int64_t EVENT_SORT_SUNSET = 18LL * 60 * EVENT_FRAMES_PER_MINUTE;
// The last frame of a day (23:59:59 frame 29).
constexpr std::int32_t EVENT_LAST_FRAME_OF_DAY = 24 * 60 * EVENT_FRAMES_PER_MINUTE - 1;

// What an event time counts from.
enum EventTimeReference : std::int32_t {
    EVENT_FROM_MIDNIGHT = 0,
    EVENT_BEFORE_SUNRISE = 1,
    EVENT_AFTER_SUNRISE = 2,
    EVENT_BEFORE_SUNSET = 3,
    EVENT_AFTER_SUNSET = 4,
};

// The event time of hours:minutes:seconds and frames (at 30 frames per
// second).
constexpr std::int64_t EventFramesFromClock(std::int64_t hours, std::int64_t minutes, std::int64_t seconds,
                                            std::int64_t frames)
{
    return ((hours * 60 + minutes) * 60 + seconds) * EVENT_FRAMES_PER_SECOND + frames;
}

// The event time of a real-time clock time of that many minutes.
constexpr std::int64_t EventFramesFromMinutes(std::int64_t minutes)
{
    return minutes * EVENT_FRAMES_PER_MINUTE;
}

// The sort key of an event time: -1 for no time (-1); otherwise the time
// from midnight, 06:00 - / + time for before / after sunrise, 18:00 - / +
// time for before / after sunset. An unknown reference counts from
// midnight.
std::int64_t EventTimeKey(std::int32_t time, std::int32_t reference);

// A date packed as day + 32 x month + 512 x year (year in full, 0 when no
// year is given).
constexpr std::int32_t PackEventDate(std::int32_t day, std::int32_t month, std::int32_t year)
{
    return day + 32 * month + 512 * year;
}

struct EventDateC {
    std::int32_t day;
    std::int32_t month;
    std::int32_t year;
};

// The reverse of PackEventDate for a packed date of 0 or more.
constexpr EventDateC UnpackEventDate(std::int32_t packed)
{
    return EventDateC{packed % 32, (packed / 32) % 16, packed / 512};
}

// The weekday-mask bit of day number 1..7 (bit k for day k + 1); 0 outside.
constexpr std::int32_t EventWeekdayBit(std::int32_t dayNumber)
{
    return (dayNumber >= 1 && dayNumber <= 7) ? (1 << (dayNumber - 1)) : 0;
}
