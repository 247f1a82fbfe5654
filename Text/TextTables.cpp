/*
 * Lists the families of source tables and finds a category by searching them in that order; the
 * first match wins.
 */
#include "Text/TextTables.h"

namespace TextTablesDetail {

std::span<const FamilyFunction> Families()
{
    // A family missing here is invisible to FindTextCategoryTable and ForEachTextCategoryTable, so
    // its texts would stay empty.
    static constexpr FamilyFunction kFamilies[] = {
        &AboutBrowserTextTables,      &MessageTextTables,         &ImportDiagnosticsTextTables,
        &DisplayTextTables,           &PatchSetupTextTables,      &CommandInterpreterTextTables,
        &EffectPlaybackTextTables,    &EncoderSoftkeyTextTables,  &PrintTextTables,
        &ParserErrorTextTables,
    };
    return kFamilies;
}

} // namespace TextTablesDetail

const TextCategoryTableC* FindTextCategoryTable(int category)
{
    for (TextTablesDetail::FamilyFunction family : TextTablesDetail::Families())
        for (const TextCategoryTableC& table : family())
            if (table.m_Category == category)
                return &table;
    return nullptr;
}
