#include "ShowDataObjects/Core/OrderedEntryMapC.h"

void OrderedEntryMapC::Set(double key, ParamLevelC* entry)
{
    m_entries[key] = entry;
}

bool OrderedEntryMapC::Erase(double key)
{
    return m_entries.erase(key) > 0;
}

ParamLevelC* OrderedEntryMapC::Find(double key) const
{
    auto it = m_entries.find(key);
    return it != m_entries.end() ? it->second : nullptr;
}

void OrderedEntryMapC::Clear()
{
    m_entries.clear();
}
