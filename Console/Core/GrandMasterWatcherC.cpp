/*
 * Holds levels by index and calls Touch only when a stored value really differs, so setting the
 * same level again, or 0 at the start, reports nothing.
 */
#include "Console/Core/GrandMasterWatcherC.h"

GrandMasterWatcherC::GrandMasterWatcherC()
    : ChangeSetC(false, true)
{
}

void GrandMasterWatcherC::SetLevel(int index, std::int32_t level)
{
    if (index < 0 || index >= GRAND_MASTER_COUNT)
        return;
    std::int32_t& stored = m_levels[static_cast<std::size_t>(index)];
    if (stored == level)
        return;
    stored = level;
    Touch(-1.0);
}

std::int32_t GrandMasterWatcherC::GetLevel(int index) const
{
    if (index < 0 || index >= GRAND_MASTER_COUNT)
        return 0;
    return m_levels[static_cast<std::size_t>(index)];
}
