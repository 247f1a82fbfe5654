#pragma once
// One reading of the local wall clock as the real-time-clock lists use it:
// the minute of the day, the day of the week (1 Monday .. 7 Sunday), the
// date, and the full date and time for the sunrise and sunset computation.
// A plain value: no lock.

#include <cstdint>
#include <ctime>

namespace Platform {
class ILocalClockC;
}

struct LocalTimeSnapshotC {
    std::int32_t minuteOfDay = 0; // hour x 60 + minute
    std::int32_t dayOfWeek = 1;   // 1 Monday .. 7 Sunday
    std::int32_t day = 1;         // 1..31
    std::int32_t month = 1;       // 1..12
    std::int32_t year = 1970;     // in full
    // One number per local date (ordered: a later date is larger).
    std::int32_t dateKey = 0;
    std::tm local{};

    // The clock's reading with its fields made whole by the time zone (a
    // time that daylight saving skips reads as the hour after; the weekday
    // is filled in).
    static LocalTimeSnapshotC Take(Platform::ILocalClockC& clock);
    static LocalTimeSnapshotC FromLocal(const std::tm& local);
};
