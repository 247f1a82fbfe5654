// Cue lists: what a cue store in Live leaves to the list once the stored
// values are in. The values re-track over the store's range, so that the
// cues of the range play what was stored, and each stored move takes the
// time, delay and part the operator gave the value on stage. Every
// operation keeps the move index current and needs the context lock held by
// the caller.

#include <vector>

#include "ShowDataObjects/Core/ChannelLevelListC.h"
#include "ShowDataObjects/Core/LevelTemplateC.h"
#include "ShowDataObjects/Core/ParamLevelC.h"
#include "ShowDataObjects/Cues/CueListC.h"

void CueListC::RetrackRange(double cueNumber, const ChannelLevelListC* entries, bool preserveFollowing, double to)
{
    NoteChange();
    TargetC* cue = CueAt(cueNumber);
    if (cue == nullptr || IsBase(cue) || to == NONE || !(to > cueNumber))
        return;
    const std::vector<LevelKey> keys = KeysOf(entries != nullptr ? *entries : *m_channelIndex);
    std::vector<TargetC*> cleared;
    for (const LevelKey& level : keys) {
        const LevelTemplateC key(level.channel, level.parameter);
        // The later cues below the range end whose own moves give way, up
        // to the first block.
        cleared.clear();
        double end = cueNumber;
        for (auto it = Objects().upper_bound(cueNumber); it != Objects().end() && it->first < to; ++it) {
            auto* later = static_cast<TargetC*>(it->second);
            if (later->GetBasePartMode() == BLOCKED_CUE)
                break;
            const ParamLevelC* own = later->GetLevels().FindEntry(level.channel, level.parameter, false);
            if (own != nullptr && own->GetState() == STATE_BLOCKED)
                break;
            end = it->first;
            if (own != nullptr && own->GetMark() < 0.0 &&
                later->FindLevelEntry(level.channel, level.parameter, false) != nullptr)
                cleared.push_back(later);
        }
        if (cleared.empty())
            continue;

        // What follows the walk is fixed before the moves go.
        if (preserveFollowing) {
            if (CueAt(NextCueNumber(end)) != nullptr)
                MakeChannelMovesAt(NextCueNumber(end), key, false, NONE, false);
        } else {
            const double stop = FirstStopAfter(end, key);
            TargetC* stopCue = CueAt(stop);
            if (stopCue != nullptr && stopCue->GetBasePartMode() == BLOCKED_CUE)
                MakeChannelMovesAt(stop, key, false, NONE, false);
        }
        for (TargetC* later : cleared)
            RemoveOwnEntry(later, key);
    }
}

int CueListC::UpdateEntry(double cueNumber, const ParamLevelC* manual)
{
    NoteChangeAt(cueNumber);
    TargetC* cue = CueAt(cueNumber);
    if (manual == nullptr || cue == nullptr)
        return 0;
    const int channel = manual->GetChannel();
    const int parameter = manual->GetParamNumber();
    if (cue->GetLevels().FindEntry(channel, parameter, false) == nullptr)
        return 0;
    SetDiscreteTiming(cueNumber, *manual);
    const double part = manual->GetPart();
    if (part > 0.0 && !IsBase(cue) && FindTarget(cueNumber, true, part) != nullptr) {
        if (ParamLevelC* own = cue->GetLevels().FindEntry(channel, parameter, false))
            own->SetPart(part);
    }
    return 0;
}
