// The transcribed tables against counts and samples of the texts as the
// console defines them, and the shape every table must have.
#include "Text/TextTables.h"

#include <gtest/gtest.h>

#include <cstring>
#include <map>
#include <set>
#include <string>

namespace {

// Finds an entry by its m_Index, not by its position, because a table may have gaps: the first
// entry of category 34 has index 2. Returns nullptr both for a category without a table and for an
// index without a text. The pointer leads into the table itself.
const TextEntryC* Entry(int category, int index)
{
    const TextCategoryTableC* table = FindTextCategoryTable(category);
    if (!table)
        return nullptr;
    for (const TextEntryC& entry : table->m_Entries)
        if (entry.m_Index == index)
            return &entry;
    return nullptr;
}

std::string Source(int category, int index)
{
    const TextEntryC* entry = Entry(category, index);
    return entry ? entry->m_Source : "<none>";
}

std::string Comment(int category, int index)
{
    const TextEntryC* entry = Entry(category, index);
    return entry && entry->m_Comment ? entry->m_Comment : "<none>";
}

// Walks over all tables and checks each against the expected context and size, then makes sure
// that no category is missing or present twice. The 33 categories are the numbers 0 to 35 without
// 16, 17 and 32.
TEST(TextTables, EveryCategoryHasItsContextSizeAndOneTable)
{
    const std::map<int, std::pair<std::string, int>> expected = {
        {0, {"About Messages", 55}},  {1, {"Advisories", 20}},          {2, {"ASCII Import", 25}},
        {3, {"Browser", 94}},         {4, {"Channel Formats", 8}},      {5, {"Clear Functions", 11}},
        {6, {"Command Interpreter", 297}}, {7, {"Curves", 18}},         {8, {"Diagnostics Labels", 52}},
        {9, {"Display Text", 140}},   {10, {"Effects", 98}},            {11, {"Encoder Controls", 37}},
        {12, {"Error Messages", 35}}, {13, {"Event Log", 57}},          {14, {"File Access", 15}},
        {15, {"Flexi Display Formats", 6}}, {18, {"Log Messages", 34}}, {19, {"Macros", 7}},
        {20, {"Magic Sheet", 16}},    {21, {"Master Select", 9}},       {22, {"Navigation", 15}},
        {23, {"Patch Messages", 119}}, {24, {"Print Messages", 168}},   {25, {"Haskpad", 37}},
        {26, {"Setup Messages", 98}}, {27, {"Show Control", 27}},       {28, {"Sliders", 24}},
        {29, {"Softkeys", 102}},      {30, {"Status Information", 15}}, {31, {"User Dialog", 24}},
        {33, {"MultiConsole", 28}},   {34, {"Parser Error", 44}},       {35, {"Object Types", 32}},
    };
    std::map<int, int> tables;
    ForEachTextCategoryTable([&](const TextCategoryTableC& table) {
        // Counted before the lookup, so an unexpected category also shows in the number of tables
        // compared after the walk.
        ++tables[table.m_Category];
        const auto it = expected.find(table.m_Category);
        // Inside the lambda ASSERT_NE leaves only the lambda. The test is marked as failed, but it
        // is dereferenced for known categories only and the walk can go on with the next table.
        ASSERT_NE(it, expected.end()) << "unexpected category " << table.m_Category;
        EXPECT_EQ(table.m_Context, it->second.first);
        EXPECT_EQ(table.m_Size, it->second.second) << table.m_Context;

        // Indexes ascend, each once, inside the list; index 0 only in 34 and 35.
        int previous = -1;
        for (const TextEntryC& entry : table.m_Entries) {
            // Starting from -1 lets index 0 pass as a first entry. The strict comparison rules out
            // repeated indexes as well as a wrong order.
            EXPECT_GT(entry.m_Index, previous) << table.m_Context;
            // m_Size counts the places from 0 on, so the highest index allowed is one less:
            // category 1 has size 20 and ends at 19.
            EXPECT_LT(entry.m_Index, table.m_Size) << table.m_Context;
            EXPECT_NE(entry.m_Source, nullptr);
            previous = entry.m_Index;
        }
        if (!table.m_Entries.empty() && table.m_Category != 34 && table.m_Category != 35) {
            EXPECT_GE(table.m_Entries.front().m_Index, 1) << table.m_Context;
        }
    });
    EXPECT_EQ(tables.size(), expected.size());
    for (const auto& [category, count] : tables)
        EXPECT_EQ(count, 1) << "category " << category;
    // The three numbers left out inside the range, and one beyond each end of it, must give no
    // table.
    for (int none : {16, 17, 32, 36, -1})
        EXPECT_EQ(FindTextCategoryTable(none), nullptr);
}

// Checks how many texts a table has and where they begin and end. In each category listed here the
// last index is one less than the size expected above, as with 296 and 297 for category 6.
TEST(TextTables, CountsOfTheOwnCategories)
{
    // category -> (number of texts, first index, last index)
    struct Count {
        int category;
        std::size_t texts;
        int first;
        int last;
    };
    const Count counts[] = {
        {1, 19, 1, 19}, {6, 296, 1, 296}, {12, 34, 1, 34}, {13, 56, 1, 56}, {14, 14, 1, 14},
        {18, 33, 1, 33}, {24, 167, 1, 167}, {31, 23, 1, 23}, {34, 40, 2, 43},
    };
    for (const Count& count : counts) {
        const TextCategoryTableC* table = FindTextCategoryTable(count.category);
        ASSERT_NE(table, nullptr);
        EXPECT_EQ(table->m_Entries.size(), count.texts) << count.category;
        EXPECT_EQ(table->m_Entries.front().m_Index, count.first) << count.category;
        EXPECT_EQ(table->m_Entries.back().m_Index, count.last) << count.category;
        // Every category but 34 is set without gaps.
        if (count.category != 34) {
            // A table that runs from 1 to 19 needs 19 - 1 + 1 = 19 entries. As indexes ascend
            // without repeats, an equal count means that no index in between is left out.
            EXPECT_EQ(static_cast<int>(table->m_Entries.size()), count.last - count.first + 1);
        }
    }
    // Category 34 has 40 texts in the 42 places from 2 to 43, so two are unset: 3 and 4. Places 0
    // and 1 lie before its first text.
    for (int empty : {0, 1, 3, 4})
        EXPECT_EQ(Entry(34, empty), nullptr) << empty;
}

// Samples from the start, middle and end of the list show a shift by one place, which the count of
// texts alone would not. The spelling is compared exactly, including names in lower case such as
// "open_cue_preview".
TEST(TextTables, SamplesOfCommandInterpreterNames)
{
    const std::map<int, std::string> samples = {
        {1, "External_Relationship"}, {2, "Learn"},  {35, "Softkey_1"},
        {77, "UNIMPLEMENTED, Bright"}, {86, "Escape"}, {145, "UNIMPLEMENTED, gobo3 function"},
        {151, "Fader_1"}, {161, "Fader_AB"}, {196, "UNIMPLEMENTED, Category_Spare"},
        {222, "Open_DMX_Patch"}, {224, "open_cue_preview"}, {237, "CIA_PATCHMODE"},
        {248, "KVQ_Settings"}, {262, "Toggle_Effect_Shape_Mode_For_Encoder"}, {293, "Quit"},
        {296, "Cancel_Command"},
    };
    for (const auto& [index, text] : samples)
        EXPECT_EQ(Source(6, index), text) << index;

    // Eleven names carry a comment.
    const std::map<int, std::string> comments = {
        {226, "Open Color Palette preview display."},   {227, "Open Beam Palette preview display."},
        {228, "Open Intensity Palette preview display."}, {229, "Open Focus Palette preview display."},
        {230, "Open Submaster preview display."},       {234, "Open Effect Preview"},
        {237, "Central Information Area Patch Mode."},   {238, "Central Information Area Patch Attribute Mode."},
        {239, "Central Information Area Patch Database Mode."}, {243, "Display Effects"},
        {254, "Abbreviation for Hide Central Information Area"},
    };
    int withComment = 0;
    for (const TextEntryC& entry : FindTextCategoryTable(6)->m_Entries)
        withComment += entry.m_Comment ? 1 : 0;
    // The total is checked along with the eleven comments below. Together they show that no other
    // entry of the category has one.
    EXPECT_EQ(withComment, 11);
    for (const auto& [index, comment] : comments)
        EXPECT_EQ(Comment(6, index), comment) << index;
}

// Compares texts whose details are easily lost in copying: line breaks, double blanks,
// placeholders such as %1 and %i, and unusual spelling. The expected strings repeat the table as
// it is, so a correction in one place has to be made in the other.
TEST(TextTables, SamplesOfMessageTexts)
{
    EXPECT_EQ(Source(1, 1), "Do you really want to quit?");
    EXPECT_EQ(Comment(1, 1), "Shutdown Program?");
    EXPECT_EQ(Source(1, 7),
              "This is for Qel INTERNAL USE ONLY.\n\nNo technical support is available for this\nsoftware at this "
              "time.  If you\ndo not work for Qel, please contact us\nfor status of this product.");
    EXPECT_EQ(Source(1, 8), "Let's Begin");
    EXPECT_EQ(Comment(1, 13), "<none>");
    EXPECT_EQ(Source(1, 19), "Do you really want to power down your console?");
    EXPECT_EQ(Source(12, 31), "Invalid key hit to start LEARN mode.  Please start LEARN over.");
    EXPECT_EQ(Source(12, 30), "Fail to create Preview Spreadsheet.");
    EXPECT_EQ(Source(13, 1), "Backing up previous show...");
    EXPECT_EQ(Source(13, 56), "Show File Error: Show file is corrupt");
    EXPECT_EQ(Source(14, 6), "Lost connection to Primary.\n\nAttempting to reconnect");
    EXPECT_EQ(Source(14, 14), "(untitled)");
    EXPECT_EQ(Source(18, 33), "Event Log: %1");
    EXPECT_EQ(Source(31, 6), "Print Show? (This may be a very large file) <Enter = Yes, Any other key = No> ");
    EXPECT_EQ(Source(31, 23), "Press [Select] to save or [Escape] to cancel changes.");

    // Same text at 2 and 4 of the log messages; the comments of 6 and 7 differ by one blank.
    EXPECT_EQ(Source(18, 2), "Console not initialized properly. Please restart console.");
    // Equal texts at two indexes stay two entries; neither may be dropped, since texts are looked
    // up by index.
    EXPECT_EQ(Source(18, 4), Source(18, 2));
    EXPECT_EQ(Source(18, 6), "Module Connected Type:%i Location:%i");
    EXPECT_EQ(Comment(18, 6), "%i represents a value to be replaceed at run time. Please include it in the translation.");
    EXPECT_EQ(Comment(18, 7),
              "%i represents a value to be replaceed at run time.  Please include it in the translation.");

    // Exactly the name prompts of the user dialogs end in one blank.
    const std::set<int> trailingBlank = {1, 2, 3, 6, 16, 21, 22};
    for (const TextEntryC& entry : FindTextCategoryTable(31)->m_Entries) {
        const std::string text = entry.m_Source;
        // Comparing the two truth values checks both directions: a listed index must end in a
        // blank and any other must not.
        EXPECT_EQ(text.back() == ' ', trailingBlank.count(entry.m_Index) == 1) << entry.m_Index;
        // Looks at the last two characters, so a prompt may end in one blank but not in two. The
        // text must have at least two characters for substr to be valid.
        EXPECT_NE(text.substr(text.size() - 2), "  ") << entry.m_Index;
    }
}

// Samples the print texts, where the comment matters as much as the source, and the parser errors,
// which have no comments at all.
TEST(TextTables, SamplesOfPrintAndParserErrorTexts)
{
    EXPECT_EQ(Source(24, 1), "Vek Show File Printout");
    EXPECT_EQ(Comment(24, 1), "Printout header");
    EXPECT_EQ(Comment(24, 2), "<none>");
    EXPECT_EQ(Comment(24, 6), "<none>");
    EXPECT_EQ(Comment(24, 7), "Section header");
    EXPECT_EQ(Comment(24, 35), "Highest Take Precident (in Cue List)");
    EXPECT_EQ(Comment(24, 38), "Subamster option");
    EXPECT_EQ(Source(24, 72), "m");
    EXPECT_EQ(Source(24, 75), "FL");
    EXPECT_EQ(Source(24, 115), "Fade by Size and Rate");
    EXPECT_EQ(Source(24, 167), "All Months");
    EXPECT_EQ(Comment(24, 167), "Real Time Clock every month of the year");

    // Same source, told apart by the comment.
    EXPECT_EQ(Source(24, 43), "Focus");
    EXPECT_EQ(Source(24, 88), "Focus");
    // "Focus" stands at 43 and 88. The comment is what lets a translator give the two places
    // different words, so it must differ.
    EXPECT_NE(Comment(24, 43), Comment(24, 88));
    int withComment = 0;
    for (const TextEntryC& entry : FindTextCategoryTable(24)->m_Entries)
        withComment += entry.m_Comment ? 1 : 0;
    // The 167 entries less the five from 2 to 6 make 162.
    EXPECT_EQ(withComment, 162);  // all but 2 to 6

    EXPECT_EQ(Source(34, 2), "Error : Parser State Not Valid");
    // Repeated messages keep their own index, here and for the pairs 10 and 11, and 15 and 20.
    EXPECT_EQ(Source(34, 7), Source(34, 8));
    EXPECT_EQ(Source(34, 10), "Error: Number Out Of Range");
    EXPECT_EQ(Source(34, 10), Source(34, 11));
    EXPECT_EQ(Source(34, 15), Source(34, 20));
    EXPECT_EQ(Source(34, 22), "Please Confirm");
    EXPECT_EQ(Source(34, 37), "Error: Not a valid command to perform across multiple cue lists");
    EXPECT_EQ(Source(34, 42), "Error Curve Does Not Exist");
    EXPECT_EQ(Source(34, 43), "Address already in use, overwrite?");
    // Tests the pointer itself: nullptr means no comment, and an empty string would fail.
    for (const TextEntryC& entry : FindTextCategoryTable(34)->m_Entries)
        EXPECT_EQ(entry.m_Comment, nullptr) << entry.m_Index;
}

} // namespace
