#pragma once
// One sender of levels that the level protocol engine hears (an entry of
// LevelSourceTable): its identity, the level group it sends to, when it was
// last heard, the ranges it claimed last and its patches: the ranges of the
// merge map in which it takes part, ordered by start address, no two
// overlapping, with an index of every ninth patch for finding where an
// address lies.
//
// Runs on the level protocol engine's thread; no lock of its own.

#include "Wyre2/Ranges/AddressRangeList.h"
#include "Wyre2/Ranges/SourcePatch.h"

#include <array>
#include <cstdint>
#include <list>
#include <vector>

namespace Wyre2 {

class MemoryBudgetC;

class LevelSource {
public:
    using PatchList = std::list<SourcePatch>;
    using PatchIterator = PatchList::iterator;

    // The patches that overlap a block: [first, after); empty when first == after.
    struct PatchRun {
        PatchIterator first;
        PatchIterator after;
        bool Empty() const { return first == after; }
    };

    // What writing a block of levels did.
    struct WriteResult {
        bool reachedConsumers = false; // a patch's range had a consumer
        bool watchedMoved = false;     // an address's winner moved to or away from the watched source
    };

    // Every INDEX_STEP + 1-th patch goes into the index.
    static constexpr uint32_t INDEX_STEP = 8;
    static constexpr size_t ENGINE_VALUE_COUNT = 3;

    LevelSource() = default;
    LevelSource(const LevelSource&) = delete;
    LevelSource& operator=(const LevelSource&) = delete;

    void SetBudget(MemoryBudgetC* budget) { m_budget = budget; }

    uint32_t Address() const { return m_address; }
    uint8_t ApplicationId() const { return m_applicationId; }
    bool IsFree() const { return m_address == 0; }
    uint32_t LevelGroup() const { return m_levelGroup; }
    void SetLevelGroup(uint32_t group) { m_levelGroup = group; }
    uint32_t LastHeard() const { return m_lastHeard; }
    void SetLastHeard(uint32_t now) { m_lastHeard = now; }
    uint32_t EngineValue(size_t index) const { return m_engineValues.at(index); }
    void SetEngineValue(size_t index, uint32_t value) { m_engineValues.at(index) = value; }
    // What the source announced last, the priority value as each range's
    // second attribute.
    AddressRangeList& ClaimedRanges() { return m_claimed; }
    const AddressRangeList& ClaimedRanges() const { return m_claimed; }

    // Records that the source holds the slot in the range: a patch of the
    // same extent is updated, the first one overlapping it replaced. True
    // when stored (always: the budget never refuses).
    bool AddPatch(uint32_t slot, MergeRange& range);
    // Removes the patch that starts where the range starts.
    void RemovePatchAt(const MergeRange& range);
    // Leaves every range the source is in and empties the patch list.
    void RemoveAllPatches();
    PatchRun FindOverlap(uint32_t start, uint32_t count);
    // Where a forward walk for the address starts: the indexed patch with the
    // greatest start not beyond it, else the first patch.
    PatchIterator FindPatchAt(uint32_t address);
    PatchIterator PatchEnd() { return m_patches.end(); }
    const PatchList& Patches() const { return m_patches; }
    size_t IndexSize() { RefreshIndex(); return m_index.size(); }

    // Clears the list, then appends each patch's range with the source's own
    // (address, application id) as first attribute where it is the only
    // owner, (0xFFFFFFFF, 0) where it shares the range, and the range's
    // priority as second attribute; the list's switches stay.
    void BuildPatchedList(AddressRangeList& list) const;

    // The patch's range clipped to the block: its output levels from the
    // clipped start (and the clipped start and count), or null without output.
    static uint8_t* OutputFor(const SourcePatch& patch, uint32_t start, uint32_t count, uint32_t& clippedStart,
                              uint32_t& clippedCount);
    static bool HasConsumers(const SourcePatch& patch);
    // Hands a block of this source's levels (levels[0] for address start) to
    // the patch's range, watching the given source while the range has an
    // output. True when an address's winner moved to or away from it.
    bool WriteLevels(SourcePatch& patch, const LevelSource* watched, const uint8_t* levels, uint32_t start,
                     uint32_t count);
    // WriteLevels on every patch over the block whose range has consumers.
    WriteResult WriteBlock(const LevelSource* watched, const uint8_t* levels, uint32_t start, uint32_t count);

private:
    friend class LevelSourceTable;

    void Take(uint32_t address, uint8_t applicationId);
    void Free();
    void RefreshIndex();
    void ErasePatch(PatchIterator patch);

    uint32_t m_address = 0;
    uint8_t m_applicationId = 0;
    uint32_t m_levelGroup = 0;
    uint32_t m_lastHeard = 0;
    std::array<uint32_t, ENGINE_VALUE_COUNT> m_engineValues{};
    AddressRangeList m_claimed{RangeListFormat{{}, false, true}};
    PatchList m_patches;
    std::vector<PatchIterator> m_index;
    bool m_dirty = false;
    MemoryBudgetC* m_budget = nullptr;
};

} // namespace Wyre2
