#pragma once
// The level protocol engine's table of the 32 sources it can hear at once,
// with the map of every source in use and the map of those whose level
// group it has joined, both ordered by (address, application id). A source
// silent for more than 31000 ms goes to the engine's source-lost handler.
//
// Runs on the level protocol engine's thread; no lock of its own. The
// owner calls RemoveAll before the merge map goes (the destructor leaves
// the ranges alone).

#include "Wyre2/Ranges/LevelSource.h"

#include <array>
#include <cstdint>
#include <map>
#include <utility>

namespace Wyre2 {

class ILevelSourceLostC;
class MemoryBudgetC;

class LevelSourceTable {
public:
    static constexpr size_t SOURCE_COUNT = 32;
    static constexpr uint32_t SILENCE_LIMIT_MS = 31000;

    // Without a handler an expired source is simply removed.
    LevelSourceTable(ILevelSourceLostC* lostHandler, MemoryBudgetC* budget);
    LevelSourceTable(const LevelSourceTable&) = delete;
    LevelSourceTable& operator=(const LevelSourceTable&) = delete;

    LevelSource* FindSource(uint32_t address, uint8_t applicationId) const;
    LevelSource* FindSubscribed(uint32_t address, uint8_t applicationId) const;
    // The first free entry, taken for the sender (patches, claim, level
    // group and engine values cleared); null when all 32 are in use or for
    // address 0 (which marks a free entry). A known sender gets its entry.
    LevelSource* AddSource(uint32_t address, uint8_t applicationId);
    // Out of both maps, out of every range it was in; the entry is free.
    void RemoveSource(LevelSource& source);
    void RemoveAll();
    void MarkSubscribed(LevelSource& source);
    void MarkUnsubscribed(LevelSource& source);
    // Hands every source last heard more than 31000 ms before now (unsigned
    // difference) to the handler, in table order.
    void ExpireSources(uint32_t now);

    // The entry under which the engine hears its own announcements.
    LevelSource* Self() const { return m_self; }
    void SetSelf(LevelSource* source) { m_self = source; }
    LevelSource& Entry(size_t index) { return m_entries.at(index); }
    size_t KnownCount() const { return m_known.size(); }
    size_t SubscribedCount() const { return m_subscribed.size(); }

private:
    using SourceKey = std::pair<uint32_t, uint8_t>;
    using SourceMap = std::map<SourceKey, LevelSource*>;

    static LevelSource* Find(const SourceMap& map, uint32_t address, uint8_t applicationId);

    ILevelSourceLostC* m_lostHandler;
    LevelSource* m_self = nullptr;
    std::array<LevelSource, SOURCE_COUNT> m_entries;
    SourceMap m_known;
    SourceMap m_subscribed;
};

} // namespace Wyre2
