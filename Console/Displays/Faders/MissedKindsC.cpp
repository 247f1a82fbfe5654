/*
 * Collects data kinds without duplicates while a display is hidden and hands them over in one go.
 */
#include "Console/Displays/Faders/MissedKindsC.h"

#include <algorithm>

void MissedKindsC::Add(std::vector<int>& kinds, int kind) const
{
    if (kind != m_OwedMark && std::find(kinds.begin(), kinds.end(), kind) == kinds.end())
        kinds.push_back(kind);
}

void MissedKindsC::Keep(const std::vector<int>& changed)
{
    for (int kind : changed)
        Add(m_Kinds, kind);
}

std::vector<int> MissedKindsC::Take(const std::vector<int>& changed)
{
    if (m_Kinds.empty())
        return changed;
    std::vector<int> kinds;
    // The swap empties the store before merging: kept 3, 5 with changed 5, 8 gives 3, 5, 8.
    kinds.swap(m_Kinds);
    for (int kind : changed)
        Add(kinds, kind);
    return kinds;
}
