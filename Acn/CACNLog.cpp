/*
 * Keeps the log filter in separate atomics, so a GetLevels that overlaps SetLevels may return old
 * and new values mixed.
 */
#include "Acn/CACNLog.h"

CACNLog::~CACNLog() = default;

void CACNLog::SetLevels(int32_t level, uint32_t categoryMask, uint32_t kindMask)
{
    m_level.store(level);
    m_categoryMask.store(categoryMask);
    m_kindMask.store(kindMask);
}

void CACNLog::GetLevels(int32_t& level, uint32_t& categoryMask, uint32_t& kindMask) const
{
    level = m_level.load();
    categoryMask = m_categoryMask.load();
    kindMask = m_kindMask.load();
}
