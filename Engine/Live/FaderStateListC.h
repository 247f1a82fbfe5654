#pragma once
// The playbacks, change kind 7, numbers 0..31 (0..30 made at start); each
// pot's record in the collection is the playback-level record (22). Every
// playback it makes moves its timer count on with whatever may give it a
// timed reference to count down: the fade tick walks the playbacks' timers
// only while one may count.

#include <cstdint>

#include "Engine/Live/FaderStateC.h"
#include "Engine/Live/LiveChangeKinds.h"
#include "Engine/Live/PotListC.h"

class FaderStateListC : public PotListC<FaderStateC> {
public:
    FaderStateListC()
        : PotListC<FaderStateC>(LiveKind::PLAYBACK, 0.0, LiveKind::PLAYBACK_COUNT)
    {
    }
    // Moves on with every such change of a playback. Wraps; compare for
    // equality only.
    std::uint64_t GetTimerChanges() const { return m_timerChanges; }
    // Moves on with every change of a playback's own state: its items, their
    // cues and flags, the current key, the pending cue, halt, rate,
    // independence, timing, its fader levels, a manual move of its fades, a
    // reset and a load (not with the fade engine's progress of its fades,
    // which the parameter store's walks count). Wraps; compare for equality
    // only.
    std::uint64_t GetChanges() const { return m_changes; }

protected:
    ShowObjectC* NewElement() override
    {
        auto* playback = new FaderStateC();
        playback->WatchTimers(&m_timerChanges);
        playback->WatchChanges(&m_changes);
        return playback;
    }

private:
    std::uint64_t m_timerChanges = 0;
    std::uint64_t m_changes = 0;
};
