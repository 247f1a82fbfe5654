#pragma once
// Kind 8: the effect playback state of the playback engine, one
// EffectPlaybackC per channel parameter an effect drives. The engine walks
// every value of every such list on each fade tick; Slots gives it the
// entries and their values as one flat array in chain order, so that the
// walk reads neither the records nor the entries. No lock: used under the
// context lock.

#include <cstddef>
#include <cstdint>
#include <vector>

#include "ShowDataObjects/Core/ChannelLevelListC.h"
#include "ShowDataObjects/Objects/EffectPlaybackC.h"

class PlaybackStateListC : public ChannelLevelListC {
public:
    // One entry and its playback value.
    struct SlotC {
        ParamLevelC* entry;
        EffectPlaybackC* playback;
    };

    explicit PlaybackStateListC(const ForeignLevelValueFactoryC* factory, int indexMode = LEVEL_INDEX_ARRAY)
        : ChannelLevelListC(LEVEL_KIND_PLAYBACK, indexMode, factory)
    {
    }

    // Every entry that holds a playback value (an EffectPlaybackC), in chain order (records in
    // order, each record's entries in order). Made afresh on the first call
    // after the list's layout changed; the array stays valid until the next
    // change of the layout (a value changing is not one).
    const std::vector<SlotC>& Slots() const
    {
        if (!m_slotsValid || m_slotsStamp != GetLayoutStamp())
            RebuildSlots();
        return m_slots;
    }

    // Calls fn(slot) for every slot in order; fn must not change the list's
    // layout. The values a few slots ahead are fetched while the current
    // one is worked on: on a large show the values of all running effects
    // do not fit the processor's caches, and the walk would otherwise wait
    // on memory for each one.
    template <class Fn>
    void ForEachSlot(Fn&& fn) const
    {
        const std::vector<SlotC>& slots = Slots();
        const SlotC* slot = slots.data();
        const SlotC* const end = slot + slots.size();
        if (slots.size() > PREFETCH_AHEAD)
            for (const SlotC* const last = end - PREFETCH_AHEAD; slot < last; ++slot) {
                PrefetchValue(slot[PREFETCH_AHEAD].playback);
                fn(*slot);
            }
        for (; slot < end; ++slot)
            fn(*slot);
    }

private:
    static constexpr std::size_t PREFETCH_AHEAD = 8;

    // Asks for every cache line of the value: values are allocated on 16
    // bytes, so the lines of its start, the next two and its last byte
    // cover it.
    static void PrefetchValue(const EffectPlaybackC* playback)
    {
        static_assert(sizeof(EffectPlaybackC) > 128 && sizeof(EffectPlaybackC) <= 64 * 3 + 16);
        const auto* bytes = reinterpret_cast<const char*>(playback);
        __builtin_prefetch(bytes);
        __builtin_prefetch(bytes + 64);
        __builtin_prefetch(bytes + 128);
        __builtin_prefetch(bytes + sizeof(EffectPlaybackC) - 1);
    }
    void RebuildSlots() const;

    mutable std::vector<SlotC> m_slots;
    mutable std::uint32_t m_slotsStamp = 0;
    mutable bool m_slotsValid = false;
};
