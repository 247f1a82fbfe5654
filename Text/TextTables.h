#pragma once
// The catalogue's source texts: one table per category, grouped in families
// (one source file of tables per family). Each table names its translation
// context, its size (highest index plus one) and its texts by index.
//
// The tables are constant data; they are read by the catalogue while it is
// built and may be read from any thread.

#include <span>

// One source text of a category: its index, the English text and the
// translator comment that belongs to its lookup key (nullptr for none).
struct TextEntryC {
    int m_Index;
    const char* m_Source;
    const char* m_Comment = nullptr;
};

// One category: number, translation context, list size and its texts in
// ascending index order.
struct TextCategoryTableC {
    int m_Category;
    const char* m_Context;
    int m_Size;
    std::span<const TextEntryC> m_Entries;
};

// The families, each defined in a source file of its own.
std::span<const TextCategoryTableC> AboutBrowserTextTables();        // 0, 3
std::span<const TextCategoryTableC> MessageTextTables();             // 1, 12, 13, 14, 18, 31
std::span<const TextCategoryTableC> ImportDiagnosticsTextTables();   // 2, 8, 25
std::span<const TextCategoryTableC> DisplayTextTables();             // 4, 9, 15, 22, 30
std::span<const TextCategoryTableC> PatchSetupTextTables();          // 5, 7, 23, 26
std::span<const TextCategoryTableC> CommandInterpreterTextTables();  // 6
std::span<const TextCategoryTableC> EffectPlaybackTextTables();      // 10, 19, 20, 21, 27, 28, 33, 35
std::span<const TextCategoryTableC> EncoderSoftkeyTextTables();      // 11, 29
std::span<const TextCategoryTableC> PrintTextTables();               // 24
std::span<const TextCategoryTableC> ParserErrorTextTables();         // 34

// The table of a category, or nullptr for a category that has none
// (16, 17, 32 and every number outside 0..35).
const TextCategoryTableC* FindTextCategoryTable(int category);

// Calls visit(table) for every category table of every family.
template <typename Visit>
void ForEachTextCategoryTable(Visit&& visit);

namespace TextTablesDetail {
using FamilyFunction = std::span<const TextCategoryTableC> (*)();
std::span<const FamilyFunction> Families();
} // namespace TextTablesDetail

template <typename Visit>
void ForEachTextCategoryTable(Visit&& visit)
{
    for (TextTablesDetail::FamilyFunction family : TextTablesDetail::Families())
        for (const TextCategoryTableC& table : family())
            visit(table);
}
