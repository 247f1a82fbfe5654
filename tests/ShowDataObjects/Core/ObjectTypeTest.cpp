/*
 * Checks the names and storage order of show object kinds by code, then how PackObjectKey turns an
 * ObjectChangeEntry into a 64-bit key and value. The name and order tests compare with literal
 * tables. The packing tests share a fixture with a log directory, because an entry that does not
 * fit shows up as a line in the assert log.
 */
#include "Common/LogDirectory.h"
#include "ShowDataObjects/Core/PackObjectKey.h"
#include "ShowDataObjects/Core/TObjectType.h"
#include "Support/TempVekRoot.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <set>
#include <string>
#include <vector>

TEST(ObjectType, NamesByCode)
{
    // Codes 10 and 26 share a display name but not their storage names, so no column follows from
    // another. Code -1 must give empty strings rather than null, which EXPECT_STREQ tells apart.
    struct Case {
        int code;
        const char* display;
        const char* plural;
        const char* singular;
    } cases[] = {
        {0, "Unknown", "", ""},
        {1, "Cue List", "Cue Lists", "Cue List"},
        {5, "Palette List", "", ""},
        {10, "Submaster", "Sub Masters", "Sub Master"},
        {13, "Effect", "Effect Lists", "Effect List"},
        {15, "Slider", "Slider Map", "Slider Map"},
        {17, "Max", "", ""},
        {24, "Show Control", "Show Controls", "ShowControl"},
        {25, "Fixture", "User Created Fixture Libraries", "User Created Fixture Library"},
        {26, "Submaster", "Sub Master Faders", "Sub Master Fader"},
        {30, "Park Address", "Parked Addresses", "Parked Addresses"},
        {31, "Curve", "Curves", "Curve"},
        {32, "", "", ""},
        {-1, "", "", ""},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(ObjectTypeDisplayName(c.code), c.display) << c.code;
        EXPECT_STREQ(ObjectTypeStoragePlural(c.code), c.plural) << c.code;
        EXPECT_STREQ(ObjectTypeStorageSingular(c.code), c.singular) << c.code;
    }
    for (int code = 0; code < OBJECT_TYPE_COUNT; ++code)
        EXPECT_NE(ObjectTypeDisplayName(code), "") << code;
}

TEST(ObjectType, StorageWalkOrder)
{
    // Codes 0, 5 and 17, whose storage names are empty in the table above, are not walked.
    const std::vector<int> expected = {1, 2, 6, 3, 9, 10, 4, 29, 31, 13, 8, 12, 15, 16, 18, 30, 19, 20, 21, 22, 23,
                                       24, 25, 26, 27, 28};
    const std::vector<int> order(std::begin(SHOW_STORAGE_WALK_ORDER), std::end(SHOW_STORAGE_WALK_ORDER));
    EXPECT_EQ(order, expected);

    std::set<int> singles;
    for (int code : order) {
        EXPECT_STRNE(ObjectTypeStoragePlural(code), "") << "every walked kind has storage names: " << code;
        EXPECT_STRNE(ObjectTypeStorageSingular(code), "") << code;
        if (IsSingleObjectType(code))
            singles.insert(code);
    }
    EXPECT_EQ(singles, (std::set<int>{8, 12, 15, 16, 28}));
}

class PackObjectKeyTest : public ::testing::Test {
protected:
    PackObjectKeyTest()
    {
        // The directory is made first so that it exists when ReadLogDirectory runs.
        std::filesystem::create_directories(m_root.Path() + "/d");
        ReadLogDirectory();
    }
    std::string AssertLog() const { return TempVekRoot::ReadFile(m_root.Path() + "/d/VekAsserts.txt"); }

private:
    TempVekRoot m_root;
};

TEST_F(PackObjectKeyTest, PacksTypeListAndNumber)
{
    // The key holds the type in its top 16 bits, the list in the next 16 and the number in the low
    // 32, so 15000 ends it with 0x3A98. In the value the last field takes the upper half. Negative
    // fields must not spill over: list -1 fills its own 16 bits and leaves type 8 above it intact.
    struct Case {
        ObjectChangeEntry entry;
        std::uint64_t key;
        std::uint64_t value;
    } cases[] = {
        {{15000.0, 2, OBJECT_TYPE_CUE, 7, -3}, 0x0002'0002'0000'3A98ull, 0xFFFF'FFFD'0000'0007ull},
        {{-1.0, -1, OBJECT_TYPE_PATCH, 0, 0}, 0x0008'FFFF'FFFF'FFFFull, 0},
        {{5.0, 0, OBJECT_TYPE_CURVE, -1, 1}, 0x001F'0000'0000'0005ull, 0x0000'0001'FFFF'FFFFull},
    };
    for (const Case& c : cases) {
        std::uint64_t key = 0;
        std::uint64_t value = 0;
        PackObjectKey(c.entry, key, value);
        EXPECT_EQ(key, c.key) << c.entry.objectId;
        EXPECT_EQ(value, c.value) << c.entry.objectId;
    }
    EXPECT_EQ(AssertLog(), "") << "fitting entries assert nothing";

    // As unsigned 64-bit keys they order by type, then list, then number.
    auto keyOf = [](double number, int list, TObjectType type) {
        std::uint64_t key = 0;
        std::uint64_t value = 0;
        PackObjectKey(ObjectChangeEntry{number, list, type, 0, 0}, key, value);
        return key;
    };
    // In the first two pairs the smaller key has the larger number, so the field order decides:
    // cue 900 of list 1 gives 0x0002'0001'0000'0384, below 0x0002'0002'0000'0001.
    EXPECT_LT(keyOf(900.0, 9, OBJECT_TYPE_CUE_LIST), keyOf(1.0, 1, OBJECT_TYPE_CUE));
    EXPECT_LT(keyOf(900.0, 1, OBJECT_TYPE_CUE), keyOf(1.0, 2, OBJECT_TYPE_CUE));
    EXPECT_LT(keyOf(1.0, 2, OBJECT_TYPE_CUE), keyOf(2.0, 2, OBJECT_TYPE_CUE));
}

TEST_F(PackObjectKeyTest, EntriesThatDoNotFitAreLoggedAndStillPacked)
{
    // 1.5 loses its fraction, 1e12 stops at 0x7FFFFFFF, and list 70000 (0x11170) keeps its low 16
    // bits, 0x1170. The assertion strings must match the logged expression, so rewording a check
    // means changing them too.
    struct Case {
        ObjectChangeEntry entry;
        const char* assertion;
        std::uint64_t key;
    } cases[] = {
        {{1.5, 1, OBJECT_TYPE_CUE, 0, 0}, "EXP(entry.objectId == static_cast<double>(static_cast<int>(entry.objectId)))",
         0x0002'0001'0000'0001ull},
        {{1e12, 1, OBJECT_TYPE_CUE, 0, 0}, "EXP(entry.objectId == static_cast<double>(static_cast<int>(entry.objectId)))",
         0x0002'0001'7FFF'FFFFull},
        {{3.0, 70000, OBJECT_TYPE_CUE, 0, 0}, "EXP(entry.listId == static_cast<int>(static_cast<short>(entry.listId)))",
         0x0002'1170'0000'0003ull},
        {{3.0, 1, static_cast<TObjectType>(0x12345), 0, 0},
         "EXP(entry.type == static_cast<TObjectType>(static_cast<short>(entry.type)))", 0x2345'0001'0000'0003ull},
    };
    std::size_t lines = 0;
    for (const Case& c : cases) {
        std::uint64_t key = 0;
        // Starts at 1 so that the expected 0 shows the value was written.
        std::uint64_t value = 1;
        PackObjectKey(c.entry, key, value);
        EXPECT_EQ(key, c.key) << c.assertion;
        EXPECT_EQ(value, 0u);
        const std::string log = AssertLog();
        EXPECT_NE(log.find(c.assertion), std::string::npos) << log;
        // The log gathers lines over the cases, so the count is compared with the previous one.
        const std::size_t now = static_cast<std::size_t>(std::count(log.begin(), log.end(), '\n'));
        EXPECT_EQ(now, lines + 1) << "one line per failed check";
        lines = now;
    }
}
