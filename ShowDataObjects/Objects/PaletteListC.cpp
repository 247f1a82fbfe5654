/*
 * Keeps one palette list per kind in a sorted map and makes lists on demand. A palette lookup goes
 * through the kind's list first, then by number within it.
 */
#include "ShowDataObjects/Objects/PaletteListC.h"

#include <cmath>

PaletteListC::PaletteListC() : ChangeSetC(true, false)
{
}

PaletteListC::~PaletteListC()
{
    // The owner and observers are cut off first, so that the deletions below reach nobody.
    SetOwner(nullptr, false);
    DropObservers();
    std::map<double, PaletteKindListC*> lists;
    lists.swap(m_lists);
    for (auto& entry : lists) {
        entry.second->SetOwner(nullptr, false);
        delete entry.second;
    }
}

ChangeNotifierC* PaletteListC::Find(double kind)
{
    return FindOrCreate(kind, false);
}

PaletteKindListC* PaletteListC::FindOrCreate(double kind, bool create)
{
    // Written as a negated comparison so that NaN, for which every comparison is false, is refused
    // too; isfinite then stops infinity.
    if (!(kind >= 0.0) || !std::isfinite(kind))
        return nullptr;
    auto it = m_lists.find(kind);
    if (it != m_lists.end())
        return it->second;
    if (!create)
        return nullptr;
    auto* list = new PaletteKindListC();
    list->SetListNumber(kind);
    list->SetOwner(this, false);
    list->SetReported(true);
    m_lists.emplace(kind, list);
    // Reported after the insertion, so a Find for this kind already succeeds.
    OnChange(kind, -1.0, CHANGE_CODE);
    return list;
}

PaletteC* PaletteListC::FindPalette(double kind, double number, bool create)
{
    PaletteKindListC* list = FindOrCreate(kind, create);
    return list != nullptr ? list->FindOrCreate(number, create) : nullptr;
}

PaletteKindListC* PaletteListC::First() const
{
    return m_lists.empty() ? nullptr : m_lists.begin()->second;
}

PaletteKindListC* PaletteListC::Next(double kind) const
{
    auto it = m_lists.find(kind);
    if (it == m_lists.end())
        return nullptr;
    ++it;
    return it == m_lists.end() ? nullptr : it->second;
}
