// Level writing: where a command's levels land by the context's kind, and
// the bookkeeping of manual levels (take-over from submasters, release,
// restore).

#include <cstdio>
#include <vector>

#include "Engine/Commands/ActionExecutorC.h"
#include "Engine/Commands/LevelSource.h"
#include "Engine/Context/ContextC.h"
#include "Engine/Context/UserC.h"
#include "Engine/Live/EffectPlayerC.h"
#include "Engine/Live/FaderPotSetC.h"
#include "Engine/Live/LiveChangeKinds.h"
#include "Engine/Live/ParameterStoreC.h"
#include "Engine/Live/RuntimeDataC.h"
#include "Engine/Live/SubPotC.h"
#include "ShowDataObjects/ChannelData/ChannelLevelFunctions.h"
#include "ShowDataObjects/Core/ChannelLevelC.h"
#include "ShowDataObjects/Core/ChannelLevelListC.h"
#include "ShowDataObjects/Core/IShowDataC.h"
#include "ShowDataObjects/Core/LevelDataC.h"
#include "ShowDataObjects/Core/ParamLevelC.h"
#include "ShowDataObjects/Core/ParamValueC.h"
#include "ShowDataObjects/Core/ParameterCategories.h"
#include "ShowDataObjects/Core/ParameterTypeTableC.h"
#include "ShowDataObjects/Core/TargetTypeCodes.h"
#include "ShowDataObjects/Cues/CueListC.h"
#include "ShowDataObjects/Objects/SelectionListC.h"
#include "ShowDataObjects/Objects/SystemSettingsC.h"
#include "ShowDataObjects/Objects/UserSettingsC.h"

namespace {

// Parameters of the two colour groups that one channel record may not mix.
constexpr int COLOUR_GROUP_A[] = {7, 8, 16};
constexpr int COLOUR_GROUP_B[] = {9, 10, 11, 12, 13, 14, 15, 210, 383};
// This list is wider than the group tested for a conflict: 342 goes together with group B, but its
// presence alone does not make a record count as mixed.
constexpr int COLOUR_GROUP_B_REMOVED[] = {9, 10, 11, 12, 14, 13, 15, 383, 210, 342};
constexpr int LEVEL_STATE_PLAIN = 1;
constexpr int STATE_RUNNING = 1;
constexpr int TIMING_MOVEMENT = 2;

// Taking the array by reference lets N come from the table itself, so a table can grow without a
// separate length to keep in step.
template <std::size_t N>
bool HasAnyOf(const ChannelLevelC& record, const int (&parameters)[N])
{
    for (int parameter : parameters) {
        if (record.FindEntry(parameter) != nullptr)
            return true;
    }
    return false;
}

template <std::size_t N>
void RemoveAll(ChannelLevelC& record, const int (&parameters)[N])
{
    for (int parameter : parameters)
        record.RemoveEntry(parameter);
}

// The submaster numbers of the store's record of the entry (copied: the
// record may change while they are worked on).
std::vector<int> SubmastersOf(RuntimeDataC& runtime, const ParamLevelC& entry)
{
    std::vector<int> numbers;
    // An entry the store has no record of gives an empty vector, so the loops over submaster
    // numbers in TakeOverFromSources and ReactivateSubmasters simply do nothing.
    if (ParameterRecordC* record = runtime.Store().FindRecord(entry.GetChannel(), entry.GetParamNumber())) {
        for (const auto& item : record->additiveSubs)
            numbers.push_back(item.first);
    }
    return numbers;
}

} // namespace

// Applies the records one by one through ApplyChannelLevels and keeps going after a refusal, so
// one bad channel does not stop the others. The result is the code of the first refusal, or 0; a
// null or empty list also gives 0.
std::int32_t ActionExecutorC::ApplyChannelList(const ChannelLevelListC* list, const LevelOptions* options)
{
    if (list == nullptr || list->IsEmpty())
        return 0;
    std::int32_t first = 0;
    ChannelLevelC scratch(LEVEL_KIND_STORED);
    for (const ChannelLevelC* record = list->FirstRecord(); record != nullptr; record = record->Next()) {
        // ApplyChannelLevels removes and converts entries in the record it is given, so it works
        // on a copy and the caller's list stays as it was.
        scratch.CopyFrom(*record);
        const std::int32_t result = ApplyChannelLevels(scratch, options);
        // Only the first refusal is logged and kept; with channels 3 and 7 both refused, the log
        // and the result speak of channel 3.
        if (result != 0 && first == 0) {
            char text[96];
            std::snprintf(text, sizeof text, "Channel %d: a live list refused a level", record->GetChannel());
            m_context->LogEvent(text, record->GetChannel());
            first = result;
        }
    }
    return first;
}

// Leaves a record with entries of at most one colour group by removing the other one. The
// channel's present record decides which group stays, so new levels follow the way the colour is
// already set.
void ActionExecutorC::ResolveColourConflict(ChannelLevelC& record, const ParamLevelC* current)
{
    // The flag is set on the entries of every record, also those that leave at the test below,
    // which is why ApplyChannelLevels calls this for records without colour too.
    for (ParamLevelC* entry = record.FirstEntry(); entry != nullptr; entry = entry->Next())
        entry->SetLevelFlag(true);
    // The record must hold at least three entries, with one or more from each group, before
    // anything is removed.
    if (record.EntryCount() < 3 || !HasAnyOf(record, COLOUR_GROUP_A) || !HasAnyOf(record, COLOUR_GROUP_B))
        return;
    const ChannelLevelC* currentRecord = current != nullptr ? current->GetRecord() : nullptr;
    // Entry 7 of the present record is the only one consulted. For a record with 7, 8 and 9, a set
    // flag there removes 9 and keeps 7 and 8; a clear flag, a missing entry or no present record
    // keeps 9 alone.
    const ParamLevelC* hue = currentRecord != nullptr ? currentRecord->FindEntry(7) : nullptr;
    if (hue != nullptr && hue->GetLevelFlag())
        RemoveAll(record, COLOUR_GROUP_B_REMOVED);
    else
        RemoveAll(record, COLOUR_GROUP_A);
}

// Writes a record into the manual, park or scaled park list in two passes: the first sets up the
// value and timing of each entry, the second registers the entries and settles what other sources
// do with them. A time of 0 or more is used as given, with no delay; -1 takes the user's first
// default time and other negative values take the sneak time.
std::int32_t ActionExecutorC::WriteLive(ChannelLevelC& record, std::int32_t listKind, std::int32_t time)
{
    ChannelLevelListC* live = m_runtime->GetByChangeKind(listKind, 1);
    if (live == nullptr)
        return RESULT_REFUSED;
    IShowDataC* show = Show();
    const PartTimingC* timing = nullptr;
    if (time < 0) {
        UserSettingsC* settings = m_context->GetUserSettings();
        if (settings != nullptr)
            timing = time == -1 ? &settings->GetFirstDefaultTime() : &settings->GetSneakTime();
    }
    const IntMapC* categories = show != nullptr ? show->GetParameterTypeTable() : nullptr;

    for (ParamLevelC* entry = record.FirstEntry(); entry != nullptr; entry = entry->Next()) {
        LevelDataC* level = entry->GetLevelData();
        RefreshChannelEntryByKind(level, entry, show, m_context->GetKind());
        // The start is read before the live list is touched, because the steps below may add an
        // entry there and overwrite the level it held.
        const double start = LevelSource(*m_runtime, show, *entry);
        ParamLevelC* written = live->FindEntryLike(*entry, true);
        ParamValueC* value = written != nullptr ? written->GetValue() : nullptr;
        if (value == nullptr)
            return RESULT_REFUSED;
        // The old mode has to be noted before SetLevelData replaces it. An entry that was in the
        // reference state returns to it afterwards, unless the new level has mode 1 or there is no
        // level.
        const bool wasReference = value->GetLevelData().GetMode() == LEVEL_STATE_REFERENCE;
        value->SetStart(start);
        value->SetLevelData(level);
        if (wasReference && level != nullptr && level->GetMode() != LEVEL_STATE_PLAIN)
            value->GetLevelData().SetMode(LEVEL_STATE_REFERENCE);
        // Kind and number stored here are the same pair the entry is registered with in the second
        // pass, so they must change together.
        value->SetValueB(listKind);
        value->SetValueA(1);
        value->SetFlagC(true);
        value->SetState(STATE_RUNNING);
        value->SetElapsed(0);
        // An explicit time replaces category timing altogether; for example, 0 for a park write
        // means that neither a fade time nor a delay applies.
        if (time >= 0) {
            written->SetTime(time);
            written->SetDelay(0);
        } else {
            ApplyCategoryTiming(written, timing, TIMING_MOVEMENT, categories, true);
        }
    }

    // Registration starts only after every entry of the record has its value, so nothing is
    // announced while the record is half written.
    for (ParamLevelC* entry = record.FirstEntry(); entry != nullptr; entry = entry->Next()) {
        m_runtime->RegisterEntry(*entry, listKind, 1);
        if (listKind == LiveKind::MANUAL) {
            TakeOverFromSources(*entry);
        } else {
            // A parameter may be parked in one way only. Writing it to one park list takes it out
            // of the other, and that removal is registered under the other list's kind.
            const int other = listKind == LiveKind::PARK ? LiveKind::SCALED_PARK : LiveKind::PARK;
            ChannelLevelListC* otherList = m_runtime->GetByChangeKind(other, 1);
            if (otherList != nullptr && otherList->ContainsEntryLike(*entry)) {
                otherList->RemoveEntryLike(*entry);
                m_runtime->RegisterEntry(*entry, other, 1);
            }
        }
        // The recompute comes last for each entry, once submasters and effects have let go or the
        // other park list has dropped it; run earlier, it would still count them.
        m_runtime->Store().RecomputeOne(entry->GetChannel(), entry->GetParamNumber(), ParameterStoreC::MODE_FULL);
    }
    return 0;
}

// Records one level into the cue of the current target. Without a show or a matching cue list,
// nothing is recorded and no error is raised.
void ActionExecutorC::WriteCue(ParamLevelC& entry, const LevelOptions& options)
{
    IShowDataC* show = Show();
    const TObjectId identity = m_context->GetCurrentTarget();
    CueListC* cueList = show != nullptr ? show->FindCueList(identity.list, false) : nullptr;
    if (cueList == nullptr)
        return;
    double part = identity.part;
    SelectionListC* parts = m_context->GetWorkingPartList();
    // With two or more working parts, a level that tracks in from one of those parts is recorded
    // without naming a part. With a single part, or when the source lies in a part outside the
    // list, the target's own part is used.
    if (parts != nullptr && parts->Count() >= 2) {
        double source = CueListC::BASE_CUE;
        TargetC* cue = cueList->FindTarget(identity.number, false, CueListC::NONE);
        const ParamLevelC* tracked = cue != nullptr ? cueList->FindTrackedSource(cue, entry, false, &source) : nullptr;
        if (tracked != nullptr && parts->Find(tracked->GetPart()) != nullptr)
            part = CueListC::NONE;
    }
    // A target that continues a run finds the run's first target's value
    // tracking in already: recording it again would leave a redundant move.
    cueList->RecordLevel(identity.number, entry, *entry.GetLevelData(), options.cueOnly, options.trace,
                         options.continuation, m_stepEnd, part);
}

// Clears up the colour entries of a record and then routes it by the context's kind: Live and park
// go to WriteLive as a whole, while the other kinds are stored entry by entry. The record is
// changed on the way, so callers pass a copy or a scratch record.
std::int32_t ActionExecutorC::ApplyChannelLevels(ChannelLevelC& record, const LevelOptions* given)
{
    const int channel = record.GetChannel();
    IShowDataC* show = Show();
    SystemSettingsC* settings = show != nullptr ? show->GetSystemSettings() : nullptr;
    // Channels above the configured number are passed over with result 0, so ApplyChannelList does
    // not report them as refused.
    if (settings != nullptr && channel > settings->GetNumberOfChannels())
        return 0;
    LevelOptions options;
    if (given != nullptr)
        options = *given;

    // The present record decides between two colour groups, which takes
    // three entries or more, and feeds a colour conversion; looking it up
    // costs a tracking pass in a cue.
    const bool hasColour = record.FindEntry(COLOUR_GROUP_A[0]) != nullptr ||
                           record.FindEntry(COLOUR_GROUP_A[1]) != nullptr ||
                           record.FindEntry(COLOUR_GROUP_A[2]) != nullptr;
    ParamLevelC* present =
        record.EntryCount() >= 3 || hasColour ? m_context->GetTargetChannel(channel, false, true) : nullptr;
    ResolveColourConflict(record, present);

    const std::int32_t kind = m_context->GetKind();
    // Hue, saturation and colour value become the fixture's own colour
    // parameters; in Live and in a cue what the present levels lack starts
    // from home. A scaled park keeps the levels as given.
    if (hasColour && options.storeMode != LevelOptions::STORE_SCALED_PARK)
        ConvertColourLevels(show, &record, present != nullptr ? present->GetRecord() : nullptr,
                            kind == ContextC::KIND_LIVE || kind == TargetType::CUE, nullptr, m_context->GetColorModel());
    if (kind == ContextC::KIND_LIVE || kind == TargetType::PARK) {
        if (m_runtime == nullptr)
            return 0;
        std::int32_t listKind = LiveKind::MANUAL;
        std::int32_t time = options.time;
        // The store mode is handed on as the list kind, so the two park modes must keep the same
        // values as the LiveKind codes WriteLive compares with. Their time is forced to 0 whatever
        // the options say.
        if (options.storeMode == LevelOptions::STORE_PARK || options.storeMode == LevelOptions::STORE_SCALED_PARK) {
            listKind = options.storeMode;
            time = 0;
        }
        return WriteLive(record, listKind, time);
    }

    for (ParamLevelC* entry = record.FirstEntry(); entry != nullptr; entry = entry->Next()) {
        RefreshChannelEntryByKind(entry->GetLevelData(), entry, show, kind);
        switch (kind) {
        case TargetType::CUE:
            WriteCue(*entry, options);
            break;
        case TargetType::SUBMASTER: {
            // A submaster keeps intensity only; other parameters of the record are dropped without
            // an error.
            if (entry->GetParamNumber() != LiveKind::INTENSITY)
                break;
            ChannelLevelListC* levels = m_context->GetTargetLevels(false, true, 0);
            if (levels == nullptr)
                break;
            // Zero is not stored in a submaster but takes the entry out, so a list built this way
            // holds only levels above 0.
            if (entry->GetStoredLevel() > 0.0) {
                if (ParamLevelC* stored = levels->FindEntryLike(*entry, true))
                    stored->SetLevelData(entry->GetLevelData());
            } else {
                levels->RemoveEntryLike(*entry);
            }
            break;
        }
        case TargetType::PALETTE:
        case TargetType::PRESET: {
            // For a palette, the list part of the target number is the parameter category, and
            // entries of another category are skipped. A preset takes every parameter.
            if (kind == TargetType::PALETTE &&
                !IsParameterCategory(entry->GetParamNumber(), static_cast<int>(m_context->GetCurrentTarget().list),
                                     show != nullptr ? show->GetParameterTypeTable() : nullptr))
                break;
            ChannelLevelListC* levels = m_context->GetTargetLevels(false, true, 0);
            if (levels != nullptr) {
                if (ParamLevelC* stored = levels->FindEntryLike(*entry, true))
                    stored->SetLevelData(entry->GetLevelData());
            }
            break;
        }
        default:
            break;
        }
    }
    return 0;
}

// Makes the other live sources let go of an entry that has just become manual. Submaster entries
// stay in their lists with flag C cleared, which is what lets ReactivateSubmasters switch them on
// again later.
void ActionExecutorC::TakeOverFromSources(const ParamLevelC& entry)
{
    for (int number : SubmastersOf(*m_runtime, entry)) {
        ChannelLevelListC* list = m_runtime->GetByChangeKind(LiveKind::SUBMASTER, number);
        ParamLevelC* fed = list != nullptr ? list->FindEntryLike(entry, false) : nullptr;
        // Only an entry whose source kind is still the submaster is switched off, and the change
        // is registered under that submaster's own number.
        if (fed != nullptr && fed->GetSourceKind() == LiveKind::SUBMASTER && fed->GetValue() != nullptr) {
            fed->GetValue()->SetFlagC(false);
            m_runtime->RegisterEntry(*fed, LiveKind::SUBMASTER, number);
        }
    }
    // A running effect gives the entry up at once, and the changed entry
    // forgets the effect it carried.
    ChannelLevelListC* effects = m_runtime->GetByChangeKind(LiveKind::EFFECT, 1);
    const ParamLevelC* driven = effects != nullptr ? effects->FindEntryLike(entry, false) : nullptr;
    if (driven != nullptr && !driven->GetLevelFlag())
        return;
    if (driven != nullptr) {
        const ChannelLevelListC given(entry);
        m_runtime->GetEffectPlayer()->ExitEffects(-1, &given, 0);
    }
    ChannelLevelListC* changed = m_runtime->GetChangedChannelList();
    if (ParamLevelC* marked = changed != nullptr ? changed->FindEntryLike(entry, false) : nullptr)
        marked->SetEffect(-1.0);
}

// The reverse of the submaster part of TakeOverFromSources: fed entries with flag C cleared get it
// back, so the submaster counts again once the manual level has gone.
void ActionExecutorC::ReactivateSubmasters(const ChannelLevelListC& list)
{
    if (m_runtime == nullptr)
        return;
    for (const ParamLevelC* entry = list.FirstEntry(); entry != nullptr; entry = list.NextEntry(entry)) {
        for (int number : SubmastersOf(*m_runtime, *entry)) {
            // Inhibitive submasters are left out. A number without a pot is still handled, as only
            // a pot that exists can say it is inhibitive.
            const SubPotC* pot = m_runtime->Pots().Subs().Get(number);
            if (pot != nullptr && pot->IsInhibitive())
                continue;
            ChannelLevelListC* subList = m_runtime->GetByChangeKind(LiveKind::SUBMASTER, number);
            ParamLevelC* fed = subList != nullptr ? subList->FindEntryLike(*entry, false) : nullptr;
            // Entries that are already active are skipped, which spares a needless registration.
            if (fed != nullptr && fed->GetValue() != nullptr && !fed->GetValue()->GetFlagC()) {
                fed->GetValue()->SetFlagC(true);
                m_runtime->RegisterEntry(*fed, LiveKind::SUBMASTER, number);
            }
        }
    }
}

// Does not test the runtime, so callers must have made sure that there is one.
void ActionExecutorC::RegisterChange(const ChannelLevelListC& list, std::int32_t kind, std::int32_t number)
{
    m_runtime->RegisterList(&list, kind, number);
}

// Picks out the ended fades that ReleaseToBackground started, which it marks with the released
// state, and hands them to ReleaseEntries.
void ActionExecutorC::ReleaseManualLevels(ChannelLevelListC& ended)
{
    // Only levels handed back to the background (level state 1) leave when
    // their fade ends; a manual level that reached its own target stays.
    ChannelLevelListC released(LEVEL_KIND_FADING);
    for (const ParamLevelC* entry = ended.FirstEntry(); entry != nullptr; entry = ended.NextEntry(entry)) {
        const ParamValueC* value = entry->GetValue();
        if (value != nullptr && value->GetLevelData().GetMode() == LEVEL_STATE_RELEASED)
            released.FindEntryLike(*entry, true)->CopyFrom(*entry);
    }
    if (!released.IsEmpty())
        ReleaseEntries(released);
}

// Drops the entries from the manual and changed lists after waking their submasters, then
// registers the whole list as a manual change. The list passed in must not be the manual list
// itself, since entries are removed from that while this one is walked.
void ActionExecutorC::ReleaseEntries(const ChannelLevelListC& ended)
{
    if (m_runtime == nullptr)
        return;
    ReactivateSubmasters(ended);
    ChannelLevelListC* manual = m_runtime->GetManualList();
    ChannelLevelListC* changed = m_runtime->GetChangedChannelList();
    for (const ParamLevelC* entry = ended.FirstEntry(); entry != nullptr; entry = ended.NextEntry(entry)) {
        if (manual != nullptr)
            manual->RemoveEntryLike(*entry);
        if (changed != nullptr)
            changed->RemoveEntryLike(*entry);
    }
    RegisterChange(ended, LiveKind::MANUAL, 1);
}

void ActionExecutorC::RestoreManualLevels()
{
    RestoreManualLevelsExcept(nullptr);
}

void ActionExecutorC::EndRemainderDim()
{
    UserC* user = m_context->GetUser();
    if (user == nullptr)
        return;
    // The dim only wrote the channels outside the user's list: those go
    // back to the manual levels saved before the command, and the user's
    // channels keep the levels the command gave them.
    ChannelLevelListC kept(LEVEL_KIND_FADING);
    // The selection becomes a list only so that channels can be looked up in it; its entries are
    // not written anywhere.
    kept.AssignChannels(user->GetCurrentSelection());
    RestoreManualLevelsExcept(&kept);
}

// Brings the manual list back to the saved state in two steps: saved records are written again,
// then entries missing from the saved list are removed. Channels in keep are left out of both
// steps; a null keep restores everything.
void ActionExecutorC::RestoreManualLevelsExcept(const ChannelLevelListC* keep)
{
    UserC* user = m_context->GetUser();
    if (user == nullptr || m_runtime == nullptr)
        return;
    const auto kept = [keep](int channel) { return keep != nullptr && keep->FindChannel(channel) != nullptr; };
    const ChannelLevelListC& saved = user->GetSavedManualLevels();
    // The saved levels go back to the manual list whatever the context's
    // kind: they are live levels, never a blind target's.
    ChannelLevelC scratch(LEVEL_KIND_STORED);
    // The result of WriteLive is not used, so a refused record does not stop the rest. The time of
    // -1 selects the user's first default time.
    for (const ChannelLevelC* record = saved.FirstRecord(); record != nullptr; record = record->Next()) {
        if (kept(record->GetChannel()))
            continue;
        scratch.CopyFrom(*record);
        WriteLive(scratch, LiveKind::MANUAL, -1);
    }
    ChannelLevelListC* manual = m_runtime->GetManualList();
    if (manual == nullptr)
        return;
    // If 1 and 2 were saved and the manual list now holds channels 1, 2 and 5, channel 5 lands
    // here, unless keep names it. Collecting first avoids removing entries from the list being
    // walked.
    ChannelLevelListC added(LEVEL_KIND_FADING);
    for (const ParamLevelC* entry = manual->FirstEntry(); entry != nullptr; entry = manual->NextEntry(entry)) {
        if (!saved.ContainsEntryLike(*entry) && !kept(entry->GetChannel()))
            added.FindEntryLike(*entry, true)->CopyFrom(*entry);
    }
    if (added.IsEmpty())
        return;
    ReactivateSubmasters(added);
    for (const ParamLevelC* entry = added.FirstEntry(); entry != nullptr; entry = added.NextEntry(entry))
        manual->RemoveEntryLike(*entry);
    RegisterChange(added, LiveKind::MANUAL, 1);
    // Recomputing waits until the entries are gone from the manual list and registered, so that
    // the store works from what is left.
    for (const ParamLevelC* entry = added.FirstEntry(); entry != nullptr; entry = added.NextEntry(entry))
        m_runtime->Store().RecomputeOne(entry->GetChannel(), entry->GetParamNumber(), ParameterStoreC::MODE_FULL);
}

// Copies the work value along with the entries, so that the destination matches the source in
// both.
void ActionExecutorC::CopyListWithFlags(ChannelLevelListC& destination, const ChannelLevelListC& source)
{
    destination.SetWorkValue(source.GetWorkValue());
    destination.AssignFrom(source);
}
