/*
 * Keeps the sources of one channel parameter and lends its progress blocks to the values that use
 * them. AddSource and RemoveSource find the place for a change kind through SlotOf and keep the
 * flag bits in step with it, so readers can test a bit before touching a map. Blocks still lent
 * must be taken back before the record's memory goes, which the destructor does. That memory comes
 * from one arena and returns to it.
 */
#include "Engine/Live/ParameterRecordC.h"

#include <algorithm>

#include "Engine/Live/LiveChangeKinds.h"
#include "ShowDataObjects/Core/ParamValueC.h"
#include "ShowDataObjects/Core/SlabArenaC.h"

namespace {

struct SourceSlotC {
    ParameterRecordC::SourceMap* map = nullptr;
    ParamValueC** single = nullptr;
    std::uint16_t bit = 0;
};

// Gives either a map, for kinds with several numbered sources, or a single pointer, with the flag
// bit that goes with it. An unknown kind gives neither and a bit of 0.
SourceSlotC SlotOf(ParameterRecordC& record, int kind)
{
    switch (kind) {
    case LiveKind::PLAYBACK:
        return {&record.playbacks, nullptr, ParameterRecordC::PLAYBACKS};
    case LiveKind::SUBMASTER:
        return {&record.additiveSubs, nullptr, ParameterRecordC::ADDITIVE_SUBS};
    case LiveKind::INHIBITIVE_SUB:
        return {&record.inhibitiveSubs, nullptr, ParameterRecordC::INHIBITIVE_SUBS};
    case LiveKind::GRAND_MASTER:
        return {&record.grandMasters, nullptr, ParameterRecordC::GRAND_MASTER};
    case LiveKind::MANUAL:
        return {nullptr, &record.manual, ParameterRecordC::MANUAL};
    case LiveKind::PARK:
        return {nullptr, &record.park, ParameterRecordC::PARK};
    case LiveKind::SCALED_PARK:
        return {nullptr, &record.scaledPark, ParameterRecordC::SCALED_PARK};
    case LiveKind::EFFECT:
        return {nullptr, &record.effect, ParameterRecordC::EFFECT};
    default:
        return {};
    }
}

// Kept for the life of the process, as the values' arena.
SlabArenaC& RecordArena()
{
    static SlabArenaC* const arena = new SlabArenaC(sizeof(ParameterRecordC), alignof(ParameterRecordC));
    return *arena;
}

} // namespace

ParameterRecordC::~ParameterRecordC()
{
    // A block still in use is used by the output it was lent to (an output
    // destroyed or lent another block first gives it up).
    for (int stage = 0; stage < 4; ++stage)
        if (progress[stage].InUse() && outputs[stage] != nullptr)
            outputs[stage]->OwnProgress();
    if (sourceProgress.InUse() && lentSource != nullptr)
        lentSource->OwnProgress();
}

void ParameterRecordC::LendSourceProgress(ParamValueC& source)
{
    // A source lent the block earlier must take its progress back first, or two values would share
    // one block. Lending again to the same source skips this.
    if (sourceProgress.InUse() && lentSource != nullptr && lentSource != &source)
        lentSource->OwnProgress();
    source.ShareProgress(&sourceProgress);
    lentSource = &source;
    sourceRate = source.GetRate();
    sourceDelay = source.GetDelay();
    sourceTime = source.GetTime();
}

void ParameterRecordC::LendProgress(int stage)
{
    if (outputs[stage] != nullptr)
        outputs[stage]->ShareProgress(&progress[stage]);
}

void ParameterRecordC::SourceMap::Set(int number, ParamValueC* value)
{
    Item* at = std::lower_bound(begin(), end(), number, [](const Item& item, int n) { return item.first < n; });
    if (at != end() && at->first == number) {
        at->second = value;
        return;
    }
    if (m_size == 0) {
        m_first = Item(number, value);
    } else {
        // The second item moves the first to the heap as well. With 3 stored, adding 1 puts 3 on
        // the heap, then inserts 1 before it: 1, 3. The position is searched anew because the
        // earlier one may point into the record itself.
        if (m_heap.empty())
            m_heap.push_back(m_first);
        at = std::lower_bound(m_heap.data(), m_heap.data() + m_size, number,
                              [](const Item& item, int n) { return item.first < n; });
        m_heap.insert(m_heap.begin() + (at - m_heap.data()), Item(number, value));
    }
    ++m_size;
}

void ParameterRecordC::SourceMap::Erase(int number)
{
    Item* at = std::lower_bound(begin(), end(), number, [](const Item& item, int n) { return item.first < n; });
    if (at == end() || at->first != number)
        return;
    --m_size;
    if (m_heap.empty())
        return;
    m_heap.erase(m_heap.begin() + (at - m_heap.data()));
    // With one item left Data reads m_first again, so the last item must move back from the heap:
    // erasing 1 from 1, 3 leaves 3 in the record.
    if (m_size == 1) {
        m_first = m_heap.front();
        m_heap.clear();
    }
}

void ParameterRecordC::AddSource(int kind, int number, ParamValueC* value)
{
    SourceSlotC slot = SlotOf(*this, kind);
    if (slot.map != nullptr)
        slot.map->Set(number, value);
    else if (slot.single != nullptr)
        *slot.single = value;
    else
        return;
    flags |= slot.bit;
}

bool ParameterRecordC::RemoveSource(int kind, int number)
{
    SourceSlotC slot = SlotOf(*this, kind);
    if (slot.map != nullptr) {
        slot.map->Erase(number);
        if (slot.map->empty())
            flags &= static_cast<std::uint16_t>(~slot.bit);
    } else if (slot.single != nullptr) {
        *slot.single = nullptr;
        flags &= static_cast<std::uint16_t>(~slot.bit);
    }
    // The grand master's bit counts too: an intensity record under a grand master is not reported
    // empty when its last other source goes.
    return flags == 0;
}

void* ParameterRecordC::operator new(std::size_t size, std::align_val_t alignment)
{
    return RecordArena().AllocateFor(size, static_cast<std::size_t>(alignment));
}

void ParameterRecordC::operator delete(void* record, std::size_t size, std::align_val_t alignment) noexcept
{
    RecordArena().FreeFor(record, size, static_cast<std::size_t>(alignment));
}
