#pragma once
// The one store of translated user-interface texts, looked up by category
// (0..35) and index. It is built once, while the translation of the
// configured language is installed, and afterwards only read: every text is
// translated exactly once, at that moment. Building it also fills the
// key-help entries and the command-keyword buffers (CommandKeywords.h).
//
// Concurrency: Instance (and Create) construct the catalogue at most once,
// also when several threads ask at the same time. Lookups take no lock and
// may come from any thread; each returns its own copy. Shutdown must not run
// while other threads still look texts up (it is the last step of the
// program's shut-down).

#include "Text/KeyHelpEntryC.h"

#include <QString>
#include <QStringList>

#include <array>
#include <atomic>
#include <vector>

class TextCatalogueC {
public:
    static constexpr int CATEGORY_COUNT = 36;
    static constexpr int KEY_HELP_CAPACITY = 1000;

    // The catalogue, constructed and filled on the first call (with whatever
    // translation is installed then). Takes the creation lock only while no
    // catalogue exists.
    static TextCatalogueC* Instance();
    // The start-up call that builds the catalogue once the language's
    // translation is installed (Instance; the creation lock as there).
    static void Create();
    // Destroys the catalogue; a later Instance builds a new one. Takes the
    // creation lock.
    static void Shutdown();

    TextCatalogueC(const TextCatalogueC&) = delete;
    TextCatalogueC& operator=(const TextCatalogueC&) = delete;

    // The text at (category, index); an empty, non-null text for a category
    // outside 0..35, category 17, a negative index or an index not below the
    // category's size. No lock.
    QString GetText(int category, int index) const;

    // The text as UTF-8 in buffer (length bytes): at most length - 1 bytes,
    // whole characters only, the copy stops after the terminator, and byte
    // length - 1 is always zero. Returns buffer; with length <= 0 nothing is
    // looked up or written and a static empty text is returned. No lock.
    const char* CopyText8(int category, int index, char* buffer, int length) const;

    // The same with the text's UTF-16 units (length counts units; a
    // surrogate pair is never split).
    const char16_t* CopyTextUtf16(int category, int index, char16_t* buffer, int length) const;

    // Number of positions of a category (0 for 16, 17, 32 and unknown ones).
    // No lock.
    int TextCount(int category) const;

    // Copies the first key-help entry in use with that key id into entry;
    // false (entry untouched) when none has it. No lock.
    bool FindKeyHelp(KeyHelpEntryC& entry, int keyId) const;

private:
    TextCatalogueC();
    ~TextCatalogueC();

    // Fillers, run once by the constructor in this order.
    void FillMessageTables();
    void FillKeyHelp();
    void FillParserErrors();
    void FillPrintMessages();

    // Pre-sizes the category's list with empty texts and sets each of its
    // texts from the translation.
    void FillCategory(int category);

    const QStringList* List(int category) const;

    // One key's help as filled. An entry's paragraph kinds beyond its
    // paragraphs are all KEYHELP_TEXT, so only the paragraphs' own are kept
    // (a full entry carries a table of MAX_PARAGRAPH_KINDS).
    struct KeyHelpS {
        int keyId = -1;
        QStringList paragraphs;
        std::vector<int> kinds; // one per paragraph, at most MAX_PARAGRAPH_KINDS
    };

    std::array<QStringList, CATEGORY_COUNT> m_Lists;
    std::vector<KeyHelpS> m_KeyHelp; // at most KEY_HELP_CAPACITY

    static std::atomic<TextCatalogueC*> sm_Instance;
};

// The free forms that other subsystems use; each asks TextCatalogueC::Instance.
QString GetText(int category, int index);
const char* GetText8(int category, int index, char* buffer, int length);
const char16_t* GetTextUtf16(int category, int index, char16_t* buffer, int length);
