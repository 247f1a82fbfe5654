// Submaster and grand-master operations of the target executor: loading a
// submaster into its fader pot, moving the fader, the bump with its phases,
// unloading, moving a grand master and blackout.
//
// A sub pot's channel values are fades that stand still at the fader: start
// 0, no delay, duration 100 and the fader level as their elapsed time, so
// that each outputs its target scaled by the fader. A bump lets them run.

#include <cstddef>
#include <cstdint>

#include "Engine/Commands/TargetExecutorC.h"
#include "Engine/Context/ContextC.h"
#include "Engine/Live/FaderPotSetC.h"
#include "Engine/Live/GrandPotC.h"
#include "Engine/Live/LiveChangeKinds.h"
#include "Engine/Live/RuntimeDataC.h"
#include "Engine/Live/SubPotC.h"
#include "ShowDataObjects/ChannelData/ChannelLevelFunctions.h"
#include "ShowDataObjects/ChannelData/IShowControlC.h"
#include "ShowDataObjects/Core/ChannelLevelC.h"
#include "ShowDataObjects/Core/ChannelLevelListC.h"
#include "ShowDataObjects/Core/IShowDataC.h"
#include "ShowDataObjects/Core/LevelKinds.h"
#include "ShowDataObjects/Core/ParamLevelC.h"
#include "ShowDataObjects/Core/ParamValueC.h"
#include "ShowDataObjects/Objects/SubMasterC.h"

namespace {

// A value that stands still, and one that runs.
constexpr int SUB_VALUE_STILL = 0;
constexpr int SUB_VALUE_RUNNING = 1;
// The duration of a fader-driven value: its elapsed time is the fader level.
constexpr int SUB_FADER_SPAN = 100;
// Show-control sub-events of a bump.
constexpr std::int32_t SUB_BUMP_PRESSED = 1;
constexpr std::int32_t SUB_BUMP_RELEASED = 2;

int SubKind(bool inhibitive)
{
    return inhibitive ? LiveKind::INHIBITIVE_SUB : LiveKind::SUBMASTER;
}

// The submaster's attributes as the pot uses them; a number without a
// submaster reads as an empty additive one that follows the button.
struct SubSettingsC {
    // Points at the submaster's own list and is not a copy. Null means there is no submaster, and
    // AssertSub then drops all values from the pot.
    const ChannelLevelListC* levels = nullptr;
    bool inhibitive = false;
    bool independent = false;
    int upTime = 0;
    int hold = SubPotC::BUMP_HOLD_FOLLOW;
    int downTime = 0;
};

SubSettingsC SettingsOf(const SubMasterC* submaster)
{
    SubSettingsC settings;
    if (submaster == nullptr)
        return settings;
    settings.levels = &submaster->GetLevels();
    settings.inhibitive = submaster->IsInhibitive();
    settings.independent = submaster->IsIndependent();
    settings.upTime = submaster->GetUpTime();
    settings.hold = submaster->GetDwellTime();
    settings.downTime = submaster->GetDownTime();
    return settings;
}

// Calls visit(value) for every channel value of the list.
template <class Visit>
void ForEachValue(ChannelLevelListC& list, Visit visit)
{
    // The walk continues from the current entry, so a visitor may change values but must not
    // remove entries. Entries without a value are passed over.
    for (ParamLevelC* entry = list.FirstEntry(); entry != nullptr; entry = list.NextEntry(entry))
        if (ParamValueC* value = entry->GetValue())
            visit(*entry, *value);
}

// The records that hold entries and the entries of a list: what a copy of
// its entries makes.
struct EntryCountsS {
    std::size_t records = 0;
    std::size_t entries = 0;
};

// Records without entries are left out of the record count: three records with 2, 0 and 3 entries
// give 2 records and 5 entries.
EntryCountsS CountEntries(const ChannelLevelListC& list)
{
    EntryCountsS counts;
    for (const ChannelLevelC* record = list.FirstRecord(); record != nullptr; record = record->Next()) {
        const std::size_t before = counts.entries;
        for (const ParamLevelC* entry = record->FirstEntry(); entry != nullptr; entry = entry->Next())
            ++counts.entries;
        if (counts.entries != before)
            ++counts.records;
    }
    return counts;
}

} // namespace

// ---- helpers ----------------------------------------------------------------------------------

SubPotC* TargetExecutorC::FindSubPot(std::int32_t n)
{
    if (m_runtime == nullptr)
        return nullptr;
    SubPotC* pot = m_runtime->Pots().Subs().Get(n);
    // A pot without a level list counts as missing, which is why callers use GetLevels() without a
    // check of their own.
    return pot != nullptr && pot->GetLevels() != nullptr ? pot : nullptr;
}

SubMasterC* TargetExecutorC::FindSubmaster(std::int32_t n)
{
    IShowDataC* show = m_context->GetShowData();
    return show != nullptr ? show->FindSubMaster(n, false) : nullptr;
}

// Registers under the kind the pot has at this moment, so a change of kind must be handled before
// or after it with care. It needs a runtime, which callers have proved by finding the pot through
// FindSubPot.
void TargetExecutorC::ApplySubPot(SubPotC& pot, const ChannelLevelListC& list)
{
    m_runtime->RegisterList(&list, SubKind(pot.IsInhibitive()), static_cast<int>(pot.GetNumber()));
}

// ---- loading and the fader ----------------------------------------------------------------------

std::int32_t TargetExecutorC::AssertSub(std::int32_t n, bool unloadOnChange)
{
    // Brings the pot in line with its submaster: settles a change of kind, drops values the
    // submaster no longer has, copies in the others, sets them still at the fader and registers
    // the result. Returns 1 only when there is no usable pot.
    SubPotC* pot = FindSubPot(n);
    if (pot == nullptr)
        return 1;
    ChannelLevelListC& levels = *pot->GetLevels();
    const SubSettingsC sub = SettingsOf(FindSubmaster(n));
    pot->SetBumpHold(sub.hold);
    const int kind = SubKind(sub.inhibitive);

    if (sub.inhibitive != pot->IsInhibitive()) {
        // The channels leave the store under the kind they were applied with.
        ChannelLevelListC held(levels.GetKind());
        held.AssignFrom(levels);
        levels.Clear();
        // The old kind is still read from the pot here, so SetInhibitive has to come after this
        // call.
        m_runtime->RegisterList(&held, SubKind(pot->IsInhibitive()), n);
        levels.AssignFrom(held);
        pot->SetInhibitive(sub.inhibitive);
        // The pot stays empty and marked for reload, and nothing is registered under the new kind.
        if (unloadOnChange) {
            levels.Clear();
            pot->SetReload(true);
            return 0;
        }
        // Comes before the level is read further down, so the values are set to the level the pot
        // has after this step.
        pot->ApplyRestLevel();
    }

    // Loaded in place: the values of channels that stay keep their identity.
    ChannelLevelListC gone(levels.GetKind());
    for (ParamLevelC* entry = levels.FirstEntry(); entry != nullptr; entry = levels.NextEntry(entry))
        if (sub.levels == nullptr || !sub.levels->ContainsEntryLike(*entry))
            gone.FindEntryLike(*entry, true)->CopyFrom(*entry);
    for (ParamLevelC* entry = gone.FirstEntry(); entry != nullptr; entry = gone.NextEntry(entry))
        levels.RemoveEntryLike(*entry);
    if (sub.levels != nullptr) {
        // A pot loading into an empty list (at the end of a show's load, or
        // after an unload) takes exactly the room of its submaster's levels
        // rather than blocks that grow past them.
        if (levels.IsEmpty()) {
            const EntryCountsS room = CountEntries(*sub.levels);
            levels.Reserve(room.records, room.entries);
        }
        for (const ParamLevelC* entry = sub.levels->FirstEntry(); entry != nullptr;
             entry = sub.levels->NextEntry(entry))
            if (ParamLevelC* mine = levels.FindEntryLike(*entry, true))
                mine->CopyValue(*entry, nullptr);
    }
    UpdateChannelTimestamps(&levels, m_context->GetShowData());

    // Used as the elapsed time of a span of 100, so a fader at 40 puts each value 40 hundredths of
    // the way from 0 to its target.
    const std::int32_t level = pot->GetLevel();
    ForEachValue(levels, [&](ParamLevelC& entry, ParamValueC& value) {
        value.SetValueB(kind);
        value.SetValueA(n);
        value.SetStart(0.0);
        value.SetElapsed(level);
        value.SetTime(SUB_FADER_SPAN);
        value.SetDelay(0);
        value.SetState(SUB_VALUE_STILL);
        // Cleared only for an additive submaster's value that the user holds; inhibitive values
        // have it set in every case.
        value.SetFlagC(!(kind == LiveKind::SUBMASTER && IsHeldByUser(entry, false)));
        value.SetFlagB(sub.independent);
        // The stored level does not count for an inhibitive submaster: each value aims at the
        // maximum, and the fader alone decides how far it gets.
        if (sub.inhibitive)
            value.SetTargetLevel(FaderPotC::MAX_LEVEL);
    });
    m_runtime->RegisterList(&levels, kind, n);
    if (!gone.IsEmpty())
        m_runtime->RegisterList(&gone, kind, n);
    pot->SetReload(false);
    return 0;
}

// Outside a bump the values follow the fader directly. During one, the fader either rescales the
// release or waits until it has caught up with the bump.
std::int32_t TargetExecutorC::MoveSub(std::int32_t n, std::int32_t level, bool report, bool last)
{
    SubPotC* pot = FindSubPot(n);
    if (pot == nullptr)
        return 1;
    // A level of -2 asks for the pot's rest level.
    if (level == -2)
        level = pot->GetRestLevel();
    if (pot->GetBumpState() != SubPotC::BUMP_NONE) {
        if (pot->GetBumpState() == SubPotC::BUMP_RELEASING)
            return ScaleSubBump(n, level, report);
        pot->SetLevel(level, report);
        // Until the fader reaches the pot's current value only its level is noted. Once it does,
        // the bump ends and the values stand at the fader again.
        if (level >= pot->GetValue())
            EndSubBump(n);
        return 0;
    }
    // Leaving the rest level loads the submaster afresh, so edits made to it meanwhile reach the
    // pot. With last set, a change of kind keeps the values loaded instead of unloading them.
    if (pot->GetLevel() == pot->GetRestLevel() || last)
        AssertSub(n, !last);
    pot->SetLevel(level, report);
    // Read back from the pot, so the values follow the level it really holds and not the one asked
    // for.
    const std::int32_t now = pot->GetLevel();
    ForEachValue(*pot->GetLevels(), [now](ParamLevelC&, ParamValueC& value) { value.SetElapsed(now); });
    ApplySubPot(*pot, *pot->GetLevels());
    if (now == pot->GetRestLevel())
        AssertSub(n, !last);
    return 0;
}

std::int32_t TargetExecutorC::UnloadSub(std::int32_t n)
{
    SubPotC* pot = FindSubPot(n);
    if (pot == nullptr)
        return 1;
    // The bump is dropped without EndSubBump, as there is no point in restoring values that are
    // about to be cleared.
    pot->SetBumpState(SubPotC::BUMP_NONE);
    ChannelLevelListC gone(pot->GetLevels()->GetKind());
    // Copied before the clear, because the registration below still needs the entries that were in
    // the pot.
    gone.AssignFrom(*pot->GetLevels());
    pot->GetLevels()->Clear();
    // Only a number that still has a submaster is marked for reload; there is nothing to load for
    // the others.
    if (FindSubmaster(n) != nullptr)
        pot->SetReload(true);
    ApplySubPot(*pot, gone);
    return 0;
}

// ---- the bump -----------------------------------------------------------------------------------

std::int32_t TargetExecutorC::BumpSub(std::int32_t n, std::int32_t pressed)
{
    if (m_runtime == nullptr)
        return 1;
    // Reported before the pot is looked up, so show control hears of the button even when there is
    // no pot to bump.
    if (IShowControlC* showControl = m_runtime->GetShowControl())
        showControl->ReportAction(IShowControlC::ACTION_SUB_BUMP, TObjectId(n, -1.0, -1.0),
                                  pressed != 0 ? SUB_BUMP_PRESSED : SUB_BUMP_RELEASED,
                                  m_context->GetUserNumber() > 0);
    SubPotC* pot = FindSubPot(n);
    if (pot == nullptr)
        return 1;
    const std::int32_t state = pot->GetBumpState();
    // A press starts a bump when there is none, ends one that is releasing, and releases one that
    // is on or holding, so a second press works as a toggle.
    if (pressed != 0) {
        if (state == SubPotC::BUMP_NONE) {
            // Passing false keeps the values in the pot if the kind has changed, as the bump needs
            // them.
            AssertSub(n, false);
            return BumpSubOn(n);
        }
        return state == SubPotC::BUMP_RELEASING ? EndSubBump(n) : BumpSubOff(n);
    }
    // Letting go of the button matters only when the hold follows it. With another hold setting
    // the bump stays on after the button is up.
    if (pot->GetBumpHold() == SubPotC::BUMP_HOLD_FOLLOW &&
        (state == SubPotC::BUMP_ON || state == SubPotC::BUMP_HOLDING))
        return BumpSubOff(n);
    return 0;
}

std::int32_t TargetExecutorC::BumpSubOn(std::int32_t n)
{
    SubPotC* pot = FindSubPot(n);
    const SubMasterC* submaster = FindSubmaster(n);
    // An inhibitive submaster cannot be bumped, and this is refused before any state changes.
    if (pot == nullptr || submaster == nullptr || submaster->IsInhibitive())
        return 1;
    pot->SetBumpState(SubPotC::BUMP_ON);
    // Must be taken before the values are altered: ScaleSubBump scales from these levels and
    // EndSubBump restores them.
    pot->GetSavedLevels().AssignFrom(*pot->GetLevels());
    const int up = submaster->GetUpTime();
    ForEachValue(*pot->GetLevels(), [up](ParamLevelC&, ParamValueC& value) {
        value.SetState(SUB_VALUE_RUNNING);
        // The elapsed time is converted to the new duration so the rise starts where the fader
        // stands: at 40 with an up time of 50 it becomes 20 of 50. The wider integer keeps the
        // product from overflowing. Without an up time, 100 of the 100 set by AssertSub puts the
        // value at its target at once.
        if (up > 0) {
            value.SetTime(up);
            value.SetElapsed(static_cast<int>(static_cast<std::int64_t>(value.GetElapsed()) * up / 100));
        } else {
            value.SetElapsed(SUB_FADER_SPAN);
        }
    });
    ApplySubPot(*pot, *pot->GetLevels());
    return 0;
}

std::int32_t TargetExecutorC::BumpSubOff(std::int32_t n)
{
    SubPotC* pot = FindSubPot(n);
    const SubMasterC* submaster = FindSubmaster(n);
    if (pot == nullptr || submaster == nullptr)
        return 1;
    pot->SetBumpState(SubPotC::BUMP_RELEASING);
    const float share = static_cast<float>(pot->GetLevel()) * 0.01f;
    // The fade covers only the way from full down to the fader, so its time shrinks with it: a
    // fader at 50 and a down time of 200 give 100, and a fader at 100 gives 0.
    const int release = static_cast<int>((1.0f - share) * static_cast<float>(submaster->GetDownTime()));
    ForEachValue(*pot->GetLevels(), [share, release](ParamLevelC&, ParamValueC& value) {
        // Target, duration and elapsed time are read before the lines below overwrite them. With a
        // target of 80 and the fader at 50, the value now fades from 80 to 40.
        const double full = value.GetTarget();
        const int duration = value.GetTime();
        const int elapsed = value.GetElapsed();
        value.SetState(SUB_VALUE_RUNNING);
        value.SetTargetLevel(static_cast<double>(static_cast<std::int64_t>(share * static_cast<float>(full))));
        value.SetStart(full);
        value.SetDelay(0);
        // With a release of 100, a bump-up that got through 10 of 50 starts at 80, and a finished
        // one starts at 0 and runs the whole release. A duration below 1 is caught to avoid
        // dividing by zero.
        if (release > 0) {
            // The part of the fade-out still ahead, as far as the bump-up got.
            value.SetElapsed(duration < 1 ? 0
                                          : static_cast<int>(static_cast<float>(duration - elapsed) /
                                                             static_cast<float>(duration) * static_cast<float>(release)));
        }
        value.SetTime(release);
    });
    ApplySubPot(*pot, *pot->GetLevels());
    return 0;
}

// Adapts a running release to a fader that moves during it, without starting the fade again.
std::int32_t TargetExecutorC::ScaleSubBump(std::int32_t n, std::int32_t level, bool report)
{
    SubPotC* pot = FindSubPot(n);
    if (pot == nullptr)
        return 1;
    if (level == pot->GetLevel())
        return 0;
    const std::int32_t old = pot->GetLevel();
    ChannelLevelListC& saved = pot->GetSavedLevels();
    ForEachValue(*pot->GetLevels(), [&](ParamLevelC& entry, ParamValueC& value) {
        // Scaling starts from the saved level and not from the current target, so repeated moves
        // do not add up: a saved 80 with the fader at 50 gives 40 each time. Values without a
        // saved entry are left alone.
        const ParamLevelC* before = saved.FindEntryLike(entry, false);
        if (before == nullptr)
            return;
        value.SetTargetLevel(level * 0.01 * before->GetStoredLevel());
        // A lower fader means a longer way down and so more time: from 50 to 30, a duration of 100
        // becomes 120, and from 50 to 70 it becomes 80.
        value.SetTime(static_cast<int>(((old - level) * 0.01 + 1.0) * value.GetTime()));
    });
    // Set after the walk, which still works with the difference between the old and the new level.
    pot->SetLevel(level, report);
    ApplySubPot(*pot, *pot->GetLevels());
    return 0;
}

std::int32_t TargetExecutorC::EndSubBump(std::int32_t n)
{
    SubPotC* pot = FindSubPot(n);
    if (pot == nullptr)
        return 1;
    // Ending a bump that is not running is harmless and counts as done.
    if (pot->GetBumpState() == SubPotC::BUMP_NONE)
        return 0;
    pot->SetBumpState(SubPotC::BUMP_NONE);
    ChannelLevelListC& saved = pot->GetSavedLevels();
    // MoveSub sets the pot's level before it calls this, so the values come to rest at the new
    // fader position.
    const std::int32_t level = pot->GetLevel();
    ForEachValue(*pot->GetLevels(), [&](ParamLevelC& entry, ParamValueC& value) {
        value.SetState(SUB_VALUE_STILL);
        value.SetDelay(0);
        value.SetTime(SUB_FADER_SPAN);
        value.SetStart(0.0);
        value.SetElapsed(level);
        // The release overwrote the targets with scaled ones, so the level data from before the
        // bump is put back.
        if (const ParamLevelC* before = saved.FindEntryLike(entry, true))
            value.SetLevelData(before->GetLevelData());
    });
    // The fader may have taken the bump over mid-fade: the store hears the
    // values again.
    ApplySubPot(*pot, *pot->GetLevels());
    return 0;
}

std::int32_t TargetExecutorC::HoldSubBump(std::int32_t n)
{
    SubPotC* pot = FindSubPot(n);
    const SubMasterC* submaster = FindSubmaster(n);
    if (pot == nullptr || submaster == nullptr)
        return 1;
    // Without a dwell time the bump goes straight into its release. Otherwise the dwell time read
    // now replaces the hold that AssertSub set, and BumpSub goes by it when the button is let go.
    if (submaster->GetDwellTime() == 0)
        return BumpSubOff(n);
    pot->SetBumpState(SubPotC::BUMP_HOLDING);
    pot->SetBumpHold(submaster->GetDwellTime());
    return 0;
}

// ---- grand masters ------------------------------------------------------------------------------

std::int32_t TargetExecutorC::MoveGrandmaster(std::int32_t n, std::int32_t level, bool report, bool last)
{
    // A grand master is a pot with one value that stands still like those of a submaster, aimed at
    // the maximum and scaled by the fader.
    GrandPotC* grand = m_runtime != nullptr ? m_runtime->Pots().Grands().Get(n) : nullptr;
    ChannelLevelListC* levels = grand != nullptr ? grand->GetLevels() : nullptr;
    if (levels == nullptr)
        return 1;
    // During a blackout only level 0 reaches the value. A fader moved meanwhile still has its
    // level noted at the end, so lifting the blackout brings up the new position.
    if (!grand->IsBlackout() || level == 0) {
        if (levels->IsEmpty()) {
            if (level <= 0 && report)
                return 0;
            // The single intensity entry on channel 1 is created once, on first need, and carries
            // the grand master's level from then on.
            ParamLevelC* entry = levels->FindEntry(1, LiveKind::INTENSITY, true);
            if (ParamValueC* value = entry != nullptr ? entry->GetValue() : nullptr) {
                value->SetTime(SUB_FADER_SPAN);
                value->SetValueB(LiveKind::GRAND_MASTER);
                value->SetValueA(n);
                value->SetStart(0.0);
                value->SetTargetLevel(FaderPotC::MAX_LEVEL);
                value->SetState(SUB_VALUE_STILL);
                value->SetFlagC(true);
            }
            m_runtime->RegisterList(levels, LiveKind::GRAND_MASTER, n);
        }
        ForEachValue(*levels, [level](ParamLevelC&, ParamValueC& value) { value.SetElapsed(level); });
        m_runtime->RegisterList(levels, LiveKind::GRAND_MASTER, n);
    }
    // With last set the pot keeps its fader level, which ToggleBlackout relies on to return to it.
    if (!last)
        grand->SetLevel(level, report);
    return 0;
}

std::int32_t TargetExecutorC::ToggleBlackout(std::int32_t n)
{
    GrandPotC* grand = m_runtime != nullptr ? m_runtime->Pots().Grands().Get(n) : nullptr;
    if (grand == nullptr || grand->GetLevels() == nullptr)
        return 1;
    // Has to change before the move, since a pot still marked as blacked out would refuse any
    // level but 0. With the fader at 70, switching on sends 0 while the pot keeps 70, and
    // switching off sends 70 again.
    grand->SetBlackout(!grand->IsBlackout());
    return MoveGrandmaster(n, grand->IsBlackout() ? 0 : grand->GetLevel(), false, true);
}
