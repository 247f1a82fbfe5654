// Lookups in the catalogue without a translation: every text is its source.
#include "TextTestSupport.h"

#include "Text/TextCatalogueC.h"
#include "Text/TextTables.h"

#include <cstring>

namespace {

using CatalogueLookup = TextCatalogueTest;

TEST_F(CatalogueLookup, KnownTextsWithoutTranslation)
{
    EXPECT_EQ(GetText(34, 22), "Please Confirm");
    // Positions 7 and 8 carry the same words, so a text does not identify its position.
    EXPECT_EQ(GetText(34, 7), "Error: Syntax Error");
    EXPECT_EQ(GetText(34, 8), "Error: Syntax Error");
    EXPECT_EQ(GetText(34, 2), "Error : Parser State Not Valid");
    EXPECT_EQ(GetText(6, 1), "External_Relationship");
    EXPECT_EQ(GetText(6, 296), "Cancel_Command");
    EXPECT_EQ(GetText(1, 17), "You can only run 1 instance of Vek!");
    EXPECT_EQ(GetText(24, 72), "m");
    EXPECT_EQ(GetText(24, 75), "FL");
    EXPECT_EQ(GetText(18, 23), "NO CID");
    EXPECT_EQ(GetText(31, 16), "Enter new show name: ");
    EXPECT_EQ(GetText(13, 46), "Synchronization with another client already in progress\nWaiting to synchronize...");
}

TEST_F(CatalogueLookup, EmptyNonNullTextOutsideEveryCategory)
{
    struct Case {
        int category;
        int index;
    };
    // The pairs mix several kinds of miss: unused positions inside a category (34,0), the first
    // index past the end (34,44, as category 34 has 44 positions), categories without positions
    // (16, 17, 32), and category numbers or indexes that are negative or far too large. The last
    // pair uses the smallest int, written as a subtraction because 2147483648 does not fit an int
    // before the minus is applied.
    const Case cases[] = {
        {34, 44}, {34, 0},  {34, 1},  {34, 3},   {34, 4},  {24, 0},   {24, 168}, {9, 0},   {6, 0},
        {6, 297}, {1, 20},  {16, 0},  {17, 5},   {32, 1},  {36, 1},   {-1, 1},   {0, -1},  {0, 55},
        {27, 27}, {28, 24}, {31, 24}, {18, 34},  {12, 35}, {13, 57},  {14, 15},  {1000, 0}, {6, -5},
        {6, 1 << 30}, {-2147483647 - 1, 0},
    };
    for (const Case& c : cases) {
        const QString text = GetText(c.category, c.index);
        EXPECT_TRUE(text.isEmpty()) << c.category << "," << c.index;
        // QString tells null from empty, and a default-constructed one is both, so the check above
        // would not notice a lookup that returned QString().
        EXPECT_FALSE(text.isNull()) << c.category << "," << c.index;
    }
}

// A size counts positions, not texts: it is one more than the highest index and includes the gaps.
// Category 6 has 297 positions, its last text is at 296, and its position 0 is empty.
TEST_F(CatalogueLookup, CategorySizesFollowTheCategoryTable)
{
    // category -> number of positions
    const int sizes[TextCatalogueC::CATEGORY_COUNT] = {
        55, 20, 25, 94, 8,  11, 297, 18, 52, 140, 98, 37,  35, 57, 15, 6,  0,  0,
        34, 7,  16, 9,  15, 119, 168, 37, 98, 27, 24, 102, 15, 24, 0,  28, 44, 32,
    };
    const TextCatalogueC* catalogue = TextCatalogueC::Instance();
    for (int category = 0; category < TextCatalogueC::CATEGORY_COUNT; ++category)
        EXPECT_EQ(catalogue->TextCount(category), sizes[category]) << "category " << category;
    // 36 is the first number after the table, whose categories run from 0 to 35; an unknown
    // category counts as empty.
    EXPECT_EQ(catalogue->TextCount(36), 0);
    EXPECT_EQ(catalogue->TextCount(-1), 0);
}

// Rebuilds each category from its source table and compares every position, so a text stored at a
// wrong index shows up twice: at the place it left and at the place it took.
TEST_F(CatalogueLookup, EveryTableTextIsStoredAtItsIndexAndNothingElse)
{
    const TextCatalogueC* catalogue = TextCatalogueC::Instance();
    int texts = 0;
    ForEachTextCategoryTable([&](const TextCategoryTableC& table) {
        // Positions start as empty texts, so those without an entry are checked to be empty as
        // well. The entries are written without a bounds check: each index must lie from 0 to
        // below m_Size.
        std::vector<const char*> expected(static_cast<std::size_t>(table.m_Size), "");
        for (const TextEntryC& entry : table.m_Entries)
            expected[static_cast<std::size_t>(entry.m_Index)] = entry.m_Source;
        for (int index = 0; index < table.m_Size; ++index)
            EXPECT_EQ(catalogue->GetText(table.m_Category, index),
                      QString::fromUtf8(expected[static_cast<std::size_t>(index)]))
                << table.m_Category << "," << index;
        texts += static_cast<int>(table.m_Entries.size());
    });
    // A lower bound of 682 entries; without it the test would also pass if the walk visited no
    // table at all.
    EXPECT_GE(texts, 296 + 179 + 167 + 40);
}

// The length counts the terminator, so 5 leaves room for four characters. The buffer is filled
// with 'x' before each call to reveal which bytes were written.
TEST_F(CatalogueLookup, Text8CopiesBoundedAndTerminated)
{
    char buffer[8];
    std::memset(buffer, 'x', sizeof buffer);
    EXPECT_EQ(GetText8(24, 2, buffer, 5), buffer);
    // Both strings are built with an explicit length, since a plain C string comparison would stop
    // at the terminator and miss the bytes after it.
    EXPECT_EQ(std::string(buffer, 5), std::string("Show\0", 5));
    EXPECT_EQ(buffer[5], 'x');

    // A short text stops after its terminator; the last byte is zeroed.
    std::memset(buffer, 'x', sizeof buffer);
    GetText8(24, 18, buffer, 8);
    // Bytes 0 to 3 hold "Cue" and its terminator, 4 to 6 keep their 'x', and byte 7 is zeroed as
    // the last one within the length.
    EXPECT_EQ(std::string(buffer, 8), std::string("Cue\0xxx\0", 8));

    // An empty text writes only terminators.
    std::memset(buffer, 'x', sizeof buffer);
    GetText8(34, 44, buffer, 3);
    // Byte 0 ends the text, byte 2 is the last within the length of 3, and bytes 1 and 3 stay as
    // they were.
    EXPECT_EQ(std::string(buffer, 4), std::string("\0x\0x", 4));

    // Length 0 or less: the buffer is not touched, a static empty text comes back.
    for (int length : {0, -1, -100}) {
        std::memset(buffer, 'x', sizeof buffer);
        const char* result = GetText8(24, 2, buffer, length);
        ASSERT_NE(result, nullptr);
        EXPECT_STREQ(result, "");
        // The caller gets a readable text even here, but must not expect it to be in its own
        // buffer.
        EXPECT_NE(result, buffer);
        EXPECT_EQ(std::string(buffer, sizeof buffer), std::string(sizeof buffer, 'x'));
    }

    // Length 1 holds the terminator only.
    std::memset(buffer, 'x', sizeof buffer);
    GetText8(24, 2, buffer, 1);
    EXPECT_EQ(buffer[0], '\0');
    EXPECT_EQ(buffer[1], 'x');
}

// The same rules as for the 8-bit copy, with the length counted in char16_t units instead of
// bytes.
TEST_F(CatalogueLookup, Utf16CopiesBoundedAndTerminated)
{
    char16_t buffer[8];
    std::fill(std::begin(buffer), std::end(buffer), u'x');
    EXPECT_EQ(GetTextUtf16(24, 2, buffer, 5), buffer);
    EXPECT_EQ(std::u16string(buffer, 5), std::u16string(u"Show\0", 5));
    EXPECT_EQ(buffer[5], u'x');

    std::fill(std::begin(buffer), std::end(buffer), u'x');
    const char16_t* result = GetTextUtf16(24, 2, buffer, 0);
    ASSERT_NE(result, nullptr);
    EXPECT_EQ(result[0], u'\0');
    EXPECT_EQ(std::u16string(buffer, 8), std::u16string(8, u'x'));

    std::fill(std::begin(buffer), std::end(buffer), u'x');
    GetTextUtf16(6, 296, buffer, 8);
    // "Cancel_Command" is cut to seven units to leave the eighth for the terminator.
    EXPECT_EQ(std::u16string(buffer, 8), std::u16string(u"Cancel_\0", 8));
}

TEST_F(CatalogueLookup, ShutdownAndLaterLookupRebuild)
{
    TextCatalogueC* first = TextCatalogueC::Instance();
    EXPECT_EQ(TextCatalogueC::Instance(), first);
    TextCatalogueC::Shutdown();
    TextCatalogueC::Shutdown();  // a second shut-down finds nothing to do
    // The lookup has to work without an explicit Create. The text is checked rather than the
    // object's address, since a new catalogue may land where the old one was; first must not be
    // used after the shut-down.
    EXPECT_EQ(GetText(1, 17), "You can only run 1 instance of Vek!");
}

TEST_F(CatalogueLookup, KeyHelpEntriesStartEmpty)
{
    KeyHelpEntryC entry;
    entry.m_KeyId = 4711;
    // A failed search must leave the caller's entry alone, which the marker id 4711 shows.
    EXPECT_FALSE(TextCatalogueC::Instance()->FindKeyHelp(entry, -1));
    EXPECT_EQ(entry.m_KeyId, 4711);
}

TEST(KeyHelpEntry, SetTakesIdParagraphsAndTheirKinds)
{
    std::array<int, KeyHelpEntryC::MAX_PARAGRAPH_KINDS> kinds{};
    kinds.fill(KEYHELP_EXAMPLE);
    kinds[0] = KEYHELP_TITLE;

    KeyHelpEntryC entry;
    entry.Set({}, kinds, 41);
    // Without paragraphs the id passed in (41) is dropped and the entry keeps -1.
    EXPECT_EQ(entry.m_KeyId, -1);
    EXPECT_TRUE(entry.m_Paragraphs.isEmpty());

    entry.Set({QStringLiteral("+"), QStringLiteral("Represents")}, kinds, 41);
    EXPECT_EQ(entry.m_KeyId, 41);
    EXPECT_EQ(entry.m_Paragraphs.size(), 2);
    EXPECT_EQ(entry.m_Kinds[0], KEYHELP_TITLE);
    EXPECT_EQ(entry.m_Kinds[1], KEYHELP_EXAMPLE);
    EXPECT_EQ(entry.m_Kinds[2], KEYHELP_TEXT);  // beyond the paragraphs: unchanged

    // More paragraphs than kinds: all paragraphs, kinds for the first 1024.
    QStringList many;
    for (int i = 0; i < KeyHelpEntryC::MAX_PARAGRAPH_KINDS + 5; ++i)
        many.append(QString::number(i));
    entry.Set(many, kinds, 573);
    EXPECT_EQ(entry.m_Paragraphs.size(), KeyHelpEntryC::MAX_PARAGRAPH_KINDS + 5);
    // The last kind was not reached by the two-paragraph call, so finding KEYHELP_EXAMPLE here
    // shows that the copy ran up to the final place.
    EXPECT_EQ(entry.m_Kinds.back(), KEYHELP_EXAMPLE);
}

} // namespace
