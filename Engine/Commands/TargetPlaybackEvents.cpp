// The playback event step: Go, fader moves, Stop and Resume, Back, Release,
// rates and the other playback keys, run once for every number of the
// event. Cues start through FireCue; submaster, grand-master and effect
// events have executors of their own.

#include <algorithm>
#include <cstdint>
#include <vector>

#include "Engine/Commands/TargetExecutorC.h"
#include "Engine/Context/CommandActionC.h"
#include "Engine/Context/ContextC.h"
#include "Engine/Context/ParsedCommandC.h"
#include "Engine/Context/SelectionExecutorC.h"
#include "Engine/Context/TextEventRecordC.h"
#include "Engine/Context/UserC.h"
#include "Engine/Live/EffectInstanceC.h"
#include "Engine/Live/EffectPlayerC.h"
#include "Engine/Live/FaderPotSetC.h"
#include "Engine/Live/FaderStateC.h"
#include "Engine/Live/LiveChangeKinds.h"
#include "Engine/Live/RuntimeDataC.h"
#include "ShowDataObjects/ChannelData/IShowControlC.h"
#include "ShowDataObjects/Core/ChannelLevelC.h"
#include "ShowDataObjects/Core/ChannelLevelListC.h"
#include "ShowDataObjects/Core/IShowDataC.h"
#include "ShowDataObjects/Core/LevelKinds.h"
#include "ShowDataObjects/Core/ParamLevelC.h"
#include "ShowDataObjects/Core/ParamValueC.h"
#include "ShowDataObjects/Core/PartTimingC.h"
#include "ShowDataObjects/Core/TargetTypeCodes.h"
#include "ShowDataObjects/Cues/CueListC.h"
#include "ShowDataObjects/Cues/TargetC.h"
#include "ShowDataObjects/Objects/SelectionListC.h"

namespace PlaybackEvent {
// Event kinds.
constexpr std::int32_t GO = 1;
constexpr std::int32_t MOVE = 2;
constexpr std::int32_t VIRTUAL_MOVE = 3;
constexpr std::int32_t CLEAR = 4;
constexpr std::int32_t ASSERT = 5;
constexpr std::int32_t HALT = 6;
constexpr std::int32_t STOP_BACK = 8;
constexpr std::int32_t STOP = 9;
constexpr std::int32_t RESUME = 10;
constexpr std::int32_t RELEASE = 11;
constexpr std::int32_t FREEZE = 13;
constexpr std::int32_t MANUAL_OVERRIDE = 14;
constexpr std::int32_t RATE = 15;
constexpr std::int32_t TIMING_DISABLE = 16;
constexpr std::int32_t STOP_EFFECT = 17;
constexpr std::int32_t SNEAK_EFFECTS = 18;
constexpr std::int32_t SUB_ASSERT = 19;
constexpr std::int32_t SUB_MOVE = 20;
constexpr std::int32_t SUB_BUMP = 21;
constexpr std::int32_t SUB_UNLOAD = 23;
constexpr std::int32_t RATE_WHEEL = 26;
constexpr std::int32_t GRAND_MASTER_MOVE = 27;
constexpr std::int32_t BLACKOUT = 28;
// ExecuteEvent tests the four filter kinds as a range and splits them at REMOVE_FILTER_PARAMETER,
// so they must stay consecutive, with the two parameter kinds before the two category kinds.
constexpr std::int32_t ADD_FILTER_PARAMETER = 29;
constexpr std::int32_t REMOVE_FILTER_PARAMETER = 30;
constexpr std::int32_t ADD_FILTER_CATEGORY = 31;
constexpr std::int32_t REMOVE_FILTER_CATEGORY = 32;
constexpr std::int32_t ATTRIBUTE_WHEEL = 33;
constexpr std::int32_t OFF = 34;
constexpr std::int32_t UNDO = 35;
constexpr std::int32_t SUB_LEVEL = 36;

// Show-control sub-events of a cue.
constexpr std::int32_t SUB_EVENT_STOP = 2;
constexpr std::int32_t SUB_EVENT_RESUME = 3;

constexpr double FIRST_CUE_LIST = 1.0;
constexpr std::int32_t NO_TIME = -1;
// Stop, Resume and the effect freeze take this number as all playbacks. FindEventPlayback answers
// null for it, so a handler that needs one playback leaves the playbacks alone when it gets -1.
constexpr std::int32_t EVERY_PLAYBACK = -1;
} // namespace PlaybackEvent

namespace {

// A missing runtime and a negative number both give null, so callers need a single test before
// they use the result.
FaderStateC* FindEventPlayback(RuntimeDataC* runtime, std::int32_t n)
{
    return runtime != nullptr && n >= 0 ? runtime->Pots().Playbacks().Get(n) : nullptr;
}

// The playback that runs or holds the cue's list (list 1 when it names
// none), else a free one.
std::int32_t PlaybackOfCueList(RuntimeDataC* runtime, const TObjectId& cue)
{
    return runtime->Pots().FindPlaybackByCueList(cue.list == -1.0 ? PlaybackEvent::FIRST_CUE_LIST : cue.list, true);
}

// Playback n alone (none when it does not exist), or every playback for -1.
std::vector<std::int32_t> EventPlaybackNumbers(RuntimeDataC* runtime, std::int32_t n)
{
    // The numbers are copied out first, so StopPlayback and ResumePlayback loop over their own
    // list while they change the playbacks, not over the live container.
    std::vector<std::int32_t> numbers;
    if (n == PlaybackEvent::EVERY_PLAYBACK) {
        for (const auto& entry : runtime->Pots().Playbacks().Objects())
            numbers.push_back(static_cast<std::int32_t>(entry.first));
    } else if (FindEventPlayback(runtime, n) != nullptr) {
        numbers.push_back(n);
    }
    return numbers;
}

// A context without a user has no selection to drop and is passed over.
void ClearEventUserSelection(ContextC& context)
{
    if (UserC* user = context.GetUser())
        user->GetCurrentSelection().Clear();
}

// The running effects a playback started (every one for -1).
void FreezeEventEffects(RuntimeDataC* runtime, std::int32_t playback, bool frozen)
{
    EffectPlayerC* effects = runtime->GetEffectPlayer();
    if (effects == nullptr)
        return;
    if (frozen)
        effects->Freeze(playback);
    else
        effects->Unfreeze(playback);
}

// Without an effect player nothing counts as frozen, so FreezePlayback then decides by the halted
// flag alone.
bool AreEventEffectsFrozen(RuntimeDataC* runtime, std::int32_t playback)
{
    EffectPlayerC* effects = runtime->GetEffectPlayer();
    return effects != nullptr && effects->IsFrozen(playback);
}

// The effects a playback started end on all their channels.
void EndEventEffects(RuntimeDataC* runtime, std::int32_t playback)
{
    if (EffectPlayerC* effects = runtime->GetEffectPlayer())
        effects->ExitEffects(playback, nullptr, -1);
}

// An effect number with no instance is ignored, so one missing number does not keep FreezePlayback
// from toggling the rest of its list.
void ToggleFrozenEffect(RuntimeDataC* runtime, double effect)
{
    EffectPlayerC* effects = runtime->GetEffectPlayer();
    if (EffectInstanceC* instance = effects != nullptr ? effects->FindByNumber(effect) : nullptr)
        instance->SetFrozen(!instance->IsFrozen());
}

// The handlers that take the playback number alone, by event kind.
using PlaybackHandler = std::int32_t (TargetExecutorC::*)(std::int32_t);
struct PlaybackHandlerC {
    std::int32_t kind;
    PlaybackHandler handler;
};
// ExecuteEvent looks here before it reaches its switch, so a kind listed in this table never gets
// to a case there. A handler fits here when the playback number is its sole argument.
constexpr PlaybackHandlerC PLAYBACK_HANDLERS[] = {
    {PlaybackEvent::CLEAR, &TargetExecutorC::ClearPlayback},
    {PlaybackEvent::ASSERT, &TargetExecutorC::AssertPlayback},
    {PlaybackEvent::HALT, &TargetExecutorC::HaltPlayback},
    {PlaybackEvent::STOP_BACK, &TargetExecutorC::StopBackPlayback},
    {PlaybackEvent::RELEASE, &TargetExecutorC::ReleasePlayback},
    {PlaybackEvent::MANUAL_OVERRIDE, &TargetExecutorC::ManualOverridePlayback},
    {PlaybackEvent::TIMING_DISABLE, &TargetExecutorC::ToggleTimingDisable},
    {PlaybackEvent::OFF, &TargetExecutorC::OffPlayback},
};

// Null means the kind needs more than a playback number, and ExecuteEvent goes on to the filter
// branch or the switch.
PlaybackHandler FindPlaybackHandler(std::int32_t kind)
{
    for (const PlaybackHandlerC& entry : PLAYBACK_HANDLERS) {
        if (entry.kind == kind)
            return entry.handler;
    }
    return nullptr;
}

} // namespace

// Handles each number in turn: first the handler table, then the filters, then the switch. Results
// of the handlers are dropped and the answer is 0, so a number without a playback does not stop
// the numbers after it. The record itself may change, because a default number and resolved
// playbacks are written back into it.
std::int32_t TargetExecutorC::ExecuteEvent(TextEventRecordC& record, ParsedCommandC* command)
{
    const std::int32_t kind = record.GetEventKind();
    if (kind == TextEventRecordC::EVENT_NONE)
        return 0;
    const bool filter = kind >= PlaybackEvent::ADD_FILTER_PARAMETER && kind <= PlaybackEvent::REMOVE_FILTER_CATEGORY;
    // A context without a live state (a detached one) changes only its
    // user's filters.
    if (m_runtime == nullptr && !filter)
        return 0;
    // One number must be present before count is taken, or the loop would not run at all. For
    // example, a Go with a cue of list 2 and no number gets -1 here, and the loop then replaces it
    // with the playback found for list 2.
    if (record.GetNumbers().empty())
        record.AddNumber(-1);
    const TObjectId cue = record.GetCue();
    // Moves that come from a fader carry false down to SetFaderLevel; moves from elsewhere carry
    // true.
    const bool report = !record.IsFaderSource();
    const std::int32_t value = record.GetValue();
    const std::size_t count = record.GetNumbers().size();
    const PlaybackHandler handler = FindPlaybackHandler(kind);

    for (std::size_t i = 0; i < count; ++i) {
        std::int32_t n = record.GetNumbers()[i];
        // The runtime is tested again because filter events come this far without one. A -1 with
        // no cue stays -1 and is left to the handler to interpret.
        if (n == PlaybackEvent::EVERY_PLAYBACK && !cue.IsUnset() && m_runtime != nullptr) {
            n = PlaybackOfCueList(m_runtime, cue);
            record.ReplaceNumber(i, n);
        }
        if (handler != nullptr) {
            (this->*handler)(n);
            continue;
        }
        if (filter) {
            const bool add = kind == PlaybackEvent::ADD_FILTER_PARAMETER || kind == PlaybackEvent::ADD_FILTER_CATEGORY;
            // Exactly one of the two arguments carries the number and the other is 0. With n = 4,
            // kind 31 calls SetParameterFilter(true, 0, 4), while kind 30 calls
            // SetParameterFilter(false, 4, 0).
            const bool byParameter = kind <= PlaybackEvent::REMOVE_FILTER_PARAMETER;
            m_context->GetSelectionExecutor().SetParameterFilter(add, byParameter ? n : 0, byParameter ? 0 : n);
            continue;
        }
        switch (kind) {
        case PlaybackEvent::GO:
            GoPlayback(n, cue);
            break;
        case PlaybackEvent::MOVE:
            // A number below -1 stands for the second fader of playback 0. So -2 with value 50
            // becomes MovePlayback(0, 50, report, false, true). A plain -1 goes to the other
            // branch, where MovePlayback finds no playback and changes nothing.
            if (n < PlaybackEvent::EVERY_PLAYBACK)
                MovePlayback(0, value, report, false, true);
            else
                MovePlayback(n, value, report, false, false);
            break;
        case PlaybackEvent::VIRTUAL_MOVE:
            // A virtual move is not reported, and it skips the pick-up checks in MovePlayback,
            // since no physical fader has to meet the fade first.
            MovePlayback(n, value, false, true, false);
            break;
        case PlaybackEvent::STOP:
        case PlaybackEvent::RESUME: {
            // The cue is left out of both calls because n was already resolved from it above; it
            // still goes into the report. An n that is still -1 stops or resumes all playbacks,
            // with one report for that number.
            const bool stop = kind == PlaybackEvent::STOP;
            if (stop)
                StopPlayback(n, TObjectId());
            else
                ResumePlayback(n, TObjectId());
            if (IShowControlC* showControl = m_runtime->GetShowControl())
                showControl->ReportAction(IShowControlC::ACTION_CUE, cue,
                                          stop ? PlaybackEvent::SUB_EVENT_STOP : PlaybackEvent::SUB_EVENT_RESUME,
                                          m_context->GetUserNumber() > 0);
            break;
        }
        case PlaybackEvent::FREEZE:
            FreezePlayback(n, command);
            break;
        case PlaybackEvent::RATE:
            // With several numbers in the event, the playbacks selected by earlier passes must
            // stay selected, so the others are cleared just for a single number.
            SelectPlaybackRate(n, count > 1);
            break;
        case PlaybackEvent::RATE_WHEEL:
            // The wheel passes no playback number: AdjustRate works on the playbacks that
            // SelectPlaybackRate has marked.
            AdjustRate(value);
            break;
        case PlaybackEvent::UNDO:
            if (IContextC::IContextCallbackC* callback = m_runtime->GetInputCallback())
                callback->Undo(value);
            break;
        case PlaybackEvent::SUB_ASSERT:
            AssertSub(n, false);
            break;
        case PlaybackEvent::SUB_MOVE:
            MoveSub(n, value, report, false);
            break;
        case PlaybackEvent::SUB_BUMP:
            BumpSub(n, value);
            break;
        case PlaybackEvent::SUB_UNLOAD:
            UnloadSub(n);
            break;
        case PlaybackEvent::GRAND_MASTER_MOVE:
            MoveGrandmaster(n, value, report, false);
            break;
        case PlaybackEvent::BLACKOUT:
            ToggleBlackout(n);
            break;
        case PlaybackEvent::SUB_LEVEL:
            // A level typed on the command line.
            MoveSub(n, value, true, true);
            break;
        case PlaybackEvent::STOP_EFFECT:
            StopEffects(n, command);
            break;
        case PlaybackEvent::SNEAK_EFFECTS:
            SneakEffects(command);
            break;
        case PlaybackEvent::ATTRIBUTE_WHEEL:
            AdjustEffectAttribute(n, value);
            break;
        default:
            // The wheels are the action executor's.
            break;
        }
    }
    return 0;
}

// ---- the handlers ---------------------------------------------------------------------------

std::int32_t TargetExecutorC::GoPlayback(std::int32_t n, TObjectId cue)
{
    // Still -1 here when the event named neither a playback nor a cue; the cue's list then decides
    // which playback goes.
    if (n == PlaybackEvent::EVERY_PLAYBACK)
        n = PlaybackOfCueList(m_runtime, cue);
    FaderStateC* playback = FindEventPlayback(m_runtime, n);
    if (playback == nullptr)
        return 0;
    // StopPlayback froze this playback's effects, so they are released before either branch below,
    // whether the playback resumes or fires a cue.
    FreezeEventEffects(m_runtime, n, false);
    // On a halted playback, a Go without a cue continues the interrupted cue instead of firing the
    // pending one. A Go that names a cue fires it even when halted.
    if (playback->IsHalted() && cue.IsUnset())
        return ResumePlayback(n, cue);
    // The stored fire mode belongs to the pending cue, so it is kept when no cue number is given
    // or when the id given equals the pending one. With cue 5 pending, a plain Go keeps the stored
    // mode, while a Go to cue 7 uses FIRE_GO_OWN.
    const TObjectId pending = playback->GetPendingCue();
    std::int32_t mode = playback->GetStoredFireMode();
    if (cue.number == -1.0)
        cue = pending;
    else if (cue != pending)
        mode = FIRE_GO_OWN;
    FireCue(cue, n, mode, PlaybackEvent::NO_TIME, true, nullptr);
    return 0;
}

// The fader position is recorded first, and the checks after that decide whether the move also
// drives a fade by hand. A 0 therefore also covers moves that were merely recorded; 1 means there
// is no such playback.
std::int32_t TargetExecutorC::MovePlayback(std::int32_t n, std::int32_t level, bool report, bool isVirtual,
                                           bool second)
{
    FaderStateC* playback = FindEventPlayback(m_runtime, n);
    if (playback == nullptr)
        return 1;
    // Read before SetFaderLevel overwrites it, because the pick-up test below needs to know
    // whether the fader is leaving 0.
    const std::int32_t old = second ? playback->GetSecondLevel() : playback->GetLevel();
    const int fader = second ? FaderStateC::FADER_SECOND : FaderStateC::FADER_MAIN;
    playback->SetFaderLevel(level, fader, report);
    // The second fader has a part in the fade just when the current item is split; otherwise its
    // position is kept and nothing else happens.
    if (second && !playback->IsItemSplit(FaderStateC::CURRENT))
        return 0;
    // The main fader drives the current item and the second fader the item before it: with current
    // key 7, they drive 7 and 6.
    const std::int32_t item = playback->GetCurrentKey() - (second ? 1 : 0);
    // Key 0 would name the current item: the item before the first is absent.
    if (item < 1)
        return 0;
    // A finished item has no fade left to drive, unless it is latched.
    if (playback->IsItemComplete(item) && !playback->IsItemLatched(FaderStateC::CURRENT))
        return 0;
    // Reaching 0 or leaving it ends the pick-up state, so a fader taken to the bottom can control
    // the item again. This must come before the test below, which would otherwise reject the same
    // move.
    if (level == 0 || old == 0)
        playback->SetPickUp(false);
    if (!isVirtual && playback->IsPickUp())
        return 0;
    // An item not yet under manual control is taken over where its fade stands, to avoid a jump.
    // With progress 40, a move to 60 is recorded and goes no further. A move to 35 sets the fader
    // to 40, holds the item, and then applies 35. Items already held or suspended skip this step.
    if (!playback->IsItemHeld(item) && !playback->IsItemSuspended(item)) {
        const std::int32_t progress = playback->GetFadeProgress(item, false);
        // The fader has not come down to the fade yet.
        if (!isVirtual && level > progress)
            return 0;
        playback->SetFaderLevel(progress, fader, true);
        playback->SetItemHeld(true, item);
    }
    // The level asked for is applied after the item is held at its progress, so manual control
    // starts from the point the fade had reached.
    playback->ApplyManualLevel(level, item);
    RefreshPlaybackChannels(n, -1);
    return 0;
}

std::int32_t TargetExecutorC::ClearPlayback(std::int32_t n)
{
    // Done before the playback is looked up, so the selection is dropped even when the playback
    // does not exist.
    ClearEventUserSelection(*m_context);
    if (FindEventPlayback(m_runtime, n) == nullptr)
        return 1;
    // Clearing is a jump to the opening cue through FireCue, with no list named, rather than a
    // reset of the playback state as in ReleasePlayback.
    FireCue(TObjectId(OPENING_CUE, -1.0, -1.0), n, FIRE_GO_TO, PlaybackEvent::NO_TIME, true, nullptr);
    return 0;
}

std::int32_t TargetExecutorC::AssertPlayback(std::int32_t n)
{
    ClearEventUserSelection(*m_context);
    FaderStateC* playback = FindEventPlayback(m_runtime, n);
    if (playback == nullptr)
        return 1;
    // The current item is fired again on its own playback, and FireCue's answer is handed back.
    return FireCue(playback->FindItem(FaderStateC::CURRENT), n, FIRE_ASSERT, PlaybackEvent::NO_TIME, true, nullptr);
}

std::int32_t TargetExecutorC::HaltPlayback(std::int32_t n)
{
    FaderStateC* playback = FindEventPlayback(m_runtime, n);
    if (playback == nullptr)
        return 1;
    // Just the flag changes: unlike StopPlayback, the item keeps its running state and the effects
    // are not frozen. GoPlayback and FreezePlayback read the flag later and resume instead of
    // firing or stopping.
    playback->SetHalted(true);
    return 0;
}

std::int32_t TargetExecutorC::StopBackPlayback(std::int32_t n)
{
    FaderStateC* playback = FindEventPlayback(m_runtime, n);
    if (playback == nullptr)
        return 1;
    if (playback->IsIdle())
        return BackPlayback(n);
    return StopPlayback(n, TObjectId());
}

std::int32_t TargetExecutorC::BackPlayback(std::int32_t n)
{
    FaderStateC* playback = FindEventPlayback(m_runtime, n);
    if (playback == nullptr)
        return 1;
    const TObjectId current = playback->FindItem(FaderStateC::CURRENT);
    IShowDataC* show = m_context->GetShowData();
    CueListC* list = show != nullptr ? show->FindCueList(current.list, false) : nullptr;
    // The opening cue is the fallback when there is no show, the list or the current cue cannot be
    // found, or there is no earlier cue. With cue 5 current and PrevCueNumber answering 2, cue 2
    // is fired; with an answer of 0 or less, the opening cue is.
    double before = OPENING_CUE;
    if (list != nullptr && list->FindTarget(current.number, false, -1.0) != nullptr) {
        const double previous = list->PrevCueNumber(current.number);
        if (previous > 0.0)
            before = previous;
    }
    return FireCue(TObjectId(before, current.list, -1.0), n, FIRE_BACK, PlaybackEvent::NO_TIME, true, nullptr);
}

std::int32_t TargetExecutorC::StopPlayback(std::int32_t n, TObjectId cue)
{
    if (n == PlaybackEvent::EVERY_PLAYBACK && !cue.IsUnset())
        n = PlaybackOfCueList(m_runtime, cue);
    // The effects are frozen with n as it stands, so -1 reaches those of all playbacks in one
    // call, outside the loop.
    FreezeEventEffects(m_runtime, n, true);
    for (std::int32_t number : EventPlaybackNumbers(m_runtime, n)) {
        FaderStateC* playback = FindEventPlayback(m_runtime, number);
        if (playback == nullptr)
            continue;
        // Both marks are needed: the item stops running, and the halted flag makes a later Go
        // without a cue resume it. The channels are refreshed once both are set.
        playback->SetItemRunning(false, FaderStateC::CURRENT);
        playback->SetHalted(true);
        RefreshPlaybackChannels(number, -1);
    }
    return 0;
}

// Every resumed playback is refreshed under its own number, also when all
// of them resume at once.
std::int32_t TargetExecutorC::ResumePlayback(std::int32_t n, TObjectId cue)
{
    if (n == PlaybackEvent::EVERY_PLAYBACK && !cue.IsUnset())
        n = PlaybackOfCueList(m_runtime, cue);
    for (std::int32_t number : EventPlaybackNumbers(m_runtime, n)) {
        FaderStateC* playback = FindEventPlayback(m_runtime, number);
        // A playback that is not held has nothing to continue and is skipped, which matters when
        // -1 resumes all of them.
        if (playback == nullptr || !playback->IsHeld())
            continue;
        playback->SettleLevels();
        playback->SetItemRunning(true, FaderStateC::CURRENT);
        playback->SetHalted(false);
        RefreshPlaybackChannels(number, -1);
    }
    // This runs even if no playback was held. FreezePlayback also comes here when just the effects
    // are frozen, and they must be let go in that case too.
    FreezeEventEffects(m_runtime, n, false);
    return 0;
}

std::int32_t TargetExecutorC::ReleasePlayback(std::int32_t n)
{
    ClearEventUserSelection(*m_context);
    FaderStateC* playback = FindEventPlayback(m_runtime, n);
    if (playback == nullptr)
        return 1;
    playback->Reset(true, true);
    // These are the released playback's channels, which select what is handed over below. They are
    // needed before the empty levels are applied to playback n at the end.
    const ChannelLevelListC* channels = m_runtime->GetByChangeKind(LiveKind::PLAYBACK, n);

    // The main playback takes back what its current cue gives the released
    // channels, in that cue's timing.
    PartTimingC* timing = nullptr;
    FaderStateC* main = FindEventPlayback(m_runtime, 0);
    IShowDataC* show = m_context->GetShowData();
    // A missing main playback, show, list or cue leaves cue null, and the release then goes ahead
    // without a hand-over and without timing.
    const TObjectId mainCue = main != nullptr ? main->FindItem(FaderStateC::CURRENT) : TObjectId();
    CueListC* list = show != nullptr && main != nullptr ? show->FindCueList(mainCue.list, false) : nullptr;
    TargetC* cue = list != nullptr ? list->FindTarget(mainCue.number, false, -1.0) : nullptr;
    // Playback 0 is the receiver, so when it is released itself there is nothing to hand over.
    if (cue != nullptr && n != 0 && channels != nullptr) {
        ChannelLevelListC tracked(LEVEL_KIND_FADING);
        ChannelLevelListC handed(LEVEL_KIND_FADING);
        show->ComputeCueLevels(mainCue, tracked);
        // Only channels with a record in the released list are handed over, each with all the
        // parameters the cue gives it. If the released list holds channels 1 and 3 and the cue
        // gives levels for 1, 2 and 3, handed gets 1 and 3.
        for (const ChannelLevelC* record = tracked.FirstRecord(); record != nullptr; record = record->Next()) {
            if (channels->FindChannel(record->GetChannel()) == nullptr)
                continue;
            for (const ParamLevelC* entry = record->FirstEntry(); entry != nullptr; entry = entry->Next())
                handed.FindEntryLike(*entry, true)->CopyValue(*entry, nullptr);
        }
        // The timing must be in the levels before they are applied, and playback 0 receives them
        // before playback n is emptied below.
        ApplyCueTiming(handed, mainCue, 0);
        ApplyLevelsToPlayback(handed, FIRE_GO, 0, nullptr, mainCue);
        // Borrowed from the cue, not copied; it is used by the call that empties playback n, so
        // both sides of the hand-over follow the same cue's timing.
        timing = &cue->GetPartTiming(-1.0);
    }
    // Applying an empty list with FIRE_EMPTY is how the playback gives up its levels; timing is
    // null when nothing was handed over.
    ChannelLevelListC empty(LEVEL_KIND_FADING);
    ApplyLevelsToPlayback(empty, FIRE_EMPTY, n, timing, TObjectId());
    EndEventEffects(m_runtime, n);
    return 0;
}

std::int32_t TargetExecutorC::FreezePlayback(std::int32_t n, ParsedCommandC* command)
{
    // When the command targets effects, its own target numbers are toggled one by one and the
    // playback number is not used.
    if (command != nullptr && command->Action().Fields().targetType == TargetType::EFFECT) {
        const SelectionListC& numbers = command->Action().TargetNumbers();
        for (const auto& entry : numbers.Objects()) {
            ToggleFrozenEffect(m_runtime, entry.first);
        }
        return 0;
    }
    FaderStateC* playback = FindEventPlayback(m_runtime, n);
    // -1 has no playback object but is still valid here, so it must not be turned away with the
    // missing ones.
    if (n != PlaybackEvent::EVERY_PLAYBACK && playback == nullptr)
        return 1;
    // One key both freezes and unfreezes: a halted playback or frozen effects lead to a resume,
    // and neither leads to a stop. For -1 no halted flag can be read, so the effects alone decide.
    const bool halted = playback != nullptr && playback->IsHalted();
    if (!halted && !AreEventEffectsFrozen(m_runtime, n))
        return StopPlayback(n, TObjectId());
    return ResumePlayback(n, TObjectId());
}

std::int32_t TargetExecutorC::ManualOverridePlayback(std::int32_t n)
{
    FaderStateC* playback = FindEventPlayback(m_runtime, n);
    if (playback == nullptr)
        return 1;
    playback->SetItemRunning(false, FaderStateC::CURRENT);
    // The running fade stops and the faders are set to the value it had reached. A split item is
    // driven by two faders, so both must be brought there.
    const int fader = playback->IsItemSplit(FaderStateC::CURRENT) ? FaderStateC::FADER_BOTH : FaderStateC::FADER_MAIN;
    playback->SetFaderLevel(playback->GetValue(), fader, true);
    return 0;
}

std::int32_t TargetExecutorC::SelectPlaybackRate(std::int32_t n, bool keepOthers)
{
    FaderStateC* playback = FindEventPlayback(m_runtime, n);
    if (playback == nullptr)
        return 1;
    // Selecting a playback that is already selected turns the selection off, and the rate it has
    // stays as it is.
    if (playback->IsRateSelected()) {
        playback->SetRateSelected(false, false);
        return 0;
    }
    if (!keepOthers) {
        for (const auto& entry : m_runtime->Pots().Playbacks().Objects())
            static_cast<FaderStateC*>(entry.second)->SetRateSelected(false, false);
    }
    if (playback->IsItemComplete(FaderStateC::CURRENT))
        playback->SetRatePending(true);
    // A playback without a rate starts at 100, so AdjustRate adds to a real rate and not to the
    // NO_RATE marker. A delta of 10 then gives 110, if the limits allow it.
    if (playback->GetRate() == FaderPotC::NO_RATE)
        playback->SetRate(100);
    playback->SetRateSelected(true, false);
    return 0;
}

std::int32_t TargetExecutorC::AdjustRate(std::int32_t delta)
{
    for (const auto& entry : m_runtime->Pots().Playbacks().Objects()) {
        auto* playback = static_cast<FaderStateC*>(entry.second);
        if (!playback->IsRateSelected())
            continue;
        // Added in 64 bits, because a large delta could overflow a 32-bit sum before the clamp
        // brings it into range.
        const std::int64_t sum = static_cast<std::int64_t>(playback->GetRate()) + delta;
        const auto rate = static_cast<std::int32_t>(
            std::clamp<std::int64_t>(sum, FaderPotC::MIN_RATE, FaderPotC::MAX_RATE));
        playback->SetRate(rate);
        // The new rate is kept on the playback even when it has no levels. Where there are levels,
        // each one gets the rate too, and the list is registered again under the playback's number
        // so the live state takes up the change.
        ChannelLevelListC* levels = playback->GetLevels();
        if (levels == nullptr)
            continue;
        for (ParamLevelC* value = levels->FirstEntry(); value != nullptr; value = levels->NextEntry(value))
            value->SetRate(rate);
        m_runtime->RegisterList(levels, LiveKind::PLAYBACK, static_cast<int>(entry.first));
    }
    return 0;
}

std::int32_t TargetExecutorC::ToggleTimingDisable(std::int32_t n)
{
    FaderStateC* playback = FindEventPlayback(m_runtime, n);
    if (playback == nullptr)
        return 1;
    playback->SetTimingDisabled(!playback->IsTimingDisabled());
    return 0;
}

std::int32_t TargetExecutorC::OffPlayback(std::int32_t n)
{
    FaderStateC* playback = FindEventPlayback(m_runtime, n);
    if (playback == nullptr)
        return 1;
    // Off is the short form of ReleasePlayback: no reset, no hand-over to playback 0, no timing,
    // and the user's selection stays.
    playback->ClearReferenceMarks(false);
    EndEventEffects(m_runtime, n);
    ChannelLevelListC empty(LEVEL_KIND_FADING);
    ApplyLevelsToPlayback(empty, FIRE_EMPTY, n, nullptr, TObjectId());
    return 0;
}

void TargetExecutorC::RefreshPlaybackChannels(std::int32_t n, std::int32_t item)
{
    FaderStateC* playback = FindEventPlayback(m_runtime, n);
    if (playback == nullptr)
        return;
    // An item of -1 registers all owner entries; another value picks the entries whose level
    // equals that item's key. The comparison is exact, which holds because a 32-bit integer
    // converts to double without loss.
    const ChannelLevelListC& owners = playback->GetOwnerList();
    for (const ParamLevelC* owner = owners.FirstEntry(); owner != nullptr; owner = owners.NextEntry(owner)) {
        if (item == -1 || owner->GetKind5Level() == static_cast<double>(item))
            m_runtime->RegisterEntry(*owner, LiveKind::PLAYBACK, n);
    }
}
