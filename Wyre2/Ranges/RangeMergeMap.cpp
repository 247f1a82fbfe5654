/*
 * Keeps the address space as a doubly linked chain of adjoining ranges and cuts it where a
 * source's claim begins or ends. ApplySourceRanges and RemoveSourceRanges walk a range list
 * through VisitOverlaps, which finds the nodes with NextOverlap; Isolate then cuts out the covered
 * part, and that part gains or loses the source. A higher priority displaces the present owners,
 * an equal one shares with them. Removal also joins unowned neighbours again. The chain and the
 * patches held by the sources have to change together, since each refers to the other.
 */
#include "Wyre2/Ranges/RangeMergeMap.h"

#include "Wyre2/Ranges/AddressRangeList.h"
#include "Wyre2/Ranges/LevelSource.h"
#include "Wyre2/Ranges/MemoryBudgetC.h"

#include <algorithm>

namespace Wyre2 {

RangeMergeMap::RangeMergeMap(MemoryBudgetC* budget) : m_budget(budget)
{
    // The chain starts as one unowned range over the whole address space; splitting and joining
    // only move borders between neighbours, so no gap appears.
    m_first = new MergeRange(FIRST_ADDRESS, ADDRESS_COUNT);
    m_nodeCount = 1;
}

RangeMergeMap::~RangeMergeMap()
{
    while (m_first != nullptr) {
        MergeRange* next = m_first->m_next;
        delete m_first;
        m_first = next;
    }
}

MergeRange* RangeMergeMap::NodeAt(uint32_t address) const
{
    for (MergeRange* node = m_first; node != nullptr; node = node->m_next) {
        if (node->Start() <= address && address <= node->Last())
            return node;
    }
    return nullptr;
}

bool RangeMergeMap::NextOverlap(uint32_t& start, uint32_t& count, MergeRange*& cursor) const
{
    if (count == 0)
        return false;
    if (cursor == nullptr)
        cursor = m_first;
    // The search goes forward from the cursor, so a caller that reuses it must ask in ascending
    // order: a start below the cursor's node counts as no overlap.
    while (cursor != nullptr && cursor->Last() < start)
        cursor = cursor->m_next;
    if (cursor == nullptr || cursor->Start() > start)
        return false;
    const uint32_t last = start + count - 1;
    if (cursor->Last() >= last) {
        count = 0;
    } else {
        // Start 51 with count 100 on a node of 1 to 100 has last 150, which leaves count 50 and
        // start 101 for the next call. A count of 0 ends the walk there.
        count = last - cursor->Last();
        start = cursor->Last() + 1;
    }
    return true;
}

MergeRange* RangeMergeMap::SplitNode(MergeRange& node, uint32_t address)
{
    if (address <= node.Start() || address > node.Last())
        return nullptr;
    // Splitting 1 to 100 at 31 keeps 30 addresses, adds a range of 31 to 100 with 70, and moves
    // its output and consumer pointers on by 30.
    const uint32_t keptCount = address - node.Start();
    auto* added = new MergeRange(address, node.Last() - address + 1);
    added->m_priority = node.m_priority;
    added->m_output = node.m_output != nullptr ? node.m_output + keptCount : nullptr;
    added->m_consumers = node.m_consumers;
    for (MergeRange::ConsumerEntry& entry : added->m_consumers)
        entry.levels += keptCount;
    added->m_singleOwner = node.m_singleOwner;
    added->m_ownerCount = node.m_ownerCount;
    added->m_previous = &node;
    added->m_next = node.m_next;
    if (node.m_next != nullptr)
        node.m_next->m_previous = added;
    node.m_next = added;
    node.m_count = static_cast<uint16_t>(keptCount);
    ++m_nodeCount;

    if (node.m_slots) {
        // The new range gets exactly the occupied slots of the old one.
        added->m_winners.Allocate(added->m_count);
        added->m_slots = std::make_unique<MergeRange::SlotArray>();
        for (uint32_t slot = 0; slot < MergeRange::SLOT_COUNT; ++slot) {
            SourceSlot& kept = (*node.m_slots)[slot];
            if (!kept.IsOccupied()) {
                // An emptied slot's buffer is made again, of the new size, when the slot is taken.
                kept.levels.clear();
                continue;
            }
            SourceSlot& moved = (*added->m_slots)[slot];
            moved.source = kept.source;
            moved.levels.assign(kept.levels.begin() + keptCount, kept.levels.end());
            kept.levels.resize(keptCount);
            // Slot numbers carry over to the new range, so the source gets a patch for both halves
            // under the same slot.
            kept.source->AddPatch(slot, node);
            kept.source->AddPatch(slot, *added);
        }
        // The upper winners have to be copied out before Resize cuts the old table down to the
        // kept addresses.
        node.m_winners.CopyNibbles(added->m_winners, keptCount, added->m_count);
        node.m_winners.Resize(keptCount);
    } else if (node.m_ownerCount == 1 && node.m_singleOwner != nullptr) {
        node.m_singleOwner->AddPatch(0, node);
        node.m_singleOwner->AddPatch(0, *added);
    }
    return added;
}

MergeRange& RangeMergeMap::Isolate(MergeRange& node, uint32_t first, uint32_t last)
{
    // Isolating 31 to 50 from 1 to 100 splits at 31 and then at 51 and returns the middle. The
    // part is the node itself only when first is its start, so callers must go on with the
    // returned range.
    MergeRange* part = &node;
    if (first > node.Start())
        part = SplitNode(node, first);
    if (last < part->Last())
        SplitNode(*part, last + 1);
    return *part;
}

// Has to run before Isolate, while the node still has its full span and owner count. With one
// consumer an unowned 1 to 100 costs 64; one owner claiming 31 to 50 makes three ranges of 64, so
// 192 take the place of 64.
void RangeMergeMap::ChargeStep(const MergeRange& node, uint32_t first, uint32_t last, uint32_t ownersAfter)
{
    if (m_budget == nullptr)
        return;
    const uint32_t consumers = static_cast<uint32_t>(node.m_consumers.size());
    const uint32_t now = MemoryBudgetC::RangeCost(consumers, node.OwnerCount(), node.Count());
    uint32_t after = MemoryBudgetC::RangeCost(consumers, ownersAfter, last - first + 1);
    if (first > node.Start())
        after += MemoryBudgetC::RangeCost(consumers, node.OwnerCount(), first - node.Start());
    if (last < node.Last())
        after += MemoryBudgetC::RangeCost(consumers, node.OwnerCount(), node.Last() - last);
    m_budget->Reserve(after, now);
}

namespace {

// Visits, for each range of the list in order, every node the range
// overlaps, with the part [first, last] of the node that the range covers.
// The visit returns the node to go on from: the node itself or the part of
// it that it split off and kept (joining may have removed the others).
template <class VisitT>
void VisitOverlaps(const RangeMergeMap& map, const AddressRangeList& list, VisitT visit)
{
    MergeRange* cursor = nullptr;
    uint32_t position = 0;
    RangeEntry entry;
    while (list.ReadEntry(position, entry)) {
        uint32_t start = entry.start;
        uint32_t count = entry.count;
        for (;;) {
            // Both values are saved before the call, because NextOverlap moves start and count on
            // to what is left of the range.
            const uint32_t first = start;
            const uint32_t requestLast = start + count - 1;
            if (!map.NextOverlap(start, count, cursor))
                break;
            cursor = visit(*cursor, first, std::min(requestLast, cursor->Last()), entry);
        }
    }
}

} // namespace

bool RangeMergeMap::ApplySourceRanges(const AddressRangeList& claim, LevelSource& source)
{
    bool reachedConsumers = false;
    VisitOverlaps(*this, claim, [&](MergeRange& node, uint32_t first, uint32_t last, const RangeEntry& range) {
        const uint32_t priority = range.attributes.secondValue;
        // A lower claim changes nothing where the source has no share. A source that owns the
        // range alone keeps it at the lower priority, while one that shares it leaves, because the
        // other owners still hold the higher priority.
        if (priority < node.Priority()) {
            if (node.FindSlot(source) == NO_SLOT)
                return &node;
            // Only the part of the node that the claim covers changes.
            MergeRange& part = Isolate(node, first, last);
            if (part.IsShared()) {
                part.RemoveSlot(part.FindSlot(source));
                source.RemovePatchAt(part);
            } else {
                part.LowerPriority(priority);
            }
            return &part;
        }
        // Set before the early return below, so a source that merely repeats its claim still
        // reports the consumers it reaches.
        reachedConsumers = reachedConsumers || node.HasConsumers();
        const bool equal = node.HasOwner() && priority == node.Priority();
        if (equal && node.FindSlot(source) != NO_SLOT)
            return &node;
        // An equal claim adds one owner to those present; on an unowned range or with a higher
        // priority the source ends up alone.
        ChargeStep(node, first, last, equal ? node.OwnerCount() + 1 : 1);
        MergeRange& part = Isolate(node, first, last);
        AddSourceToNode(part, source, priority);
        return &part;
    });
    return reachedConsumers;
}

void RangeMergeMap::RemoveSourceRanges(const AddressRangeList& ranges, LevelSource& source)
{
    VisitOverlaps(*this, ranges, [&](MergeRange& node, uint32_t first, uint32_t last, const RangeEntry&) {
        if (node.FindSlot(source) == NO_SLOT)
            return &node;
        // The source was just found here, so the owner count is at least 1 and the subtraction
        // cannot wrap.
        ChargeStep(node, first, last, node.OwnerCount() - 1);
        MergeRange& part = Isolate(node, first, last);
        const uint32_t slot = part.FindSlot(source);
        source.RemovePatchAt(part);
        part.RemoveSlot(slot);
        // Joining removes neighbours, never the part itself.
        JoinNode(part);
        return &part;
    });
}

bool RangeMergeMap::Joinable(const MergeRange& a, const MergeRange& b)
{
    // A range with an output stays separate. The consumers must match in order as well, because
    // JoinNode pairs their entries by index.
    if (a.HasOutput() || b.HasOutput())
        return false;
    if (a.m_consumers.size() != b.m_consumers.size())
        return false;
    for (size_t i = 0; i < a.m_consumers.size(); ++i) {
        if (a.m_consumers[i].consumer != b.m_consumers[i].consumer)
            return false;
    }
    return true;
}

void RangeMergeMap::Unlink(MergeRange& node)
{
    // Only the links and the count change here; the caller deletes the node. Without a predecessor
    // the node was the head, so the head moves on.
    if (node.m_previous != nullptr)
        node.m_previous->m_next = node.m_next;
    else
        m_first = node.m_next;
    if (node.m_next != nullptr)
        node.m_next->m_previous = node.m_previous;
    --m_nodeCount;
}

void RangeMergeMap::JoinNode(MergeRange& node)
{
    if (m_nodeCount < 2 || node.HasOwner())
        return;
    MergeRange* previous = node.m_previous;
    if (previous != nullptr && !previous->HasOwner() && Joinable(*previous, node)) {
        // The node takes over the start of the previous range, so its consumer pointers must move
        // back as well, and they are read before that range is deleted.
        node.m_start = previous->m_start;
        node.m_count = static_cast<uint16_t>(node.m_count + previous->m_count);
        for (size_t i = 0; i < node.m_consumers.size(); ++i)
            node.m_consumers[i].levels = previous->m_consumers[i].levels;
        if (m_budget != nullptr)
            m_budget->Release(MemoryBudgetC::RangeCost(static_cast<uint32_t>(previous->m_consumers.size()), 0, 0));
        Unlink(*previous);
        delete previous;
    }
    MergeRange* next = node.m_next;
    if (next != nullptr && !next->HasOwner() && Joinable(node, *next)) {
        node.m_count = static_cast<uint16_t>(node.m_count + next->m_count);
        Unlink(*next);
        delete next;
    }
}

bool RangeMergeMap::AddSourceToNode(MergeRange& node, LevelSource& source, uint32_t priority)
{
    if (!node.HasOwner()) {
        node.BecomeSingleOwner(source, priority);
        return true;
    }
    if (priority < node.Priority())
        return false;
    if (priority > node.Priority()) {
        node.DropAllSources();
        node.BecomeSingleOwner(source, priority);
        return true;
    }
    if (node.SingleOwner() == &source)
        return true;
    if (!node.IsShared()) {
        LevelSource* owner = node.SingleOwner();
        if (owner == nullptr || !node.OpenSlots())
            return false;
        // The owner was patched under slot 0 while it was alone; its patch is given again with the
        // slot that OpenSlots put it in.
        owner->AddPatch(node.FindSlot(*owner), node);
    }
    const uint32_t slot = node.AddSlot(source);
    // With 16 owners present the newcomer gets neither slot nor patch, and the present owners stay
    // as they are.
    if (slot == NO_SLOT)
        return false;
    source.AddPatch(slot, node);
    return true;
}

} // namespace Wyre2
