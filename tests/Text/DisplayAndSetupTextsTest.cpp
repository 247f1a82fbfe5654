// The text tables of the display, about, browser, encoder, soft-key, patch,
// setup, curve, clear, effect, playback, show-control, object-type, import,
// diagnostics and remote categories: counts and samples of the texts as the
// console defines them, and their use through the catalogue.
#include "TextTestSupport.h"

#include "Support/TempVekRoot.h"
#include "Text/TextCatalogueC.h"
#include "Text/TextTables.h"
#include "Text/TranslationFile.h"

#include <map>
#include <set>
#include <string>
#include <tuple>

namespace {

// Searches the table of the category by m_Index rather than by position, because most lists start
// at index 1 and position 0 then holds index 1. An unknown category and an unknown index both give
// nullptr. The pointer leads into the table itself, so nothing is copied.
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

// category -> (number of texts, first index, last index, texts with a comment)
struct CountC {
    int category;
    std::size_t texts;
    // Either 1 or 0. Of the rows below only category 35 starts at 0.
    int first;
    // Highest index in use. The size of the table is one more, as positions are counted from 0.
    int last;
    // Number of entries whose m_Comment is not null.
    int withComment;
};

// Drives three tests: the counts, the blanks and the sizes seen through the catalogue. In each row
// texts must equal last - first + 1, for example 32 = 31 - 0 + 1 for category 35. When a text is
// added to one of these categories, its row changes in texts and last, and in withComment if the
// text has a comment.
constexpr CountC kCounts[] = {
    {0, 54, 1, 54, 0},    {2, 24, 1, 24, 24},     {3, 93, 1, 93, 0},    {4, 7, 1, 7, 0},
    {5, 10, 1, 10, 0},    {7, 17, 1, 17, 0},      {8, 51, 1, 51, 0},    {9, 139, 1, 139, 29},
    {10, 97, 1, 97, 2},   {11, 36, 1, 36, 4},     {15, 5, 1, 5, 0},     {19, 6, 1, 6, 1},
    {20, 15, 1, 15, 0},   {21, 8, 1, 8, 0},       {22, 14, 1, 14, 1},   {23, 118, 1, 118, 8},
    {25, 36, 1, 36, 10},  {26, 97, 1, 97, 28},    {27, 26, 1, 26, 7},   {28, 23, 1, 23, 9},
    {29, 101, 1, 101, 0}, {30, 14, 1, 14, 0},     {33, 27, 1, 27, 0},   {35, 32, 0, 31, 0},
};

// Compares each table with its row, reading the tables directly and not through the catalogue. The
// two ASSERT lines end the whole test at the first bad category, while the EXPECT lines let the
// remaining categories be checked.
TEST(DisplayAndSetupTexts, CountsOfEveryCategory)
{
    for (const CountC& count : kCounts) {
        const TextCategoryTableC* table = FindTextCategoryTable(count.category);
        // Has to stop the test, since the next lines follow the pointer.
        ASSERT_NE(table, nullptr) << count.category;
        // Also guards front() and back() below: no row has a count of 0, so a table that passes
        // here is not empty.
        ASSERT_EQ(table->m_Entries.size(), count.texts) << count.category;
        EXPECT_EQ(table->m_Entries.front().m_Index, count.first) << count.category;
        EXPECT_EQ(table->m_Entries.back().m_Index, count.last) << count.category;
        // Set without gaps, up to the last position of the list.
        EXPECT_EQ(static_cast<int>(count.texts), count.last - count.first + 1) << count.category;
        // m_Size includes position 0 even where no text uses it: category 4 has 7 texts with
        // indexes 1 to 7 and a size of 8.
        EXPECT_EQ(table->m_Size, count.last + 1) << count.category;
        int withComment = 0;
        for (const TextEntryC& entry : table->m_Entries)
            withComment += entry.m_Comment ? 1 : 0;
        EXPECT_EQ(withComment, count.withComment) << count.category;
    }
}

// Blanks at either end and blank pairs inside are part of a few texts only.
TEST(DisplayAndSetupTexts, BlanksOnlyWhereTheTextsHaveThem)
{
    // Pairs of category and index whose text starts or ends with a blank. A text with an intended
    // blank must be listed here, and an entry must leave the set when its blank goes, because the
    // check below works in both directions.
    const std::set<std::pair<int, int>> endBlanks = {
        {9, 3},  {9, 5},  {9, 7},  {9, 9},  {9, 12}, {9, 14}, {9, 20}, {30, 5}, {30, 6}, {30, 7},
        {30, 8}, {30, 9}, {30, 10}, {30, 11}, {26, 70}, {26, 72}, {26, 78}, {26, 80}, {8, 18}, {8, 19},
        {8, 20}, {8, 49},
    };
    // Pairs whose text contains two blanks in a row, at any place. The texts 5 to 11 of category
    // 30 stand in both sets, because they begin with "  |  ", while the two of category 23 have
    // their pair between sentences and no blank at the ends.
    const std::set<std::pair<int, int>> blankPairs = {
        {30, 5}, {30, 6}, {30, 7}, {30, 8}, {30, 9}, {30, 10}, {30, 11}, {8, 49}, {23, 115}, {23, 117},
    };
    for (const CountC& count : kCounts) {
        for (const TextEntryC& entry : FindTextCategoryTable(count.category)->m_Entries) {
            const std::string text = entry.m_Source;
            const std::pair<int, int> key{count.category, entry.m_Index};
            // Must come before front() and back(), which are undefined on an empty string.
            ASSERT_FALSE(text.empty()) << count.category << "," << entry.m_Index;
            // Compares two truth values, so it fails for a blank that is not listed and equally
            // for a listed text that has lost its blank. In the second case the quoted text in the
            // message makes the missing blank visible.
            EXPECT_EQ(text.front() == ' ' || text.back() == ' ', endBlanks.count(key) == 1)
                << count.category << "," << entry.m_Index << " \"" << text << "\"";
            EXPECT_EQ(text.find("  ") != std::string::npos, blankPairs.count(key) == 1)
                << count.category << "," << entry.m_Index << " \"" << text << "\"";
        }
    }
    // One trailing blank on the long cue flags, none on Hang and Follow.
    EXPECT_EQ(Source(9, 3), "Blocked ");
    EXPECT_EQ(Source(9, 14), "AutoMark Disabled ");
    EXPECT_EQ(Source(9, 16), "Hang");
    EXPECT_EQ(Source(9, 18), "Follow");
    EXPECT_EQ(Source(9, 20), "Hold ");
    EXPECT_EQ(Source(26, 70), " htz");
    EXPECT_EQ(Source(26, 72), " ms");
    EXPECT_EQ(Source(26, 78), " ticks");
    EXPECT_EQ(Source(26, 80), " zip");
    // The pair at the start puts this text into both sets: it is a blank at the end and a blank
    // pair at once.
    EXPECT_EQ(Source(8, 49), "  %1 ms");
    for (int index = 5; index <= 11; ++index)
        EXPECT_EQ(Source(30, index).substr(0, 5), "  |  ") << index;
    EXPECT_EQ(Source(23, 115), "Deleting a template will unpatch all channels using it.  Do you really want to delete?");
    EXPECT_EQ(Source(23, 117), "This name is already assigned to a fixture.  Please choose another name.");
}

// Checks single texts together with their comments. The rows favour places that are easily
// confused, such as one letter standing for several words, or one text at two positions.
TEST(DisplayAndSetupTexts, SamplesOfDisplayAboutAndBrowserTexts)
{
    using Sample = std::tuple<int, int, std::string, std::string>;  // category, index, text, comment
    // "H", "F", "B" and "t" each appear twice in category 9 and differ only in the comment. The
    // comment is what lets a translation tell them apart, so it is compared as strictly as the
    // text. "Mode" in category 11 stands at two positions with no comment at all.
    const Sample samples[] = {
        {4, 1, "Blind Channel", "<none>"},
        {4, 7, "Live Table Packed", "<none>"},
        {9, 1, "List", "<none>"},
        {9, 2, "P", "Abbreviation for Part"},
        {9, 17, "H", "Abbreviation for Hang"},
        {9, 21, "H", "Abbreviation for Hold"},
        {9, 19, "F", "Abbreviation for Follow"},
        {9, 81, "F", "Abbreviation for Focus"},
        {9, 4, "B", "Abbreviation for Block"},
        {9, 80, "B", "Abbreviation for Beam"},
        {9, 78, "t", "Abbreviation for Time"},
        {9, 120, "t", "Abbreviation for Time Color"},
        {9, 87, "20/50", "<none>"},
        {9, 88, "100", "<none>"},
        {9, 126, "Page %1", "<none>"},
        {9, 139, "Unowned", "<none>"},
        {15, 5, "Patched Channels", "<none>"},
        {22, 4, "Tab Prev", "Abbreviation for Previous Tab"},
        {22, 14, "Close", "<none>"},
        {30, 1, "LIVE", "<none>"},
        {30, 5, "  |  User %1", "<none>"},
        {30, 13, "SCROLL ON", "<none>"},
        {0, 1, "Current Values", "<none>"},
        {0, 50, "Page %1 Slider %2", "<none>"},
        {0, 54, "Output: %1", "<none>"},
        {3, 4, "new", "<none>"},
        {3, 21, "New", "<none>"},
        {3, 66, "<new Folder>", "<none>"},
        {3, 89, "<empty>", "<none>"},
        {3, 93, "Power Off Console", "<none>"},
        {11, 1, "Mode", "<none>"},
        {11, 9, "Mode", "<none>"},
        {11, 6, "Toggle %1 to Coarse",
         "%1 represents a value to be replaceed at run time. Please include it in the translation."},
        {11, 15, "Focus Page %1 of %2", "<none>"},
        {11, 36, "Encoder Info", "<none>"},
        {29, 14, "Can't Be", "<none>"},
        {29, 20, "Cmd History", "<none>"},
        {29, 21, "Cmnd History", "<none>"},
        {29, 45, "Independ.", "<none>"},
        {29, 46, "Independent", "<none>"},
        {29, 101, "Wait", "<none>"},
    };
    for (const auto& [category, index, text, comment] : samples) {
        EXPECT_EQ(Source(category, index), text) << category << "," << index;
        EXPECT_EQ(Comment(category, index), comment) << category << "," << index;
    }
    // Each labelled browser target has its unlabelled twin right before it.
    for (const auto& [plain, labelled] : std::map<int, int>{{67, 68}, {69, 70}, {71, 72}, {73, 74}, {75, 76},
                                                           {81, 82}, {84, 85}, {91, 92}}) {
        const std::string twin = Source(3, labelled);
        // Without the separator the cut below would take the whole text, as substr(0, npos) does,
        // and would then report a misleading difference.
        ASSERT_NE(twin.rfind(" - %"), std::string::npos) << labelled;
        // Cuts at the last " - %", which removes the label marker only: "Cue: %1 / %2 - %3" at 70
        // becomes "Cue: %1 / %2", and that must be the text at 69.
        EXPECT_EQ(twin.substr(0, twin.rfind(" - %")), Source(3, plain)) << labelled;
    }
    // Pins one labelled text in full, since the loop above compares the pairs only with each
    // other.
    EXPECT_EQ(Source(3, 70), "Cue: %1 / %2 - %3");
}

// Same method as the samples above for the other categories. Repeated texts such as "Edit" at
// 23,78 and 23,85 or "Submaster" at 35,10 and 35,26 are listed at both positions, so that merging
// or shifting one of them is noticed.
TEST(DisplayAndSetupTexts, SamplesOfPatchSetupEffectAndImportTexts)
{
    using Sample = std::tuple<int, int, std::string, std::string>;
    // The texts with a percent sign need care: in "R:%1%" the %1 is a marker and the last sign is
    // plain text, while "Full At 1%" has no marker at all.
    const Sample samples[] = {
        {5, 1, "Reset System", "<none>"},
        {5, 10, "Clear Functions", "<none>"},
        {7, 5, "Full At 1%", "<none>"},
        {7, 6, "Out At 100%", "<none>"},
        {7, 9, "Hot Patch", "<none>"},
        {23, 18, "ML Attributes", "Abbreviation for Moving Light Attributes"},
        {23, 78, "Edit", "<none>"},
        {23, 85, "Edit", "<none>"},
        {23, 90, "Color", "<none>"},
        {23, 108, "Color", "<none>"},
        {23, 118, "new_fixture", "<none>"},
        {26, 28, "Plus %", "<none>"},
        {26, 55, "Dim. Dbl. Offset", "Dimmer Doubling Offset"},
        {26, 58, "ACN-MIDI receive Id(s)", "ACN is an industry networking standard"},
        {26, 70, " htz", "Setup Face Panel Sounds - Hertz"},
        {26, 88, "11 x 17", "11 inches x 17 inches Paper Size"},
        {26, 97, "Speed", "<none>"},
        {10, 1, "StepBased", "<none>"},
        {10, 26, "H. Form", "Abbreviation for Horizontal Form"},
        {10, 41, "PAN", "<none>"},
        {10, 97, "Fade", "<none>"},
        {19, 3, "Macro", "A Macro is a programmed series of instructions to be done."},
        {20, 7, "left", "<none>"},
        {20, 10, "height", "<none>"},
        {20, 15, "new", "<none>"},
        {21, 8, "No Online Masters Found...", "<none>"},
        {27, 22, "Clock Disabled", "Time Code Status message"},
        {27, 26, "Disabled", "Show Control Status message"},
        {28, 9, "R:%1%", "Abbreviation for Rate"},
        {28, 22, "Rate%1%", "<none>"},
        {28, 23, "Fr", "Abbreviation for Frozen"},
        {33, 25, "Would you still like to synchronize with the Primary console?", "<none>"},
        {35, 0, "Unknown", "<none>"},
        {35, 10, "Submaster", "<none>"},
        {35, 17, "Max", "<none>"},
        {35, 26, "Submaster", "<none>"},
        {35, 31, "Curve", "<none>"},
        {2, 1, "Effect", "Part of preset label for a step of an effect"},
        {2, 24, "Was Effect", "Label for a renumbered Quintaros effect"},
        {8, 18, "Loop Time: ", "<none>"},
        {8, 28, "Loop Time: %1", "<none>"},
        {8, 30, "Master Time: %1 :: (%2)", "<none>"},
        {8, 48, "Unknown", "<none>"},
        {25, 14, "Qoly/Tk", "Cue Only / Track"},
        {25, 34, "Add:%1", "Add Channel Address.  Translation must include the %1"},
        {25, 36, "(No controls avail)", "<none>"},
    };
    for (const auto& [category, index, text, comment] : samples) {
        EXPECT_EQ(Source(category, index), text) << category << "," << index;
        EXPECT_EQ(Comment(category, index), comment) << category << "," << index;
    }
    // The paper sizes must stay in this order from index 87 on: i = 0 gives "Letter" at 87, and i
    // = 4 gives "A4" at 91.
    const std::string paper[] = {"Letter", "11 x 17", "A2", "A3", "A4"};
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(Source(26, 87 + i), paper[i]);
    // The value labels of the diagnostics come twice: with a colon and with "%1".
    for (const auto& [colon, marker] : std::map<int, int>{{18, 28}, {19, 27}, {20, 29}})
        EXPECT_EQ(Source(8, colon) + "%1", Source(8, marker)) << colon;
    // Every import label says where it is used.
    for (const TextEntryC& entry : FindTextCategoryTable(2)->m_Entries)
        EXPECT_NE(entry.m_Comment, nullptr) << entry.m_Index;
    // These five positions in a row share one comment, which the samples above check only for 22.
    for (int index = 20; index <= 24; ++index)
        EXPECT_EQ(Comment(27, index), "Time Code Status message") << index;
}

using DisplayAndSetupLookup = TextCatalogueTest;

// Repeats the size checks through the catalogue, where callers meet the texts, and adds what a
// lookup returns at the edges of a category.
TEST_F(DisplayAndSetupLookup, EveryCategoryHasItsSizeAndNothingBeyond)
{
    const TextCatalogueC* catalogue = TextCatalogueC::Instance();
    for (const CountC& count : kCounts) {
        // TextCount gives the number of positions and not of texts: 8 for category 4 with its 7
        // texts.
        EXPECT_EQ(catalogue->TextCount(count.category), count.last + 1) << count.category;
        EXPECT_FALSE(GetText(count.category, count.last).isEmpty()) << count.category;
        // One past the last index must give an empty string that is not null, so both properties
        // are tested. A null QString is empty too, and isEmpty() alone would let it pass.
        const QString beyond = GetText(count.category, count.last + 1);
        EXPECT_TRUE(beyond.isEmpty() && !beyond.isNull()) << count.category;
        // Position 0 is empty exactly where the list starts at 1. Category 35 is the one row where
        // a text must be found there.
        EXPECT_EQ(GetText(count.category, 0).isEmpty(), count.first == 1) << count.category;
    }
    EXPECT_EQ(GetText(35, 0), "Unknown");
    EXPECT_EQ(GetText(35, 31), "Curve");
    EXPECT_EQ(GetText(0, 54), "Output: %1");
    EXPECT_TRUE(GetText(3, 94).isEmpty());
}

// Shows that the stored texts work with QString::arg(), which replaces the lowest numbered marker
// still present. The arg() calls must therefore follow the order of the numbers.
TEST_F(DisplayAndSetupLookup, ValuesAreFilledIntoTheArgumentMarkers)
{
    // Only %1 is replaced. The last percent sign has no digit after it and stays, which gives
    // "R:50%".
    EXPECT_EQ(GetText(28, 9).arg(50), "R:50%");
    EXPECT_EQ(GetText(28, 22).arg(50), "Rate50%");
    EXPECT_EQ(GetText(28, 12).arg(7), "S7");
    EXPECT_EQ(GetText(0, 50).arg(3).arg(7), "Page 3 Slider 7");
    EXPECT_EQ(GetText(11, 15).arg(2).arg(4), "Focus Page 2 of 4");
    // Three calls in turn fill %1, %2 and %3: "Cue: 2 / %2 - %3", then "Cue: 2 / 5 - %3", then the
    // label.
    EXPECT_EQ(GetText(3, 70).arg(2).arg(5).arg(QStringLiteral("Intro")), "Cue: 2 / 5 - Intro");
    EXPECT_EQ(GetText(8, 30).arg(QStringLiteral("01:00:00")).arg(12), "Master Time: 01:00:00 :: (12)");
    EXPECT_EQ(GetText(8, 49).arg(12), "  12 ms");
    EXPECT_EQ(GetText(30, 5).arg(2), "  |  User 2");
    EXPECT_EQ(GetText(25, 34).arg(101), "Add:101");
    EXPECT_EQ(GetText(26, 70), " htz");

    // Room for " ms" with its leading blank and the terminator, four bytes in all.
    char buffer[8];
    GetText8(26, 72, buffer, sizeof buffer);
    EXPECT_STREQ(buffer, " ms");
}

// Compiles a small translation, builds the catalogue with it and reads the texts back by category
// and index. The order matters: the file has to exist before the catalogue is created from it.
TEST_F(DisplayAndSetupLookup, TwinsTranslateByTheirComment)
{
    TempVekRoot root;
    const std::string qm = LanguageTranslationPath(1049);
    // Each message holds context, source text, comment and translation. The comment must match the
    // one in the table, and nullptr stands for a text without one. "Rate%1%" is given a
    // translation without its marker on purpose.
    const std::vector<TsMessage> messages = {
        {"Display Text", "H", "Abbreviation for Hang", QStringLiteral("Ви")},
        {"Display Text", "H", "Abbreviation for Hold", QStringLiteral("Уд")},
        {"Display Text", "t", "Abbreviation for Time", QStringLiteral("вр")},
        {"Display Text", "t", "Abbreviation for Time Color", QStringLiteral("вц")},
        {"Encoder Controls", "Mode", nullptr, QStringLiteral("Режим")},
        {"Patch Messages", "Edit", nullptr, QStringLiteral("Правка")},
        {"Object Types", "Submaster", nullptr, QStringLiteral("Сабмастер")},
        {"Object Types", "Unknown", nullptr, QStringLiteral("Неизвестно")},
        {"Setup Messages", " htz", "Setup Face Panel Sounds - Hertz", QStringLiteral(" Гц")},
        {"Sliders", "R:%1%", "Abbreviation for Rate", QStringLiteral("С:%1%")},
        {"Sliders", "Rate%1%", nullptr, QStringLiteral("Скорость")},
        {"Status Information", "  |  User %1", nullptr, QStringLiteral("  |  Пользователь %1")},
    };
    // An empty result means that the compilation succeeded; otherwise the message is printed and
    // the test ends, because the lookups below would have nothing to read.
    ASSERT_EQ(CompileTranslation(messages, qm), "");
    ASSERT_TRUE(CreateCatalogueWithTranslation(qm));

    // The same letter with other comments: translated apart.
    EXPECT_EQ(GetText(9, 17), QStringLiteral("Ви"));
    EXPECT_EQ(GetText(9, 21), QStringLiteral("Уд"));
    EXPECT_EQ(GetText(9, 120), QStringLiteral("вц"));
    EXPECT_EQ(GetText(9, 78), QStringLiteral("вр"));
    // The same text without a comment: one translation for both positions.
    EXPECT_EQ(GetText(11, 1), QStringLiteral("Режим"));
    EXPECT_EQ(GetText(11, 9), QStringLiteral("Режим"));
    // Equality alone would also hold if both stayed "Edit", so the next line checks the
    // translation itself.
    EXPECT_EQ(GetText(23, 78), GetText(23, 85));
    EXPECT_EQ(GetText(23, 85), QStringLiteral("Правка"));
    EXPECT_EQ(GetText(35, 10), QStringLiteral("Сабмастер"));
    EXPECT_EQ(GetText(35, 26), QStringLiteral("Сабмастер"));
    // Index 0 is translated like any other position.
    EXPECT_EQ(GetText(35, 0), QStringLiteral("Неизвестно"));
    // Blanks and markers as the translation has them; a translation that
    // drops the marker is not used.
    EXPECT_EQ(GetText(26, 70), QStringLiteral(" Гц"));
    // This translation keeps both the marker and the plain percent sign, so it is accepted and can
    // be filled.
    EXPECT_EQ(GetText(28, 9).arg(50), QStringLiteral("С:50%"));
    // The source text comes back with its marker unfilled, so a caller can still apply arg() to
    // it.
    EXPECT_EQ(GetText(28, 22), "Rate%1%");
    EXPECT_EQ(GetText(30, 5).arg(3), QStringLiteral("  |  Пользователь 3"));
}

} // namespace
