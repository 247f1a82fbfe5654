// Storing collected levels into one numbered target: whether it is
// replaced or merged, the confirmation before overwriting, and the store of
// each target type.

#include <memory>
#include <vector>

#include "Engine/Commands/ActionExecutorC.h"
#include "Engine/Commands/TargetExecutorC.h"
#include "Engine/Context/CommandActionC.h"
#include "Engine/Context/ContextC.h"
#include "Engine/Context/ParsedCommandC.h"
#include "Engine/Context/SelectionSetC.h"
#include "Engine/Context/TokenItemC.h"
#include "Engine/Context/UserC.h"
#include "Engine/Live/RuntimeDataC.h"
#include "ShowDataObjects/ChannelData/ChannelLevelFunctions.h"
#include "ShowDataObjects/Core/ChannelLevelC.h"
#include "ShowDataObjects/Core/ChannelLevelListC.h"
#include "ShowDataObjects/Core/IShowDataC.h"
#include "ShowDataObjects/Core/ParameterCategories.h"
#include "ShowDataObjects/Core/ParameterTypeTableC.h"
#include "ShowDataObjects/Core/TargetTypeCodes.h"
#include "ShowDataObjects/Cues/CueBeforeValuesC.h"
#include "ShowDataObjects/Cues/CueListC.h"
#include "ShowDataObjects/Objects/GroupC.h"
#include "ShowDataObjects/Objects/PaletteC.h"
#include "ShowDataObjects/Objects/PresetC.h"
#include "ShowDataObjects/Objects/SubMasterC.h"
#include "ShowDataObjects/Objects/UserSettingsC.h"

namespace {

// The list a store collects into: every field a cue, palette or live
// value can carry.
ChannelLevelListC MakeCollection()
{
    return ChannelLevelListC(LEVEL_KIND_DISPLAY, LEVEL_INDEX_ARRAY);
}

// The executor's kept collection lent to one store, or a new list for a
// store made while it is lent.
class CollectionLoanC {
public:
    // The flag is read before it is set, so the first loan finds it clear and borrows, while a
    // loan made inside that one finds it set and gets a list of its own.
    CollectionLoanC(std::unique_ptr<ChannelLevelListC>& kept, bool& lent)
        : m_lent(lent)
        , m_borrowed(!lent)
    {
        if (!m_borrowed) {
            m_own = std::make_unique<ChannelLevelListC>(LEVEL_KIND_DISPLAY, LEVEL_INDEX_ARRAY);
            m_list = m_own.get();
            return;
        }
        if (!kept)
            kept = std::make_unique<ChannelLevelListC>(LEVEL_KIND_DISPLAY, LEVEL_INDEX_ARRAY);
        // Cleared when lent and not when returned, so the kept list still holds the entries of the
        // last store until the next loan takes it.
        kept->Clear();
        m_list = kept.get();
        m_lent = true;
    }
    ~CollectionLoanC()
    {
        // Only the loan that set the flag may reset it. If an inner loan did so on ending, the
        // next one would clear the list the outer store is still using.
        if (m_borrowed)
            m_lent = false;
    }
    // A copy would reset the flag in its destructor while the other loan is still in use.
    CollectionLoanC(const CollectionLoanC&) = delete;
    CollectionLoanC& operator=(const CollectionLoanC&) = delete;

    ChannelLevelListC& List() { return *m_list; }

private:
    bool& m_lent;
    bool m_borrowed;
    std::unique_ptr<ChannelLevelListC> m_own;
    // Points either at m_own or at the executor's kept list, and frees neither.
    ChannelLevelListC* m_list = nullptr;
};

// The kept values before a recorded cue, in use for the time of one cue
// store: made on first use, cleared at the end (the values then hold
// nowhere), shared by a store within the store.
class RecordedBeforeUseC {
public:
    // Ownership goes to whoever finds the in-use pointer null. An inner use changes nothing on
    // entry or exit, so the values stay valid for the outer store.
    RecordedBeforeUseC(std::unique_ptr<CueBeforeValuesC>& kept, CueBeforeValuesC*& inUse)
        : m_inUse(inUse)
        , m_owner(inUse == nullptr)
    {
        if (!m_owner)
            return;
        if (!kept)
            kept = std::make_unique<CueBeforeValuesC>();
        // From here RecordCue passes these values on to the cue list. Outside such a use the
        // pointer is null.
        inUse = kept.get();
    }
    ~RecordedBeforeUseC()
    {
        if (!m_owner)
            return;
        m_inUse->Clear();
        m_inUse = nullptr;
    }
    RecordedBeforeUseC(const RecordedBeforeUseC&) = delete;
    RecordedBeforeUseC& operator=(const RecordedBeforeUseC&) = delete;

private:
    CueBeforeValuesC*& m_inUse;
    bool m_owner;
};

} // namespace

// Without user settings nobody is asked and the store goes ahead.
bool TargetExecutorC::RecordNeedsConfirm()
{
    UserSettingsC* settings = m_context->GetUserSettings();
    return settings != nullptr && settings->GetRecordConfirm();
}

// Settles replace or merge, asks for confirmation if needed, then hands over to the store of the
// target type. RESULT_CONFIRM is returned before anything is stored, and a command that is already
// confirmed passes that check. A result of 0 does not prove that something was stored, since a
// missing show and an unhandled type give it too.
std::int32_t TargetExecutorC::StoreTarget(const TObjectId& identity, ParsedCommandC& command,
                                          ChannelLevelListC* channels)
{
    CommandActionC& action = command.Action();
    const std::int32_t operation = action.Fields().operation;
    const std::int32_t type = action.Fields().targetType;
    IShowDataC* show = m_context->GetShowData();
    if (show == nullptr)
        return 0;
    UserC* user = m_context->GetUser();

    const bool recordOnly = operation == CommandActionC::OP_RECORD_ONLY || operation == OP_UPDATE_INTO;
    // A replace empties the target first, so it is allowed only when nothing limits the
    // collection: no channels, no excluded entries, no record filters of the user and no filter in
    // the command. With a limit in place, clearing would lose the levels that the limit kept out
    // of the collection.
    const bool nothingNarrows = (channels == nullptr || channels->IsEmpty()) &&
                                (user == nullptr || (user->GetExcludedEntries().IsEmpty() &&
                                                     user->RecordFilterTypes().empty() &&
                                                     user->RecordFilterCategories().empty())) &&
                                CommandFilter(command).IsEmpty();
    // OP_RECORD without channels or filters replaces, OP_RECORD with a channel list merges, and
    // OP_RECORD_ONLY merges in either case.
    const bool replace = operation == CommandActionC::OP_RECORD && nothingNarrows;
    const bool recording = operation == CommandActionC::OP_RECORD || operation == CommandActionC::OP_RECORD_ONLY;

    // Relies on the order of the type codes. A type outside this range gets a null list and so is
    // not asked about here; groups make their own check in StoreGroupTarget.
    ChannelLevelListC* present = type >= TargetType::CUE && type <= TargetType::PRESET
                                     ? show->GetTargetLevelList(type, identity, false)
                                     : nullptr;
    if (!command.IsConfirmed() && recording && present != nullptr && RecordNeedsConfirm())
        return RESULT_CONFIRM;

    switch (type) {
    case TargetType::GROUP:
        // For a group the channels are the content and not a limit on it, so a record replaces the
        // members even when channels were given. Other operations add to them.
        return StoreGroupTarget(identity, command, channels, recording || replace, recordOnly);
    case TargetType::CUE:
        return StoreCueTarget(identity, command, channels, replace, recordOnly);
    case TargetType::SUBMASTER: {
        ChannelLevelListC collected = MakeCollection();
        CollectStoreLevels(collected, CollectArgsFor(command, channels, recordOnly, present));
        return StoreSubmaster(identity.number, collected, replace);
    }
    case TargetType::PRESET:
    case TargetType::PALETTE: {
        ChannelLevelListC collected = MakeCollection();
        CollectStoreLevels(collected, CollectArgsFor(command, channels, recordOnly, present));
        // For a palette, the list field of the identity carries the palette class, which later
        // decides the entries it accepts.
        const std::int32_t result = type == TargetType::PRESET
                                        ? StorePreset(identity.number, collected, replace)
                                        : StorePalette(identity.number, identity.list, identity.part, collected, replace);
        if (result != 0)
            return result;
        // In Live the user's values of the stored parameters now refer to
        // the target.
        ActionExecutorC* levels = m_action;
        if (m_context->GetKind() == ContextC::KIND_LIVE && levels != nullptr) {
            LevelOptions options;
            levels->ApplyFromTarget(collected, type, identity, options, true);
        }
        return 0;
    }
    case TargetType::EFFECT:
        return RecordEffect(action.GetSecondTarget().number, identity.number);
    case TargetType::SNAPSHOT: {
        // The snapshot is left to the runtime's input callback. Without a callback, or without the
        // command's input flag, nothing happens and the result is still 0.
        IContextC::IContextCallbackC* callback = m_runtime != nullptr ? m_runtime->GetInputCallback() : nullptr;
        if (command.GetInputFlag() && callback != nullptr)
            callback->RecordSnapshot(identity.number);
        return 0;
    }
    // With no target to store into, the collected levels are applied through the action executor
    // instead.
    case TargetType::NO_OBJECT: {
        ChannelLevelListC collected = MakeCollection();
        CollectStoreLevels(collected, CollectArgsFor(command, channels, recordOnly, nullptr));
        if (ActionExecutorC* levels = m_action)
            levels->ApplyChannelList(&collected, nullptr);
        return 0;
    }
    default:
        return 0;
    }
}

// Uses the given channels directly when there are some and the selection is not a minus one.
// Otherwise it collects levels as the other targets do and keeps only their channels.
std::int32_t TargetExecutorC::StoreGroupTarget(const TObjectId& identity, ParsedCommandC& command,
                                               ChannelLevelListC* channels, bool replace, bool recordOnly)
{
    IShowDataC* show = m_context->GetShowData();
    // Asked only when an existing group would be replaced; adding members to a group needs no
    // confirmation.
    if (replace && !command.IsConfirmed() && show->FindGroup(identity.number, false) != nullptr &&
        RecordNeedsConfirm())
        return RESULT_CONFIRM;
    if (channels != nullptr && !channels->IsEmpty() && !command.Selection().minus)
        return StoreGroup(identity.number, *channels, replace);

    ChannelLevelListC collected = MakeCollection();
    CollectArgsC args = CollectArgsFor(command, channels, recordOnly, nullptr);
    args.complete = false;
    CollectStoreLevels(collected, args);
    // Only the channels go into this list, so the collected values end with this call and the
    // group receives bare membership.
    ChannelLevelListC members(LEVEL_KIND_NONE, LEVEL_INDEX_ARRAY);
    members.AddChannelsOf(collected, true);
    return StoreGroup(identity.number, members, replace);
}

// Collects the levels against the cue's look, then either updates the cue and folds in what the
// user changed, or records it and lets the playback follow.
std::int32_t TargetExecutorC::StoreCueTarget(const TObjectId& identity, ParsedCommandC& command,
                                             ChannelLevelListC* channels, bool replace, bool recordOnly)
{
    CommandActionC& action = command.Action();
    IShowDataC* show = m_context->GetShowData();
    const bool cueOnly = action.IsCueOnly();
    const bool trace = action.Fields().trace;
    // Must be read before the store, because after RecordCue a lookup can no longer tell a new cue
    // from one that was there already.
    const bool isNew = show->FindCue(identity, false) == nullptr;

    // The cue's tracked look is what the collection completes against; it
    // is computed only for the channels whose colour systems read it. The
    // look would resolve the follows-previous entries that reach the cue:
    // that is done at once, as before any channel's look.
    CueListC* listBefore = show->FindCueList(identity.list, false);
    if (listBefore != nullptr)
        listBefore->RefreshFollowsPreviousAt(identity.number);
    ChannelLevelListC tracked = MakeCollection();
    CollectArgsC collectArgs = CollectArgsFor(command, channels, recordOnly, nullptr);
    // Captures the local lists by reference, so it may be called only while this method runs.
    // Without a cue list there is no look to complete against and it returns null.
    collectArgs.baseOf = [&](int channel) -> ChannelLevelC* {
        return listBefore != nullptr ? listBefore->ComputeChannelLookAt(identity.number, channel, tracked) : nullptr;
    };
    // Held until the method returns, since the collected list is still read by the record and by
    // the playback step after it.
    CollectionLoanC loan(m_keptCollection, m_keptCollectionLent);
    ChannelLevelListC& collected = loan.List();
    CollectStoreLevels(collected, collectArgs);

    if (action.Fields().operation == OP_UPDATE_INTO) {
        const double rangeEnd = FirstOfRange(action);
        UpdateCueInto(identity, collected, cueOnly, trace, action.SyncUserSetting(), rangeEnd);
        // What the update consumed of the user's changed values.
        ChannelLevelListC consumed = MakeCollection();
        ActionExecutorC* levels = m_action;
        // Without a runtime or an action executor the consumed list stays empty, and the fold
        // below is called with nothing in it.
        if (levels != nullptr && m_runtime != nullptr) {
            TokenItemC filter;
            filter.ParameterTypes() = CommandFilter(command).types;
            ActionExecutorC::CollectParamsArgs args;
            args.output = &consumed;
            args.source = m_runtime->GetChangedChannelList();
            args.selection = channels;
            args.item = &filter;
            args.expand = true;
            levels->CollectParams(args);
        }
        return FoldManualIntoCue(identity, consumed, false, cueOnly, rangeEnd);
    }

    CueListC* cueList = show->FindCueList(identity.list, false);
    TargetC* cue = cueList != nullptr ? show->FindCue(identity, false) : nullptr;
    if (action.Fields().operation == CommandActionC::OP_RECORD && command.Selection().minus && cue != nullptr) {
        // The keys are copied out first because RemoveMove changes the list that this walk would
        // still be reading.
        std::vector<std::pair<int, int>> held;
        const ChannelLevelListC& own = cue->GetLevels();
        for (const ParamLevelC* entry = own.FirstEntry(); entry != nullptr; entry = own.NextEntry(entry))
            held.emplace_back(entry->GetChannel(), entry->GetParamNumber());
        for (const auto& key : held) {
            // A separate entry with the same channel and parameter, so RemoveMove is not handed a
            // reference into the list it is changing.
            ChannelLevelListC probe(LEVEL_KIND_NONE, LEVEL_INDEX_MAP);
            if (const ParamLevelC* entry = probe.FindEntry(key.first, key.second, true))
                cueList->RemoveMove(identity.number, *entry, cueOnly, false, CueListC::NONE);
        }
    }
    // The values before the cue that the record looks up serve the states
    // the playback takes after it.
    RecordedBeforeUseC kept(m_recordedBefore, m_recordedBeforeInUse);
    const std::int32_t result = RecordCue(identity, collected, replace, cueOnly, trace);
    AutoPlaybackAfterRecord(identity, collected, replace, isNew);
    return result;
}

std::int32_t TargetExecutorC::StoreGroup(double number, const ChannelLevelListC& levels, bool replace)
{
    IShowDataC* show = m_context->GetShowData();
    GroupC* group = show != nullptr ? show->FindGroup(number, true) : nullptr;
    if (group == nullptr)
        return RESULT_EMPTY_MESSAGE;
    // A replace leaves exactly the given channels. Otherwise they join the members already there,
    // so members 1 and 2 with a store of 2 and 3 give 1, 2 and 3.
    if (replace)
        group->GetChannels().AssignChannels(levels, true);
    else
        group->GetChannels().AddChannelsOf(levels, true);
    return 0;
}

// Keeps intensity entries only and skips every other parameter in the collection.
std::int32_t TargetExecutorC::StoreSubmaster(double number, const ChannelLevelListC& levels, bool replace)
{
    IShowDataC* show = m_context->GetShowData();
    SubMasterC* sub = show != nullptr ? show->FindSubMaster(number, true) : nullptr;
    if (sub == nullptr)
        return RESULT_EMPTY_MESSAGE;
    ChannelLevelListC& stored = sub->GetLevels();
    if (replace)
        stored.Clear();
    for (const ParamLevelC* entry = levels.FirstEntry(); entry != nullptr; entry = levels.NextEntry(entry)) {
        if (!IsIntensityEntry(entry))
            continue;
        // A level of zero takes the channel out rather than storing a zero. With channel 5 stored
        // at 80, merging channel 5 at 0 removes it; after a replace the list is already empty and
        // there is nothing to remove.
        if (entry->GetCurrentLevel() > 0.0) {
            if (ParamLevelC* copy = stored.FindEntryLike(*entry, true))
                copy->SetLevelData(entry->GetLevelData());
        } else {
            stored.RemoveEntryLike(*entry);
        }
    }
    return 0;
}

std::int32_t TargetExecutorC::StorePreset(double number, const ChannelLevelListC& levels, bool replace)
{
    IShowDataC* show = m_context->GetShowData();
    PresetC* preset = show != nullptr ? show->FindPreset(number, true) : nullptr;
    if (preset == nullptr)
        return RESULT_EMPTY_MESSAGE;
    // Class 0 switches the category check off, so a preset takes each collected entry whatever its
    // parameter.
    StoreLevelEntries(preset->GetLevels(), levels, replace, REFRESH_PRESET_STORE, 0);
    return 0;
}

std::int32_t TargetExecutorC::StorePalette(double number, double paletteClass, double part,
                                           const ChannelLevelListC& levels, bool replace)
{
    IShowDataC* show = m_context->GetShowData();
    PaletteC* palette = show != nullptr ? show->FindPalette(TObjectId(number, paletteClass, part), true) : nullptr;
    if (palette != nullptr)
        StoreLevelEntries(palette->GetLevels(), levels, replace, REFRESH_PALETTE_STORE, static_cast<int>(paletteClass));
    return 0;
}

// Shared by presets and palettes. Entries already stored but not in the new levels survive unless
// replace is set.
void TargetExecutorC::StoreLevelEntries(ChannelLevelListC& stored, const ChannelLevelListC& levels, bool replace,
                                        int refreshCode, int paletteClass)
{
    IShowDataC* show = m_context->GetShowData();
    const IntMapC* table = show->GetParameterTypeTable();
    if (replace)
        stored.Clear();
    for (const ParamLevelC* entry = levels.FirstEntry(); entry != nullptr; entry = levels.NextEntry(entry)) {
        // A palette of a given class drops parameters of other categories here, even if the
        // collection holds them.
        if (paletteClass != 0 && !IsParameterCategory(entry->GetParamNumber(), paletteClass, table))
            continue;
        if (ParamLevelC* copy = stored.FindEntryLike(*entry, true)) {
            // The value has to be copied before the refresh, which is given the level data read
            // back from the copy.
            copy->CopyValue(*entry, nullptr);
            RefreshChannelEntryByKind(copy->GetLevelData(), copy, show, refreshCode);
        }
    }
}

std::int32_t TargetExecutorC::RecordCue(const TObjectId& identity, ChannelLevelListC& levels, bool replace,
                                        bool cueOnly, bool trace)
{
    IShowDataC* show = m_context->GetShowData();
    // Written as a negated comparison so that a number that is not a number is turned away along
    // with zero and negative ones.
    if (!(identity.number > 0.0))
        return RESULT_EMPTY_MESSAGE;
    CueListC* cueList = show != nullptr ? show->FindCueList(identity.list, true) : nullptr;
    if (cueList == nullptr)
        return RESULT_EMPTY_MESSAGE;
    // A part of zero or below is passed as NONE, so only a positive part number addresses a part
    // of the cue.
    const std::int32_t result = cueList->RecordCue(identity.number, levels, replace, cueOnly, trace,
                                                   identity.part > 0.0 ? identity.part : CueListC::NONE,
                                                   m_recordedBeforeInUse);
    if (result != 0)
        return result;
    // Reached only after the cue list accepted the record, so a failed record folds nothing into
    // the cue.
    FoldManualIntoCue(identity, levels, replace, cueOnly, -1.0);
    return 0;
}
