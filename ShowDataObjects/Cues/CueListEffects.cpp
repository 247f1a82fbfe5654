// Cue lists: effect assignments. A cue can start an effect on channel
// parameters and a later cue can stop it; in between it keeps running the
// way a level tracks. An assignment applies to a channel parameter at a cue
// only when it is not older than the cue the parameter's value comes from:
// a new move of the level ends the effect. Every operation keeps the effect
// index holding every assignment of every cue (stops included), and needs
// the context lock held by the caller.

#include <map>
#include <utility>

#include "ShowDataObjects/Core/ChannelLevelListC.h"
#include "ShowDataObjects/Core/LevelTemplateC.h"
#include "ShowDataObjects/Core/ParamLevelC.h"
#include "ShowDataObjects/Cues/CueListC.h"
#include "ShowDataObjects/Cues/TargetEffectC.h"
#include "ShowDataObjects/Cues/TargetEffectListC.h"

namespace {
// A stop is stored as an assignment like an effect, with 0 as its effect number, and is indexed
// the same way.
constexpr double STOP = 0.0;
} // namespace

// Finds the assignment in force at a cue: the latest one at or before it, unless the level has
// moved since. The result can be a stop, so callers must test GetEffect before treating it as
// running. When there is none, assignmentCue receives BASE_CUE.
ParamLevelC* CueListC::EffectAt(TargetC* cue, const ParamLevelC& templateEntry, double* assignmentCue)
{
    if (assignmentCue != nullptr)
        *assignmentCue = BASE_CUE;
    if (cue == nullptr)
        return nullptr;
    double assigned = BASE_CUE;
    ParamLevelC* assignment =
        IndexAtOrBefore(m_effectIndex->FindEntry(templateEntry.GetChannel(), templateEntry.GetParamNumber(), false),
                        cue->GetNumber(), &assigned);
    if (assignment == nullptr)
        return nullptr;
    double moved = BASE_CUE;
    FindTrackedSource(cue, templateEntry, false, &moved);
    // With an effect assigned in cue 3 and a level move in cue 5, cue 4 runs the effect and cue 6
    // does not. A move in cue 3 itself does not end it, since the comparison is strict.
    if (moved != BASE_CUE && moved > assigned)
        return nullptr; // the level moved after the effect was assigned
    if (assignmentCue != nullptr)
        *assignmentCue = assigned;
    return assignment;
}

// The forward counterpart of EffectAt: the first assignment strictly after the cue, provided that
// no level move comes before it. CleanEffectStops uses it to find stops that have nothing left to
// stop.
ParamLevelC* CueListC::NextEffectAfter(TargetC* cue, const ParamLevelC& templateEntry, double* assignmentCue)
{
    if (assignmentCue != nullptr)
        *assignmentCue = BASE_CUE;
    if (cue == nullptr)
        return nullptr;
    const int channel = templateEntry.GetChannel();
    const int parameter = templateEntry.GetParamNumber();
    double assigned = BASE_CUE;
    ParamLevelC* assignment =
        IndexAfter(m_effectIndex->FindEntry(channel, parameter, false), cue->GetNumber(), &assigned);
    if (assignment == nullptr)
        return nullptr;
    double moved = BASE_CUE;
    if (IndexAfter(m_moveIndex->FindEntry(channel, parameter, false), cue->GetNumber(), &moved) != nullptr &&
        moved < assigned)
        return nullptr; // a new level comes first
    if (assignmentCue != nullptr)
        *assignmentCue = assigned;
    return assignment;
}

// An assignment is held in three places: the cue's assignments, the effect index and the channel
// list of the cue's effect entry. All three have to be cleared together. The effect argument
// selects the entry whose channel list is cleaned.
void CueListC::RemoveEffectAssignment(double cueNumber, const ParamLevelC& templateEntry, double effect)
{
    // A copy of the key, so that it stays usable even if templateEntry is the entry being removed.
    const LevelTemplateC key(templateEntry);
    TargetC* cue = CueAt(cueNumber);
    if (cue != nullptr) {
        if (cue->FindEffectAssignment(key.GetChannel(), key.GetParamNumber()) != nullptr)
            cue->GetEffectAssignments().RemoveEntryLike(key);
    }
    // The index is cleared even when the cue no longer exists, going by the number given.
    Unindex(*m_effectIndex, cue != nullptr ? cue->GetNumber() : cueNumber, key);
    if (cue == nullptr)
        return;
    if (TargetEffectC* entry = cue->FindEffectEntry(effect)) {
        if (entry->GetChannels().HasEntry(key.GetChannel(), key.GetParamNumber()))
            entry->GetChannels().RemoveEntryLike(key);
    }
}

// Makes the parameter run the given effect at the cue, or stop if the number is 0 or less. It
// stores as little as possible: nothing if the effect already tracks in, and a stop only if an
// earlier cue would keep the effect running.
void CueListC::SetEffectAt(TargetC* cue, double effect, const ParamLevelC& templateEntry)
{
    if (cue == nullptr)
        return;
    const LevelTemplateC key(templateEntry);
    const int channel = key.GetChannel();
    const int parameter = key.GetParamNumber();
    const double address = AddressOf(cue);
    const ParamLevelC* inForce = EffectAt(cue, key, nullptr);
    const double running = inForce != nullptr ? inForce->GetEffect() : BASE_CUE;

    // Stores an assignment in all the places that RemoveEffectAssignment clears, then takes the
    // parameter out of the previous effect's channel list, so that it is not listed under two
    // effects in one cue.
    auto assign = [&](double number, double previous) {
        ParamLevelC* assignment = cue->GetEffectAssignments().FindEntry(channel, parameter, true);
        if (assignment == nullptr)
            return;
        assignment->SetEffect(number);
        Index(*m_effectIndex, cue->GetNumber(), assignment);
        if (TargetEffectC* entry = cue->GetEffectEntries().FindOrCreate(number, true))
            entry->GetChannels().FindEntry(channel, parameter, true);
        if (previous != number) {
            if (TargetEffectC* old = cue->FindEffectEntry(previous)) {
                if (old->GetChannels().HasEntry(channel, parameter))
                    old->GetChannels().RemoveEntryLike(key);
            }
        }
    };

    if (effect > 0.0) {
        // If the stop came from an earlier cue, the cue before would see that stop as well.
        // Finding the effect running there shows that the stop sits in this cue, and removing it
        // lets the effect track on.
        if (inForce != nullptr && running == STOP) {
            // A stop here between two runs of this effect is withdrawn.
            const ParamLevelC* before = EffectAt(PrevCue(cue->GetNumber()), key, nullptr);
            if (before != nullptr && before->GetEffect() == effect) {
                RemoveEffectAssignment(address, key, STOP);
                return;
            }
        }
        if (inForce != nullptr && running == effect)
            return;
        const ParamLevelC* own = cue->FindEffectAssignment(channel, parameter);
        assign(effect, own != nullptr ? own->GetEffect() : STOP);
        // Puts the parameter in the list's channel index, even if no level was ever recorded for
        // it.
        m_channelIndex->FindEntry(channel, parameter, true);
        return;
    }

    if (inForce == nullptr || running <= 0.0)
        return;
    // This ends the effect if it started here. If effect 4 started in cue 2 and is stopped in cue
    // 5, nothing is removed in cue 5, it is still found running, and a stop is stored there.
    RemoveEffectAssignment(address, key, running);
    const ParamLevelC* still = EffectAt(cue, key, nullptr);
    if (still != nullptr && still->GetEffect() > 0.0)
        assign(STOP, still->GetEffect());
    CleanEffectStops(cue, key);
}

// Removes stops that no longer end anything, in this cue and in the next one with an assignment.
// It has to run after the move or assignment change that made them needless.
void CueListC::CleanEffectStops(TargetC* cue, const ParamLevelC& templateEntry)
{
    if (cue == nullptr)
        return;
    const LevelTemplateC key(templateEntry);
    const ParamLevelC* inForce = EffectAt(cue, key, nullptr);
    if (inForce != nullptr) {
        // The effect runs on from here, so a later stop is still needed.
        if (inForce->GetEffect() > 0.0)
            return;
        // The cue's own level ends the effect by itself, which makes the stop superfluous.
        if (cue->FindLevelEntry(key.GetChannel(), key.GetParamNumber(), true) != nullptr)
            RemoveEffectAssignment(AddressOf(cue), key, STOP);
    }
    double assigned = BASE_CUE;
    const ParamLevelC* next = NextEffectAfter(cue, key, &assigned);
    // Nothing runs at this cue and no level or effect comes first, so that stop has nothing to
    // end.
    if (next != nullptr && next->GetEffect() <= 0.0)
        RemoveEffectAssignment(assigned == NONE ? BASE_CUE : assigned, key, next->GetEffect());
}

// Sets or stops an effect over a range of cues; without channels, it covers the parameters in the
// effect index. With preserveFollowing, or if the next cue is blocked, that cue keeps what it ran
// before.
void CueListC::SetEffectRange(double cueNumber, double effect, const ChannelLevelListC* channels,
                              bool preserveFollowing, double to, bool reorder)
{
    if (CueAt(cueNumber) == nullptr)
        return;
    const ChannelLevelListC& order = channels != nullptr ? *channels : *m_effectIndex;
    // Taken as a separate list because order may be the effect index itself, which the calls below
    // change.
    const std::vector<LevelKey> keys = KeysOf(order);
    if (to < cueNumber)
        to = cueNumber;

    // What the cue after the range runs now.
    TargetC* next = NextCue(to);
    std::vector<std::pair<LevelKey, double>> remembered;
    if (next != nullptr && (preserveFollowing || next->GetBasePartMode() == BLOCKED_CUE)) {
        // This must be read before the range changes. If effect 4 runs from cue 2 and cue 5 alone
        // gets effect 7, cue 6 has 4 remembered and is given it again at the end. A parameter that
        // ran nothing is remembered as a stop.
        for (const LevelKey& key : keys) {
            const ParamLevelC* inForce = EffectAt(next, LevelTemplateC(key.channel, key.parameter), nullptr);
            remembered.emplace_back(key, inForce != nullptr ? inForce->GetEffect() : STOP);
        }
    }

    for (TargetC* cue : RangeOf(cueNumber, to)) {
        for (const LevelKey& key : keys)
            SetEffectAt(cue, effect, LevelTemplateC(key.channel, key.parameter));
        if (reorder) {
            // Reordering waits until all keys are assigned, so that the entry's channel list is
            // complete.
            if (TargetEffectC* entry = cue->FindEffectEntry(effect))
                entry->GetChannels().Reorder(&order);
        }
    }

    for (const auto& [key, ran] : remembered)
        SetEffectAt(next, ran, LevelTemplateC(key.channel, key.parameter));
}

// Fills out with the effects running at a cue. The first pass finds the effect of each parameter
// and its earliest start; the second replays the settings from that start up to the cue.
void CueListC::RunningEffects(double cueNumber, TargetEffectListC& out, bool includeStops)
{
    out.Clear();
    TargetC* cue = CueAt(cueNumber);
    if (cue == nullptr)
        return;
    BlockedCueScope blocked(*this);

    // The effect each channel parameter runs at the cue, and where each
    // effect started.
    std::map<std::pair<int, int>, double> noted;
    std::map<double, double> started;
    for (const LevelKey& key : KeysOf(*m_effectIndex)) {
        double assigned = BASE_CUE;
        const ParamLevelC* inForce = EffectAt(cue, LevelTemplateC(key.channel, key.parameter), &assigned);
        if (inForce == nullptr)
            continue;
        const double effect = inForce->GetEffect();
        if (!(effect > 0.0) && !includeStops)
            continue;
        noted[{key.channel, key.parameter}] = effect;
        if (out.FindOrCreate(effect, true, nullptr, true) == nullptr)
            continue;
        auto it = started.find(effect);
        if (it == started.end())
            started.emplace(effect, assigned);
        else if (it->second > assigned)
            it->second = assigned;
    }

    // Each effect's settings as they stand at the cue: later cues override
    // earlier ones.
    for (const auto& [effect, start] : started) {
        TargetEffectC* running = out.FindOrCreate(effect, false);
        if (running == nullptr)
            continue;
        running->SetStartCue(start);
        std::vector<TargetC*> walked;
        // The base target is not among the objects walked below, so it is added separately, and
        // first, because later settings win.
        if (start < FIRST_CUE_NUMBER || IsBase(cue))
            walked.push_back(m_baseTarget.get());
        if (!IsBase(cue)) {
            for (auto it = Objects().lower_bound(start); it != Objects().end() && it->first <= cue->GetNumber(); ++it)
                walked.push_back(static_cast<TargetC*>(it->second));
        }
        for (TargetC* target : walked) {
            TargetEffectC* entry = target->FindEffectEntry(effect);
            if (entry == nullptr)
                continue;
            entry->TransferValues(running, false);
            const ChannelLevelListC& channels = entry->GetChannels();
            for (const ParamLevelC* channel = channels.FirstEntry(); channel != nullptr;
                 channel = channels.NextEntry(channel))
            {
                auto it = noted.find({channel->GetChannel(), channel->GetParamNumber()});
                // An entry can still list a parameter that has since gone to another effect or
                // stopped. Just those noted as running this effect at the cue are taken over.
                if (it != noted.end() && it->second == effect)
                    running->GetChannels().FindEntry(channel->GetChannel(), channel->GetParamNumber(), true);
            }
        }
    }
}
