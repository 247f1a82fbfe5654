#pragma once
// Sets the process's time zone (TZ, read from tzdata) for one test and puts
// the previous one back afterwards.

#include "Platform/FakeLocalClockC.h"

#include <cstdlib>
#include <ctime>
#include <string>

class ScopedTimeZone {
public:
    explicit ScopedTimeZone(const char* zone)
    {
        const char* previous = std::getenv("TZ");
        m_hadPrevious = previous != nullptr;
        if (m_hadPrevious)
            m_previous = previous;
        Set(zone);
    }
    ~ScopedTimeZone()
    {
        if (m_hadPrevious)
            setenv("TZ", m_previous.c_str(), 1);
        else
            unsetenv("TZ");
        tzset();
    }
    ScopedTimeZone(const ScopedTimeZone&) = delete;
    ScopedTimeZone& operator=(const ScopedTimeZone&) = delete;

    static void Set(const char* zone)
    {
        setenv("TZ", zone, 1);
        tzset();
    }

private:
    std::string m_previous;
    bool m_hadPrevious = false;
};

// A local date and time as the local clocks hand it (daylight saving left to
// the time zone).
inline std::tm LocalDateTime(int year, int month, int day, int hour, int minute)
{
    return Platform::FakeLocalClockC(year, month, day, hour, minute, 0).LocalNow();
}
