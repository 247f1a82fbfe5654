/*
 * Supplies the current local time from the system clock and formats broken-down times as text.
 */
#include "Platform/LocalClock.h"

namespace Platform {

std::tm SystemLocalClockC::LocalNow()
{
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    // localtime_r fills the caller's struct, whereas localtime shares a static one between
    // threads.
    localtime_r(&now, &local);
    return local;
}

SystemLocalClockC& SystemLocalClockC::Instance()
{
    static SystemLocalClockC clock;
    return clock;
}

char* FormatLocalDateTime(const std::tm& time, char* buffer, std::size_t capacity)
{
    if (buffer == nullptr || capacity == 0)
        return buffer;
    // strftime returns 0 when text and terminator do not fit, leaving the contents unspecified;
    // the 19 characters need a capacity of 20.
    if (std::strftime(buffer, capacity, "%Y-%m-%d %H:%M:%S", &time) == 0)
        buffer[0] = '\0';
    return buffer;
}

} // namespace Platform
