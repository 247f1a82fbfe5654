#pragma once
// One show archive file picked for an export: its path relative to the
// scanned folder (may be absent) and its time stamp. GUI thread.

#include <cstdint>
#include <optional>
#include <string>

struct ShowFileInfo {
    std::optional<std::string> path;
    int32_t year = 0;
    uint8_t month = 0;
    uint8_t day = 0;
    uint8_t hour = 0;
    uint8_t minute = 0;
    uint8_t second = 0;

    // True when this stamp is later than, or the same as, the other's.
    bool IsNewerOrSame(const ShowFileInfo& other) const
    {
        if (year != other.year)
            return year > other.year;
        if (month != other.month)
            return month > other.month;
        if (day != other.day)
            return day > other.day;
        if (hour != other.hour)
            return hour > other.hour;
        if (minute != other.minute)
            return minute > other.minute;
        return second >= other.second;
    }
};
