// The key help entries of the catalogue and the key help manager.
#include "TextTestSupport.h"

#include "Support/TempVekRoot.h"
#include "Text/KeyHelpManager.h"
#include "Text/KeyHelpTable.h"
#include "Text/TextCatalogueC.h"
#include "Text/TranslationFile.h"

#include <latch>
#include <thread>
#include <vector>

namespace {

// A fresh catalogue and no key help manager for each test.
class KeyHelp : public TextCatalogueTest {
protected:
    // The base class goes first. Shutting down the manager then makes the next Instance() call
    // start from the initial state and not from the key or scroll offset of an earlier test.
    void SetUp() override
    {
        TextCatalogueTest::SetUp();
        KeyHelpManager::Shutdown();
    }
    // Undoes SetUp in reverse order: the manager goes before the base class cleans up.
    void TearDown() override
    {
        KeyHelpManager::Shutdown();
        TextCatalogueTest::TearDown();
    }
};

// Uses EXPECT because ASSERT returns without a value and so cannot stand in a function that
// returns an entry. For an unknown key the failure is recorded and the entry comes back as it was
// constructed.
KeyHelpEntryC Find(int keyId)
{
    KeyHelpEntryC entry;
    EXPECT_TRUE(TextCatalogueC::Instance()->FindKeyHelp(entry, keyId)) << keyId;
    return entry;
}

// Compares each catalogue entry with its source. The title takes position 0, which moves source
// paragraph i to position i + 1, for its text and its kind alike.
TEST_F(KeyHelp, EveryKeyHasItsEntryWithKindsInPosition)
{
    const TextCatalogueC* catalogue = TextCatalogueC::Instance();
    int paragraphs = 0;
    for (const KeyHelpSourceC& source : KeyHelpSources()) {
        KeyHelpEntryC entry;
        ASSERT_TRUE(catalogue->FindKeyHelp(entry, source.m_KeyId)) << source.m_KeyId;
        EXPECT_EQ(entry.m_KeyId, source.m_KeyId);
        ASSERT_EQ(entry.m_Paragraphs.size(), static_cast<qsizetype>(source.m_Paragraphs.size() + 1));
        EXPECT_EQ(entry.m_Paragraphs[0], QString::fromUtf8(source.m_Title));
        EXPECT_EQ(entry.m_Kinds[0], KEYHELP_TITLE);
        for (std::size_t i = 0; i < source.m_Paragraphs.size(); ++i) {
            EXPECT_EQ(entry.m_Paragraphs[static_cast<qsizetype>(i + 1)],
                      QString::fromUtf8(source.m_Paragraphs[i].m_Text));
            EXPECT_EQ(entry.m_Kinds[i + 1], source.m_Paragraphs[i].m_Kind);
        }
        paragraphs += static_cast<int>(entry.m_Paragraphs.size());
    }
    // Titles are included, as each entry adds its whole paragraph list. Adding or removing a help
    // paragraph changes this number.
    EXPECT_EQ(paragraphs, 1007);

    const KeyHelpEntryC shortcuts = Find(573);
    // One title and 120 shortcuts.
    ASSERT_EQ(shortcuts.m_Paragraphs.size(), 121);
    for (int i = 1; i <= 120; ++i)
        EXPECT_EQ(shortcuts.m_Kinds[static_cast<std::size_t>(i)], KEYHELP_SHORTCUT) << i;
}

TEST_F(KeyHelp, AFoundEntryCarriesNoKindsOfTheOneBefore)
{
    // One entry filled first by the long shortcut list, then by a short help:
    // every kind past the short help's paragraphs is a text paragraph again.
    KeyHelpEntryC entry;
    // Marks every kind beforehand with a value other than KEYHELP_TEXT, so that places which
    // neither lookup resets are noticed too.
    entry.m_Kinds.fill(KEYHELP_EXAMPLE);
    ASSERT_TRUE(TextCatalogueC::Instance()->FindKeyHelp(entry, 573));
    const std::vector<KeyHelpSourceC> sources = KeyHelpSources();
    const KeyHelpSourceC& shortHelp = sources.front();
    // Makes sure that the second help is really shorter than the first; otherwise no leftover
    // kinds could show.
    ASSERT_LT(shortHelp.m_Paragraphs.size() + 1, 121u);
    ASSERT_TRUE(TextCatalogueC::Instance()->FindKeyHelp(entry, shortHelp.m_KeyId));
    ASSERT_EQ(entry.m_Paragraphs.size(), static_cast<qsizetype>(shortHelp.m_Paragraphs.size() + 1));
    for (std::size_t i = shortHelp.m_Paragraphs.size() + 1; i < entry.m_Kinds.size(); ++i)
        ASSERT_EQ(entry.m_Kinds[i], KEYHELP_TEXT) << i;
}

TEST_F(KeyHelp, KeysWithoutEntryAreNotFound)
{
    KeyHelpEntryC entry;
    // An arbitrary mark: it must survive each failed lookup, which shows that the entry is not
    // touched.
    entry.m_KeyId = 1234;
    // The catalogue looks for the exact key only. Keys 5 and 330 fail here although the manager
    // finds help for them under 0 and 322.
    for (int key : {-1, 1, 5, 100, 330, 804, 805, 1000})
        EXPECT_FALSE(TextCatalogueC::Instance()->FindKeyHelp(entry, key)) << key;
    EXPECT_EQ(entry.m_KeyId, 1234);
    EXPECT_TRUE(entry.m_Paragraphs.isEmpty());
}

// Entries are looked up by key id and not by title. Keys 145 and 794 have the same title but
// differ from the first paragraph on.
TEST_F(KeyHelp, TwoKeysWithOneTitleAreFoundSeparately)
{
    const KeyHelpEntryC first = Find(145);
    const KeyHelpEntryC second = Find(794);
    EXPECT_EQ(first.m_KeyId, 145);
    EXPECT_EQ(second.m_KeyId, 794);
    EXPECT_EQ(first.m_Paragraphs[0], "Command History");
    EXPECT_EQ(second.m_Paragraphs[0], "Command History");
    EXPECT_NE(first.m_Paragraphs[1], second.m_Paragraphs[1]);
    EXPECT_NE(Find(485).m_Paragraphs, Find(797).m_Paragraphs);
}

TEST_F(KeyHelp, TranslatedUnderTheKeysContextsAndComments)
{
    TempVekRoot root;
    const std::string qm = LanguageTranslationPath(1049);
    // The second message is a decoy: it differs from the first only by the missing blank at the
    // end of the context. If the blank were trimmed, key 407 would show the wrong word.
    const std::vector<TsMessage> messages = {
        {"Z Key Help Reverse ", "Reverse", "Title of help message for [Reverse] key", QStringLiteral("Реверс")},
        {"Z Key Help Reverse", "Reverse", "Title of help message for [Reverse] key", QStringLiteral("Не то")},
        {"Z Key Help Attributes (Effect)", "Attributes", "Title of help message for [Attributes] key",
         QStringLiteral("Свойства эффекта")},
        {"Z Key Help Attributes", "Attributes", "Title of help message for [Attributes] key",
         QStringLiteral("Свойства патча")},
        {"Z Key Help Command History", "Command History", "Title of help message for [Command History] key",
         QStringLiteral("История")},
        {"Z Key Help +", "Represents \"and\" or \"plus\" in the command line.",
         "Paragraph 1 of help message for [+] key", QStringLiteral("Означает «и» или «плюс».")},
        {"Z Key Help +", "[1] [+] [7] [Enter] - selects channels 1 and 7.", "Paragraph 2 of help message for [+] key",
         QStringLiteral("[1] [+] [7] [Enter] - выбирает каналы 1 и 7.")},
        {"Z Key Help Keyboard Shortcuts", "Go -------------------------- Spacebar", "Keyboard Shortcut",
         QStringLiteral("Го -------------------------- Пробел")},
    };
    ASSERT_EQ(CompileTranslation(messages, qm), "");
    ASSERT_TRUE(CreateCatalogueWithTranslation(qm));

    // The trailing blank of a context belongs to it.
    EXPECT_EQ(Find(407).m_Paragraphs[0], QStringLiteral("Реверс"));
    // One title, two contexts: translated apart.
    EXPECT_EQ(Find(490).m_Paragraphs[0], QStringLiteral("Свойства эффекта"));
    EXPECT_EQ(Find(440).m_Paragraphs[0], QStringLiteral("Свойства патча"));
    // One title, one context: translated alike.
    EXPECT_EQ(Find(145).m_Paragraphs[0], QStringLiteral("История"));
    EXPECT_EQ(Find(794).m_Paragraphs[0], QStringLiteral("История"));
    // Paragraphs carry their position in the comment.
    const KeyHelpEntryC plus = Find(41);
    EXPECT_EQ(plus.m_Paragraphs[1], QStringLiteral("Означает «и» или «плюс»."));
    EXPECT_EQ(plus.m_Paragraphs[2], QStringLiteral("[1] [+] [7] [Enter] - выбирает каналы 1 и 7."));
    // No message was given for this paragraph, so the source text stays next to its translated
    // neighbours.
    EXPECT_EQ(plus.m_Paragraphs[3], "[Group] [5] [+] [9] [At] [6] <0> [Enter] - selects group 5 and channel 9 and sets "
                                    "their intensity to 60%.");
    // The title is at 0, so this is the 51st shortcut. The shortcut's comment names no position,
    // so the source text has to identify it; an untranslated line would give -1.
    EXPECT_EQ(Find(573).m_Paragraphs.indexOf(QStringLiteral("Го -------------------------- Пробел")), 51);
}

// Checks which key stands for a group of keys with common help. A key outside any group is its own
// canonical key.
TEST_F(KeyHelp, CanonicalKeysShareOneEntry)
{
    struct Case {
        int key;
        int canonical;
    };
    // Many cases sit at the borders of a group: 9 maps to 0 but 10 to itself, 332 to 322 but 333
    // to 50, and 342 to 50 but 343 to itself.
    const Case cases[] = {
        {0, 0},     {1, 0},     {5, 0},     {9, 0},     {10, 10},   {52, 322},  {322, 322}, {323, 322},
        {330, 322}, {332, 322}, {333, 50},  {342, 50},  {343, 343}, {344, 343}, {352, 343}, {353, 353},
        {58, 58},   {59, 58},   {61, 58},   {62, 62},   {79, 79},   {80, 383},  {84, 84},   {85, 383},
        {89, 383},  {90, 383},  {91, 91},   {131, 19},  {214, 355}, {439, 405}, {440, 440}, {480, 480},
        {481, 480}, {483, 480}, {484, 484}, {509, 220}, {513, 223}, {519, 386}, {804, 804},
    };
    for (const Case& c : cases)
        EXPECT_EQ(KeyHelpManager::CanonicalKeyOf(c.key), c.canonical) << c.key;

    // Every key of the console either has an entry itself or shares one.
    for (int key = 0; key <= 804; ++key) {
        const int canonical = KeyHelpManager::CanonicalKeyOf(key);
        // Keys that stand for themselves are passed over, since they need not have help: 804 maps
        // to itself and has no entry.
        if (canonical != key) {
            KeyHelpEntryC entry;
            EXPECT_TRUE(TextCatalogueC::Instance()->FindKeyHelp(entry, canonical)) << key;
        }
    }
}

// GetEntry takes its key from m_CurrentKey, not from an argument. On success it replaces that key
// by the canonical one and fills both the caller's entry and the manager's m_Entry.
TEST_F(KeyHelp, GetEntryFindsTheSharedHelp)
{
    KeyHelpManager* manager = KeyHelpManager::Instance();
    // The initial key lies outside the key range, so no help is found until a key is set.
    EXPECT_EQ(manager->m_CurrentKey, -2);
    EXPECT_FALSE(manager->m_HasHelp);

    struct Case {
        int key;
        int shown;
        const char* title;
    };
    const Case cases[] = {
        {5, 0, "Numerical values (0 through 9)"},
        {330, 322, "Load"},
        {90, 383, "Parameter Category"},
        {62, 62, "Go"},
        {145, 145, "Command History"},
        {794, 794, "Command History"},
    };
    for (const Case& c : cases) {
        KeyHelpEntryC entry;
        manager->m_CurrentKey = c.key;
        ASSERT_TRUE(manager->GetEntry(entry)) << c.key;
        EXPECT_TRUE(manager->m_HasHelp);
        // The requested key is overwritten: after asking for 5 the manager holds 0.
        EXPECT_EQ(manager->m_CurrentKey, c.shown);
        EXPECT_EQ(entry.m_KeyId, c.shown);
        EXPECT_EQ(entry.m_Paragraphs[0], QString::fromUtf8(c.title));
        EXPECT_EQ(manager->m_Entry.m_KeyId, c.shown);
    }
}

TEST_F(KeyHelp, GetEntryWithoutHelp)
{
    KeyHelpManager* manager = KeyHelpManager::Instance();
    KeyHelpEntryC found;
    // A successful lookup first, so that m_Entry holds key 62 and the failed ones below can be
    // seen to leave it alone.
    manager->m_CurrentKey = 62;
    ASSERT_TRUE(manager->GetEntry(found));

    // A key that no entry carries: false, help cleared, the entries untouched.
    KeyHelpEntryC entry;
    manager->m_CurrentKey = 100;
    EXPECT_FALSE(manager->GetEntry(entry));
    EXPECT_FALSE(manager->m_HasHelp);
    EXPECT_EQ(manager->m_CurrentKey, 100);
    EXPECT_EQ(entry.m_KeyId, -1);
    EXPECT_EQ(manager->m_Entry.m_KeyId, 62);

    // Outside the key range: false at once, the key left as it was.
    for (int key : {-2, -1, 805, 100000}) {
        // Set again in each round, so that the false found afterwards comes from this call and not
        // from the round before.
        manager->m_HasHelp = true;
        manager->m_CurrentKey = key;
        EXPECT_FALSE(manager->GetEntry(entry)) << key;
        EXPECT_FALSE(manager->m_HasHelp) << key;
        EXPECT_EQ(manager->m_CurrentKey, key);
        EXPECT_EQ(entry.m_KeyId, -1);
    }
}

// The offset does not go below 0, and m_AtEnd stops it from growing. The test sets that flag by
// hand.
TEST_F(KeyHelp, ScrollingStopsAtTheTopAndAtTheEnd)
{
    KeyHelpManager* manager = KeyHelpManager::Instance();
    EXPECT_EQ(manager->m_ScrollOffset, 0);
    manager->ScrollUp();
    EXPECT_EQ(manager->m_ScrollOffset, 0);
    manager->ScrollDown();
    manager->ScrollDown();
    EXPECT_EQ(manager->m_ScrollOffset, 2);
    manager->m_AtEnd = true;
    manager->ScrollDown();
    EXPECT_EQ(manager->m_ScrollOffset, 2);
    // m_AtEnd holds back ScrollDown only; scrolling up from 2 to 1 still works.
    manager->ScrollUp();
    EXPECT_EQ(manager->m_ScrollOffset, 1);
    manager->m_AtEnd = false;
    manager->ScrollDown();
    EXPECT_EQ(manager->m_ScrollOffset, 2);
}

TEST_F(KeyHelp, OneManagerForEveryThreadUntilShutdown)
{
    constexpr int THREADS = 8;
    std::vector<KeyHelpManager*> seen(THREADS, nullptr);
    std::latch start(THREADS);
    std::vector<std::thread> threads;
    for (int i = 0; i < THREADS; ++i)
        threads.emplace_back([&, i] {
            start.arrive_and_wait();
            seen[static_cast<std::size_t>(i)] = KeyHelpManager::Instance();
        });
    for (std::thread& thread : threads)
        thread.join();
    for (KeyHelpManager* manager : seen)
        EXPECT_EQ(manager, seen[0]);
    // The comparison above would also pass if all eight pointers were null.
    ASSERT_NE(seen[0], nullptr);

    // Leaves values that differ from the initial ones, so that a manager surviving Shutdown()
    // would be recognised.
    seen[0]->m_CurrentKey = 62;
    seen[0]->m_ScrollOffset = 3;
    KeyHelpManager::Shutdown();
    // The second call finds no manager and must do nothing.
    KeyHelpManager::Shutdown();
    KeyHelpManager* fresh = KeyHelpManager::Instance();
    // Compares the state and not the pointers, because a new object may be given the address of
    // the old one.
    EXPECT_EQ(fresh->m_CurrentKey, -2);
    EXPECT_EQ(fresh->m_ScrollOffset, 0);
    EXPECT_FALSE(fresh->m_AtEnd);
}

} // namespace
