#pragma once
// Sunrise and sunset of the console's position, as minutes after local
// midnight, for real-time-clock events placed relative to the sun.
//
// The position is the "LatLong" key of section "VEK" in vek.ini, a text such
// as "40:30N 74:00W" (degrees, optionally ":" and minutes, then one of N S E
// W in either case; tokens of one axis overwrite earlier ones). Latitude is
// held north positive and longitude west positive, both in radians. A token
// beyond 90 degrees of latitude or 180 of longitude is dropped (the axis
// keeps its earlier value) and kept in DroppedTokens for the caller to log.
//
// The sun's times follow the almanac method for computers (sun centre at a
// zenith of 90 degrees 50 minutes) for the local date (day 1 is 1 January);
// each result, a UTC time of day, goes back through the operating system's
// time zone (TZ, tzdata) to the local clock. When the sun does not rise or
// set that day, sunrise stays 0 and sunset 1439.
//
// A plain value object: no lock, no shared state (localtime_r, timegm and
// mktime read only the process's time zone).

#include <cstdint>
#include <ctime>
#include <string>
#include <string_view>
#include <vector>

class SunCalculatorC {
public:
    // The position text's key, section and default, and how much of it is read.
    static constexpr const char* POSITION_SECTION = "VEK";
    static constexpr const char* POSITION_KEY = "LatLong";
    static constexpr const char* POSITION_DEFAULT = "0:00N 0:00E";
    static constexpr std::size_t POSITION_TEXT_LIMIT = 80;

    // What SunTimes answers when the sun does not rise or does not set.
    static constexpr int NO_SUNRISE_MINUTE = 0;
    static constexpr int NO_SUNSET_MINUTE = 1439;

    // Reads the position text from vek.ini (the default when the key is
    // missing) and parses it as SetPositionText does.
    void ReadPosition();

    // Parses at most POSITION_TEXT_LIMIT characters of text: latitude and
    // longitude start at 0; tokens that name no axis, tokens cut off by the
    // end of the text and out-of-range tokens are dropped (only the last
    // kind is listed in DroppedTokens).
    void SetPositionText(std::string_view text);

    // Out-of-range tokens of the last parse, as written in the text.
    const std::vector<std::string>& DroppedTokens() const { return m_droppedTokens; }

    // Radians: latitude north positive, longitude west positive.
    double Latitude() const { return m_latitude; }
    double Longitude() const { return m_longitude; }
    void SetPosition(double latitude, double longitude)
    {
        m_latitude = latitude;
        m_longitude = longitude;
    }

    // Sunrise and sunset of the day of localNow (a local date and time as
    // the fields of std::tm; tm_isdst -1 lets the time zone decide), in
    // minutes after local midnight, 0 to 1439.
    void SunTimes(const std::tm& localNow, int& sunrise, int& sunset);

    // The state of the last computation (radians and days), for tests.
    double RightAscension() const { return m_rightAscension; }
    double Declination() const { return m_declination; }
    double DayTime() const { return m_dayTime; }
    std::int32_t DayOfYear() const { return m_dayOfYear; }

private:
    // Sets t, alpha and delta for the rising (or setting) of day N.
    void SunPosition(bool rising);
    // The event's time as a fraction of the UTC day in [0, 1); false when
    // the sun does not rise (or set) that day.
    bool EventDayFraction(bool rising, double& fraction);

    double m_latitude = 0.0;
    double m_longitude = 0.0;
    double m_rightAscension = 0.0;
    double m_declination = 0.0;
    double m_dayTime = 0.0;
    std::int32_t m_dayOfYear = 0;
    std::vector<std::string> m_droppedTokens;
};
