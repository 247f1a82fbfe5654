/*
 * Holds the last known values of each submaster and reports a change only when a refresh brings
 * something different. Update compares the new values with the stored record field by field, and
 * GetRecord hands out the stored record for reading.
 */
#include "Console/Core/SubmasterCacheC.h"

#include "Console/Core/ReplaceIfDifferent.h"

SubmasterCacheC::SubmasterCacheC()
    : ChangeSetC(false, true)
{
}

bool SubmasterCacheC::Update(int index, const RecordC& values)
{
    if (index < 0 || index >= SUBMASTER_COUNT)
        return false;
    RecordC& record = m_records[static_cast<std::size_t>(index)];
    bool changed = false;
    // One flag runs through all the comparisons, so several differing fields still lead to a
    // single Touch, made after the whole record is up to date.
    ReplaceIfDifferent(record.m_independent, values.m_independent, changed);
    ReplaceIfDifferent(record.m_inhibitive, values.m_inhibitive, changed);
    ReplaceIfDifferent(record.m_levelPercent, values.m_levelPercent, changed);
    ReplaceIfDifferent(record.m_noLevels, values.m_noLevels, changed);
    ReplaceIfDifferent(record.m_label, values.m_label, changed);
    ReplaceIfDifferent(record.m_exists, values.m_exists, changed);
    ReplaceIfDifferent(record.m_time1, values.m_time1, changed);
    ReplaceIfDifferent(record.m_time2, values.m_time2, changed);
    ReplaceIfDifferent(record.m_time3, values.m_time3, changed);
    if (changed)
        Touch(-1.0);
    return changed;
}

const SubmasterCacheC::RecordC* SubmasterCacheC::GetRecord(int index) const
{
    if (index < 0 || index >= SUBMASTER_COUNT)
        return nullptr;
    // Points into the cache itself, so a later Update shows through the same pointer.
    return &m_records[static_cast<std::size_t>(index)];
}
