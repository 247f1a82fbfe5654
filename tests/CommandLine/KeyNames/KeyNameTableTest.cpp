// The key-name table: fixed names, keyword names, gaps, token form, and one
// fill shared by every thread.

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <thread>
#include <vector>

#include "CommandLine/KeyNames/KeyNameTable.h"
#include "Text/CommandKeywords.h"

namespace {

// Checks the table that turns key ids into names, both as plain text and in token form. Some names
// come from the command keywords, so these are filled in before any look-up. An id outside the
// table or in a gap gives an empty string and not null, which lets callers use the result
// unchecked.
class KeyNames : public ::testing::Test {
protected:
    void SetUp() override { FillCommandKeywords(); }
};

TEST_F(KeyNames, NamesByIdIncludingOverwrittenGapsAndComposedEntries)
{
    struct Case {
        int id;
        const char* name;
    };
    const Case cases[] = {
        {-2, ""}, {-1, ""}, {245, ""}, {504, ""}, {573, ""}, {609, ""}, {638, ""}, {786, ""}, {805, ""},
        {581, "Open_Snapshow_Preview"}, {582, "SS_Snapshot"}, {269, "Unused"}, {270, "Unused"},
        {43, "UNIMPLEMENTED"}, {546, "UNIMPLEMENTED"}, {0, "0"}, {9, "9"}, {10, "@"}, {38, "\r"},
        {31, "Level \r"}, {173, "Preview Preset"}, {175, "Preview Group"}, {79, "Select All"},
        {94, "Macro_1"}, {101, "Macro_8"}, {122, "Softkey_1"}, {352, "Bump_10"}, {378, "Module_3_Disconnected"},
        {664, "DRAVO_20"}, {670, "DRAVO_LED_6"}, {739, "SW_STOP_40"}, {779, "SW_GO_40"},
        {466, "Exit"}, {605, "Exit"}, {459, "Type"}, {797, "Type"}, {433, "Patch"}, {687, "Patch"},
        {686, "Cues"}, {699, "Snapshots"}, {804, "AddFilterCat"}, {294, "Gobo Mode 2"},
    };
    for (const Case& c : cases)
        EXPECT_STREQ(GetKeyName(c.id), c.name) << "id " << c.id;
}

TEST_F(KeyNames, TokenFormReplacesEveryBlankByTwoUnderscores)
{
    EXPECT_EQ(GetKeyNameToken(79), "Select__All");
    EXPECT_EQ(GetKeyNameToken(294), "Gobo__Mode__2");
    // Only blanks are replaced; the carriage return stays in the token.
    EXPECT_EQ(GetKeyNameToken(31), "Level__\r");
    EXPECT_EQ(GetKeyNameToken(26), "Cue");
    EXPECT_EQ(GetKeyNameToken(805), "");
}

TEST_F(KeyNames, EveryIdInRangeHasANameExceptTheGaps)
{
    const std::vector<int> gaps = {-1, 245, 246, 248, 249, 273, 504, 573, 783, 784, 786};
    for (int id = -1; id <= 804; ++id) {
        const bool gap = (id >= 609 && id <= 638)
            || std::find(gaps.begin(), gaps.end(), id) != gaps.end();
        // Compares in both directions: an id missing from the gaps must have a name, and a listed
        // gap must be empty.
        EXPECT_EQ(*GetKeyName(id) == '\0', gap) << "id " << id;
    }
}

// A suite of its own: each suite runs in a process of its own, so these are
// the process's first look-ups.
TEST(KeyNamesFirstFill, ConcurrentFirstLookUpsShareOneFill)
{
    // Done before the threads start, so that they compete only for the first fill of the name
    // table.
    FillCommandKeywords();
    // Sized in advance: each thread writes its own element, so no lock is needed.
    std::vector<const char*> seen(8);
    std::vector<std::thread> threads;
    for (std::size_t i = 0; i < seen.size(); ++i)
        threads.emplace_back([&seen, i] { seen[i] = GetKeyName(114); });
    for (std::thread& thread : threads)
        thread.join();
    for (const char* name : seen) {
        // Compares addresses, not text, so all eight threads must have been given the same stored
        // string.
        EXPECT_EQ(name, seen[0]);
        EXPECT_STREQ(name, "Color Palette");
    }
}

} // namespace
