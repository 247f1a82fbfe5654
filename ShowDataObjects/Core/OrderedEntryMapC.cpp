#include "ShowDataObjects/Core/OrderedEntryMapC.h"

#include <algorithm>

OrderedEntryMapC::EntryMap::const_iterator OrderedEntryMapC::EntryMap::lower_bound(double key) const
{
    return std::lower_bound(begin(), end(), key,
                            [](const value_type& item, double k) { return item.first < k; });
}

OrderedEntryMapC::EntryMap::const_iterator OrderedEntryMapC::EntryMap::upper_bound(double key) const
{
    return std::upper_bound(begin(), end(), key,
                            [](double k, const value_type& item) { return k < item.first; });
}

OrderedEntryMapC::EntryMap::const_iterator OrderedEntryMapC::EntryMap::find(double key) const
{
    auto it = lower_bound(key);
    return it != end() && it->first == key ? it : end();
}

void OrderedEntryMapC::Set(double key, ParamLevelC* entry)
{
    // In the descending array, after every greater key.
    auto& items = m_entries.m_items;
    auto at = m_entries.lower_bound(key);
    if (at != m_entries.end() && at->first == key)
        items[static_cast<std::size_t>(at.base() - items.cbegin()) - 1].second = entry;
    else
        items.insert(items.begin() + (at.base() - items.cbegin()), {key, entry});
}

bool OrderedEntryMapC::Erase(double key)
{
    auto found = m_entries.find(key);
    if (found == m_entries.end())
        return false;
    auto& items = m_entries.m_items;
    items.erase(items.begin() + (found.base() - items.cbegin()) - 1);
    return true;
}

ParamLevelC* OrderedEntryMapC::Find(double key) const
{
    auto it = m_entries.find(key);
    return it != m_entries.end() ? it->second : nullptr;
}

void OrderedEntryMapC::Clear()
{
    m_entries.m_items.clear();
}
