/*
 * Keeps a fixed array of sender entries and two maps that point into it, so lookups go by key
 * while the entries stay put. AddSource takes an entry and lists it, MarkSubscribed lists it a
 * second time, and RemoveSource undoes both before the entry is freed. ExpireSources walks the
 * array, not the maps, so a removal on the way disturbs no iterator.
 */
#include "Wyre2/Ranges/LevelSourceTable.h"

#include "Wyre2/Ranges/ILevelSourceLostC.h"

namespace Wyre2 {

LevelSourceTable::LevelSourceTable(ILevelSourceLostC* lostHandler, MemoryBudgetC* budget)
    : m_lostHandler(lostHandler)
{
    for (LevelSource& entry : m_entries)
        entry.SetBudget(budget);
}

LevelSource* LevelSourceTable::Find(const SourceMap& map, uint32_t address, uint8_t applicationId)
{
    const auto found = map.find({address, applicationId});
    return found == map.end() ? nullptr : found->second;
}

LevelSource* LevelSourceTable::FindSource(uint32_t address, uint8_t applicationId) const
{
    return Find(m_known, address, applicationId);
}

LevelSource* LevelSourceTable::FindSubscribed(uint32_t address, uint8_t applicationId) const
{
    return Find(m_subscribed, address, applicationId);
}

LevelSource* LevelSourceTable::AddSource(uint32_t address, uint8_t applicationId)
{
    if (address == 0)
        return nullptr;
    // Looking the sender up first keeps one entry per key, so adding it twice uses up no second
    // one.
    if (LevelSource* known = FindSource(address, applicationId))
        return known;
    for (LevelSource& entry : m_entries) {
        if (!entry.IsFree())
            continue;
        entry.Take(address, applicationId);
        m_known[{address, applicationId}] = &entry;
        return &entry;
    }
    return nullptr;
}

void LevelSourceTable::RemoveSource(LevelSource& source)
{
    // The key comes from the entry's own fields, so it has to be read before Free. The pointer
    // comparisons leave a mapping alone when it belongs to another entry.
    const SourceKey key{source.Address(), source.ApplicationId()};
    const auto known = m_known.find(key);
    if (known != m_known.end() && known->second == &source)
        m_known.erase(known);
    const auto subscribed = m_subscribed.find(key);
    if (subscribed != m_subscribed.end() && subscribed->second == &source)
        m_subscribed.erase(subscribed);
    // A freed entry may be taken by another sender: it is no longer ours.
    if (m_self == &source)
        m_self = nullptr;
    source.Free();
}

void LevelSourceTable::RemoveAll()
{
    for (LevelSource& entry : m_entries)
        RemoveSource(entry);
}

void LevelSourceTable::MarkSubscribed(LevelSource& source)
{
    if (!source.IsFree())
        m_subscribed[{source.Address(), source.ApplicationId()}] = &source;
}

void LevelSourceTable::MarkUnsubscribed(LevelSource& source)
{
    const auto found = m_subscribed.find({source.Address(), source.ApplicationId()});
    if (found != m_subscribed.end() && found->second == &source)
        m_subscribed.erase(found);
}

void LevelSourceTable::ExpireSources(uint32_t now)
{
    for (LevelSource& entry : m_entries) {
        // Unsigned subtraction survives the wrap of the clock: last heard at 0xFFFFFFF0 and now
        // 0x10 gives 32 ms. Exactly 31000 ms is still in time.
        if (entry.IsFree() || uint32_t(now - entry.LastHeard()) <= SILENCE_LIMIT_MS)
            continue;
        // With a handler the table removes nothing itself; an entry left in use and silent is
        // handed over again at the next call.
        if (m_lostHandler != nullptr)
            m_lostHandler->SourceLost(entry);
        else
            RemoveSource(entry);
    }
}

} // namespace Wyre2
