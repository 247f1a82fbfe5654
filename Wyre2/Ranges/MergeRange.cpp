/*
 * Merges the levels of up to 16 owners over one span of addresses straight into the consumers'
 * buffers. With a single owner, incoming blocks are just copied through; OpenSlots switches to a
 * buffer per owner and a winner table, after which WriteLevels merges address by address.
 * RemoveSlot merges again where the leaving owner had won, and returns to the single-owner form
 * when one is left. The other methods rely on owner count, slots and single owner agreeing, so
 * every transition changes them together.
 */
#include "Wyre2/Ranges/MergeRange.h"

#include "Wyre2/Ranges/LevelConsumer.h"
#include "Wyre2/Ranges/LevelSource.h"

#include <algorithm>
#include <cstring>

namespace Wyre2 {

bool MergeRange::WriteLevels(uint32_t writerSlot, uint32_t watchedSlot, const uint8_t* levels, uint32_t start,
                             uint32_t count)
{
    if (count == 0 || levels == nullptr)
        return false;
    // A block of 100 levels from address 51 on a range of 101 to 200 gives first 101, last 150 and
    // offset 0, and the copy starts at levels[50].
    const uint32_t first = std::max<uint32_t>(start, m_start);
    const uint32_t last = std::min<uint32_t>(start + count - 1, Last());
    if (last < first)
        return false;
    const uint32_t offset = first - m_start;
    const uint32_t length = last - first + 1;
    const uint8_t* block = levels + (first - start);

    if (!m_slots) {
        for (const ConsumerEntry& entry : m_consumers)
            std::memcpy(entry.levels + offset, block, length);
        return false;
    }
    if (writerSlot >= SLOT_COUNT || !(*m_slots)[writerSlot].IsOccupied())
        return false;
    // The slot keeps the writer's levels even where they do not win, so that they can take over
    // once the winner falls or leaves.
    std::memcpy((*m_slots)[writerSlot].levels.data() + offset, block, length);
    if (m_consumers.empty())
        return false;

    // The other owners' buffers, in slot order, for finding a new winner.
    const uint8_t* others[SLOT_COUNT];
    uint8_t otherSlots[SLOT_COUNT];
    uint32_t otherCount = 0;
    for (uint32_t slot = 0; slot < SLOT_COUNT; ++slot) {
        if (slot != writerSlot && (*m_slots)[slot].IsOccupied()) {
            others[otherCount] = (*m_slots)[slot].levels.data();
            otherSlots[otherCount++] = static_cast<uint8_t>(slot);
        }
    }
    const uint8_t writer = static_cast<uint8_t>(writerSlot);
    // The first consumer's buffer doubles as the store of the previous result, so the comparisons
    // below hold only if nothing else writes there.
    uint8_t* merged = m_consumers.front().levels;
    bool moved = false;
    for (uint32_t i = 0; i < length; ++i) {
        const uint32_t p = offset + i;
        const uint8_t value = block[i];
        const uint8_t current = merged[p];
        const uint8_t winner = m_winners.Get(p);
        uint8_t newWinner = winner;
        // Only a strictly higher level takes an address; an equal one leaves the present winner in
        // place.
        if (value > current) {
            merged[p] = value;
            newWinner = writer;
        } else if (value < current && winner == writer) {
            // Only a fall of the winner itself needs a search. With slots 0, 1 and 2 at 200, 150
            // and 180 and slot 0 falling to 100, best goes 100, 150, 180 and slot 2 wins. On a tie
            // the writer stays the winner.
            uint8_t best = value;
            newWinner = writer;
            for (uint32_t k = 0; k < otherCount; ++k) {
                if (others[k][p] > best) {
                    best = others[k][p];
                    newWinner = otherSlots[k];
                }
            }
            merged[p] = best;
        }
        if (newWinner != winner) {
            m_winners.Set(p, newWinner);
            // True when exactly one of the old and the new winner is the watched slot; a move
            // between two other slots is not reported.
            if (watchedSlot != NO_SLOT && (winner == watchedSlot) != (newWinner == watchedSlot))
                moved = true;
        }
    }
    CopyToOtherConsumers(offset, length);
    return moved;
}

void MergeRange::CopyToOtherConsumers(uint32_t offset, uint32_t count)
{
    for (size_t i = 1; i < m_consumers.size(); ++i)
        std::memcpy(m_consumers[i].levels + offset, m_consumers.front().levels + offset, count);
}

uint32_t MergeRange::FindSlot(const LevelSource& source) const
{
    if (m_slots) {
        for (uint32_t slot = 0; slot < SLOT_COUNT; ++slot) {
            if ((*m_slots)[slot].source == &source)
                return slot;
        }
        return NO_SLOT;
    }
    return m_ownerCount == 1 && m_singleOwner == &source ? 0 : NO_SLOT;
}

uint32_t MergeRange::AddSlot(LevelSource& source)
{
    if (!m_slots)
        return NO_SLOT;
    const uint32_t held = FindSlot(source);
    if (held != NO_SLOT)
        return held;
    if (m_ownerCount >= SLOT_COUNT)
        return NO_SLOT;
    for (uint32_t slot = 0; slot < SLOT_COUNT; ++slot) {
        if (!(*m_slots)[slot].IsOccupied()) {
            (*m_slots)[slot].Assign(m_count, &source);
            ++m_ownerCount;
            return slot;
        }
    }
    return NO_SLOT;
}

bool MergeRange::OpenSlots()
{
    if (m_slots || m_ownerCount != 1 || m_singleOwner == nullptr)
        return false;
    // The winner table comes first: if it cannot be made, the range keeps its single-owner form.
    if (!m_winners.Allocate(m_count))
        return false;
    m_slots = std::make_unique<SlotArray>();
    const uint32_t slot = AddSlot(*m_singleOwner);
    --m_ownerCount; // counted already
    // Under one owner the levels were kept only in the consumers' buffers, so the slot is filled
    // from there; otherwise the next merge would not know what this owner last sent.
    if (!m_consumers.empty())
        std::memcpy((*m_slots)[slot].levels.data(), m_consumers.front().levels, m_count);
    // From here on the slots name the owners.
    m_singleOwner = nullptr;
    return true;
}

void MergeRange::Remerge(uint32_t offset, uint32_t firstSlot, uint8_t* merged)
{
    // The first slot passed in must be occupied. A later slot replaces it only with a strictly
    // higher level, so the lowest slot wins a tie.
    uint8_t best = (*m_slots)[firstSlot].levels[offset];
    uint8_t winner = static_cast<uint8_t>(firstSlot);
    for (uint32_t slot = firstSlot + 1; slot < SLOT_COUNT; ++slot) {
        const SourceSlot& candidate = (*m_slots)[slot];
        if (candidate.IsOccupied() && candidate.levels[offset] > best) {
            best = candidate.levels[offset];
            winner = static_cast<uint8_t>(slot);
        }
    }
    merged[offset] = best;
    m_winners.Set(offset, winner);
}

void MergeRange::RemoveSlot(uint32_t slot)
{
    if (m_slots) {
        if (slot >= SLOT_COUNT || !(*m_slots)[slot].IsOccupied())
            return;
        (*m_slots)[slot].Empty();
        --m_ownerCount;
        uint32_t firstOccupied = 0;
        while (firstOccupied < SLOT_COUNT && !(*m_slots)[firstOccupied].IsOccupied())
            ++firstOccupied;
        if (m_ownerCount >= 2) {
            if (m_consumers.empty())
                return;
            uint8_t* merged = m_consumers.front().levels;
            for (uint32_t p = 0; p < m_count; ++p) {
                // Where another slot is the winner, its level is still the highest, so only the
                // addresses won by the leaving slot are merged again.
                if (m_winners.Get(p) != slot)
                    continue;
                Remerge(p, firstOccupied, merged);
                // Every consumer shows the new level, not only the first.
                for (size_t i = 1; i < m_consumers.size(); ++i)
                    m_consumers[i].levels[p] = merged[p];
            }
            return;
        }
        // One owner remains: its levels are the range's, in every consumer.
        const SourceSlot& remaining = (*m_slots)[firstOccupied];
        // The remaining slot is a reference into the slot array, so its source and levels are
        // taken out before FreeSlots destroys it.
        m_singleOwner = remaining.source;
        for (const ConsumerEntry& entry : m_consumers)
            std::memcpy(entry.levels, remaining.levels.data(), m_count);
        FreeSlots();
        return;
    }
    // Without slots the argument is not looked at: the single owner leaves, and each consumer is
    // told that the span has no source.
    m_singleOwner = nullptr;
    m_priority = 0;
    m_ownerCount = 0;
    for (const ConsumerEntry& entry : m_consumers)
        entry.consumer->MarkUnsourced(m_start, m_count);
}

void MergeRange::DropAllSources()
{
    // Patches are removed while the slots still name their sources; freeing first would lose the
    // pointers needed to reach them.
    if (m_slots) {
        for (SourceSlot& slot : *m_slots) {
            if (slot.IsOccupied())
                slot.source->RemovePatchAt(*this);
        }
    } else if (m_ownerCount == 1 && m_singleOwner != nullptr) {
        m_singleOwner->RemovePatchAt(*this);
    }
    FreeSlots();
    m_singleOwner = nullptr;
    m_ownerCount = 0;
}

void MergeRange::BecomeSingleOwner(LevelSource& source, uint32_t priority)
{
    source.AddPatch(0, *this);
    m_priority = priority;
    m_singleOwner = &source;
    m_ownerCount = 1;
    for (const ConsumerEntry& entry : m_consumers)
        entry.consumer->MarkSourced(m_start, m_count);
}

void MergeRange::FreeSlots()
{
    m_slots.reset();
    m_winners.Free();
}

void MergeRange::SetOutput(uint8_t* buffer, uint32_t baseAddress)
{
    // The offset is signed because the base address may lie above the range's start. Start 101
    // with base 1 lands at buffer + 100.
    m_output = buffer == nullptr ? nullptr : buffer + (int32_t(m_start) - int32_t(baseAddress));
}

void MergeRange::AddConsumer(LevelConsumer& consumer, uint32_t firstAddress, uint32_t extent)
{
    if (extent < m_count)
        return;
    const bool listed = std::any_of(m_consumers.begin(), m_consumers.end(),
                                    [&](const ConsumerEntry& entry) { return entry.consumer == &consumer; });
    if (!listed)
        m_consumers.push_back({&consumer, consumer.Buffer() + (int32_t(m_start) - int32_t(firstAddress))});
    // Reached for a consumer that was already listed too, so a repeated call marks the span again.
    if (HasOwner())
        consumer.MarkSourced(m_start, m_count);
}

void MergeRange::RemoveConsumer(const LevelConsumer& consumer)
{
    m_consumers.erase(std::remove_if(m_consumers.begin(), m_consumers.end(),
                                     [&](const ConsumerEntry& entry) { return entry.consumer == &consumer; }),
                      m_consumers.end());
}

} // namespace Wyre2
