/*
 * Checks a version record of six numbers and three texts. Registration functions fill it through a
 * reference, Set lowers numbers above their limits and says so in its result, and Format joins the
 * first parts with dots, as many as asked for. Each Set replaces the whole record, texts included.
 */
#include "Common/VersionInfoC.h"
#include "Common/VersionRegistrations.h"

#include <gtest/gtest.h>

#include <string>

TEST(VersionInfo, RegistrationsFillTheLibraryRecords)
{
    struct Case {
        // Every registration has the same signature, so one loop can run them all, each on a fresh
        // record.
        int (*registration)(VersionInfoC&);
        const char* name;
        const char* date;
        const char* six;
    };
    const Case cases[] = {
        {RegisterTambCommonVersion, "Tamb_Common", "15.Mar.2007", "1.0.0.9.0.9"},
        {RegisterNetworkCommonVersion, "Network_Common", "22.May.2007", "1.0.0.9.0.44"},
        {RegisterNetworkIpCfgVersion, "Network_IPCfg", "15.Mar.2007", "1.0.0.9.0.38"},
        {RegisterAcnVersion, "ACN", "27.Jun.2007", "1.0.0.9.0.79"},
        {RegisterFixtureLibraryVersion, "TolvaneLibrary", "7.Aug.2007", "3.3.0.9.0.19"},
    };
    for (const Case& c : cases) {
        VersionInfoC info;
        EXPECT_EQ(c.registration(info), VersionInfoC::SET_OK) << c.name;
        EXPECT_STREQ(info.Name(), c.name);
        EXPECT_STREQ(info.Date(), c.date);
        EXPECT_STREQ(info.Notice(), LIBRARY_VERSION_NOTICE);
        std::string text;
        EXPECT_EQ(info.Format(6, text), VersionInfoC::FORMAT_OK);
        EXPECT_EQ(text, c.six);
    }

    VersionInfoC fixture;
    RegisterFixtureLibraryVersion(fixture);
    std::string text;
    // A count takes parts from the left: 3.3.0.9.0.19 gives "3.3.0" for 3 and "3" for 1.
    fixture.Format(3, text);
    EXPECT_EQ(text, "3.3.0");
    fixture.Format(1, text);
    EXPECT_EQ(text, "3");
}

TEST(VersionInfo, PartsAboveTheirLimitsAreClamped)
{
    struct Case {
        uint16_t parts[6];
        int result;
        const char* six;
    };
    // The limits are 99, 9, 99, 9, 9 and 999. A part equal to its limit passes as SET_OK. 999 and
    // 1000 in the last part give the same text, so only the result shows that a value was changed.
    const Case cases[] = {
        {{1, 0, 100, 9, 0, 1}, VersionInfoC::SET_CLAMPED, "1.0.99.9.0.1"},
        {{1, 0, 0, 9, 0, 999}, VersionInfoC::SET_OK, "1.0.0.9.0.999"},
        {{1, 0, 0, 9, 0, 1000}, VersionInfoC::SET_CLAMPED, "1.0.0.9.0.999"},
        {{65535, 10, 0, 10, 10, 65535}, VersionInfoC::SET_CLAMPED, "99.9.0.9.9.999"},
        {{99, 9, 99, 9, 9, 999}, VersionInfoC::SET_OK, "99.9.99.9.9.999"},
    };
    for (const Case& c : cases) {
        VersionInfoC info;
        const uint16_t* p = c.parts;
        EXPECT_EQ(info.Set(p[0], p[1], p[2], p[3], p[4], p[5], nullptr, nullptr, nullptr), c.result) << c.six;
        std::string text;
        info.Format(6, text);
        EXPECT_EQ(text, c.six);
    }
}

TEST(VersionInfo, NewAndTextlessRecordsAndBadCounts)
{
    VersionInfoC info;
    std::string text = "untouched";
    // Counts from 1 to 6 are valid; for others the output string must keep what it held.
    EXPECT_EQ(info.Format(0, text), VersionInfoC::FORMAT_BAD_COUNT);
    EXPECT_EQ(info.Format(7, text), VersionInfoC::FORMAT_BAD_COUNT);
    EXPECT_EQ(text, "untouched");
    EXPECT_EQ(info.Format(6, text), VersionInfoC::FORMAT_OK);
    EXPECT_EQ(text, "0.0.0.0.0.0");
    EXPECT_EQ(info.Name(), nullptr);

    // Fills the three texts first, so the null pointers seen after the next Set come from that
    // call and not from a new record.
    RegisterAcnVersion(info);
    EXPECT_EQ(info.Set(2, 1, 0, 0, 0, 5, nullptr, nullptr, nullptr), VersionInfoC::SET_OK);
    EXPECT_EQ(info.Name(), nullptr) << "setting again replaces the texts";
    EXPECT_EQ(info.Date(), nullptr);
    EXPECT_EQ(info.Notice(), nullptr);
    info.Format(2, text);
    EXPECT_EQ(text, "2.1");
}
