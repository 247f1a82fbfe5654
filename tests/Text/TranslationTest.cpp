// The catalogue and the keywords built while a compiled translation is
// installed.
#include "TextTestSupport.h"

#include "Support/TempVekRoot.h"
#include "Text/CommandKeywords.h"
#include "Text/TextCatalogueC.h"
#include "Text/TextTables.h"
#include "Text/TranslationFile.h"

#include <cstdio>
#include <cstring>
#include <functional>

namespace {

using Translation = TextCatalogueTest;

// The test language's text: a marked copy of the source that keeps its value
// markers; the comment, when there is one, adds a tag of its own.
QString TestTranslation(const char* source, const char* comment)
{
    // The prefix makes the text differ from its source, so a lookup that fell back to the source
    // fails the comparison. The hash tag keeps two entries with the same source and different
    // comments apart. std::hash need only be stable within one run, which is enough because the
    // text is compiled and compared in the same process.
    QString text = QStringLiteral("Ж·") + QString::fromUtf8(source);
    // Only a null comment goes without a tag; an empty one would be hashed too.
    if (comment)
        text += QStringLiteral("·") + QString::number(std::hash<std::string>{}(comment) % 1000003);
    return text;
}

// The prefix follows the kind, so a word used both as a command and as a filter gets two different
// translations. Any kind but FILTER gets the command prefix, so the callers have to sort out
// LITERAL first.
QString TestKeywordTranslation(CommandKeywordKind kind, const char* word)
{
    return (kind == CommandKeywordKind::FILTER ? QStringLiteral("Фильтр·") : QStringLiteral("Команда·")) +
           QString::fromUtf8(word);
}

// Builds one message per table entry and one per translatable keyword. Entries with the same
// context, source and comment give equal messages, since the test translation depends on nothing
// else, so repeated keys cannot contradict each other.
std::vector<TsMessage> WholeTestLanguage()
{
    std::vector<TsMessage> messages;
    ForEachTextCategoryTable([&](const TextCategoryTableC& table) {
        for (const TextEntryC& entry : table.m_Entries)
            messages.push_back({table.m_Context, entry.m_Source, entry.m_Comment,
                                TestTranslation(entry.m_Source, entry.m_Comment)});
    });
    for (int id = 0; id < COMMAND_KEYWORD_COUNT; ++id) {
        const CommandKeywordFillC& fill = CommandKeywordFill(static_cast<CommandKeywordId>(id));
        // Literals get no message; the tests expect them to keep their own word.
        if (fill.m_Kind != CommandKeywordKind::LITERAL)
            messages.push_back({CommandKeywordContext(fill.m_Kind), fill.m_Word, nullptr,
                                TestKeywordTranslation(fill.m_Kind, fill.m_Word)});
    }
    return messages;
}

// The language number in decimal is the file name, and drive C: becomes the folder "c" under the
// temporary root. The root has to exist before the path is asked for, because the path lies inside
// it.
TEST_F(Translation, FileOfALanguageLiesInTheProgramFolder)
{
    TempVekRoot root;
    EXPECT_EQ(LanguageTranslationPath(1033), root.Path() + "/c/Program Files/QEL/VEK/1033.qm");
    EXPECT_EQ(LanguageTranslationPath(1031), root.Mapped("C:\\Program Files\\QEL\\VEK\\1031.qm"));
}

// Compiles the whole test language, builds the catalogue with it and compares each table entry and
// keyword with the same functions that made the messages.
TEST_F(Translation, EveryTextAndKeywordIsTheInstalledTranslation)
{
    TempVekRoot root;
    const std::string qm = LanguageTranslationPath(1031);
    // An empty string is the compiler's success result; anything else shows up in the failure
    // output.
    ASSERT_EQ(CompileTranslation(WholeTestLanguage(), qm), "");
    ASSERT_TRUE(CreateCatalogueWithTranslation(qm));

    const TextCatalogueC* catalogue = TextCatalogueC::Instance();
    // Counts the comparisons, since a walk over empty tables would pass without checking anything.
    int translated = 0;
    ForEachTextCategoryTable([&](const TextCategoryTableC& table) {
        for (const TextEntryC& entry : table.m_Entries) {
            EXPECT_EQ(catalogue->GetText(table.m_Category, entry.m_Index),
                      TestTranslation(entry.m_Source, entry.m_Comment))
                << table.m_Category << "," << entry.m_Index;
            ++translated;
        }
    });
    // A lower bound, so new texts can be added without touching the test.
    EXPECT_GE(translated, 682);
    // These two indexes of category 34 give an empty string, even with a translation installed.
    EXPECT_TRUE(GetText(34, 0).isEmpty());
    EXPECT_TRUE(GetText(34, 44).isEmpty());

    for (int id = 0; id < COMMAND_KEYWORD_COUNT; ++id) {
        const auto keyword = static_cast<CommandKeywordId>(id);
        const CommandKeywordFillC& fill = CommandKeywordFill(keyword);
        const std::string expected = fill.m_Kind == CommandKeywordKind::LITERAL
                                         ? std::string(fill.m_Word)
                                         : Utf8(TestKeywordTranslation(fill.m_Kind, fill.m_Word));
        EXPECT_EQ(CommandKeyword(keyword), expected) << id;
    }

    // The translation is used once, while the catalogue is built: a rebuild
    // without it gives the source texts again.
    TextCatalogueC::Shutdown();
    // The lookup after Shutdown() works with no create call in between, and the marked texts are
    // gone.
    EXPECT_EQ(GetText(34, 22), "Please Confirm");
    EXPECT_STREQ(CommandKeyword(KW_Cue), "Cue");
}

// The comment is part of a message's key. Without it, equal source texts in one context would all
// share a single translation.
TEST_F(Translation, SameSourceTextsAreToldApartByTheirComment)
{
    TempVekRoot root;
    const std::string qm = LanguageTranslationPath(1031);
    ASSERT_EQ(CompileTranslation(WholeTestLanguage(), qm), "");
    ASSERT_TRUE(CreateCatalogueWithTranslation(qm));

    // "Focus" as a timing parameter and as an effect type; "On" three times.
    EXPECT_NE(GetText(24, 43), GetText(24, 88));
    // Being different is not enough: swapped translations would also differ, so each index is tied
    // to the comment it belongs to.
    EXPECT_EQ(GetText(24, 43), TestTranslation("Focus", "Timing parameter in cue data"));
    EXPECT_EQ(GetText(24, 88), TestTranslation("Focus", "Effect type"));
    EXPECT_NE(GetText(24, 60), GetText(24, 125));
    EXPECT_NE(GetText(24, 125), GetText(24, 137));
    // One key (same context, text and no comment): one translation.
    EXPECT_EQ(GetText(18, 2), GetText(18, 4));
    EXPECT_EQ(GetText(34, 7), GetText(34, 8));
    // The comments of the two module messages differ by one blank.
    EXPECT_NE(GetText(18, 6), TestTranslation("Module Connected Type:%i Location:%i",
                                              "%i represents a value to be replaceed at run time.  Please "
                                              "include it in the translation."));
}

// The marker check works text by text: one file holds refused and accepted translations, and a
// refused one does not stop the others from being installed.
TEST_F(Translation, TranslationWithOtherValueMarkersFallsBackToTheSource)
{
    TempVekRoot root;
    const std::string qm = LanguageTranslationPath(1049);
    // "OK" and "Cancel" have no markers in the source, so an added %n or a lone % at the end is a
    // mismatch as well. In a printf format %s would take an integer for a pointer, and %n would
    // write through one.
    const std::vector<TsMessage> messages = {
        // Conversions of another type, and a marker dropped: not used.
        {"Log Messages", "Module Connected Type:%i Location:%i",
         "%i represents a value to be replaceed at run time. Please include it in the translation.",
         QStringLiteral("Модуль %s место %s")},
        {"Log Messages", "Event Log: %1", nullptr, QStringLiteral("Журнал")},
        {"Advisories", "OK", nullptr, QStringLiteral("О%nК")},
        {"Advisories", "Cancel", nullptr, QStringLiteral("Отмена 100%")},
        // Same conversions, and reordered markers: used.
        {"Log Messages", "Module Removed Location:%i",
         "%i represents a value to be replaceed at run time.  Please include it in the translation.",
         QStringLiteral("Модуль удалён, место:%i")},
        {"User Dialog", "Invalid map for slider %1. Please enter a value between 1 and %2.",
         "%1 and %2 represent values to be replaceed later.  Please include them in the translation.",
         QStringLiteral("Введите значение от 1 до %2 для регулятора %1.")},
    };
    ASSERT_EQ(CompileTranslation(messages, qm), "");
    ASSERT_TRUE(CreateCatalogueWithTranslation(qm));

    EXPECT_EQ(GetText(18, 6), "Module Connected Type:%i Location:%i");
    EXPECT_EQ(GetText(18, 33), "Event Log: %1");
    EXPECT_EQ(GetText(1, 16), "OK");
    EXPECT_EQ(GetText(1, 13), "Cancel");
    EXPECT_EQ(GetText(18, 7), QStringLiteral("Модуль удалён, место:%i"));
    // arg() fills the lowest-numbered marker first, whatever its place in the text: 3 goes to %1
    // at the end of the sentence and 10 to %2 before it.
    EXPECT_EQ(GetText(31, 17).arg(3).arg(10), QStringLiteral("Введите значение от 1 до 10 для регулятора 3."));

    // A text that passed the check formats with the source's arguments.
    char format[128];
    GetText8(18, 7, format, sizeof format);
    char line[128];
    // The format comes from the translation at run time, so the compiler cannot match it with the
    // argument. The one %i that the check demanded takes the one int.
    std::snprintf(line, sizeof line, format, 3);
    EXPECT_EQ(QString::fromUtf8(line), QStringLiteral("Модуль удалён, место:3"));
}

// Keywords are held as UTF-8 bytes of limited length, so this covers letters outside Latin, a word
// with two meanings and a word that is too long.
TEST_F(Translation, KeywordsOfNonLatinLanguagesStayDistinct)
{
    TempVekRoot root;
    const std::string qm = LanguageTranslationPath(1049);
    const QString longWord(100, QChar(0x0416));  // 200 bytes of UTF-8
    const std::vector<TsMessage> messages = {
        {"Command Line", "At", nullptr, QStringLiteral("На")},
        {"Command Line", "Out", nullptr, QStringLiteral("Из")},
        {"Command Line", "Full", nullptr, QStringLiteral("Всё")},
        {"Command Line", "Patch", nullptr, QStringLiteral("Патч")},
        {"Showfile Filters", "Patch", nullptr, QStringLiteral("Коммутация")},
        {"Command Line", "Label", nullptr, longWord},
    };
    ASSERT_EQ(CompileTranslation(messages, qm), "");
    ASSERT_TRUE(CreateCatalogueWithTranslation(qm));

    EXPECT_EQ(CommandKeywordText(KW_At), QStringLiteral("На"));
    EXPECT_EQ(CommandKeywordText(KW_Out), QStringLiteral("Из"));
    EXPECT_EQ(CommandKeywordText(KW_Full), QStringLiteral("Всё"));
    EXPECT_STRNE(CommandKeyword(KW_At), CommandKeyword(KW_Out));

    // The command word and the show-file filter word keep a buffer each.
    EXPECT_EQ(CommandKeywordText(KW_Patch), QStringLiteral("Патч"));
    EXPECT_EQ(CommandKeywordText(KW_FILTER_Patch), QStringLiteral("Коммутация"));

    // Cut to whole characters within 127 bytes.
    EXPECT_EQ(std::strlen(CommandKeyword(KW_Label)), 126u);
    // Each letter takes two bytes: 63 letters fill 126 bytes, and the 64th would need byte 128.
    // The odd byte left over stays unused instead of holding half a letter.
    EXPECT_EQ(CommandKeywordText(KW_Label), QString(63, QChar(0x0416)));

    // Untranslated words and literals are unchanged.
    EXPECT_STREQ(CommandKeyword(KW_Cue), "Cue");
    EXPECT_STREQ(CommandKeyword(KW_AT_SIGN), "@");
}

// The size passed to GetText8 is in bytes and that of GetTextUtf16 in 16-bit units; both include
// the terminator.
TEST_F(Translation, Text8CutsWholeCharacters)
{
    TempVekRoot root;
    const std::string qm = LanguageTranslationPath(1049);
    ASSERT_EQ(CompileTranslation({{"Print Messages", "Show Name", nullptr, QStringLiteral("Имя шоу")}}, qm), "");
    ASSERT_TRUE(CreateCatalogueWithTranslation(qm));

    // "Им" takes 4 bytes; a fifth would split "я".
    char buffer[8];
    // With the buffer full of 'x', a terminator that was not written cannot pass for one.
    std::memset(buffer, 'x', sizeof buffer);
    // Size 6 leaves 5 bytes for text. The first two letters end at byte 4 and the third would end
    // at byte 6, so it is left out whole.
    GetText8(24, 2, buffer, 6);
    EXPECT_STREQ(buffer, "Им");
    // The terminator stands at offset 4; the spare byte behind it held 'x' and has to be zeroed
    // too.
    EXPECT_EQ(buffer[5], '\0');

    char16_t units[4];
    // Four units hold three letters and the terminator. Each of these letters is one unit, so the
    // cut falls one letter later than in UTF-8.
    GetTextUtf16(24, 2, units, 4);
    EXPECT_EQ(std::u16string(units), u"Имя");
}

// A failed load is reported by the return value only; the catalogue and the keywords still work,
// with the source texts.
TEST_F(Translation, MissingTranslationFileLeavesTheSourceTexts)
{
    TempVekRoot root;
    // Nothing was compiled into this fresh root, so there is no file at the path.
    EXPECT_FALSE(CreateCatalogueWithTranslation(LanguageTranslationPath(1036)));
    EXPECT_EQ(GetText(1, 17), "You can only run 1 instance of Vek!");
    EXPECT_STREQ(CommandKeyword(KW_Patch), "Patch");
}

} // namespace
