// Channel ownership and timing routines of the target executor: which
// source owns a channel, how a loaded cue fades, where a fade starts from,
// the hand-over between playbacks and from manual control, the timed
// references of a fired cue and the removal of ended channels.

#include "Engine/Commands/TargetExecutorC.h"

#include <utility>

#include "Engine/Commands/ActionExecutorC.h"
#include "Engine/Commands/LevelSource.h"
#include "Engine/Context/ContextC.h"
#include "Engine/Context/TextEventRecordC.h"
#include "Engine/Context/UserC.h"
#include "Engine/Context/UserListC.h"
#include "Engine/Live/EffectPlayerC.h"
#include "Engine/Live/FaderPotSetC.h"
#include "Engine/Live/FaderStateC.h"
#include "Engine/Live/LiveChangeKinds.h"
#include "Engine/Live/RuntimeDataC.h"
#include "ShowDataObjects/Core/ChannelLevelC.h"
#include "ShowDataObjects/Core/ChannelLevelListC.h"
#include "ShowDataObjects/Core/IShowDataC.h"
#include "ShowDataObjects/Core/LevelDataC.h"
#include "ShowDataObjects/Core/ParamLevelC.h"
#include "ShowDataObjects/Core/ParamValueC.h"
#include "ShowDataObjects/Core/ParameterCategories.h"
#include "ShowDataObjects/Core/ParameterTypeTableC.h"
#include "ShowDataObjects/Core/TargetTypeCodes.h"
#include "ShowDataObjects/Core/TimingSlotC.h"
#include "ShowDataObjects/Cues/CueListC.h"
#include "ShowDataObjects/Cues/CueListReferenceListC.h"
#include "ShowDataObjects/Cues/TargetC.h"
#include "ShowDataObjects/Cues/TargetPartC.h"
#include "ShowDataObjects/Cues/TargetRefC.h"
#include "ShowDataObjects/Cues/TargetRefListC.h"
#include "ShowDataObjects/Patch/ParameterDataFunctions.h"
#include "ShowDataObjects/Patch/PatchCollectionC.h"
#include "ShowDataObjects/Patch/PatchDefC.h"

namespace {

// A level written by the playback itself rather than recorded in a cue.
constexpr int OWN_OWNED_LEVEL = 1;
// Timed-action states of a cue reference.
constexpr std::int32_t OWN_ACTION_FOLLOW = 1;
// A follow becomes this when the fired cue has a loop count of -1 and names a link, see
// ProcessCueReferences.
constexpr std::int32_t OWN_ACTION_LINK = 2;
// Also the state of the actions ProcessCueReferences adds for linked lists. A cue reference in
// this state that names no number takes the number of the fired cue.
constexpr std::int32_t OWN_ACTION_LIST_CUE = 3;
// The key under which the runtime's effect player knows the command line.
constexpr std::int32_t OWN_COMMAND_LINE_EFFECTS = -2;

// The entry of the list for the channel parameter of entry (null: none).
ParamLevelC* OwnFind(ChannelLevelListC* list, const ParamLevelC& entry)
{
    // The false asks for an existing entry only, so a lookup does not add to the list and callers
    // must expect null.
    return list != nullptr ? list->FindEntry(entry.GetChannel(), entry.GetParamNumber(), false) : nullptr;
}

// Whether the value comes from a playback other than n.
bool OwnFromOtherPlayback(const ParamLevelC* output, std::int32_t playback)
{
    // For a playback source, value A carries the playback number. A missing output, or one from
    // another kind of source, gives false, so callers can pass the result of OwnFind without
    // checking it first.
    return output != nullptr && output->GetSourceKind() == LiveKind::PLAYBACK && output->GetValueA() != playback;
}

// The entry joins the list at home, written by the playback, with the time
// and delay of the slot.
void OwnJoinAtHome(ChannelLevelListC& levels, const ParamLevelC& entry, IShowDataC* show, const TimingSlotC& slot)
{
    ParamLevelC* joined = levels.FindEntryLike(entry, true);
    if (joined == nullptr)
        return;
    const int channel = entry.GetChannel();
    // Home is looked up per channel and parameter, because a parameter other than intensity may
    // rest at a value that is not zero.
    const double home = GetParameterHome(show, entry.GetRecord(), channel, entry.GetParamNumber());
    if (LevelDataC* level = joined->GetLevelData())
        level->SetLevel(home, OWN_OWNED_LEVEL);
    // Time and delay are set even when the entry has no level data, so the fade home follows the
    // slot the caller chose.
    joined->SetTime(slot.GetTime());
    joined->SetDelay(slot.GetDelay());
}

// The effects the key started end the listed channels (every channel
// without a list) over the time.
void OwnExitEffects(RuntimeDataC& runtime, std::int32_t key, const ChannelLevelListC* list, std::int32_t time)
{
    if (EffectPlayerC* effects = runtime.GetEffectPlayer())
        effects->ExitEffects(key, list, time);
}

} // namespace

// Works in two passes over the loaded levels. The first marks the direction of intensities that
// another playback is putting out now, the second gives each entry its times and rate from the cue
// part it belongs to. The second pass hands on the state the first one wrote, so the order must
// stay. Without a runtime nothing is changed; without the cue only the states are.
std::int32_t TargetExecutorC::ApplyCueTiming(ChannelLevelListC& levels, const TObjectId& cueId, std::int32_t playback)
{
    if (m_runtime == nullptr)
        return 0;
    ChannelLevelListC* stage2 = m_runtime->GetOutputList(2);
    for (ParamLevelC* entry = levels.FirstEntry(); entry != nullptr; entry = levels.NextEntry(entry)) {
        if (entry->GetParamNumber() != LiveKind::INTENSITY)
            continue;
        const ParamLevelC* output = OwnFind(stage2, *entry);
        // The direction is judged against the live output of the other playback. With 80 on stage
        // and 30 stored, 30 < 80 gives STATE_MOVES_DOWN; with 80 stored as well the comparison
        // fails and the entry gets STATE_MOVES. Intensities without a foreign output keep the
        // state they came with.
        if (OwnFromOtherPlayback(output, playback))
            entry->SetState(entry->GetStoredLevel() < output->GetCurrentLevel() ? CueListC::STATE_MOVES_DOWN
                                                                                 : CueListC::STATE_MOVES);
    }
    IShowDataC* show = m_context->GetShowData();
    TargetC* cue = show != nullptr ? show->FindCue(cueId, false) : nullptr;
    if (cue == nullptr)
        return 0;
    const IntMapC* categories = show->GetParameterTypeTable();
    const bool parts = cue->ArePartsEnabled();
    for (ParamLevelC* entry = levels.FirstEntry(); entry != nullptr; entry = levels.NextEntry(entry)) {
        // Null when the cue has no entry of its own for this parameter, for example when the level
        // was tracked in from an earlier cue.
        const ParamLevelC* own = cue->GetLevels().FindEntry(entry->GetChannel(), entry->GetParamNumber(), false);
        // The part of the own entry counts only while the cue has parts enabled. In the other
        // cases NONE is passed and GetPart chooses the timing for the cue as a whole.
        const double part = parts && own != nullptr ? own->GetPart() : CueListC::NONE;
        TargetPartC* timing = cue->GetPart(part);
        // The times the cue recorded for the entry stay; the part fills the rest.
        entry->SetTime(own != nullptr ? own->GetTime() : TimingSlotC::NOT_SET);
        entry->SetDelay(own != nullptr ? own->GetDelay() : TimingSlotC::NOT_SET);
        ApplyCategoryTiming(entry, &timing->GetTiming(), entry->GetState(), categories, false);
        entry->SetRate(timing->GetRate());
        // Intensities take over the timing value of the part in any cue; the other parameters take
        // it only in a cue with parts enabled.
        if (entry->GetParamNumber() == LiveKind::INTENSITY || parts)
            if (ParamValueC* value = entry->GetValue())
                value->SetReserve(timing->GetValue());
    }
    return 0;
}

// Takes entries out of a computed list by up to three rules: going back drops what another
// playback puts out, a single-parameter record drops channels with two or more output parameters,
// and a multi-parameter record drops channels with fewer than two. When no rule applies, or
// without a runtime, the list is left as it is.
void TargetExecutorC::FilterComputedLevels(ChannelLevelListC& levels, std::int32_t mode,
                                           const TextEventRecordC* record, std::int32_t playback)
{
    const bool single = record != nullptr && record->IsSingleParam();
    const bool multi = record != nullptr && record->IsMultiParam();
    if ((mode != FIRE_BACK && !single && !multi) || m_runtime == nullptr)
        return;
    ChannelLevelListC* stage2 = m_runtime->GetOutputList(2);
    // Entries to drop are gathered here and removed after the walk, so that levels does not change
    // while it is being stepped through.
    ChannelLevelListC dropped(LEVEL_KIND_NONE);
    for (ParamLevelC* entry = levels.FirstEntry(); entry != nullptr; entry = levels.NextEntry(entry)) {
        const ChannelLevelC* shown = stage2 != nullptr ? stage2->FindChannel(entry->GetChannel()) : nullptr;
        // Counts the parameters the channel has in the output list, not in levels. A channel
        // missing there counts 0, so a multi-parameter record drops it and a single-parameter
        // record keeps it.
        const int count = shown != nullptr ? shown->EntryCount() : 0;
        const bool drop = (mode == FIRE_BACK && OwnFromOtherPlayback(OwnFind(stage2, *entry), playback)) ||
                          (single && count >= 2) || (multi && count < 2);
        if (drop)
            dropped.FindEntryLike(*entry, true);
    }
    for (ParamLevelC* entry = dropped.FirstEntry(); entry != nullptr; entry = dropped.NextEntry(entry))
        levels.RemoveEntryLike(*entry);
}

// Brings the intensities of the output that the loaded levels do not mention into the list at
// their home value, with the down timing. Entries already in levels are left alone, so a value
// from the cue wins over the fade home.
std::int32_t TargetExecutorC::AddAllFadeLevels(ChannelLevelListC& levels, const TimingSlotC& down)
{
    ChannelLevelListC* stage2 = m_runtime != nullptr ? m_runtime->GetOutputList(2) : nullptr;
    if (stage2 == nullptr)
        return 0;
    IShowDataC* show = m_context->GetShowData();
    for (ParamLevelC* entry = stage2->FirstEntry(); entry != nullptr; entry = stage2->NextEntry(entry))
        if (entry->GetParamNumber() == LiveKind::INTENSITY && !levels.ContainsEntryLike(*entry))
            OwnJoinAtHome(levels, *entry, show, down);
    return 0;
}

// Gives the value a fade of this entry starts from. Without a runtime there is no live output to
// start from, so the home value of the parameter stands in.
double TargetExecutorC::LevelSource(const ParamLevelC& entry)
{
    if (m_runtime == nullptr)
        return GetParameterHome(m_context->GetShowData(), entry.GetRecord(), entry.GetChannel(),
                                entry.GetParamNumber());
    // The leading :: is needed: inside this method the plain name would find the method itself,
    // which takes a single argument.
    return ::LevelSource(*m_runtime, m_context->GetShowData(), entry);
}

// Clears the other playbacks whose current item belongs to the given list, so that the list goes
// on running on the given playback alone. Intensities they own and the new levels lack are first
// handed to levels as fades to home, so those channels fade out under the new cue.
void TargetExecutorC::ReleaseListOnOtherPlaybacks(double list, std::int32_t playback, ChannelLevelListC& levels,
                                                  const TimingSlotC& down)
{
    if (m_runtime == nullptr)
        return;
    IShowDataC* show = m_context->GetShowData();
    for (auto& item : m_runtime->Pots().Playbacks().Objects()) {
        auto* other = static_cast<FaderStateC*>(item.second);
        const auto number = static_cast<std::int32_t>(item.first);
        if (number == playback || other->FindItem(FaderStateC::CURRENT).list != list)
            continue;
        // This walk has to come before the Reset below, because it reads what the playback owned
        // while the list was still running there. Only intensities are handed over; other
        // parameters get no entry here.
        if (ChannelLevelListC* owned = other->GetLevels()) {
            for (ParamLevelC* entry = owned->FirstEntry(); entry != nullptr; entry = owned->NextEntry(entry))
                if (entry->GetParamNumber() == LiveKind::INTENSITY && !levels.ContainsEntryLike(*entry))
                    OwnJoinAtHome(levels, *entry, show, down);
        }
        other->Reset(false, false);
        other->SetHtp(false);
        // A null list ends the effects of that playback on every channel, not just on those in
        // levels.
        OwnExitEffects(*m_runtime, number, nullptr, -1);
    }
}

// Fills the action list of the playback's current item from two sources: the references recorded
// in the fired cue, and the cue lists linked to the list it belongs to. Times are scaled by the
// cue's rate on the way. A missing playback, cue, list or action list ends the call with nothing
// written.
std::int32_t TargetExecutorC::ProcessCueReferences(FaderStateC* playback, TargetC* cue, CueListC* list)
{
    if (playback == nullptr || cue == nullptr || list == nullptr)
        return 0;
    ReferenceListC* actions = playback->GetItemReferences(FaderStateC::CURRENT);
    if (actions == nullptr)
        return 0;
    const bool complete = playback->IsItemComplete(FaderStateC::CURRENT);
    // A bad file may hold a rate below 1: that counts as real time.
    const int rate = cue->GetBasePart()->GetRate() >= 1 ? cue->GetBasePart()->GetRate() : 100;
    const double fired = cue->GetNumber();
    // The rate is a percentage: a time of 5000 becomes 5000 * 100 / 200 = 2500 at rate 200 and
    // 10000 at rate 50. The product is formed in 64 bits, and a negative time is raised to 0
    // before the cast to unsigned.
    auto scaled = [rate](std::int64_t time) {
        return static_cast<std::uint32_t>(std::max<std::int64_t>(0, time * 100 / rate));
    };

    const TargetRefListC& references = std::as_const(*cue).GetReferences();
    for (const TargetRefC* source = references.First(); source != nullptr; source = references.Next(source)) {
        ReferenceListC::ReferenceC& action = actions->Get(source->GetRecordKey());
        action.mark = source->GetKind();
        // An item that is already complete clears the flag, whatever the reference recorded.
        action.flag = source->GetFlag() && !complete;
        action.value = scaled(source->GetValue());
        action.type = source->GetSource();
        action.target = source->GetIdentity();
        // The type and target recorded with a follow are replaced: it leads to the cue after the
        // fired one in this list. That target is also written when the mark changes to a link.
        if (action.mark == OWN_ACTION_FOLLOW) {
            action.type = TargetType::CUE;
            if (cue->GetLoopCount() == -1 && cue->GetLink().number != CueListC::NONE)
                action.mark = OWN_ACTION_LINK;
            action.target = list->FollowingCue(fired);
        } else if (action.mark == OWN_ACTION_LIST_CUE && action.target.number == CueListC::NONE &&
                   action.type == TargetType::CUE) {
            // A list reference without a number means the same number in the other list: with cue
            // 12 fired, the target number becomes 12 while its list stays as recorded.
            action.target.number = fired;
        }
    }
    // The lists linked to this one fire their cue of the same number on the
    // playback that runs them.
    for (const auto& item : list->GetListReferences().Objects()) {
        const auto* link = static_cast<const CueListReferenceC*>(item.second);
        // The number of the link is the lowest cue from which it works. A link with number 10 is
        // skipped when cue 5 fires and is used for cues 10 and 12.
        if (link->GetIdentity().number > fired)
            continue;
        // Keys of linked actions lie below every key a cue gives its own.
        ReferenceListC::ReferenceC& action = actions->Get(-1 - static_cast<std::int32_t>(item.first));
        // The key is built from the list number, list 3 giving -1 - 3 = -4, so that each linked
        // list keeps an action of its own. The value 0 means no wait is added.
        action.mark = OWN_ACTION_LIST_CUE;
        action.flag = false;
        action.value = 0;
        action.type = TargetType::CUE;
        action.target = TObjectId(fired, item.first, CueListC::NONE);
    }
    return 0;
}

// Clears the channels for a playback in two steps, manual control first and then the other
// playbacks. The force flag reaches only the manual step, where it overrides the hold of a user.
std::int32_t TargetExecutorC::TakeOverChannels(const ChannelLevelListC& levels, std::int32_t playback, bool force)
{
    ReleaseManualLevels(levels, force);
    return TakeChannelsFromOtherPlaybacks(levels, playback);
}

std::int32_t TargetExecutorC::ReleaseManualLevels(const ChannelLevelListC& levels, bool force)
{
    if (m_runtime == nullptr)
        return 0;
    // This stands before the early return and before the check for held entries, so command line
    // effects end on the listed channels even if no manual level is there or a user holds it.
    OwnExitEffects(*m_runtime, OWN_COMMAND_LINE_EFFECTS, &levels, 0);
    ChannelLevelListC* manual = m_runtime->GetManualList();
    ChannelLevelListC* changed = m_runtime->GetChangedChannelList();
    if (manual->IsEmpty() && changed->IsEmpty())
        return 0;
    for (ParamLevelC* entry = levels.FirstEntry(); entry != nullptr; entry = levels.NextEntry(entry)) {
        // Without force, an entry a user still holds stays in both the manual and the changed
        // list.
        if (!force && IsHeldByUser(*entry, false))
            continue;
        // Only an entry that was really under manual control is registered with the runtime as a
        // manual change. The changed list is cleared of the entry in either case.
        if (manual->ContainsEntryLike(*entry)) {
            manual->RemoveEntryLike(*entry);
            m_runtime->RegisterEntry(*entry, LiveKind::MANUAL, 1);
        }
        changed->RemoveEntryLike(*entry);
    }
    return 0;
}

// Takes the listed channels away from the other playbacks. Independent playbacks keep theirs. For
// the rest, the effects on these channels end, the shared entries leave the level and owner lists,
// the completion is worked out again and the runtime is told which entries were concerned.
std::int32_t TargetExecutorC::TakeChannelsFromOtherPlaybacks(const ChannelLevelListC& levels, std::int32_t playback)
{
    if (m_runtime == nullptr)
        return 0;
    for (auto& item : m_runtime->Pots().Playbacks().Objects()) {
        auto* other = static_cast<FaderStateC*>(item.second);
        const auto number = static_cast<std::int32_t>(item.first);
        ChannelLevelListC* owned = other->GetLevels();
        if (number == playback || other->IsIndependent() || owned == nullptr)
            continue;
        // A playback that owns nothing is skipped only if it has no current item either. With a
        // current item its effects may still run on the listed channels and must be ended below.
        if (owned->IsEmpty() && other->FindItem(FaderStateC::CURRENT).IsUnset())
            continue;
        OwnExitEffects(*m_runtime, number, &levels, -1);
        // The shared entries are copied, because the originals are removed from owned below while
        // the copies are still needed for the walk and for RegisterList.
        ChannelLevelListC shared(LEVEL_KIND_FADING);
        for (ParamLevelC* entry = owned->FirstEntry(); entry != nullptr; entry = owned->NextEntry(entry))
            if (levels.ContainsEntryLike(*entry))
                shared.FindEntryLike(*entry, true)->CopyFrom(*entry);
        if (shared.IsEmpty())
            continue;
        for (ParamLevelC* entry = shared.FirstEntry(); entry != nullptr; entry = shared.NextEntry(entry)) {
            // An HTP playback keeps its intensities: the highest one wins.
            if (other->IsHtp() && entry->GetParamNumber() == LiveKind::INTENSITY)
                continue;
            // Levels and owner list lose the entry together, so that the two keep naming the same
            // channels.
            owned->RemoveEntryLike(*entry);
            other->GetOwnerList().RemoveEntryLike(*entry);
        }
        // Comes after the removals, since losing entries can change whether the playback is
        // complete.
        other->UpdateCompletion();
        m_runtime->RegisterList(&shared, LiveKind::PLAYBACK, number);
    }
    return 0;
}

// Sends output that nobody claims any more back to the background with the given timing.
// Candidates are entries of the output list with no source or under manual control; those that
// still have a playback source or are held by a user stay as they are.
std::int32_t TargetExecutorC::ReleaseUnheldManualChannels(const PartTimingC* timing, bool back)
{
    if (m_runtime == nullptr)
        return 0;
    ChannelLevelListC* stage2 = m_runtime->GetOutputList(2);
    ChannelLevelListC* manual = m_runtime->GetManualList();
    ChannelLevelListC release(LEVEL_KIND_FADING);
    for (ParamLevelC* entry = stage2->FirstEntry(); entry != nullptr; entry = stage2->NextEntry(entry)) {
        if (entry->GetSourceKind() != LiveKind::NO_SOURCE && !manual->ContainsEntryLike(*entry))
            continue;
        if (m_runtime->Store().HasPlaybackSource(entry->GetChannel(), entry->GetParamNumber()) ||
            IsHeldByUser(*entry, false))
            continue;
        // A full copy is made, so that the release starts from the values now in the output and
        // does not depend on the output list staying unchanged.
        release.FindEntryLike(*entry, true)->CopyFrom(*entry);
    }
    if (release.IsEmpty())
        return 0;
    if (m_action == nullptr)
        return 0;
    return m_action->ReleaseToBackground(release, timing, back, false);
}

// Removes entries from the user's excluded list once nothing speaks against it: no user holds
// them, and the output does not come from a playback other than the given one.
void TargetExecutorC::ReleaseUserChannels(std::int32_t playback)
{
    UserC* user = m_context->GetUser();
    if (user == nullptr || m_runtime == nullptr)
        return;
    ChannelLevelListC& excluded = user->GetExcludedEntries();
    ChannelLevelListC* stage2 = m_runtime->GetOutputList(2);
    ChannelLevelListC released(LEVEL_KIND_NONE);
    for (ParamLevelC* entry = excluded.FirstEntry(); entry != nullptr; entry = excluded.NextEntry(entry)) {
        const ParamLevelC* output = OwnFind(stage2, *entry);
        // A playback of -1 makes the output source irrelevant, which leaves the hold by a user as
        // the only reason to keep an entry excluded.
        const bool free = output == nullptr || output->GetSourceKind() != LiveKind::PLAYBACK ||
                          output->GetValueA() == playback || playback == -1;
        if (free && !IsHeldByUser(*entry, false))
            released.FindEntryLike(*entry, true);
    }
    for (ParamLevelC* entry = released.FirstEntry(); entry != nullptr; entry = released.NextEntry(entry))
        excluded.RemoveEntryLike(*entry);
}

// An entry must be in the manual list to count as held at all. It is then held while the runtime
// is restoring, when a live user has its channel selected, or when it is in the marked list. With
// skipUsers the selections are passed over.
bool TargetExecutorC::IsHeldByUser(const ParamLevelC& entry, bool skipUsers)
{
    if (m_runtime == nullptr || !m_runtime->GetManualList()->ContainsEntryLike(entry))
        return false;
    if (m_runtime->IsRestoring())
        return true;
    if (!skipUsers) {
        if (UserListC* users = m_context->GetUserList()) {
            for (const auto& item : users->Objects()) {
                auto* user = static_cast<UserC*>(item.second);
                ContextC* context = user->GetContext();
                // The user stored under key 0 does not count. The selection is searched by
                // channel, so selecting a channel holds all its manual parameters, not just one.
                if (item.first != 0.0 && context != nullptr && context->GetKind() == ContextC::KIND_LIVE &&
                    user->GetCurrentSelection().FindChannel(entry.GetChannel()) != nullptr)
                    return true;
            }
        }
    }
    return m_runtime->GetMarkedChannelList()->ContainsEntryLike(entry);
}

// Takes a reference, so this form cannot ask for the removal of everything; that is done by
// passing null to the pointer form.
std::int32_t TargetExecutorC::RemoveChannelsFromPlayback(ChannelLevelListC& ended, std::int32_t playback)
{
    return RemoveChannelsFromPlayback(&ended, playback);
}

// With a list, removes just those entries from the playback; with null, removes all it owns. An
// unknown playback, or one without levels, is left alone. In both cases the runtime is told after
// the removal and the completion is brought up to date last.
std::int32_t TargetExecutorC::RemoveChannelsFromPlayback(ChannelLevelListC* list, std::int32_t playback)
{
    FaderStateC* state = m_runtime != nullptr ? m_runtime->Pots().Playbacks().Get(playback) : nullptr;
    ChannelLevelListC* owned = state != nullptr ? state->GetLevels() : nullptr;
    if (owned == nullptr)
        return 0;
    if (list != nullptr) {
        // Entry by entry: a channel whose other parameters still fade keeps
        // them.
        for (ParamLevelC* entry = list->FirstEntry(); entry != nullptr; entry = list->NextEntry(entry)) {
            owned->RemoveEntryLike(*entry);
            state->GetOwnerList().RemoveEntryLike(*entry);
        }
        m_runtime->RegisterList(list, LiveKind::PLAYBACK, playback);
    } else {
        // The levels are copied before they are cleared, because RegisterList still has to be told
        // which entries left.
        ChannelLevelListC all(owned->GetKind());
        all.AssignFrom(*owned);
        owned->Clear();
        state->GetOwnerList().Clear();
        m_runtime->RegisterList(&all, LiveKind::PLAYBACK, playback);
    }
    state->UpdateCompletion();
    return 0;
}

// Passes changed channels on to the runtime and the show data. If the patch has changes marked,
// the channels of its changed entries are added to the given ones, so that both are told in one
// go.
std::int32_t TargetExecutorC::ApplyPatchChanges(const ChannelLevelListC* channels)
{
    IShowDataC* show = m_context->GetShowData();
    PatchCollectionC* patch = show != nullptr ? show->GetPatch() : nullptr;
    // Does nothing for a null list. The runtime and the show are each optional, and the runtime is
    // told first.
    auto apply = [this, show](const ChannelLevelListC* list) {
        if (list == nullptr)
            return;
        if (m_runtime != nullptr)
            m_runtime->ApplyChannelChanges(list);
        if (show != nullptr)
            show->ApplyPatchChanges(list);
    };
    // Without marked patch changes the caller's list is passed on as it is, even when it is null.
    if (patch == nullptr || !patch->GetChangesMarked()) {
        apply(channels);
        return 0;
    }
    // The given channels and every channel whose patch entry changed.
    ChannelLevelListC changed(LEVEL_KIND_NONE);
    if (channels != nullptr)
        changed.AddChannelsOf(*channels, true);
    for (const auto& node : patch->ByChannel())
        if (node.second->GetChangedMarker())
            changed.FindChannel(static_cast<int>(node.first), true);
    if (changed.IsEmpty())
        return 0;
    apply(&changed);
    // The mark is taken away only after the changes were applied, since it is what makes the next
    // call search the patch entries.
    patch->SetChangesMarked(false);
    return 0;
}
