/*
 * Parses a position text into radians and computes the local minutes of sunrise and sunset from
 * it. SunTimes fixes the day number and the UTC midnight, then runs EventDayFraction once for each
 * event. That method first calls SunPosition, which overwrites the day time, right ascension and
 * declination members, so after SunTimes they hold the values of the sunset. The position has to
 * be set before SunTimes is called, or it stays at zero latitude and longitude.
 */
#include "BrenixFramework/ShowControl/SunCalculatorC.h"

#include "Platform/PrivateProfile.h"

#include <cmath>

namespace {

// The method's constants, in radians unless said otherwise.
constexpr double SUN_TURNS_PER_RADIAN = 0.15915494309189535;
constexpr double SUN_TWO_PI = 6.283185307179586;
constexpr double SUN_PI = 3.141592653589793;
constexpr double SUN_HALF_PI = 1.5707963267948966;
constexpr double SUN_THREE_HALF_PI = 4.71238898038469;
constexpr double SUN_QUARTERS_PER_RADIAN = 0.6366197723675814;
constexpr double SUN_DAILY_MOTION = 0.017202777078734226; // 0.9856 degrees a day
constexpr double SUN_ANOMALY_OFFSET = 0.0574039;          // 3.289 degrees
constexpr double SUN_FIRST_CORRECTION = 0.0334405;        // 1.916 degrees
constexpr double SUN_SECOND_CORRECTION = 0.000349066;     // 0.020 degrees
constexpr double SUN_LONGITUDE_OFFSET = 4.93289;          // 282.634 degrees
constexpr double SUN_COS_OBLIQUITY = 0.91746;
constexpr double SUN_SIN_OBLIQUITY = 0.39782;
constexpr double SUN_HOUR_OFFSET = 1.73364; // 6.622 hours
constexpr double SUN_COS_ZENITH = -0.0145439; // 90 degrees 50 minutes
constexpr double SUN_NUDGE = 4.84814e-06;     // one second of arc
constexpr double SUN_SECONDS_PER_DAY = 86400.0;
constexpr double SUN_DEGREES_TO_RADIANS = 0.017453292519943295;
constexpr double SUN_MINUTES_TO_DEGREES = 0.016666666666666666;

constexpr double SUN_LATITUDE_LIMIT_DEGREES = 90.0;
constexpr double SUN_LONGITUDE_LIMIT_DEGREES = 180.0;

bool IsPositionBlank(char c)
{
    return c == ' ' || c == '\t';
}

bool IsPositionDigit(char c)
{
    return c >= '0' && c <= '9';
}

// A run of digits from index at; 0 when there is none. A double holds any
// run the text can have without overflow.
double ReadDigitRun(std::string_view text, std::size_t& at)
{
    double value = 0.0;
    while (at < text.size() && IsPositionDigit(text[at])) {
        value = value * 10.0 + (text[at] - '0');
        ++at;
    }
    return value;
}

// Local hour x 60 + minute of the UTC instant.
int LocalMinuteOf(std::time_t utc)
{
    // Seconds are dropped, so 06:30:59 gives 390. The -1 on failure lies outside the valid
    // minutes, and the caller then keeps its default.
    std::tm local{};
    if (localtime_r(&utc, &local) == nullptr)
        return -1;
    return local.tm_hour * 60 + local.tm_min;
}

} // namespace

void SunCalculatorC::ReadPosition()
{
    SetPositionText(
        Platform::GetPrivateProfileString(POSITION_SECTION, POSITION_KEY, POSITION_DEFAULT, "vek.ini"));
}

void SunCalculatorC::SetPositionText(std::string_view text)
{
    if (text.size() > POSITION_TEXT_LIMIT)
        text = text.substr(0, POSITION_TEXT_LIMIT);
    // Everything is reset first, so an axis the new text does not name reads as 0 and not as its
    // earlier value.
    m_latitude = 0.0;
    m_longitude = 0.0;
    m_droppedTokens.clear();

    std::size_t at = 0;
    while (true) {
        while (at < text.size() && IsPositionBlank(text[at]))
            ++at;
        if (at >= text.size())
            return;
        const std::size_t tokenStart = at;
        // For "74:30W" this reads 74, then 30 after the colon; together they make 74.5 degrees,
        // held as a longitude of about 1.3003 radians.
        const double degrees = ReadDigitRun(text, at);
        double minutes = 0.0;
        if (at < text.size() && text[at] == ':') {
            ++at;
            minutes = ReadDigitRun(text, at);
        }
        if (at >= text.size())
            return; // cut off by the end: dropped
        // One character is always consumed here, even if it names no axis, so the loop moves on
        // and ends for any text.
        const char axis = text[at++];
        const double inDegrees = degrees + minutes * SUN_MINUTES_TO_DEGREES;
        const double value = inDegrees * SUN_DEGREES_TO_RADIANS;
        const bool isLatitude = axis == 'N' || axis == 'n' || axis == 'S' || axis == 's';
        const bool isLongitude = axis == 'E' || axis == 'e' || axis == 'W' || axis == 'w';
        if (!isLatitude && !isLongitude)
            continue;
        const double limit = isLatitude ? SUN_LATITUDE_LIMIT_DEGREES : SUN_LONGITUDE_LIMIT_DEGREES;
        // The limit itself is allowed: "90:00N" is taken and "90:01N" is dropped. The negated
        // comparison would also reject a value that is not a number.
        if (!(inDegrees <= limit)) {
            m_droppedTokens.emplace_back(text.substr(tokenStart, at - tokenStart));
            continue;
        }
        switch (axis) {
        case 'N':
        case 'n':
            m_latitude = value;
            break;
        case 'S':
        case 's':
            m_latitude = -value;
            break;
        case 'E':
        case 'e':
            // East is negative because the formulas below add the longitude to get from local time
            // to UTC.
            m_longitude = -value;
            break;
        default:
            m_longitude = value;
            break;
        }
    }
}

void SunCalculatorC::SunTimes(const std::tm& localNow, int& sunrise, int& sunset)
{
    // Set before anything can fail, so each early return leaves usable answers.
    sunrise = NO_SUNRISE_MINUTE;
    sunset = NO_SUNSET_MINUTE;

    // The day is the local date's: at local midnight east of Greenwich the
    // UTC date is still yesterday. The method counts its days from
    // 0 January, so 1 January is day 1.
    std::tm local = localNow;
    // Works on a copy because mktime normalizes its argument; it also fills in tm_yday from the
    // date, which the day number needs.
    if (std::mktime(&local) == static_cast<std::time_t>(-1))
        return;
    m_dayOfYear = local.tm_yday + 1;
    // The method's times are UTC times of day; they are placed on the UTC
    // day of the same date and read back on the local clock.
    std::tm utc{};
    // Only the date is copied; the time fields stay zero, which makes this midnight.
    utc.tm_year = local.tm_year;
    utc.tm_mon = local.tm_mon;
    utc.tm_mday = local.tm_mday;
    const std::time_t utcMidnight = timegm(&utc);
    if (utcMidnight == static_cast<std::time_t>(-1))
        return;

    double fraction = 0.0;
    if (EventDayFraction(true, fraction)) {
        // A fraction of 0.5 is 43200 seconds, noon UTC, which a zone two hours ahead reads as
        // 14:00, minute 840. Only the time of day is kept, even if the instant falls on a
        // neighbouring local date.
        const int minute = LocalMinuteOf(utcMidnight + static_cast<std::time_t>(fraction * SUN_SECONDS_PER_DAY));
        if (minute >= 0)
            sunrise = minute;
    }
    if (EventDayFraction(false, fraction)) {
        const int minute = LocalMinuteOf(utcMidnight + static_cast<std::time_t>(fraction * SUN_SECONDS_PER_DAY));
        if (minute >= 0)
            sunset = minute;
    }
}

void SunCalculatorC::SunPosition(bool rising)
{
    // Takes 06:00 local time as a first guess for the rising and 18:00 for the setting, moved to
    // UTC by the longitude. On day 1 at 90 degrees west the rising gives 1 + 0.25 + 0.25 = 1.5.
    m_dayTime = m_dayOfYear + m_longitude * SUN_TURNS_PER_RADIAN + (rising ? 0.25 : 0.75);
    const double anomaly = m_dayTime * SUN_DAILY_MOTION - SUN_ANOMALY_OFFSET;
    double longitude = anomaly + SUN_FIRST_CORRECTION * std::sin(anomaly) +
                       SUN_SECOND_CORRECTION * std::sin(2.0 * anomaly) + SUN_LONGITUDE_OFFSET;
    const double turns = longitude * SUN_TURNS_PER_RADIAN;
    // Brings the angle into one turn; floor also handles negative values, so -0.25 turns becomes
    // 0.75.
    longitude = SUN_TWO_PI * (turns - std::floor(turns));
    if (longitude < 0.0)
        longitude += SUN_TWO_PI;
    // Exact quarter turns are moved slightly aside, because the tangent below has its poles at the
    // odd ones.
    const double quarters = longitude * SUN_QUARTERS_PER_RADIAN;
    if (quarters == std::floor(quarters))
        longitude += SUN_NUDGE;
    // The arc tangent only answers between minus and plus a quarter turn, so the lost quadrant is
    // put back below. A longitude of 2 radians gives about -1.11, and adding pi makes 2.03, in the
    // longitude's own quadrant.
    m_rightAscension = std::atan(SUN_COS_OBLIQUITY * std::tan(longitude));
    if (longitude > SUN_THREE_HALF_PI)
        m_rightAscension += SUN_TWO_PI;
    else if (longitude > SUN_HALF_PI)
        m_rightAscension += SUN_PI;
    m_declination = std::asin(SUN_SIN_OBLIQUITY * std::sin(longitude));
}

bool SunCalculatorC::EventDayFraction(bool rising, double& fraction)
{
    SunPosition(rising);
    const double cosHour = (SUN_COS_ZENITH - std::sin(m_declination) * std::sin(m_latitude)) /
                           (std::cos(m_declination) * std::cos(m_latitude));
    // At 1 or beyond, the sun stays above or below the horizon all day, so there is no event. The
    // negated test also catches a value that is not a number; fraction is left untouched.
    if (!(std::fabs(cosHour) < 1.0))
        return false;
    // This is the arc cosine of cosHour. For cosHour 0 it is a quarter turn, or 6 hours after
    // noon; the rising mirrors it to three quarters, or 18 hours.
    double hourAngle = SUN_HALF_PI - std::asin(cosHour);
    if (rising)
        hourAngle = SUN_TWO_PI - hourAngle;
    const double days = (hourAngle + m_rightAscension - m_dayTime * SUN_DAILY_MOTION - SUN_HOUR_OFFSET + m_longitude) *
                        SUN_TURNS_PER_RADIAN;
    // Keeps only the time of day: 1.2 becomes 0.2 and -0.1 becomes 0.9.
    fraction = days - std::floor(days);
    if (!(fraction >= 0.0 && fraction < 1.0))
        fraction = 0.0; // a rounding of a tiny negative day time
    return true;
}
