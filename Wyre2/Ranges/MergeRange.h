#pragma once
// One range of the merge map (a node of RangeMergeMap): consecutive
// addresses that have the same owners throughout.
//
// Invariants:
// - no owner: owner count 0, priority 0, no single owner, no slots;
// - one owner: owner count 1, the single owner set, no slots;
// - shared (2 to 16 owners of equal priority): the 16 slots and the winner
//   table exist, the occupied slots are the owners, the single owner is
//   none. While the range has consumers, for every address the first
//   consumer's buffer holds the merged level, the highest of the occupied
//   slots' levels, the winner table names a slot that holds it, and every
//   other consumer holds the same level (levels reach a range only while it
//   has consumers).
// - each consumer entry points into its consumer's buffer at this range's start.
//
// Runs on the level protocol engine's thread; no lock of its own.

#include "Wyre2/Ranges/SourcePatch.h"
#include "Wyre2/Ranges/SourceSlot.h"
#include "Wyre2/Ranges/WinnerTable.h"

#include <array>
#include <cstdint>
#include <memory>
#include <vector>

namespace Wyre2 {

class LevelConsumer;
class LevelSource;

class MergeRange {
public:
    static constexpr uint32_t SLOT_COUNT = 16;

    struct ConsumerEntry {
        LevelConsumer* consumer;
        uint8_t* levels; // the consumer's buffer at this range's start
    };

    MergeRange(uint32_t start, uint32_t count) : m_start(uint16_t(start)), m_count(uint16_t(count)) {}
    MergeRange(const MergeRange&) = delete;
    MergeRange& operator=(const MergeRange&) = delete;

    uint32_t Start() const { return m_start; }
    uint32_t Count() const { return m_count; }
    uint32_t Last() const { return uint32_t(m_start) + m_count - 1; }
    uint32_t Priority() const { return m_priority; }
    uint32_t OwnerCount() const { return m_ownerCount; }
    bool HasOwner() const { return m_ownerCount > 0; }
    bool IsShared() const { return m_slots != nullptr; }
    // The owner while there is exactly one, else null.
    LevelSource* SingleOwner() const { return m_ownerCount == 1 ? m_singleOwner : nullptr; }
    const SourceSlot* Slot(uint32_t slot) const { return m_slots && slot < SLOT_COUNT ? &(*m_slots)[slot] : nullptr; }
    const WinnerTable& Winners() const { return m_winners; }
    uint8_t* Output() const { return m_output; }
    bool HasOutput() const { return m_output != nullptr; }
    const std::vector<ConsumerEntry>& Consumers() const { return m_consumers; }
    bool HasConsumers() const { return !m_consumers.empty(); }
    MergeRange* Previous() const { return m_previous; }
    MergeRange* Next() const { return m_next; }

    // A block of the writer's levels (levels[0] for address start), clipped
    // to the range: with one owner copied into every consumer, shared merged
    // highest-takes-precedence. True when the winner of an address moved to
    // or away from the watched slot (NO_SLOT watches nothing).
    bool WriteLevels(uint32_t writerSlot, uint32_t watchedSlot, const uint8_t* levels, uint32_t start,
                     uint32_t count);

    // 0 for the single owner, the slot of a shared owner, NO_SLOT otherwise.
    uint32_t FindSlot(const LevelSource& source) const;
    // The source's slot, or the first empty one now made its; NO_SLOT without
    // slots or with 16 owners.
    uint32_t AddSlot(LevelSource& source);
    // Makes a one-owner range shared: slots and winner table, the owner in a
    // slot with the first consumer's levels.
    bool OpenSlots();
    // The owner in the slot leaves (with one owner: the owner leaves).
    void RemoveSlot(uint32_t slot);
    // Every owner leaves and loses its patch here; the priority stays.
    void DropAllSources();
    // The source becomes the only owner at the priority.
    void BecomeSingleOwner(LevelSource& source, uint32_t priority);
    void LowerPriority(uint32_t priority) { m_priority = priority; }

    // Output = buffer + (start - baseAddress).
    void SetOutput(uint8_t* buffer, uint32_t baseAddress);
    void ClearOutput() { m_output = nullptr; }
    // Lists the consumer (once) when its extent from this range's start
    // covers the range; marks the range sourced for it when owned.
    void AddConsumer(LevelConsumer& consumer, uint32_t firstAddress, uint32_t extent);
    void RemoveConsumer(const LevelConsumer& consumer);

private:
    friend class RangeMergeMap;
    using SlotArray = std::array<SourceSlot, SLOT_COUNT>;

    void FreeSlots();
    // The merged level and winner of one offset, from the first occupied slot on.
    void Remerge(uint32_t offset, uint32_t firstSlot, uint8_t* merged);
    void CopyToOtherConsumers(uint32_t offset, uint32_t count);

    uint16_t m_start;
    uint16_t m_count;
    uint32_t m_priority = 0;
    uint8_t* m_output = nullptr;
    std::vector<ConsumerEntry> m_consumers;
    LevelSource* m_singleOwner = nullptr;
    uint32_t m_ownerCount = 0;
    std::unique_ptr<SlotArray> m_slots;
    WinnerTable m_winners;
    MergeRange* m_previous = nullptr;
    MergeRange* m_next = nullptr;
};

} // namespace Wyre2
