#pragma once
// The state of the 31 playback faders (0..30) as plain values, refreshed
// field by field once per main-loop pass; a change reports data kind 15.
// A running playback reports on every pass, so that its fader display keeps
// moving.
//
// GUI thread only; the main pass refreshes it under the context lock, the
// displays read the records without one.

#include "ShowDataObjects/Core/ChangeSetC.h"
#include "ShowDataObjects/Core/TObjectId.h"

#include <array>
#include <cstdint>
#include <string>

class PlaybackCacheC : public ChangeSetC {
public:
    static constexpr int FADER_COUNT = 31;

    struct RecordC {
        TObjectId m_currentCue;
        TObjectId m_pendingCue;
        bool m_stopIsBack = true;
        bool m_haltIsResume = false;
        std::int32_t m_levelPercent = 0;
        std::int32_t m_linkValue = 0;
        bool m_independent = false;
        bool m_timingDisabled = false;
        std::int32_t m_ratePercent = 100;
        bool m_noLevels = false;
        bool m_frozen = false;
    };

    // The timing object of the current item's link record: whether it
    // exists, its set flag and its value.
    struct LinkTimingC {
        bool present = false;
        bool set = false;
        std::int32_t value = 0;
    };

    // What one refresh gathered for a fader; link null: no link record.
    struct ValuesC {
        TObjectId currentCue;
        std::int32_t levelPercent = 0;
        TObjectId pendingCue;
        bool stopIsBack = true;
        bool haltIsResume = false;
        const LinkTimingC* link = nullptr;
        bool independent = false;
        bool timingDisabled = false;
        std::int32_t ratePercent = 100;
        bool noLevels = false;
        bool running = false;
        bool frozen = false;
    };

    PlaybackCacheC();

    // True when a change was reported; false for a fader outside 0..30.
    bool Update(int fader, const ValuesC& values);

    // Null for a fader outside 0..30.
    const RecordC* GetRecord(int fader) const;
    // "" for an unset identity, "0" for the cue list's own cue (-4.0),
    // else the identity's text; "" for a fader outside 0..30.
    std::string GetCurrentCueText(int fader) const;
    std::string GetPendingCueText(int fader) const;

    // The text of a cue identity as the fader displays show it.
    static std::string CueText(const TObjectId& identity);

private:
    std::array<RecordC, FADER_COUNT> m_records{};
};
