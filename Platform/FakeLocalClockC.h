#pragma once
// A wall clock for tests: it shows the time it was set to until told
// otherwise. Safe to read from several threads.

#include "Platform/LocalClock.h"

#include <mutex>

namespace Platform {

class FakeLocalClockC final : public ILocalClockC {
public:
    // year as written (2024), month 1..12.
    FakeLocalClockC(int year, int month, int day, int hour, int minute, int second)
    {
        Set(year, month, day, hour, minute, second);
    }

    std::tm LocalNow() override
    {
        std::lock_guard<std::mutex> guard(m_mutex);
        return m_now;
    }

    void Set(int year, int month, int day, int hour, int minute, int second)
    {
        std::tm t{};
        t.tm_year = year - 1900;
        t.tm_mon = month - 1;
        t.tm_mday = day;
        t.tm_hour = hour;
        t.tm_min = minute;
        t.tm_sec = second;
        t.tm_isdst = -1;
        std::lock_guard<std::mutex> guard(m_mutex);
        m_now = t;
    }

private:
    std::mutex m_mutex;
    std::tm m_now{};
};

} // namespace Platform
