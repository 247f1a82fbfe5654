// The fade step of the live state and its upkeep after edits of the show:
// the parameter store's tick, the hand-out of the fades that ended, the
// dark moves, the timed references and bump holds, and the pots and
// playbacks following edited submasters and cue lists.
//
// Runs under the context lock: the fade thread for the step, the thread
// that edits the show for OnListChanged.

#include "Engine/Live/RuntimeDataC.h"

#include <vector>

#include "Engine/Context/ContextC.h"
#include "Engine/Context/ITargetExecutorC.h"
#include "Engine/Live/EffectPlayerC.h"
#include "Engine/Live/FaderPotSetC.h"
#include "Engine/Live/FaderStateListC.h"
#include "Engine/Context/IPlaybackFiringC.h"
#include "Engine/Live/LiveChangeKinds.h"
#include "Engine/Live/LiveLevelStoreC.h"
#include "Engine/Live/SubPotListC.h"
#include "ShowDataObjects/ChannelData/IShowControlC.h"
#include "ShowDataObjects/Core/ChannelLevelC.h"
#include "ShowDataObjects/Core/ChannelLevelListC.h"
#include "ShowDataObjects/Core/IShowDataC.h"
#include "ShowDataObjects/Core/LevelKinds.h"
#include "ShowDataObjects/Core/ParamLevelC.h"
#include "ShowDataObjects/Core/ParamValueC.h"
#include "ShowDataObjects/Core/TargetTypeCodes.h"
#include "ShowDataObjects/Cues/CueListC.h"
#include "ShowDataObjects/Cues/CueListsC.h"
#include "ShowDataObjects/Objects/CommandItemListC.h"
#include "ShowDataObjects/Objects/SubMasterC.h"
#include "ShowDataObjects/Objects/SubMasterListC.h"

namespace {

// Fire modes of the timed references.
constexpr std::int32_t TICK_FIRE_GO = 1;
constexpr std::int32_t TICK_FIRE_GO_OWN = 2;
// Goes to ApplyLevelsToPlayback with the dark moves; the timed references below fire cues with the
// two GO modes.
constexpr std::int32_t TICK_FIRE_DARK_MOVES = 7;
// States (marks) of a timed reference.
constexpr std::int32_t TICK_ACTION_LINK = 2;
// A cue reference with this mark fires on the playback that its target's cue list leads to, not on
// the playback that holds the reference.
constexpr std::int32_t TICK_ACTION_LIST_CUE = 3;
constexpr std::int32_t TICK_ACTION_SECOND_MODE = 4;
// Target types a timed reference fires.
constexpr int TICK_TARGET_SHOW_CONTROL = 37;
// Console keys queued for macros and snapshots.
constexpr int TICK_KEY_MACRO = 102;
constexpr int TICK_KEY_ENTER = 38;
constexpr int TICK_KEY_RESET_COMMAND = 552;
// Record modes of the dark moves and of playback entries whose cue went.
constexpr int TICK_RECORD_MARKED = 5;
constexpr int TICK_RECORD_TRACKED = 1;

// Settled means the elapsed time equals delay plus time, or the value already stands at its
// target. With a delay of 500 and a time of 2000 that is at 2500, or sooner for a value that has
// nowhere to go. The sum is taken in long long so that two large int values cannot overflow.
bool TickIsSettled(const ParamValueC& value)
{
    const long long total = static_cast<long long>(value.GetDelay()) + value.GetTime();
    return value.GetElapsed() == total || value.CurrentValue() == value.GetTarget();
}

} // namespace

// Looked up anew for each use, and null without an owner, so callers test the result before they
// fire.
IPlaybackFiringC* RuntimeDataC::Firing() const
{
    return m_owner != nullptr ? m_owner->GetCueExecutor().GetFiring() : nullptr;
}

void RuntimeDataC::ObserveShow(IShowDataC* showRoot)
{
    // The same root again must not register this observer a second time.
    if (showRoot == m_observed)
        return;
    // The old root is still called here, so it has to be alive when the switch to another root, or
    // to none, is made.
    if (m_observed != nullptr) {
        if (SubMasterListC* subs = m_observed->GetSubMasterList())
            subs->RemoveObserver(this);
        if (CueListsC* lists = m_observed->GetCueLists())
            lists->RemoveObserver(this);
    }
    m_observed = showRoot;
    if (m_observed != nullptr) {
        if (SubMasterListC* subs = m_observed->GetSubMasterList())
            subs->AddObserver(this);
        if (CueListsC* lists = m_observed->GetCueLists())
            lists->AddObserver(this);
    }
}

// ---- the step ----------------------------------------------------------------------------------

void RuntimeDataC::Tick(int ms)
{
    // The order matters: the store fills the queue, DispatchChanges empties it and updates the
    // completion of the playbacks in it, and only then do the timers look at the playbacks.
    m_store->Tick(ms, &m_queue, ParameterStoreC::MODE_FULL);
    DispatchChanges();
    // A negative step would turn into a huge unsigned one and make every counting reference due at
    // once, so it counts as 0.
    AdvanceTimers(ms > 0 ? static_cast<unsigned>(ms) : 0U);
}

void RuntimeDataC::DispatchChanges()
{
    if (m_queue.empty())
        return;
    ParameterStoreC::ChangeQueue queue;
    // The loop works on a local queue: what gets queued while the changes are handed out waits for
    // the next step and cannot disturb the iteration. Without an owner the taken changes are
    // dropped.
    queue.swap(m_queue);
    ContextC* context = m_owner;
    if (context == nullptr)
        return;
    IPlaybackFiringC* firing = Firing();
    bool effectsDropped = false;
    for (const auto& [kind, number] : queue) {
        // The context hears of each change first; the follow-up for the kind comes after it.
        context->OnRuntimeChange(kind, number);
        if (kind == LiveKind::PLAYBACK) {
            ApplyDarkMoves(number);
        } else if (kind == LiveKind::SUBMASTER) {
            SubPotC* pot = m_pots->Subs().Get(number);
            if (pot == nullptr || firing == nullptr)
                continue;
            // A pot in any other bump state needs nothing here: its change was no step of a bump.
            if (pot->GetBumpState() == SubPotC::BUMP_ON)
                firing->HoldSubBump(number);
            else if (pot->GetBumpState() == SubPotC::BUMP_RELEASING)
                firing->EndSubBump(number);
        } else if (kind == LiveKind::EFFECT && !effectsDropped) {
            // The call is not tied to one effect, so once per hand-out is enough however many
            // effect changes are queued.
            m_effects->DropFinished();
            effectsDropped = true;
        }
    }
}

void RuntimeDataC::ApplyDarkMoves(std::int32_t playback)
{
    FaderStateC* state = m_pots->Playbacks().Get(playback);
    if (state == nullptr)
        return;
    // Done before the check for marks, so a playback without mark levels gets its completion
    // updated too.
    state->UpdateCompletion();
    ChannelLevelListC& marks = state->GetMarkLevels();
    if (marks.IsEmpty())
        return;
    // Made on first use and then shared by all playbacks, so it has to be empty whenever this
    // method starts; the Clear at the end sees to that.
    if (!m_darkMoves)
        m_darkMoves = std::make_unique<ChannelLevelListC>(LEVEL_KIND_FADING);
    ChannelLevelListC* owned = state->GetLevels();
    ChannelLevelListC* stage2 = GetOutputList(2);
    for (ChannelLevelC* record = marks.FirstRecord(); record != nullptr; record = record->Next()) {
        const int channel = record->GetChannel();
        // The playback's own intensity decides first; the output list of stage 2 is asked only
        // when the playback has no value for the channel.
        const ParamLevelC* own = owned != nullptr ? owned->FindEntry(channel, LiveKind::INTENSITY, false) : nullptr;
        // A channel with neither an own value nor an output entry counts as dark.
        bool dark = true;
        // Level 0 alone is not enough: a fade up from 0 still shows 0 during its delay, and moving
        // the channel then would spoil the fade. It has to be settled as well.
        if (own != nullptr && own->GetValue() != nullptr)
            dark = own->GetCurrentLevel() == 0.0 && TickIsSettled(*own->GetValue());
        else if (const ParamLevelC* shown = stage2->FindEntry(channel, LiveKind::INTENSITY, false))
            dark = shown->GetCurrentLevel() == 0.0;
        if (!dark)
            continue;
        // All entries of a dark channel are copied, not just its intensity, and take the marked
        // state in the copy.
        for (ParamLevelC* entry = record->FirstEntry(); entry != nullptr; entry = entry->Next()) {
            if (ParamLevelC* copy = m_darkMoves->FindEntryLike(*entry, true)) {
                copy->CopyFrom(*entry);
                copy->SetState(TICK_RECORD_MARKED);
            }
        }
    }
    if (m_darkMoves->IsEmpty())
        return;
    // Taken out of the marks before they are applied, so the next hand-out does not load them
    // again. The copies carry the values from here on.
    marks.RemoveChannelsOf(*m_darkMoves);
    if (IPlaybackFiringC* firing = Firing())
        firing->ApplyLevelsToPlayback(*m_darkMoves, TICK_FIRE_DARK_MOVES, playback, nullptr, TObjectId());
    m_darkMoves->Clear();
}

void RuntimeDataC::AdvanceTimers(unsigned ms)
{
    if (m_ownContext == nullptr)
        return;
    // The playbacks are walked only while a timed reference may count down
    // or items wait to be purged: the last walk found one, or a playback's
    // timer count moved on since. The submasters likewise while a bump hold
    // may count down: the last walk found one, or a pot's bump state or
    // hold changed since.
    FaderStateListC& playbacks = m_pots->Playbacks();
    // Both flags start out true, so the first tick walks. After that a resting console costs two
    // comparisons per tick until a count moves.
    const bool walkPlaybacks = m_timersCounting || playbacks.GetTimerChanges() != m_timerChangesSeen;
    SubPotListC& subs = m_pots->Subs();
    const bool walkSubs = m_bumpHolds || subs.GetBumpChanges() != m_bumpChangesSeen;
    if (!walkPlaybacks && !walkSubs)
        return;
    IPlaybackFiringC* firing = Firing();
    if (walkPlaybacks) {
        // What a fire changes while the walk runs moves the count on: the
        // next tick walks again.
        m_timerChangesSeen = playbacks.GetTimerChanges();
        ++m_timerWalks;
        m_timersCounting = AdvancePlaybackTimers(ms, firing);
    }
    if (walkSubs)
        AdvanceBumpHolds(ms, firing);
}

bool RuntimeDataC::AdvancePlaybackTimers(unsigned ms, IPlaybackFiringC* firing)
{
    bool counting = false;
    // The playbacks are made once at start: a fire changes their state, not
    // the collection.
    for (const auto& playback : m_pots->Playbacks().Objects()) {
        const double number = playback.first;
        auto* state = static_cast<FaderStateC*>(playback.second);
        if (state->IsHalted()) {
            // Nothing counts while it halts, and nothing tells when it goes on.
            counting = counting || state->IsItemsDirty() || state->HasMarkedReferences();
            continue;
        }
        // Purged before the current cue and the keys are read, so the walk does not note items
        // that are about to go.
        state->PurgeItems();
        const TObjectId current = state->FindItem(FaderStateC::CURRENT);
        // The playback's rate is a percentage of the step: 40 ms at rate 50 count as 20. The
        // division drops fractions, so 25 ms at rate 50 count as 12. At rate 0 nothing counts
        // down, yet a reference already at 0 is still due.
        const std::int32_t rate = state->GetRate();
        const unsigned step =
            rate == FaderPotC::NO_RATE ? ms : static_cast<unsigned>(ms * static_cast<unsigned>(rate) / 100U);
        // What is due is fired after the walk; a fire may start or drop
        // items, so the walk notes keys and finds them again.
        std::vector<std::int32_t> itemKeys;
        for (const auto& item : state->Items())
            if (!item.second->GetReferences().References().empty())
                itemKeys.push_back(item.first);
        for (std::int32_t itemKey : itemKeys) {
            std::vector<std::int32_t> referenceKeys;
            if (ReferenceListC* references = state->GetTickReferences(itemKey))
                for (const auto& reference : references->References())
                    referenceKeys.push_back(reference.first);
            for (std::int32_t referenceKey : referenceKeys) {
                // Fetched again for every key, because firing the previous reference may have
                // dropped this item; its other keys are then given up.
                ReferenceListC* references = state->GetTickReferences(itemKey);
                if (references == nullptr)
                    break;
                auto found = references->References().find(referenceKey);
                if (found == references->References().end())
                    continue;
                ReferenceListC::ReferenceC& reference = found->second;
                // Mark 0 means not armed or already fired. Such a reference does not keep the walk
                // going.
                if (reference.mark == 0)
                    continue;
                // Marked: it counts now, or once its item completes.
                counting = true;
                // A reference waiting for its item to complete does not count.
                if (reference.flag)
                    continue;
                // A value equal to the step is due now: with a step of 40, a value of 41 goes on
                // with 1 left and a value of 40 fires. The subtraction therefore never goes below
                // 0.
                if (reference.value > step) {
                    reference.value -= step;
                    continue;
                }
                reference.value = 0;
                // A copy, since a fire may remove the item together with this reference. The mark
                // is cleared before each fire, and afterwards only the copy is read.
                const ReferenceListC::ReferenceC due = reference;
                switch (due.type) {
                case TargetType::CUE: {
                    // The mark stays set and the value stays 0, so the reference is tried again
                    // each step and fires once another cue is current.
                    if (due.target == current)
                        break; // stays due while its cue is current
                    reference.mark = 0;
                    std::int32_t on = static_cast<std::int32_t>(number);
                    std::int32_t mode = due.mark == TICK_ACTION_LINK ? TICK_FIRE_GO_OWN : TICK_FIRE_GO;
                    if (due.mark == TICK_ACTION_LIST_CUE) {
                        // A negative result means no playback was found; the check before FireCue
                        // then skips the fire.
                        on = m_pots->FindPlaybackByCueList(due.target.list, true);
                        FaderStateC* other = m_pots->Playbacks().Get(on);
                        // Plain GO is used only if the target is exactly what that playback has
                        // pending and its stored mode is GO as well. Any other cue goes out as
                        // GO_OWN.
                        mode = other != nullptr && other->GetPendingCue() == due.target &&
                                       other->GetStoredFireMode() == TICK_FIRE_GO
                                   ? TICK_FIRE_GO
                                   : TICK_FIRE_GO_OWN;
                    }
                    if (firing != nullptr && on >= 0)
                        firing->FireCue(due.target, on, mode, -1, false, nullptr);
                    break;
                }
                case TargetType::MACRO:
                    reference.mark = 0;
                    // The macro is not run from here: its key, number and enter are queued as a
                    // command line for the input side, which has the item list from then on.
                    if (IContextC::IContextCallbackC* callback = GetInputCallback()) {
                        auto* items = new CommandItemListC(TICK_KEY_MACRO, false, 0);
                        items->AddNumber(static_cast<int>(due.target.number), false, 0);
                        items->AddKey(TICK_KEY_ENTER, false, 0);
                        callback->QueueCommandItems(items);
                    }
                    break;
                case TargetType::SNAPSHOT:
                    reference.mark = 0;
                    if (IContextC::IContextCallbackC* callback = GetInputCallback()) {
                        auto* items = new CommandItemListC(TICK_KEY_RESET_COMMAND, false, 0);
                        // The snapshot is added as a typed object with list and number, between
                        // the reset key and enter.
                        items->AddTyped(TargetType::SNAPSHOT,
                                        TObjectId(due.target.number, due.target.list, CueListC::NONE), false, 0);
                        items->AddKey(TICK_KEY_ENTER, false, 0);
                        callback->QueueCommandItems(items);
                    }
                    break;
                case TICK_TARGET_SHOW_CONTROL:
                    reference.mark = 0;
                    // Fired directly, without the command queue. The mark selects the fifth
                    // argument: 2 for the second mode, 1 for any other mark.
                    if (IShowControlC* control = GetShowControl())
                        control->Fire(TICK_TARGET_SHOW_CONTROL, due.target.number, due.target.list,
                                      due.target.part, due.mark == TICK_ACTION_SECOND_MODE ? 2 : 1, 0);
                    break;
                default:
                    break;
                }
            }
        }
    }
    return counting;
}

void RuntimeDataC::AdvanceBumpHolds(unsigned ms, IPlaybackFiringC* firing)
{
    SubPotListC& subs = m_pots->Subs();
    // Read before the loop, so a bump that changes during the walk moves the count past this value
    // and brings another walk next tick.
    m_bumpChangesSeen = subs.GetBumpChanges();
    m_bumpHolds = false;
    for (const auto& item : subs.Objects()) {
        auto* pot = static_cast<SubPotC*>(item.second);
        // A negative hold is not timed: the pot stays held until something else ends it.
        if (pot->GetBumpState() != SubPotC::BUMP_HOLDING || pot->GetBumpHold() < 0)
            continue;
        // Also set in the step that ends the hold, so one more walk follows, which finds nothing
        // and clears the flag.
        m_bumpHolds = true;
        // Holds run in real milliseconds, without a rate. A hold of 100 at 40 ms per step goes to
        // 60, then 20, and the third step switches the bump off.
        if (static_cast<unsigned>(pot->GetBumpHold()) > ms)
            pot->SetBumpHold(pot->GetBumpHold() - static_cast<std::int32_t>(ms));
        else if (firing != nullptr)
            firing->BumpSubOff(static_cast<std::int32_t>(item.first));
    }
}

// ---- upkeep after edits --------------------------------------------------------------------------

void RuntimeDataC::OnListChanged(double number, double, int typeCode)
{
    // Submaster edits touch the one pot of that number; cue list edits touch every playback whose
    // pending or current cue is in the list.
    IShowDataC* show = GetShowRoot();
    if (show == nullptr)
        return;
    if (typeCode == SubMasterListC::CHANGE_CODE) {
        SubPotC* pot = m_pots->Subs().Get(number);
        SubMasterC* submaster = show->FindSubMaster(number, false);
        if (pot == nullptr || !pot->DiffersFrom(submaster))
            return;
        // Set before AssertSub, so the pot is already marked for reload when the assert reaches
        // it.
        pot->SetReload(true);
        if (submaster != nullptr) {
            // The pot still has the kind from before the edit, so comparing it with the submaster
            // tells whether the edit switched between inhibitive and normal.
            if (IPlaybackFiringC* firing = Firing())
                firing->AssertSub(static_cast<std::int32_t>(number), pot->IsInhibitive() != submaster->IsInhibitive());
            return;
        }
        if (ChannelLevelListC* levels = pot->GetLevels()) {
            // The submaster was deleted. Its levels are copied, the pot is emptied, and only then
            // are the copies registered, so whoever follows the registration finds the pot without
            // them. The kind comes from the pot, as there is no submaster left to ask.
            ChannelLevelListC gone(levels->GetKind());
            gone.AssignFrom(*levels);
            levels->Clear();
            RegisterList(&gone, pot->IsInhibitive() ? LiveKind::INHIBITIVE_SUB : LiveKind::SUBMASTER,
                         static_cast<int>(number));
        }
        pot->SetReload(false);
        return;
    }
    if (typeCode != CueListsC::CHANGE_CODE)
        return;

    // The last cue may belong to any list, so it is checked on every cue list edit and unset once
    // the show no longer has it.
    const TObjectId last = m_pots->GetLastCue();
    if (!last.IsUnset() && show->FindCue(last, false) == nullptr)
        m_pots->SetLastCue(TObjectId());
    CueListC* list = show->FindCueList(number, false);
    for (const auto& item : m_pots->Playbacks().Objects()) {
        auto* state = static_cast<FaderStateC*>(item.second);
        // Pending and current cue are checked separately, since they may come from different
        // lists.
        const TObjectId pending = state->GetPendingCue();
        if (pending.list == number) {
            if (list == nullptr) {
                state->SetPendingCue(TObjectId());
            } else if (pending.number > 0.0 && list->FindTarget(pending.number, false, CueListC::NONE) == nullptr) {
                // The pending cue was deleted: the one after it takes its place. With cues 1, 2
                // and 3 and 2 pending, deleting 2 makes 3 pending. With none after it, nothing is
                // pending.
                const double next = list->NextCueNumber(pending.number);
                state->SetPendingCue(next == CueListC::NONE ? TObjectId() : TObjectId(next, number, CueListC::NONE));
            }
        }
        const TObjectId current = state->FindItem(FaderStateC::CURRENT);
        if (current.list != number)
            continue;
        ChannelLevelListC* owned = state->GetLevels();
        // Used when the cue behind the levels is gone: the levels stay in the playback, but each
        // entry's state becomes tracked.
        auto resetModes = [owned]() {
            if (owned != nullptr)
                for (ParamLevelC* entry = owned->FirstEntry(); entry != nullptr; entry = owned->NextEntry(entry))
                    entry->SetState(TICK_RECORD_TRACKED);
        };
        if (list == nullptr || list->Count() == 0) {
            state->Reset(true, false);
            resetModes();
        } else if (current.number > 0.0 && list->FindTarget(current.number, false, CueListC::NONE) == nullptr) {
            // Only the current cue went, so the playback keeps running what it has, and its
            // pending cue goes out as GO_OWN.
            resetModes();
            state->SetStoredFireMode(TICK_FIRE_GO_OWN);
        } else {
            const double next = list->NextCueNumber(current.number);
            // Read again, because the block above may just have changed the pending cue.
            const double pendingNumber = state->GetPendingCue().number;
            // A pending cue that merely follows the sequence is aimed anew: with 1 current and 3
            // pending as GO, inserting 2 makes 2 pending. One stored with another mode is kept,
            // unless nothing is pending. Without a next cue above 0 the pending cue stays as it
            // is.
            if (((state->GetStoredFireMode() == TICK_FIRE_GO && pendingNumber != next) || pendingNumber <= 0.0) &&
                next > 0.0) {
                state->SetPendingCue(TObjectId(next, number, CueListC::NONE));
                state->SetStoredFireMode(TICK_FIRE_GO);
            }
        }
    }
}
