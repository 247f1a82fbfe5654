#pragma once
// The console user's current cue target and target list, and the running
// cues of every playback, as of the last pass; a change of any reports data
// kind 24 once.
//
// GUI thread only; the main pass calls Update under the context lock
// ("ContextWrapper UpdataData Main2"), having gathered the playbacks' cues
// from the live playback state under it.

#include "ShowDataObjects/Core/ChangeSetC.h"
#include "ShowDataObjects/Core/TObjectId.h"
#include "ShowDataObjects/Objects/SelectionListC.h"

#include <vector>

class ConsoleCurrentCuesC : public ChangeSetC {
public:
    // One playback found running a cue list: its items not marked inactive,
    // in the state's order, and the item it completed last.
    struct PlaybackCuesC {
        std::vector<TObjectId> running;
        TObjectId completed;
        bool operator==(const PlaybackCuesC&) const = default;
    };

    ConsoleCurrentCuesC();

    // A null target list counts as empty; null playbacks (no live playback
    // state, or its fader state not set) leave the playbacks' copies as
    // they are. True when a change was reported.
    bool Update(const TObjectId& currentTarget, const SelectionListC* targetList,
                const std::vector<PlaybackCuesC>* playbacks);

    const TObjectId& GetCurrentTarget() const { return m_currentTarget; }
    const SelectionListC& GetTargetList() const { return m_targetList; }
    const std::vector<std::vector<TObjectId>>& GetPlaybackCues() const { return m_playbackCues; }
    const std::vector<TObjectId>& GetPlaybackCompleted() const { return m_playbackCompleted; }

private:
    TObjectId m_currentTarget;
    SelectionListC m_targetList;
    std::vector<std::vector<TObjectId>> m_playbackCues;
    std::vector<TObjectId> m_playbackCompleted;
};
