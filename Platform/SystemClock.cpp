/*
 * Sets the clock by running timedatectl. SetLocalTime checks the fields, formats them with
 * LocalTimeText, passes the command to m_run and turns its result into 0 or a positive error
 * number.
 */
#include "Platform/SystemClock.h"

#include "Platform/CapturedCommand.h"

#include <array>
#include <cerrno>
#include <cstdio>

namespace Platform {

namespace {

constexpr int FIRST_YEAR = 1970;
constexpr int LAST_YEAR = 9999;
constexpr int MONTHS = 12;
constexpr int HOURS = 24;
constexpr int MINUTES = 60;
constexpr int FEBRUARY = 2;
constexpr std::array<int, MONTHS> DAYS_IN_MONTH = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
constexpr std::size_t TIME_TEXT = 32;

bool IsLeapYear(int year) { return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0; }

} // namespace

bool IsValidLocalTime(const LocalTimeFieldsC& time)
{
    // The month must be checked before it indexes DAYS_IN_MONTH.
    if (time.year < FIRST_YEAR || time.year > LAST_YEAR || time.month < 1 || time.month > MONTHS)
        return false;
    int days = DAYS_IN_MONTH[static_cast<std::size_t>(time.month - 1)];
    // February has 29 days in 2000 and 2024, but 28 in 2100.
    if (time.month == FEBRUARY && IsLeapYear(time.year))
        ++days;
    // MINUTES bounds the seconds too, so a leap second (60) is refused.
    return time.day >= 1 && time.day <= days && time.hour >= 0 && time.hour < HOURS && time.minute >= 0 &&
           time.minute < MINUTES && time.second >= 0 && time.second < MINUTES;
}

std::string LocalTimeText(const LocalTimeFieldsC& time)
{
    // A valid time takes 19 characters and the terminator.
    std::array<char, TIME_TEXT> text{};
    std::snprintf(text.data(), text.size(), "%04d-%02d-%02d %02d:%02d:%02d", time.year, time.month, time.day,
                  time.hour, time.minute, time.second);
    return text.data();
}

TimedatectlSystemClockC::TimedatectlSystemClockC(CapturedRunT run) : m_run(std::move(run))
{
    if (!m_run)
        m_run = RunCaptured;
}

int TimedatectlSystemClockC::SetLocalTime(const LocalTimeFieldsC& time)
{
    if (!IsValidLocalTime(time))
        return EINVAL;
    std::string output;
    const int status = m_run({"timedatectl", "set-time", LocalTimeText(time)}, output);
    if (status < 0)
        return -status;
    // Any non-zero exit status becomes EPERM, whatever made the command fail.
    return status == 0 ? 0 : EPERM;
}

} // namespace Platform
