// What a cue store in Live does after the cue list took the values: the
// manual values fold into the cue and are released, the playbacks that run
// the list are re-evaluated and, with the user's AutoPlayback setting, a
// playback moves onto the recorded cue; and the update of a named cue.

#include <cstdint>

#include "Engine/Commands/TargetExecutorC.h"
#include "Engine/Context/ContextC.h"
#include "Engine/Live/EffectInstanceC.h"
#include "Engine/Live/EffectPlayerC.h"
#include "Engine/Live/FaderPotSetC.h"
#include "Engine/Live/FaderStateC.h"
#include "Engine/Live/LiveChangeKinds.h"
#include "Engine/Live/RuntimeDataC.h"
#include "ShowDataObjects/ChannelData/ChannelLevelFunctions.h"
#include "ShowDataObjects/Core/ChannelLevelC.h"
#include "ShowDataObjects/Core/ChannelLevelListC.h"
#include "ShowDataObjects/Core/IShowDataC.h"
#include "ShowDataObjects/Core/LevelDataC.h"
#include "ShowDataObjects/Core/LevelKinds.h"
#include "ShowDataObjects/Core/ParamLevelC.h"
#include "ShowDataObjects/Core/ParamValueC.h"
#include "ShowDataObjects/Core/TargetTypeCodes.h"
#include "ShowDataObjects/Cues/CueListC.h"
#include "ShowDataObjects/Cues/TargetC.h"
#include "ShowDataObjects/Cues/TargetEffectC.h"
#include "ShowDataObjects/Cues/TargetEffectListC.h"
#include "ShowDataObjects/Objects/UserSettingsC.h"

namespace {

// Record modes a manual value carries.
constexpr int STORE_MODE_ASSERT = 4;
constexpr int STORE_MODE_MARK = 6;
constexpr int STORE_MODE_BLOCK = 7;
constexpr int STORE_MODE_NULL = 8;
// A playback value written straight from the store: no fade.
constexpr int STORE_VALUE_SET = 2;

// A playback counts as in use when it holds levels or stands on a cue.
bool StoreInUse(FaderStateC& playback)
{
    // A missing level list counts as an empty one, so a playback without levels is in use just
    // when its current cue number is above 0.
    const ChannelLevelListC* levels = playback.GetLevels();
    return (levels != nullptr && !levels->IsEmpty()) || playback.FindItem(FaderStateC::CURRENT).number > 0.0;
}

} // namespace

// Gives null when there is no show data. The callers here test the result before they touch the
// list.
CueListC* TargetExecutorC::FindLiveCueList(double list)
{
    IShowDataC* show = m_context->GetShowData();
    return show != nullptr ? show->FindCueList(list, false) : nullptr;
}

// Picks the playback a cue store is meant for, from the strongest hint to the weakest: the one
// with the best output for this entry, then the one found for the given list, then the single
// playback in use. The result is -1 when none of these settles it.
std::int32_t TargetExecutorC::FindPlaybackForCue(const ParamLevelC& entry, double list)
{
    if (m_runtime == nullptr)
        return -1;
    FaderPotSetC& pots = m_runtime->Pots();
    // Starting at -1 makes the search go on with the cue list if the output lookup sets no
    // playback.
    std::int32_t best = -1;
    pots.GetBestPlaybackOutput(entry, &best);
    if (best >= 0)
        return best;
    // A list of -1.0 stands for no list given. With a real list this lookup is final, so a failed
    // one does not fall through to the guess below.
    if (list != -1.0)
        return pots.FindPlaybackByCueList(list, true);
    // Only a playback that is alone in use can be meant.
    std::int32_t found = -1;
    int inUse = 0;
    for (const auto& item : pots.Playbacks().Objects()) {
        if (!StoreInUse(*static_cast<FaderStateC*>(item.second)))
            continue;
        ++inUse;
        // Overwritten at each hit, so it means something only together with the count. With
        // playbacks 2 and 5 both in use it ends as one of them, but the count of 2 turns the
        // result into -1.
        found = static_cast<std::int32_t>(item.first);
    }
    return inUse == 1 ? found : -1;
}

// Changes an entry's state and registers the entry as a playback change, but does neither when the
// state is already right, so unchanged entries cause no registration. It uses m_runtime without a
// test; both callers have checked it by then.
void TargetExecutorC::RetrackPlaybackEntry(ParamLevelC& entry, int state, std::int32_t playback)
{
    if (state == entry.GetState())
        return;
    entry.SetState(state);
    m_runtime->RegisterEntry(entry, LiveKind::PLAYBACK, playback);
}

// Works out anew how the entries of the playback standing on this cue relate to the cue list,
// after the list was edited. States change here, levels do not. A null filter means every entry
// that is not marked; otherwise only entries the filter also holds are touched.
void TargetExecutorC::ReevaluatePlaybackEntries(const TObjectId& cue, const ChannelLevelListC* filter)
{
    if (m_runtime == nullptr)
        return;
    const std::int32_t number = m_runtime->Pots().FindPlaybackByCue(cue);
    // A negative number leaves the playback null, which leaves the levels null too, so the one
    // test below covers a cue that no playback stands on.
    FaderStateC* playback = number >= 0 ? m_runtime->Pots().Playbacks().Get(number) : nullptr;
    CueListC* list = FindLiveCueList(cue.list);
    ChannelLevelListC* levels = playback != nullptr ? playback->GetLevels() : nullptr;
    if (levels == nullptr || list == nullptr)
        return;
    // The place depends on the cue number alone, so it is looked up once and reused for each
    // entry.
    const CueListC::EntryStatePlaceC place = list->EntryStatePlaceOf(cue.number);
    for (ParamLevelC* entry = levels->FirstEntry(); entry != nullptr; entry = levels->NextEntry(entry)) {
        // Marked entries keep their state here even when the filter names them.
        // UpdatePlaybackValues is the method that can lift a mark.
        if (entry->GetState() == RECORD_STATE_MARKED || (filter != nullptr && !filter->ContainsEntryLike(*entry)))
            continue;
        RetrackPlaybackEntry(*entry, list->EntryStateAt(place, *entry), number);
    }
}

// Puts the given entries into a playback as finished values, then brings states, completion and
// registration in line and takes the channels over from the user. Returns RESULT_UNKNOWN, with
// nothing changed, if the runtime, the playback or its level list is missing.
std::int32_t TargetExecutorC::UpdatePlaybackValues(std::int32_t number, const ChannelLevelListC& entries)
{
    FaderStateC* playback = m_runtime != nullptr ? m_runtime->Pots().Playbacks().Get(number) : nullptr;
    ChannelLevelListC* levels = playback != nullptr ? playback->GetLevels() : nullptr;
    if (levels == nullptr)
        return RESULT_UNKNOWN;
    // The key of the playback's current item, written below as the owner of each given entry.
    // AutoPlaybackAfterRecord therefore calls NewItem before it comes here, not after.
    const std::int32_t item = playback->GetCurrentKey();
    for (const ParamLevelC* entry = entries.FirstEntry(); entry != nullptr; entry = entries.NextEntry(entry)) {
        if (ParamLevelC* owner = playback->GetOwnerList().FindEntryLike(*entry, true))
            owner->SetKind5Level(static_cast<double>(item));
        ParamLevelC* mine = levels->FindEntryLike(*entry, true);
        ParamValueC* value = mine != nullptr ? mine->GetValue() : nullptr;
        // An entry without a value is skipped, but its owner was already set above, and it still
        // takes part in the registration and the takeover at the end.
        if (value == nullptr)
            continue;
        value->SetLevelData(entry->GetLevelData());
        value->SetStateCode(STORE_VALUE_SET);
        value->SetReserve(-1.0);
        value->SetState(ParamValueC::STATE_DONE);
        // With the start put on the target and elapsed, delay and time all at 0, there is no
        // distance and no time left to fade.
        value->SetStart(value->GetTarget());
        value->SetElapsed(0);
        value->SetDelay(0);
        value->SetTime(0);
        value->SetRate(100);
        value->SetFlagC(true);
        // The playback number and the PLAYBACK kind are the same pair that RegisterList gets
        // below, so value and registration name the same source.
        value->SetValueA(number);
        value->SetValueB(LiveKind::PLAYBACK);
    }
    const TObjectId current = playback->FindItem(FaderStateC::CURRENT);
    // If the current cue's list can't be found, the states stay as they were, while the steps
    // after this block still run.
    if (CueListC* list = FindLiveCueList(current.list)) {
        const CueListC::EntryStatePlaceC place = list->EntryStatePlaceOf(current.number);
        // Goes over the whole level list of the playback, not just the given entries.
        for (ParamLevelC* entry = levels->FirstEntry(); entry != nullptr; entry = levels->NextEntry(entry)) {
            if (entry->GetState() == RECORD_STATE_MARKED) {
                // A marked entry is re-evaluated only if the store gave that same channel and
                // parameter an unmarked entry. If the store left the parameter out, or gave it as
                // marked too, the mark stays.
                const ChannelLevelC* record = entries.FindChannel(entry->GetChannel());
                const ParamLevelC* given = record != nullptr ? record->FindEntry(entry->GetParamNumber()) : nullptr;
                if (given == nullptr || given->GetState() == RECORD_STATE_MARKED)
                    continue;
            }
            RetrackPlaybackEntry(*entry, list->EntryStateAt(place, *entry, m_recordedBeforeInUse), number);
        }
    }
    // Completion and settling come after the loops because they have to see the finished values
    // and the new states.
    playback->UpdateCompletion();
    playback->SettleLevels();
    // Registers all given entries, including those whose state did not change and which
    // RetrackPlaybackEntry therefore passed over.
    m_runtime->RegisterList(&entries, LiveKind::PLAYBACK, number);
    // The user's values let go (held or not) and the playback takes them.
    TakeOverChannels(entries, number, true);
    return 0;
}

// Finds the playback that should follow a record and decides how far it goes: it moves onto the
// cue, it refreshes its values in place, or, standing on a later cue, it takes just what tracks
// there from the recorded cue. A result of 0 also covers the cases where there was nothing to do.
std::int32_t TargetExecutorC::AutoPlaybackAfterRecord(const TObjectId& identity, ChannelLevelListC& levels,
                                                      bool replace, bool isNew)
{
    UserSettingsC* settings = m_context->GetUserSettings();
    if (m_runtime == nullptr || settings == nullptr || !settings->GetAutoPlaybackOnRecord() ||
        m_context->GetKind() != ContextC::KIND_LIVE)
        return 0;
    FaderPotSetC& pots = m_runtime->Pots();
    CueListC* list = FindLiveCueList(identity.list);
    // The flag runs means a playback already stands on the recorded cue, moved that it steps onto
    // a new cue from the one before, and load that the first list lookup found no playback and the
    // second, wider call chose it.
    bool runs = false;
    bool moved = false;
    bool load = false;
    std::int32_t number = -1;
    if (isNew) {
        if (list == nullptr)
            return RESULT_UNKNOWN;
        // A new cue is taken up by the playback standing just before it. With cues 1 and 2 and a
        // new cue 1.5, the previous number is 1, so a playback on cue 1 moves to 1.5.
        const double before = list->PrevCueNumber(identity.number);
        // No recorded cue comes before the new one, so no playback can be found by its predecessor
        // and the list decides. The flag is set even if that lookup fails; the null test on the
        // playback catches this.
        if (before == OPENING_CUE) {
            number = pots.FindPlaybackByCueList(identity.list, true);
            moved = true;
        } else {
            number = pots.FindPlaybackByCue(TObjectId(before, identity.list, -1.0));
            moved = number >= 0;
        }
    }
    // Reached for an existing cue, and also for a new one when no playback stands on its
    // predecessor.
    if (!moved) {
        number = pots.FindPlaybackByCue(identity);
        if (number >= 0) {
            runs = true;
        } else {
            // The order matters: load has to be asked with false first, since the second lookup
            // with true may give a playback where the first gave -1.
            load = pots.FindPlaybackByCueList(identity.list, false) == -1;
            number = pots.FindPlaybackByCueList(identity.list, true);
        }
    }
    FaderStateC* playback = number >= 0 ? pots.Playbacks().Get(number) : nullptr;
    if (playback == nullptr)
        return 0;

    if (runs || replace || moved || load) {
        playback->ClearReferenceMarks(true);
        // A playback that already stands on the cue keeps its current item; any other gets a new
        // one before the cue is set into it.
        if (!runs)
            playback->NewItem();
        if (replace || moved || load) {
            playback->SetItemCue(identity, FaderStateC::CURRENT);
            if (list != nullptr) {
                // The pending cue is the one after the recorded cue. After recording 1.5 between 1
                // and 2 it is 2; at the end of the list the number is -1.0 and an empty id is set.
                const double after = list->NextCueNumber(identity.number);
                playback->SetPendingCue(after == -1.0 ? TObjectId() : TObjectId(after, identity.list, -1.0));
                playback->SetLoaded(true);
            }
        }
        return UpdatePlaybackValues(number, levels);
    }

    // The list's playback stands on a later cue: only what it tracks from
    // the recorded cue changes.
    const TObjectId current = playback->FindItem(FaderStateC::CURRENT);
    // Goes on only if the playback is past the recorded cue. If cue 4 was recorded and the
    // playback stands on 2, nothing it shows can track from 4, and the method ends with 0.
    TargetC* standing = list != nullptr && current.number > identity.number
                            ? list->FindTarget(current.number, false, -1.0)
                            : nullptr;
    if (standing == nullptr)
        return 0;
    ChannelLevelListC tracked(levels.GetKind());
    for (const ParamLevelC* entry = levels.FirstEntry(); entry != nullptr; entry = levels.NextEntry(entry)) {
        // Say cue 2 was recorded and the playback stands on 5. A parameter last moved in cue 2 has
        // source 2 and is copied; one that moves again in cue 4 has source 4 and is left out,
        // because the playback shows the later value.
        double source = -1.0;
        if (list->FindTrackedSource(standing, *entry, false, &source) != nullptr && source == identity.number)
            tracked.FindEntryLike(*entry, true)->CopyFrom(*entry);
    }
    if (!tracked.IsEmpty())
        return UpdatePlaybackValues(number, tracked);
    return 0;
}

// Carries the user's manual values into the cue list. It first sorts the stored entries by effect
// and record mode, then edits the list kind by kind, and at the end drops the folded values from
// the manual list. Outside Live, or without a cue list or manual list, it returns 0 and changes
// nothing.
std::int32_t TargetExecutorC::FoldManualIntoCue(const TObjectId& identity, ChannelLevelListC& levels, bool replace,
                                                bool cueOnly, double rangeEnd)
{
    CueListC* list = FindLiveCueList(identity.list);
    ChannelLevelListC* changed = m_runtime != nullptr ? m_runtime->GetChangedChannelList() : nullptr;
    if (m_context->GetKind() != ContextC::KIND_LIVE || list == nullptr || changed == nullptr)
        return 0;
    const double part = identity.part > 0.0 ? identity.part : CueListC::NONE;

    // The stored entries that running effects hold, grouped by effect.
    TargetEffectListC effectGroups;
    EffectPlayerC* effects = m_runtime->GetEffectPlayer();
    if (effects != nullptr) {
        // A group is made for a running effect only if it drives at least one stored parameter,
        // and it holds just those parameters, not all the effect drives.
        for (const auto& instance : effects->Instances()) {
            for (const auto& [channel, parameter] : instance->DrivenParameters()) {
                if (!levels.HasEntry(channel, parameter))
                    continue;
                if (TargetEffectC* group = effectGroups.FindOrCreate(instance->GetEffectNumber(), true))
                    group->GetChannels().FindEntry(channel, parameter, true);
            }
        }
    }
    // A replacing store goes through the whole manual list, any other just the entries handed in.
    // This is a reference, so with replace it is the manual list itself.
    const ChannelLevelListC& stored = replace ? *changed : levels;

    ChannelLevelListC block(LEVEL_KIND_NONE);
    ChannelLevelListC assert(LEVEL_KIND_NONE);
    ChannelLevelListC null(LEVEL_KIND_NONE);
    ChannelLevelListC mark(LEVEL_KIND_NONE);
    bool markTargets = false;
    for (const ParamLevelC* entry = stored.FirstEntry(); entry != nullptr; entry = stored.NextEntry(entry)) {
        // The record mode sits on the manual entry, not on the stored one. A stored entry without
        // a manual counterpart has no mode and goes into none of the four lists.
        ParamLevelC* manual = changed->FindEntryLike(*entry, false);
        if (manual == nullptr)
            continue;
        switch (manual->GetState()) {
        case STORE_MODE_BLOCK:
            block.FindEntryLike(*entry, true);
            break;
        case STORE_MODE_ASSERT:
            assert.FindEntryLike(*entry, true);
            break;
        case STORE_MODE_NULL:
            null.FindEntryLike(*entry, true);
            break;
        case STORE_MODE_MARK:
            // The mark number travels with the entry. One entry with a number other than -1.0 is
            // enough to switch the marking below to one call for each entry.
            if (ParamLevelC* marked = mark.FindEntryLike(*entry, true)) {
                marked->SetMark(manual->GetMark());
                markTargets = markTargets || manual->GetMark() != -1.0;
            }
            break;
        default:
            break;
        }
        if (manual->GetEffect() != -1.0) {
            // An entry the command line gave effect 0 re-tracks without one.
            if (manual->GetEffect() == 0.0)
                if (TargetEffectC* group = effectGroups.FindOrCreate(0.0, true))
                    group->GetChannels().FindEntryLike(*manual, true);
            // Reset once it has been noted, so that the effect assignment is not applied a second
            // time by a later store.
            manual->SetEffect(-1.0);
        }
    }
    // The list is edited first and the playback asked second, since the states are read from the
    // edited list. The same entries serve as the filter, which leaves the others alone. The
    // assert, null and mark steps follow this pattern.
    if (!block.IsEmpty()) {
        list->BlockRange(identity.number, block, false, rangeEnd, part);
        ReevaluatePlaybackEntries(identity, &block);
    }
    if (!assert.IsEmpty()) {
        list->AssertRange(identity.number, assert, false, rangeEnd, part);
        ReevaluatePlaybackEntries(identity, &assert);
    }
    // The stored values re-track over the range: those of an effect group
    // with its effect, the rest as they are. A replacing store re-tracks
    // every channel the list records. Without a range past the cue there
    // is nothing to re-track (a plain record), and the copy is not made.
    const bool retracks = rangeEnd != CueListC::NONE && rangeEnd > identity.number;
    ChannelLevelListC retrack(LEVEL_KIND_NONE);
    if (retracks) {
        retrack.AddFrom(replace ? list->GetChannelIndex() : levels);
        // Entries in an effect group are taken out because FoldEffectGroups handles them with
        // their effect; left in, they would be re-tracked again without it.
        for (const auto& item : effectGroups.Objects())
            retrack.RemoveEntriesOf(static_cast<TargetEffectC*>(item.second)->GetChannels());
    }
    if (!effectGroups.Objects().empty())
        FoldEffectGroups(identity, *list, effectGroups, cueOnly, rangeEnd);
    if (retracks)
        list->RetrackRange(identity.number, &retrack, cueOnly, rangeEnd);
    if (!null.IsEmpty()) {
        list->FollowPreviousRange(identity.number, null, false, cueOnly, false, rangeEnd);
        ReevaluatePlaybackEntries(identity, &null);
    }
    if (!mark.IsEmpty()) {
        // Without mark numbers one call with -1.0 handles the whole list. Otherwise each entry
        // goes alone with its own number, as a call takes just one.
        if (!markTargets) {
            list->MarkRange(identity.number, mark, -1.0, rangeEnd, part);
        } else {
            for (const ParamLevelC* entry = mark.FirstEntry(); entry != nullptr; entry = mark.NextEntry(entry))
                list->MarkRange(identity.number, ChannelLevelListC(*entry), entry->GetMark(), rangeEnd, part);
        }
        ReevaluatePlaybackEntries(identity, &mark);
    }

    // Each stored move takes the time, delay and part its manual value
    // carries.
    for (const ParamLevelC* entry = stored.FirstEntry(); entry != nullptr; entry = stored.NextEntry(entry))
        list->UpdateEntry(identity.number, changed->FindEntryLike(*entry, false));

    // The folded values leave the user's manual control.
    if (replace) {
        // Has to stay after the last loop over the stored entries, which with replace run over
        // this very list, and after the lookups of mode and timing.
        changed->Clear();
    } else {
        // Manual values that were not part of this store stay under the user's control.
        for (const ParamLevelC* entry = levels.FirstEntry(); entry != nullptr; entry = levels.NextEntry(entry))
            changed->RemoveEntryLike(*entry);
    }
    return 0;
}

// Writes the grouped effects into the cue range first and then restarts them on the playback. The
// caller must have checked m_runtime, which is used here without a test.
void TargetExecutorC::FoldEffectGroups(const TObjectId& identity, CueListC& list, TargetEffectListC& groups,
                                       bool cueOnly, double rangeEnd)
{
    for (const auto& item : groups.Objects()) {
        auto* group = static_cast<TargetEffectC*>(item.second);
        list.SetEffectRange(identity.number, item.first, &group->GetChannels(), cueOnly, rangeEnd, false);
        CopyRunningEffect(item.first, identity);
    }
    FaderPotSetC& pots = m_runtime->Pots();
    // A playback on this very cue is preferred; one found for the list is the fallback.
    std::int32_t playback = pots.FindPlaybackByCue(identity);
    if (playback < 0)
        playback = pots.FindPlaybackByCueList(identity.list, true);
    IShowDataC* show = m_context->GetShowData();
    EffectPlayerC* effects = m_runtime->GetEffectPlayer();
    // By now the cue list already holds the effects, so leaving here drops the live restart, not
    // the record.
    if (playback < 0 || show == nullptr || effects == nullptr)
        return;
    // The settings as they track at the cue go with the restarted effects.
    TargetEffectListC tracked;
    // Read after SetEffectRange has run for each group, so the result includes what was just
    // stored.
    list.RunningEffects(identity.number, tracked, false);
    for (const auto& item : groups.Objects())
        if (TargetEffectC* settings = tracked.FindOrCreate(item.first, false))
            settings->TransferValues(static_cast<TargetEffectC*>(item.second), false);
    EffectStartRequestC request;
    request.effects = show->GetEffectList();
    // The request borrows the groups, which live on the stack of FoldManualIntoCue.
    request.table = &groups;
    request.key = playback;
    request.attributeTime = 0;
    request.endOthers = false;
    request.time = 0;
    request.takeOverOnlyRunning = false;
    effects->StartEffectsOfTarget(request);
}

namespace {

// The level record the cue keeps for the entry's channel and parameter.
const LevelDataC* StoredCueLevelOf(CueListC& list, const TObjectId& identity, const ParamLevelC& entry)
{
    // A part of 0 or below is looked up as -1.0. A missing cue, a missing entry and an entry
    // without level data all end in null, which the caller takes as no reference to copy.
    TargetC* cue = list.FindTarget(identity.number, false, identity.part > 0.0 ? identity.part : -1.0);
    const ParamLevelC* stored = cue != nullptr ? cue->GetLevels().FindEntryLike(entry, false) : nullptr;
    return stored != nullptr ? stored->GetLevelData() : nullptr;
}

} // namespace

std::int32_t TargetExecutorC::UpdateCueInto(const TObjectId& identity, ChannelLevelListC& levels, bool cueOnly,
                                            bool trace, std::int32_t updateMode, double rangeEnd)
{
    // A playback of -1 leaves the choice of the playback to AutoPlaybackAfterRecord.
    return UpdateCueInto(identity, levels, -1, cueOnly, trace, updateMode, rangeEnd);
}

// Stores the current live values into an existing cue, entry by entry, then folds the manual
// values and updates a playback. The entries in levels are changed on the way: they pick up the
// live value, the mode and the reference the cue kept, and in that form they go to the playback.
std::int32_t TargetExecutorC::UpdateCueInto(const TObjectId& identity, ChannelLevelListC& levels,
                                            std::int32_t playback, bool cueOnly, bool trace,
                                            std::int32_t updateMode, double rangeEnd)
{
    IShowDataC* show = m_context->GetShowData();
    CueListC* list = FindLiveCueList(identity.list);
    if (list == nullptr || m_runtime == nullptr)
        return 0;
    ChannelLevelListC* stage2 = m_runtime->GetOutputList(2);
    TargetRecordingOptionsC options;
    options.m_preserveFollowing = cueOnly;
    options.m_atSource = trace;
    options.m_until = rangeEnd;
    // For cue 2 with a range end of 5, each entry is stored in cue 2 and its moves in cues 3 and 4
    // are removed, while cue 5 keeps its own. An entry with no live value is stored with the level
    // it came with.
    for (ParamLevelC* entry = levels.FirstEntry(); entry != nullptr; entry = levels.NextEntry(entry)) {
        const ParamLevelC* live = stage2 != nullptr ? stage2->FindEntryLike(*entry, false) : nullptr;
        const ParamValueC* value = live != nullptr ? live->GetValue() : nullptr;
        if (value != nullptr) {
            // A settled value hands over its whole level data. One still fading gives just the
            // output it has reached, so a fade caught half way is stored where it stands, not at
            // its target.
            if (value->IsSettled())
                entry->SetLevelData(&value->GetLevelData());
            else
                entry->SetLevel(value->CurrentOutput());
        }
        // The mode must be on the level data before the store call below reads the entry.
        if (LevelDataC* level = entry->GetLevelData())
            level->SetMode(updateMode);
        StoreLevelInTarget(show, TargetType::CUE, identity, entry, options);
        // The playback takes the value with the reference the cue keeps.
        if (LevelDataC* level = entry->GetLevelData())
            if (const LevelDataC* kept = StoredCueLevelOf(*list, identity, *entry))
                level->SetSource(kept->GetRefKind(), kept->GetSource());
        // Following cues below the range end give the value up, each one
        // alone (the range end itself keeps its own).
        for (double next = list->NextCueNumber(identity.number); next != -1.0 && next < rangeEnd;
             next = list->NextCueNumber(next))
            list->RemoveMove(next, *entry, false, false, CueListC::NONE);
    }
    // Comes before the playback update, because that one makes the user's values let go, and the
    // fold still needs their modes, effects and timing.
    FoldManualIntoCue(identity, levels, false, cueOnly, rangeEnd);
    // Without a named playback the user's AutoPlayback setting decides. A named one is updated
    // regardless of that setting.
    if (playback < 0)
        return AutoPlaybackAfterRecord(identity, levels, false, false);
    return UpdatePlaybackValues(playback, levels);
}
