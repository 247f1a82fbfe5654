/*
 * Answers from the list itself and keeps no copy, so each answer follows the sheets active at that
 * moment.
 */
#include "Console/Displays/MagicSheets/MagicSheetActiveListC.h"

#include "Console/Core/MagicSheetC.h"
#include "Console/Core/MagicSheetListC.h"

#include <algorithm>

bool MagicSheetActiveListC::Contains(SheetC sheet) const
{
    const auto& active = m_list.ActiveSheets();
    return sheet != nullptr && std::find(active.begin(), active.end(), sheet) != active.end();
}

IMagicSheetListC::SheetC MagicSheetActiveListC::First() const { return m_list.FirstActive(); }

IMagicSheetListC::SheetC MagicSheetActiveListC::Next(SheetC sheet) const
{
    // NextActive takes no sheet, so the list has to be set to this one first.
    if (m_list.SelectSheet(static_cast<const MagicSheetC*>(sheet)) == nullptr)
        return nullptr;
    return m_list.NextActive();
}

QString MagicSheetActiveListC::Name(SheetC sheet) const
{
    // The handle is compared as a pointer before it is dereferenced; one that is not active gives
    // an empty name.
    return Contains(sheet) ? static_cast<const MagicSheetC*>(sheet)->Name() : QString();
}
