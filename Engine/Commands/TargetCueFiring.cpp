// Cue firing and the cue step of the target executor: every cue that starts
// on a playback starts through FireCue, which computes its levels, times
// them, loads them into the playback as a new fade item and sets up what
// its next Go fires.

#include "Engine/Commands/TargetExecutorC.h"

#include <algorithm>
#include <vector>

#include "Engine/Context/ContextC.h"
#include "Engine/Context/SelectionExecutorC.h"
#include "Engine/Context/TextEventRecordC.h"
#include "Engine/Context/UserC.h"
#include "Engine/Context/UserListC.h"
#include "Engine/Live/EffectPlayerC.h"
#include "Engine/Live/FaderPotSetC.h"
#include "Engine/Live/FaderStateC.h"
#include "Engine/Live/LiveChangeKinds.h"
#include "Engine/Live/RuntimeDataC.h"
#include "ShowDataObjects/ChannelData/IShowControlC.h"
#include "ShowDataObjects/Core/ChannelLevelC.h"
#include "ShowDataObjects/Core/ChannelLevelListC.h"
#include "ShowDataObjects/Core/IShowDataC.h"
#include "ShowDataObjects/Core/LevelDataC.h"
#include "ShowDataObjects/Core/ParamLevelC.h"
#include "ShowDataObjects/Core/ParamValueC.h"
#include "ShowDataObjects/Core/ParameterCategories.h"
#include "ShowDataObjects/Core/ParameterTypeTableC.h"
#include "ShowDataObjects/Core/PartTimingC.h"
#include "ShowDataObjects/Core/TargetTypeCodes.h"
#include "ShowDataObjects/Core/TimingSlotC.h"
#include "ShowDataObjects/Cues/CueListC.h"
#include "ShowDataObjects/Cues/PartListC.h"
#include "ShowDataObjects/Cues/TargetEffectListC.h"
#include "ShowDataObjects/Cues/TargetC.h"
#include "ShowDataObjects/Cues/TargetPartC.h"
#include "ShowDataObjects/Objects/SystemSettingsC.h"
#include "ShowDataObjects/Objects/UserSettingsC.h"
#include "ShowDataObjects/Patch/ParameterDataFunctions.h"

namespace {

// The user timing records FireCue picks by mode.
enum class FireUserTiming : std::int32_t { MANUAL, GO_TO_CUE, BACK, ASSERT };

// Tracking of the level computation: the fully tracked state, or the cue's
// own moves.
constexpr int FIRE_TRACK_FULL = 2;
constexpr int FIRE_TRACK_MOVES = 0;
// Show-control report of a Go.
constexpr std::int32_t FIRE_REPORT_GO = 1;
constexpr std::int32_t FIRE_REPORT_SUB_EVENT = 1;
// A level the playback writes itself (it leaves when its fade ends).
constexpr int FIRE_PLAYBACK_OWNED = 1;
// Running state of a fade value.
constexpr int FIRE_FADE_STOPPED = 0;
constexpr int FIRE_FADE_RUNNING = 1;
// A fade that waits for its fader: it does not run and the fader drives it.
constexpr int FIRE_WAIT_DURATION = 100;
// Stands in the time field as a sentinel, not a duration. ApplyLevelsToPlayback replaces it with
// FIRE_WAIT_DURATION, stops the fade and suspends its item.
constexpr int FIRE_MANUAL_TIME = -3;

// Accepts null, which is what FireCue passes for the opening cue, and then answers false.
bool FireHasLink(const TargetC* cue)
{
    return cue != nullptr && cue->GetLink().number != CueListC::NONE;
}

} // namespace

// Work storage kept between fires and shared by FireCue and StartCueEffects. Its contents belong
// to the fire in progress: the next FireCue on this executor clears levels and timing, so no
// pointer into them may be kept past the fire.
struct TargetExecutorC::FiringScratchC {
    ChannelLevelListC levels {LEVEL_KIND_FADING};
    PartTimingC timing;
    // The effects a fired cue calls, by effect number.
    TargetEffectListC effects;
};

// Defined after the scratch struct because delete needs the complete type to run the destructors
// of its members.
void TargetExecutorC::FiringScratchDeleterC::operator()(FiringScratchC* scratch) const
{
    delete scratch;
}

TargetExecutorC::FiringScratchC& TargetExecutorC::Scratch()
{
    // Created on the first fire and reused from then on, so users must clear the part they fill
    // before relying on it.
    if (!m_firing)
        m_firing.reset(new FiringScratchC);
    return *m_firing;
}

PartTimingC* TargetExecutorC::UserTiming(std::int32_t kind)
{
    // The result points into the user's settings and is not a copy, so callers copy it before
    // changing anything. It is null when there are no user settings, and an unknown kind falls
    // back to the go-to-cue time.
    UserSettingsC* settings = m_context->GetUserSettings();
    if (settings == nullptr)
        return nullptr;
    switch (static_cast<FireUserTiming>(kind)) {
    case FireUserTiming::MANUAL:
        return &settings->GetFirstDefaultTime();
    case FireUserTiming::BACK:
        return &settings->GetFourthDefaultTime();
    case FireUserTiming::ASSERT:
        return &settings->GetFifthDefaultTime();
    case FireUserTiming::GO_TO_CUE:
    default:
        return &settings->GetGoToCueTime();
    }
}

// ---- the cue step ------------------------------------------------------------------------------

std::int32_t TargetExecutorC::ExecuteCueTarget(TextEventRecordC& record)
{
    // The result is the code of the called step, where 0 means done. A cue type without a case
    // here also gives 0 and changes nothing.
    switch (record.GetCueType()) {
    case TextEventRecordC::CUE_TYPE_LOAD:
        return LoadCue(record.GetCue(), ResolvePlayback(record.FirstNumber(), record.GetCue()), &record);
    case TextEventRecordC::CUE_TYPE_GO_TO:
        return GoToCue(record.GetCue(), record.FirstNumber(), record.GetCueTime(), &record);
    case TextEventRecordC::CUE_TYPE_GO_TO_OUT:
        return GoToCueOut(record.GetCueTime());
    default:
        return 0;
    }
}

// Loading fades nothing: it stores the cue as pending on the playback, together with the mode in
// which it is to fire. The cue and the playback are both checked before the playback's state is
// touched.
std::int32_t TargetExecutorC::LoadCue(TObjectId cue, std::int32_t playback, TextEventRecordC* record)
{
    // A cue without a number is resolved within its list first, so that the existence check below
    // sees the final cue.
    if (cue.number == CueListC::NONE)
        cue = m_context->ResolveTarget(TargetType::CUE, cue.list, false, false);
    const std::int32_t missing = m_context->GetTargetChecker().CheckTargetExists(TargetType::CUE, cue, false);
    if (missing != 0)
        return missing;
    FaderStateC* state = m_runtime != nullptr ? m_runtime->Pots().Playbacks().Get(playback) : nullptr;
    if (state == nullptr)
        return NO_PLAYBACK;
    const bool forGo = record != nullptr && record->IsLoadForGo();
    state->ClearReferenceMarks(false);
    state->SetPendingCue(cue);
    // The stored mode decides the timing of the later fire. FIRE_GO_TO takes the user's go-to-cue
    // time, while FIRE_GO_OWN takes the cue's own timing unless timing is disabled on the
    // playback.
    state->SetStoredFireMode(forGo ? FIRE_GO_TO : FIRE_GO_OWN);
    if (!forGo)
        state->IsItemComplete(FaderStateC::CURRENT);
    return 0;
}

std::int32_t TargetExecutorC::GoToCue(TObjectId cue, std::int32_t playback, std::int32_t time,
                                      TextEventRecordC* record, bool report)
{
    // Resolved once, so that the channel release and the fire act on the same playback.
    const std::int32_t number = ResolvePlayback(playback, cue);
    ReleaseUserChannels(number);
    // A time of -2 asks for the cue's own timing: FireCue gets -1, meaning no explicit time, with
    // FIRE_GO_OWN. Another negative time keeps FIRE_GO_TO and ends at the user's go-to-cue time,
    // and 0 or more is used as given.
    if (time == -2)
        return FireCue(cue, number, FIRE_GO_OWN, -1, report, record);
    return FireCue(cue, number, FIRE_GO_TO, time, report, record);
}

// Works in two passes. First each playback fires the opening cue with FIRE_EMPTY so that it lets
// go of its levels, then what is in the stage 2 output fades to its home values through playback
// 0.
std::int32_t TargetExecutorC::GoToCueOut(std::int32_t time)
{
    if (m_runtime == nullptr)
        return NO_PLAYBACK;
    FaderStateListC& playbacks = m_runtime->Pots().Playbacks();
    // The numbers are collected first so that no iterator into the playback list is held while
    // FireCue runs. Each playback is then looked up again by number.
    std::vector<double> numbers;
    for (const auto& item : playbacks.Objects())
        numbers.push_back(item.first);
    for (double number : numbers) {
        if (FaderStateC* state = playbacks.Get(number)) {
            // The faders go to full before the fire because ApplyLevelsToPlayback suspends fades
            // whose fader stands at zero, and the fade out would then wait for a hand on the
            // fader.
            state->SetFaderLevel(FaderPotC::MAX_LEVEL, FaderStateC::FADER_BOTH, true);
            // The id carries no list, so FireCue takes the list from the playback's current item
            // or, failing that, from its pending cue.
            FireCue(TObjectId(OPENING_CUE, CueListC::NONE, CueListC::NONE), static_cast<std::int32_t>(number),
                    FIRE_EMPTY, time, false, nullptr);
        }
    }
    // The home fade below needs playback 0 to carry it.
    if (playbacks.Get(0.0) == nullptr)
        return NO_PLAYBACK;
    ChannelLevelListC* stage2 = m_runtime->GetOutputList(2);
    IShowDataC* show = m_context->GetShowData();
    ChannelLevelListC homes(LEVEL_KIND_FADING);
    for (ParamLevelC* entry = stage2->FirstEntry(); entry != nullptr; entry = stage2->NextEntry(entry)) {
        ParamLevelC* home = homes.FindEntryLike(*entry, true);
        const double level = GetParameterHome(show, entry->GetRecord(), entry->GetChannel(), entry->GetParamNumber());
        // Written by the playback: the home levels leave once they are out.
        home->GetLevelData()->SetLevel(level, FIRE_PLAYBACK_OWNED);
        // The home entry keeps the level flag of the output entry it replaces.
        home->SetLevelFlag(entry->GetLevelFlag());
    }
    PartTimingC timing;
    // A negative time means that none was given, so the user's go-to-cue timing is copied. Without
    // user settings the timing stays as constructed.
    if (time < 0) {
        if (const PartTimingC* user = UserTiming(static_cast<std::int32_t>(FireUserTiming::GO_TO_CUE)))
            timing.CopyFrom(*user);
    } else {
        timing.SetSlot(time, 0, 0, false);
    }
    // FIRE_GO_TO makes the timing passed here apply to the entries, since the home levels carry no
    // cue timing of their own.
    ApplyLevelsToPlayback(homes, FIRE_GO_TO, 0, &timing, TObjectId());
    // Manual levels are released after the home fades are loaded, because loading takes each
    // fade's start from where the parameter stands at that moment.
    ReleaseManualLevels(*stage2, false);
    ReleaseUserChannels(-1);
    return 0;
}

std::int32_t TargetExecutorC::ResolvePlayback(std::int32_t number, const TObjectId& cue)
{
    // -1 means that the caller named no playback. Any other number is returned unchecked, and
    // LoadCue and FireCue answer NO_PLAYBACK if it does not exist.
    if (number != -1)
        return number;
    // Without a list to search by, playback 0 is used.
    if (cue.list == CueListC::NONE || m_runtime == nullptr)
        return 0;
    return m_runtime->Pots().FindPlaybackByCueList(cue.list, true);
}

// ---- firing ------------------------------------------------------------------------------------

std::int32_t TargetExecutorC::FireCue(TObjectId cue, std::int32_t playback, std::int32_t mode, std::int32_t time,
                                      bool report, TextEventRecordC* record)
{
    // A non-null state also proves m_runtime non-null, which the rest of the method relies on.
    FaderStateC* state = m_runtime != nullptr ? m_runtime->Pots().Playbacks().Get(playback) : nullptr;
    if (state == nullptr)
        return NO_PLAYBACK;
    if (report || mode == FIRE_EMPTY) {
        state->NotifyOwner();
        // A pending rate uses up its pending mark here and stays selected. Otherwise the rate
        // selection is dropped.
        if (state->IsRatePending())
            state->SetRatePending(false);
        else
            state->SetRateSelected(false, true);
    }
    // FIRE_AFTER_LOOP tells how the cue became pending. For the fire itself it equals FIRE_GO_OWN,
    // so the full tracked state is loaded with the cue's own timing.
    if (mode == FIRE_AFTER_LOOP)
        mode = FIRE_GO_OWN;
    // A cue given without a list belongs to the list that runs on the playback, or else to the
    // list of its pending cue.
    if (cue.list == CueListC::NONE) {
        cue.list = state->FindItem(FaderStateC::CURRENT).list;
        if (cue.list == CueListC::NONE)
            cue.list = state->GetPendingCue().list;
    }

    FiringScratchC& scratch = Scratch();
    ChannelLevelListC& levels = scratch.levels;
    levels.Clear();
    IShowDataC* show = m_context->GetShowData();
    CueListC* list = show != nullptr ? show->FindCueList(cue.list, false) : nullptr;
    // The opening cue has no target object. From here on target is null exactly when the opening
    // cue fires, while list may still be set.
    const bool opening = cue.number == OPENING_CUE;
    TargetC* target = nullptr;
    if (!opening) {
        target = list != nullptr ? list->FindTarget(cue.number, false, CueListC::NONE) : nullptr;
        // A named part must exist as well. Asking for a part of a cue whose parts are disabled
        // counts as a missing cue, and the lookup is told not to create one.
        if (target == nullptr ||
            (cue.part != CueListC::NONE && (!target->ArePartsEnabled() ||
                                            target->GetParts().FindOrCreate(cue.part, false) == nullptr)))
            return NO_CUE;
    }

    if (IShowControlC* control = m_runtime->GetShowControl())
        control->ReportAction(FIRE_REPORT_GO, cue, FIRE_REPORT_SUB_EVENT, report && m_context->GetUserNumber() > 0);

    // The users' current cue follows the fire.
    if (UserListC* users = m_context->GetUserList()) {
        // Read before ApplyLevelsToPlayback adds a new item, since CURRENT still names the list
        // that ran until now.
        const double running = state->FindItem(FaderStateC::CURRENT).list;
        TObjectId followed = cue;
        // A cue with parts is followed at its base part when no part was named.
        if (target != nullptr && target->ArePartsEnabled() && followed.part == CueListC::NONE)
            followed.part = target->GetBasePart()->GetNumber();
        for (const auto& item : users->Objects()) {
            auto* user = static_cast<UserC*>(item.second);
            const TObjectId last = user->GetLastTarget(TargetType::CUE, -1.0);
            const bool own = report && item.first == m_context->GetUserNumber();
            // The fire moves the firing user when it is reported, and also users whose last cue
            // lies in the fired list or in the list that was running, or who have none yet. A user
            // working in an unrelated list keeps their cue.
            if (own || last.list == cue.list || last.list == running || last.list == CueListC::NONE)
                user->SetLastTarget(TargetType::CUE, followed, item.first != 0.0);
        }
    }

    // A plain Go and an assert keep the prepared marks. Other modes start with none, and
    // PrepareMarks may fill them again below.
    if (mode != FIRE_GO && mode != FIRE_ASSERT)
        state->GetMarkLevels().Clear();

    const bool ownTiming = !state->IsTimingDisabled() && (mode == FIRE_GO || mode == FIRE_GO_OWN);
    PartTimingC& timing = scratch.timing;
    timing.ResetAll();
    // An explicit time fills the timing record whatever the mode. Otherwise the cue's own timing
    // comes first, then the manual time if timing is disabled, then the user time for the mode.
    if (time < 0) {
        const PartTimingC* chosen = nullptr;
        // The opening cue has no timing of its own, so the record stays as ResetAll left it.
        if (ownTiming)
            chosen = target != nullptr ? &target->GetPartTiming(CueListC::NONE) : nullptr;
        else if (state->IsTimingDisabled())
            chosen = UserTiming(static_cast<std::int32_t>(FireUserTiming::MANUAL));
        else if (mode == FIRE_ASSERT)
            chosen = UserTiming(static_cast<std::int32_t>(FireUserTiming::ASSERT));
        else if (mode == FIRE_BACK)
            chosen = UserTiming(static_cast<std::int32_t>(FireUserTiming::BACK));
        else
            chosen = UserTiming(static_cast<std::int32_t>(FireUserTiming::GO_TO_CUE));
        if (chosen != nullptr)
            timing.CopyFrom(*chosen);
    } else {
        timing.SetSlot(time, 0, 0, false);
    }

    if (list != nullptr) {
        int tracking = FIRE_TRACK_FULL;
        // A plain Go to a cue with a normal base part and no all-fade loads just the cue's moves,
        // because the playback already holds the tracked rest. A jump cannot count on that and
        // takes the full state.
        if (mode == FIRE_GO && target != nullptr && target->GetBasePartMode() == TargetPartC::MODE_NORMAL &&
            !target->IsAllFade())
            tracking = FIRE_TRACK_MOVES;
        // The record can ask for moves only in any mode, overriding the choice above.
        if (record != nullptr && record->IsMovesOnly())
            tracking = FIRE_TRACK_MOVES;
        // For the opening cue nothing is computed. With the modes that drop levels,
        // ApplyLevelsToPlayback then sends out what the playback still holds.
        if (!opening)
            list->ComputeLevelsAt(cue.number, levels, tracking == FIRE_TRACK_FULL, false, true, cue.part);
        FilterComputedLevels(levels, mode, record, playback);
        ApplyCueTiming(levels, cue, playback);
        // Must precede ApplyLevelsToPlayback, which copies this setting into each fade it loads.
        state->SetIndependent(list->IsIndependent());
        if (mode != FIRE_EMPTY)
            ReleaseListOnOtherPlaybacks(cue.list, playback, levels, *timing.GetSlot(PartTimingC::SLOT_INTENSITY_DOWN));
    }
    if (target != nullptr && target->IsAllFade())
        AddAllFadeLevels(levels, *timing.GetSlot(PartTimingC::SLOT_INTENSITY_DOWN));

    // The opening cue is passed as an empty id, so its real id is stored on the item further down.
    ApplyLevelsToPlayback(levels, mode, playback, &timing, opening ? TObjectId() : cue);

    if (list != nullptr) {
        StartCueEffects(*list, cue, playback, mode, timing);
        const SystemSettingsC* settings = show->GetSystemSettings();
        const bool autoMark = settings != nullptr && settings->GetAutoMark();
        // Runs after the levels are loaded, because it judges darkness by what the playback now
        // holds. A plain Go needs the auto-mark setting, while other modes prepare marks without
        // it.
        if (target != nullptr && cue.number > 0.0 && (mode != FIRE_GO || autoMark))
            PrepareMarks(*list, *target, cue, *state, mode == FIRE_BACK);
    }

    state->SettleLevels();
    state->SetHalted(false);
    // Gives the item its cue in the opening case too, where ApplyLevelsToPlayback received an
    // empty id.
    state->SetItemCue(cue, FaderStateC::CURRENT);
    state->SetItemFireMode(mode, FaderStateC::CURRENT);
    state->SetItemLatched(target != nullptr && target->IsHold(), FaderStateC::CURRENT);
    // The jumps FIRE_EMPTY, FIRE_GO_TO and FIRE_BACK clear with true, other modes with false. An
    // assert leaves the reference marks alone.
    if (mode == FIRE_EMPTY || mode == FIRE_GO_TO || mode == FIRE_BACK)
        state->ClearReferenceMarks(true);
    else if (mode != FIRE_ASSERT)
        state->ClearReferenceMarks(false);

    if (list != nullptr)
        state->SetHtp(list->IsHTP());
    // Loop counters must survive a plain Go and an assert so that counting can go on. A fire after
    // a loop clears them, because it became FIRE_GO_OWN above.
    if (mode != FIRE_GO && mode != FIRE_ASSERT)
        state->ClearLoopCounters();

    const bool plusLinks = record != nullptr && record->IsPlusLinks();
    // Links, loops and references are followed on a Go with timing enabled. A jump skips them
    // unless its record asks for them.
    const bool follows = !state->IsTimingDisabled() && (mode == FIRE_GO || mode == FIRE_GO_OWN || plusLinks);
    if (follows) {
        bool looped = false;
        // A loop count of -1 means that the cue does not loop.
        if (target != nullptr && target->GetLoopCount() != -1 && list != nullptr) {
            looped = true;
            const TObjectId next(list->NextCueNumber(cue.number), cue.list, CueListC::NONE);
            // -1 means that no count is running, so the cue's count is stored and the next cue
            // made pending. 0 means that the loop is used up: the next cue waits for a plain Go
            // and the references are skipped. Other values go on to the references.
            const std::int32_t left = state->TakeLoopCount(cue);
            if (left == -1) {
                state->SetLoopCount(cue, target->GetLoopCount());
                state->SetPendingCueMode(next, FIRE_AFTER_LOOP);
            } else if (left == 0) {
                state->SetPendingCueMode(next, FIRE_GO);
                return Fired(playback);
            }
        }
        ProcessCueReferences(state, target, list);
        const ReferenceListC* actions = state->GetItemReferences(FaderStateC::CURRENT);
        const bool timed = actions != nullptr && !actions->References().empty();
        // Returns before the code below would overwrite the pending cue of a loop.
        if (looped || (timed && state->GetStoredFireMode() == FIRE_AFTER_LOOP))
            return Fired(playback);
    }

    // After the opening cue the search starts from BASE_CUE, since the opening cue has no place in
    // the list.
    const TObjectId next =
        list != nullptr ? list->FollowingCue(opening ? CueListC::BASE_CUE : cue.number) : TObjectId();
    // A linked cue need not be the next in order, so the moves alone would not give its look.
    // FIRE_GO_OWN makes its fire load the full tracked state.
    state->SetPendingCueMode(next, FireHasLink(target) ? FIRE_GO_OWN : FIRE_GO);
    return Fired(playback);
}

std::int32_t TargetExecutorC::Fired(std::int32_t playback)
{
    // Successful fires end here, so the runtime is told after the playback's new item is complete.
    m_runtime->OnPlaybackFired(playback);
    return 0;
}

void TargetExecutorC::StartCueEffects(CueListC& list, const TObjectId& cue, std::int32_t playback, std::int32_t mode,
                                      const PartTimingC& timing)
{
    EffectPlayerC* player = m_runtime->GetEffectPlayer();
    IShowDataC* show = m_context->GetShowData();
    if (player == nullptr || show == nullptr)
        return;
    TargetEffectListC& table = Scratch().effects;
    // For the opening cue the table stays empty, and together with endOthers the request then
    // starts nothing and asks for the running effects to end.
    table.DeleteAll();
    if (cue.number != OPENING_CUE)
        list.RunningEffects(cue.number, table, false);
    // Times below zero are sentinels, such as -3 for manual, and count as 0 here.
    const int up = std::max(0, timing.GetSlot(PartTimingC::SLOT_INTENSITY_UP)->GetTime());
    EffectStartRequestC request;
    request.effects = show->GetEffectList();
    request.table = &table;
    request.key = playback;
    request.attributeTime = up;
    request.endOthers = true;
    request.takeOverOnlyRunning = true;
    // Jumps pass the intensity up time, others -1. With an up time of 5, FIRE_BACK sends 5 and
    // FIRE_GO sends -1, while attributeTime is 5 in both.
    request.time = mode == FIRE_EMPTY || mode == FIRE_GO_TO || mode == FIRE_BACK ? up : -1;
    player->StartEffectsOfTarget(request);
}

// Collects, for channels that are dark now, what the list shows as marks around this cue, and
// keeps it in the playback's mark levels. When going back it also freezes the parameters the
// playback holds on those channels.
void TargetExecutorC::PrepareMarks(CueListC& list, TargetC& cue, const TObjectId& id, FaderStateC& state, bool back)
{
    ChannelLevelListC* owned = state.GetLevels();
    ChannelLevelListC* stage2 = m_runtime->GetOutputList(2);
    ChannelLevelListC& marks = state.GetMarkLevels();
    for (const ChannelLevelC* record = list.GetChannelIndex().FirstRecord(); record != nullptr;
         record = record->Next()) {
        // A channel with fewer than two entries in the list is passed over.
        if (record->EntryCount() < 2)
            continue;
        const int channel = record->GetChannel();
        const ParamLevelC* own = owned != nullptr ? owned->FindEntry(channel, LiveKind::INTENSITY, false) : nullptr;
        const ParamLevelC* shown = stage2->FindEntry(channel, LiveKind::INTENSITY, false);
        // The playback's own stored intensity decides if it has one, even while the output still
        // shows light. Otherwise the stage 2 output decides, and a channel missing there counts as
        // dark.
        const bool dark = own != nullptr ? own->GetStoredLevel() == 0.0
                                         : shown == nullptr || shown->GetCurrentLevel() == 0.0;
        if (!dark)
            continue;
        ChannelLevelC* prepared = marks.FindChannel(channel, true);
        if (prepared == nullptr)
            continue;
        list.MarkDisplay(&cue, *prepared, false, true, id.part);
        // Channels without anything to mark are removed again, so the mark list holds no empty
        // records.
        if (prepared->EntryCount() == 0) {
            marks.RemoveChannel(channel);
            continue;
        }
        if (!back || owned == nullptr)
            continue;
        // Going back, what the playback holds of the channel stops where it
        // stands.
        for (ParamLevelC* entry = prepared->FirstEntry(); entry != nullptr; entry = entry->Next()) {
            ParamLevelC* mine = entry->GetParamNumber() != LiveKind::INTENSITY ? owned->FindEntryLike(*entry, false)
                                                                                : nullptr;
            ParamValueC* value = mine != nullptr ? mine->GetValue() : nullptr;
            if (value == nullptr)
                continue;
            // Target and current value become equal and the elapsed time is set to the end of the
            // fade: with a delay of 2 and a time of 5 it becomes 7. Intensity is left out, so a
            // fade down can finish.
            value->SetTargetLevel(value->CurrentValue());
            value->SetElapsed(value->GetDelay() + value->GetTime());
            mine->SetState(CueListC::STATE_MARKED);
        }
    }
}

// ---- loading levels into a playback -------------------------------------------------------------

std::int32_t TargetExecutorC::ApplyLevelsToPlayback(ChannelLevelListC& levels, std::int32_t mode,
                                                    std::int32_t playback, const PartTimingC* timing,
                                                    const TObjectId& cue)
{
    FaderStateC* state = m_runtime != nullptr ? m_runtime->Pots().Playbacks().Get(playback) : nullptr;
    ChannelLevelListC* owned = state != nullptr ? state->GetLevels() : nullptr;
    if (owned == nullptr)
        return NO_PLAYBACK;
    IShowDataC* show = m_context->GetShowData();
    const IntMapC* categories = show != nullptr ? show->GetParameterTypeTable() : nullptr;
    CueListC* list = show != nullptr && cue.list != CueListC::NONE ? show->FindCueList(cue.list, false) : nullptr;
    TargetC* target =
        list != nullptr && cue.number != CueListC::NONE ? list->FindTarget(cue.number, false, CueListC::NONE) : nullptr;

    // A new item; a split fade gives the fades down an item of their own,
    // driven by the second fader.
    std::int32_t downKey = state->NewItem();
    std::int32_t currentKey = downKey;
    // A second fader at zero also forces a split, so that it can hold the fades down without
    // stopping the others. With keys 7 and 8, fades down carry 7 and the rest 8. Unsplit, both
    // names mean the same item.
    const bool split = (target != nullptr && target->HasOwnDownTime()) || state->GetSecondLevel() == 0;
    if (split) {
        currentKey = state->NewItem();
        state->SetItemSplit(true, currentKey);
    }
    if (cue.number != CueListC::NONE) {
        state->SetItemCue(cue, FaderStateC::CURRENT);
        m_runtime->Pots().SetLastCue(cue);
    }
    if (timing == nullptr)
        timing = UserTiming(static_cast<std::int32_t>(FireUserTiming::GO_TO_CUE));
    // These three modes add to what the playback holds. The others replace it, so entries missing
    // from the new levels have to leave.
    const bool dropOut = mode != FIRE_GO && mode != FIRE_ASSERT && mode != FIRE_DARK_MOVES;
    const bool ownTiming =
        !state->IsTimingDisabled() && (mode == FIRE_GO || mode == FIRE_GO_OWN || mode == FIRE_DARK_MOVES);
    ChannelLevelListC* stage2 = m_runtime->GetOutputList(2);

    // Leaving entries are added to the caller's list, so the loading loop below fades them like
    // the cue's own levels. The caller finds them in its list afterwards.
    if (dropOut) {
        for (ParamLevelC* entry = owned->FirstEntry(); entry != nullptr; entry = owned->NextEntry(entry)) {
            const ParamValueC* value = entry->GetValue();
            if (levels.ContainsEntryLike(*entry) || value == nullptr)
                continue;
            // An entry that is already on its way out keeps its running fade instead of starting
            // again.
            if (value->GetState() != FIRE_FADE_STOPPED && value->GetLevelData().GetMode() == FIRE_PLAYBACK_OWNED)
                continue;
            ParamLevelC* joined = levels.FindEntryLike(*entry, true);
            if (joined == nullptr)
                continue;
            const int flag = entry->GetLevelFlag();
            // Intensities fade to home with the down timing, and on FIRE_BACK the other parameters
            // do the same.
            if (entry->GetParamNumber() == LiveKind::INTENSITY || mode == FIRE_BACK) {
                const double home =
                    GetParameterHome(show, entry->GetRecord(), entry->GetChannel(), entry->GetParamNumber());
                joined->GetLevelData()->SetLevel(home, FIRE_PLAYBACK_OWNED);
                joined->SetLevelFlag(flag);
                ApplyCategoryTiming(joined, timing, MOVEMENT_INTENSITY_DOWN, categories, true);
            } else if (const ParamLevelC* shown = stage2->FindEntryLike(*entry, false)) {
                // Other parameters hold the value they show, with no time or delay, so nothing
                // moves visibly while they leave.
                joined->GetLevelData()->SetLevel(shown->GetCurrentLevel(), FIRE_PLAYBACK_OWNED);
                joined->SetLevelFlag(flag);
                joined->SetTime(0);
                joined->SetDelay(0);
            } else {
                // With no output to hold, the entry just added is taken out again and is not
                // loaded.
                levels.RemoveEntryLike(*entry);
            }
        }
        if (mode != FIRE_EMPTY)
            ReleaseUnheldManualChannels(timing, mode == FIRE_BACK);
    }

    ChannelLevelListC* effectOutput = m_runtime->GetByChangeKind(LiveKind::EFFECT, 1);
    for (ParamLevelC* entry = levels.FirstEntry(); entry != nullptr; entry = levels.NextEntry(entry)) {
        ParamLevelC* mine = owned->FindEntryLike(*entry, true);
        ParamValueC* value = mine != nullptr ? mine->GetValue() : nullptr;
        if (value == nullptr)
            continue;
        // Where the parameter stands now, before this entry takes the cue's
        // value (the playback may be its source).
        const double from = LevelSource(*entry);
        mine->CopyFrom(*entry);
        // Set after the copy, so that the copied entry cannot replace it. A parameter standing at
        // 30 with a cue level of 80 fades from 30 to 80.
        value->SetStart(from);
        value->SetState(FIRE_FADE_RUNNING);
        const ParamLevelC* effect = effectOutput != nullptr ? effectOutput->FindEntryLike(*entry, false) : nullptr;
        // A parameter whose effect output has flag B set takes its cue level at once, whatever
        // timing applies.
        if (effect != nullptr && effect->GetValue() != nullptr && effect->GetValue()->GetFlagB()) {
            value->SetTime(0);
            value->SetDelay(0);
        } else if (!ownTiming) {
            // Modes without own timing discard the cue's rate and take times from the given record
            // according to the direction of the move.
            value->SetRate(100);
            ApplyCategoryTiming(mine, timing, mine->GetState(), categories, true);
        }
        const bool downFade = mine->GetState() == CueListC::STATE_MOVES_DOWN;
        const std::int32_t itemKey = downFade ? downKey : currentKey;
        // Checked after the timing step, which may itself deliver the manual time. A time of -3
        // becomes a stopped fade of 100, and the whole item is suspended until its fader moves.
        if (value->GetTime() == FIRE_MANUAL_TIME) {
            state->SetItemSuspended(true, itemKey);
            value->SetState(FIRE_FADE_STOPPED);
            value->SetTime(FIRE_WAIT_DURATION);
        }
        value->SetFlagC(true);
        // Zero also identifies the fades of this fire in the fader check further down.
        value->SetElapsed(0);
        value->SetFlagB(state->IsIndependent());
        // The playback's own rate wins over the rate set above.
        if (state->GetRate() != FaderPotC::NO_RATE)
            value->SetRate(state->GetRate());
        value->SetValueB(LiveKind::PLAYBACK);
        value->SetValueA(playback);
        if (ParamLevelC* owner = state->GetOwnerList().FindEntryLike(*entry, true))
            owner->SetKind5Level(static_cast<double>(itemKey));
    }
    if (mode == FIRE_DARK_MOVES) {
        // Done in a second pass because the first one needs the original direction states to
        // choose timing and item.
        for (ParamLevelC* entry = levels.FirstEntry(); entry != nullptr; entry = levels.NextEntry(entry)) {
            if (ParamLevelC* mine = owned->FindEntryLike(*entry, false)) {
                mine->SetState(mine->GetState() == CueListC::STATE_MOVES_DOWN ? CueListC::STATE_MARKED_INTENSITY
                                                                               : CueListC::STATE_MARKED);
                m_runtime->RegisterEntry(*mine, 0, 1);
            }
        }
    }

    if (list != nullptr && target != nullptr) {
        // Entries the playback keeps from earlier cues get the state they have at the new cue, so
        // a move becomes tracked. A marked intensity turns into a plain mark, and entries are
        // registered again only when their state changes.
        for (ParamLevelC* entry = owned->FirstEntry(); entry != nullptr; entry = owned->NextEntry(entry)) {
            if (levels.ContainsEntryLike(*entry))
                continue;
            const int was = entry->GetState();
            int now = was;
            if (was == CueListC::STATE_MARKED_INTENSITY)
                now = CueListC::STATE_MARKED;
            else if (was != CueListC::STATE_MARKED)
                now = list->EntryStateAt(cue.number, *entry);
            if (now != was) {
                entry->SetState(now);
                m_runtime->RegisterEntry(*entry, LiveKind::PLAYBACK, playback);
            }
        }
    }

    // A fader at zero holds the fades it drives until it moves.
    const bool mainCounts = state->GetLevel() == 0 && !state->IsItemSuspended(currentKey);
    // Both answers are taken before the loop, which suspends items itself. Asking again inside it
    // would let the first held fade release the rest. Items already suspended by a manual time are
    // left out.
    const bool secondCounts = state->GetSecondLevel() == 0 && !state->IsItemSuspended(downKey);
    if (mainCounts || secondCounts) {
        for (ParamLevelC* owner = state->GetOwnerList().FirstEntry(); owner != nullptr;
             owner = state->GetOwnerList().NextEntry(owner)) {
            if (owner->GetParamNumber() != LiveKind::INTENSITY)
                continue;
            const auto key = static_cast<std::int32_t>(owner->GetKind5Level());
            // In a split the main fader holds the entries under currentKey and the second fader
            // those under downKey. Unsplit, the second fader was not at zero, so the main fader
            // holds them all.
            if (split && !((key == currentKey && mainCounts) || (key == downKey && secondCounts)))
                continue;
            ParamLevelC* mine = owned->FindEntryLike(*owner, false);
            ParamValueC* value = mine != nullptr ? mine->GetValue() : nullptr;
            // A fade that has already advanced comes from an earlier fire and runs on.
            if (value == nullptr || value->GetElapsed() != 0)
                continue;
            value->SetDelay(0);
            value->SetState(FIRE_FADE_STOPPED);
            value->SetTime(FIRE_WAIT_DURATION);
            state->SetItemSuspended(true, key);
        }
    }

    TakeOverChannels(levels, playback, false);
    state->UpdateCompletion();
    // When levels were dropped the playback's whole list is registered, otherwise just the entries
    // loaded now.
    m_runtime->RegisterList(dropOut ? owned : &levels, LiveKind::PLAYBACK, playback);
    return 0;
}
