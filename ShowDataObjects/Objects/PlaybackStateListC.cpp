/*
 * Flattens the list's entries into the slot array, leaving out those whose value is not an
 * EffectPlaybackC.
 */
#include "ShowDataObjects/Objects/PlaybackStateListC.h"

#include "ShowDataObjects/Objects/EffectPlaybackC.h"

void PlaybackStateListC::RebuildSlots() const
{
    m_slots.clear();
    m_slots.reserve(static_cast<std::size_t>(Count()));
    for (ParamLevelC* entry = FirstEntry(); entry != nullptr; entry = NextEntry(entry))
        if (auto* playback = dynamic_cast<EffectPlaybackC*>(entry->GetPlayback()))
            m_slots.push_back({entry, playback});
    // Slots compares this stamp to decide whether to rebuild.
    m_slotsStamp = GetLayoutStamp();
    m_slotsValid = true;
}
