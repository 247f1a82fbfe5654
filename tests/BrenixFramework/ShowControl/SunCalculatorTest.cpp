/*
 * Checks how the sun calculator reads a position, from text or from the ini key, and which minutes
 * of the local day it gives for sunrise and sunset there. A case sets the position first and then
 * asks SunTimes for a date, with a ScopedTimeZone deciding what local means. The times are held
 * against fixed results for polar day and night, against known figures for New York and Sydney,
 * and against an astronomy package run as a separate Python process. That last comparison is
 * skipped where the package is missing, except in CI, where its absence is a failure.
 */
#include "BrenixFramework/ShowControl/SunCalculatorC.h"

#include "Platform/PrivateProfile.h"
#include "ScopedTimeZone.h"
#include "Support/PeerTools.h"
#include "Support/TempVekRoot.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <sstream>
#include <string>
#include <vector>

namespace {

// Radians per degree. The calculator keeps its position in radians while the cases are easier to
// read in degrees.
constexpr double DEG = 0.017453292519943295;

// The expected angles count north and west as positive, so 74W is +74 degrees and 20E is -20
// degrees.
struct PositionCase {
    const char* text;
    double latitude;
    double longitude;
};

TEST(SunCalculatorPositionTest, ReadsTokensAsWritten)
{
    const PositionCase cases[] = {
        {"40:30N 74:00W", 0.7068583470577035, 1.2915436464758039},
        {"33:52S 151:12E", -0.5910848400087463, -2.638937829015426},
        {"40N74W", 40 * DEG, 74 * DEG},
        {"0:00N 0:00E", 0.0, 0.0},
        {"", 0.0, 0.0},
        {"nonsense", 0.0, 0.0},
        {"10n 20e", 10 * DEG, -20 * DEG},
        {"10N 20S", -20 * DEG, 0.0},            // a later token of the axis wins
        {"10N 40:30", 10 * DEG, 0.0},           // cut off by the end: dropped
        {"10:90N", 11.5 * DEG, 0.0},            // minutes are not held to 60
        {"12X 5W", 0.0, 5 * DEG},               // a token naming no axis is dropped
        {"  \t7:30S\t", -7.5 * DEG, 0.0},
        {":N 3:W", 0.0, 3 * DEG},
    };
    for (const PositionCase& c : cases) {
        SunCalculatorC sun;
        sun.SetPositionText(c.text);
        EXPECT_DOUBLE_EQ(sun.Latitude(), c.latitude) << '"' << c.text << '"';
        EXPECT_DOUBLE_EQ(sun.Longitude(), c.longitude) << '"' << c.text << '"';
        // Tokens that are unfinished or name no axis vanish silently; the list of dropped tokens
        // is kept for values out of range.
        EXPECT_TRUE(sun.DroppedTokens().empty()) << '"' << c.text << '"';
    }
}

// The limits are 90 and 180 degrees inclusive, tested after the minutes are added: 89:60N is
// exactly 90 and passes, 180:01E does not. A dropped token leaves its axis alone, so 10N stands
// when 95S follows it. The long row of digits exceeds a 64-bit integer and must count as too
// large, not wrap into range.
TEST(SunCalculatorPositionTest, OutOfRangeTokensAreDroppedAndListed)
{
    struct RangeCase {
        const char* text;
        double latitude;
        double longitude;
        std::vector<std::string> dropped;
    };
    const RangeCase cases[] = {
        {"91:00N 74:00W", 0.0, 74 * DEG, {"91:00N"}},
        {"10N 95S", 10 * DEG, 0.0, {"95S"}},
        {"20W 180:01E", 0.0, 20 * DEG, {"180:01E"}},
        {"89:60N 180W", 90 * DEG, 180 * DEG, {}},
        {"90:00S 180:00E", -90 * DEG, -180 * DEG, {}},
        {"99999999999999999999999N 361w", 0.0, 0.0, {"99999999999999999999999N", "361w"}},
    };
    for (const RangeCase& c : cases) {
        SunCalculatorC sun;
        sun.SetPositionText(c.text);
        EXPECT_DOUBLE_EQ(sun.Latitude(), c.latitude) << c.text;
        EXPECT_DOUBLE_EQ(sun.Longitude(), c.longitude) << c.text;
        EXPECT_EQ(sun.DroppedTokens(), c.dropped) << c.text;
    }
}

TEST(SunCalculatorPositionTest, ReadsTheFirst80CharactersOfTheIniKey)
{
    TempVekRoot root;
    SunCalculatorC sun;
    // A position is set beforehand so that reading without a file has something to replace; it
    // must go back to 0 and not keep 12N 12E.
    sun.SetPositionText("12N 12E");
    sun.ReadPosition(); // no file: the default
    EXPECT_EQ(sun.Latitude(), 0.0);
    EXPECT_EQ(sun.Longitude(), 0.0);

    // 76 blanks, then "1N", then "5E" beyond the 80th character.
    const std::string text = std::string(76, ' ') + "1N 5E";
    // The quotes keep the leading blanks, which reading a profile string would otherwise strip.
    // Inside them 1N takes characters 77 and 78, 5 is the 80th and E the 81st, so the cut leaves a
    // 5 without an axis and the longitude stays 0.
    ASSERT_TRUE(Platform::WritePrivateProfileString("VEK", "LatLong", ("\"" + text + "\"").c_str(), "vek.ini"));
    sun.ReadPosition();
    EXPECT_DOUBLE_EQ(sun.Latitude(), 1 * DEG);
    EXPECT_EQ(sun.Longitude(), 0.0);
}

TEST(SunCalculatorTimesTest, PolarDayKeepsTheWholeDay)
{
    ScopedTimeZone zone("Europe/Oslo");
    SunCalculatorC sun;
    sun.SetPositionText("70N 20E");
    // Neither start value is a possible minute, so an output that was never written would show.
    int sunrise = -5;
    int sunset = -5;
    sun.SunTimes(LocalDateTime(2026, 6, 21, 12, 0), sunrise, sunset);
    EXPECT_EQ(sunrise, 0);
    // 1439 is 23:59, the last minute of the day. Polar night gives the same pair, so a caller
    // cannot tell the two apart from these results.
    EXPECT_EQ(sunset, 1439);
    // Polar night: neither rises nor sets either.
    sun.SunTimes(LocalDateTime(2026, 12, 21, 12, 0), sunrise, sunset);
    EXPECT_EQ(sunrise, 0);
    EXPECT_EQ(sunset, 1439);
}

TEST(SunCalculatorTimesTest, AnEveningAfterUtcMidnightIsGivenOnTheLocalClock)
{
    // New York in June sets at about 20:31 daylight time, 00:31 UTC of the
    // next day; in Sydney in December the sun rises at about 05:41 local,
    // 18:41 UTC of the day before.
    struct TimesCase {
        const char* zone;
        const char* position;
        std::tm local;
        int sunrise;
        int sunset;
    };
    // The second row asks at 21:30, when UTC is already at 01:30 on 22 June, and the third at 3:00
    // in Sydney, when UTC is still on 20 December. Both must be answered for the local date.
    const TimesCase cases[] = {
        {"America/New_York", "40:42N 74:00W", LocalDateTime(2026, 6, 21, 12, 0), 5 * 60 + 25, 20 * 60 + 31},
        {"America/New_York", "40:42N 74:00W", LocalDateTime(2026, 6, 21, 21, 30), 5 * 60 + 25, 20 * 60 + 31},
        {"Australia/Sydney", "33:52S 151:12E", LocalDateTime(2026, 12, 21, 3, 0), 5 * 60 + 41, 20 * 60 + 5},
    };
    for (const TimesCase& c : cases) {
        ScopedTimeZone zone(c.zone);
        SunCalculatorC sun;
        sun.SetPositionText(c.position);
        int sunrise = -1;
        int sunset = -1;
        sun.SunTimes(c.local, sunrise, sunset);
        // Three minutes of tolerance, as the expected figures are rounded to the minute.
        EXPECT_NEAR(sunrise, c.sunrise, 3) << c.zone << " hour " << c.local.tm_hour;
        EXPECT_NEAR(sunset, c.sunset, 3) << c.zone << " hour " << c.local.tm_hour;
    }
}

// The interpreter of the Debian package python3-ephem (a pyenv or virtual
// environment's python3 on the PATH would not see it).
constexpr const char* EPHEM_PYTHON = "/usr/bin/python3";

// The exit status is 0 only if the interpreter starts and the import succeeds, so a missing Python
// and a missing package both read as absent. All output is discarded to keep the test log quiet.
bool EphemPresent()
{
    const std::string command = std::string(EPHEM_PYTHON) + " -c 'import ephem' >/dev/null 2>&1";
    return std::system(command.c_str()) == 0;
}

// Reads "zone latitude longitude year month day" lines and prints, for each,
// the local minute (with fractions) of the first rising and the first
// setting of the sun's centre after local midnight, horizon -0:50, no
// refraction.
constexpr const char* EPHEM_SCRIPT = R"(import sys, datetime, zoneinfo, ephem
for line in sys.stdin:
    zone, lat, lon, y, m, d = line.split()
    z = zoneinfo.ZoneInfo(zone)
    o = ephem.Observer()
    o.lat, o.lon, o.pressure, o.horizon = lat, lon, 0, '-0:50'
    midnight = datetime.datetime(int(y), int(m), int(d), tzinfo=z)
    o.date = ephem.Date(midnight.astimezone(datetime.timezone.utc).replace(tzinfo=None))
    def local_minute(when):
        t = when.datetime().replace(tzinfo=datetime.timezone.utc).astimezone(z)
        return t.hour * 60 + t.minute + t.second / 60.0
    sun = ephem.Sun()
    print('%.3f %.3f' % (local_minute(o.next_rising(sun, use_center=True)),
                         local_minute(o.next_setting(sun, use_center=True))))
)";

// Distance on a 24-hour circle, for two minutes of the same day: 1439 and 1 differ by 1438 the
// long way round but by 1440 - 1438 = 2 the short way. Without this, times on either side of
// midnight would look a day apart.
double MinutesApart(double a, double b)
{
    const double d = std::fabs(a - b);
    return std::min(d, 1440.0 - d);
}

TEST(SunCalculatorTimesTest, AgreesWithAnIndependentEphemeris)
{
    if (!EphemPresent()) {
        // Failing in CI keeps the comparison from silently dropping out there, while a developer's
        // machine may go without the package.
        if (PeerTools::InCi()) {
            FAIL() << "python3-ephem not installed: in CI it must be (tools/install-deps installs it)";
        }
        GTEST_SKIP() << "python3-ephem not installed";
    }
    struct Place {
        const char* zone;
        double latitude; // degrees, north positive
        double longitude; // degrees, east positive (as the ephemeris takes it)
    };
    const Place places[] = {
        {"Europe/Oslo", 59.9, 10.75},        {"America/New_York", 40.7, -74.0},
        {"Australia/Sydney", -33.87, 151.2}, {"Asia/Tokyo", 35.7, 139.7},
        {"America/Anchorage", 60.0, -149.9}, {"Europe/London", 51.5, -0.12},
        {"America/Sao_Paulo", -23.5, -46.6}, {"Asia/Kolkata", 28.6, 77.2},
        {"Pacific/Auckland", -36.85, 174.76}, {"America/Los_Angeles", 34.05, -118.25},
        {"Europe/Helsinki", 60.17, 24.94},   {"Africa/Nairobi", -1.29, 36.82},
    };
    // Month and day, all in 2026. The dates take in both solstices and days near the equinoxes,
    // and on 29 March the clocks go forward in Oslo, London and Helsinki.
    const int dates[][2] = {{1, 5}, {2, 14}, {3, 20}, {3, 29}, {4, 15}, {6, 21},
                            {7, 30}, {9, 23}, {10, 27}, {11, 3}, {12, 21}};

    TempVekRoot scratch;
    const std::string scriptPath = scratch.Path() + "/sun.py";
    const std::string casesPath = scratch.Path() + "/cases.txt";
    TempVekRoot::WriteFile(scriptPath, EPHEM_SCRIPT);
    // One line for each place and date, with the dates running fastest. The answers carry no names
    // and are matched by position alone, so the checking loop further down must keep this nesting.
    std::ostringstream lines;
    for (const Place& place : places)
        for (const auto& date : dates)
            lines << place.zone << ' ' << place.latitude << ' ' << place.longitude << " 2026 " << date[0] << ' '
                  << date[1] << '\n';
    TempVekRoot::WriteFile(casesPath, lines.str());

    // The shell started by popen does the input redirection. The single quotes protect blanks in
    // the scratch path, but a single quote within the path would break the command.
    const std::string command = std::string(EPHEM_PYTHON) + " '" + scriptPath + "' < '" + casesPath + "'";
    FILE* pipe = popen(command.c_str(), "r");
    ASSERT_NE(pipe, nullptr);
    std::vector<std::pair<double, double>> expected;
    double rise = 0.0;
    double set = 0.0;
    // Reading stops at the end of the output or at the first text that is not a pair of numbers.
    while (std::fscanf(pipe, "%lf %lf", &rise, &set) == 2)
        expected.emplace_back(rise, set);
    // A script that broke off gives a nonzero exit status here. The count then has to be 12 places
    // * 11 dates = 132 pairs, and both checks end the test, since the loop below indexes the pairs
    // without looking at the size.
    ASSERT_EQ(pclose(pipe), 0);
    ASSERT_EQ(expected.size(), std::size(places) * std::size(dates));

    std::size_t index = 0;
    for (const Place& place : places) {
        ScopedTimeZone zone(place.zone);
        SunCalculatorC sun;
        // The table counts east as positive and the calculator west, hence the changed sign:
        // Tokyo's 139.7 goes in as -139.7 degrees.
        sun.SetPosition(place.latitude * DEG, -place.longitude * DEG);
        for (const auto& date : dates) {
            // The index moves on once for each date and not for each hour, so both hours are
            // compared with the same pair.
            const auto& [expectedRise, expectedSet] = expected[index++];
            // At local midnight (when the clock lists compute the day) and
            // at noon: the same day's times.
            for (int hour : {0, 12}) {
                int sunrise = -1;
                int sunset = -1;
                sun.SunTimes(LocalDateTime(2026, date[0], date[1], hour, 0), sunrise, sunset);
                // The calculator gives whole minutes and the ephemeris fractions, so rounding
                // alone uses up part of the three minutes allowed.
                EXPECT_LE(MinutesApart(sunrise, expectedRise), 3.0)
                    << place.zone << ' ' << date[0] << '/' << date[1] << ' ' << hour << ":00 sunrise " << sunrise
                    << " ephemeris " << expectedRise;
                EXPECT_LE(MinutesApart(sunset, expectedSet), 3.0)
                    << place.zone << ' ' << date[0] << '/' << date[1] << ' ' << hour << ":00 sunset " << sunset
                    << " ephemeris " << expectedSet;
            }
        }
    }
}

} // namespace
