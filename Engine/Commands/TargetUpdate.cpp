// "Update" without a target off stage: the operator's changed values go back
// into the cues and submasters that play those channels. The changes are
// grouped by the source that owns each channel, each group is written into
// its source and the playbacks follow.

#include <cmath>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "Engine/Commands/TargetExecutorC.h"
#include "Engine/Context/CommandActionC.h"
#include "Engine/Context/ContextC.h"
#include "Engine/Context/EngineLog.h"
#include "Engine/Context/ParsedCommandC.h"
#include "Engine/Context/UpdateGroupListC.h"
#include "Engine/Context/UserC.h"
#include "Engine/Live/EffectInstanceC.h"
#include "Engine/Live/EffectPlayerC.h"
#include "Engine/Live/FaderPotSetC.h"
#include "Engine/Live/FaderStateC.h"
#include "Engine/Live/LiveChangeKinds.h"
#include "Engine/Live/RuntimeDataC.h"
#include "Engine/Live/SubPotC.h"
#include "ShowDataObjects/ChannelData/ChannelLevelFunctions.h"
#include "ShowDataObjects/Core/ChannelLevelListC.h"
#include "ShowDataObjects/Core/IShowDataC.h"
#include "ShowDataObjects/Core/LevelKinds.h"
#include "ShowDataObjects/Core/ParamLevelC.h"
#include "ShowDataObjects/Core/ParamValueC.h"
#include "ShowDataObjects/Core/TargetTypeCodes.h"
#include "ShowDataObjects/Cues/CueListC.h"
#include "ShowDataObjects/Objects/SubMasterC.h"
#include "ShowDataObjects/Patch/ParameterDataFunctions.h"

namespace {

// Update modes: a plain record into the cue, and a write that stops at the
// first palette or preset the cue refers to.
constexpr std::int32_t UPDATE_MODE_PLAIN = 2;
constexpr std::int32_t UPDATE_MODE_SOURCE = 4;
// A divisor of 0 skips the entry; logged at this severity.
constexpr std::uint32_t UPDATE_LOG_SEVERITY = 2;

// The packed cue is the key of its update group, so PackCue and UnpackCue must stay inverse:
// UpdateLiveSources learns which cue to write from the key alone.
double PackCue(const TObjectId& cue) { return UpdateGroupC::PackCue(cue); }

TObjectId UnpackCue(double key) { return UpdateGroupC::UnpackCue(key); }

// Finds the matching entry or makes it, then overwrites its value. Adding the same parameter twice
// therefore leaves one entry with the later value.
void AddTo(ChannelLevelListC& list, const ParamLevelC& entry)
{
    if (ParamLevelC* copy = list.FindEntryLike(entry, true))
        copy->CopyValue(entry, nullptr);
}

} // namespace

// Both callers divide an output level by a live factor, the fader level or the fade progress, and
// come here when that factor gives no usable result. Without a show the message is still sent,
// with a null log.
void TargetExecutorC::LogSkippedUpdate(const char* where, const ParamLevelC& entry)
{
    IShowDataC* show = m_context->GetShowData();
    const std::string text = std::string(where) + ": channel " + std::to_string(entry.GetChannel()) + " parameter " +
                             std::to_string(entry.GetParamNumber()) + " skipped, its divisor is 0";
    LogEngineMessage(show != nullptr ? show->GetMessageLog() : nullptr, UPDATE_LOG_SEVERITY, "Update", "",
                     text.c_str());
}

// Sorts the changed entries into groups keyed by their owner: the packed cue, the submaster
// number, or 0 when no playback is found. In each group Second() takes every entry that was
// accepted, while First() takes just those the output list marks as manual. The channel list and
// filter come from m_updateChannels and m_updateFilter, which UpdateLiveSources sets before it
// calls here. The answer is 0 in all cases, so callers look at the groups themselves.
std::int32_t TargetExecutorC::BuildUpdateGroups(CommandActionC& action)
{
    UpdateGroupListC& groups = action.UpdateGroups();
    // Cleared before the runtime check, so that a missing runtime leaves no groups from an earlier
    // command behind.
    groups.Clear();
    if (m_runtime == nullptr)
        return 0;
    // The changed entries: the manual list and the changed-channel list,
    // less what the user keeps out of stores.
    ChannelLevelListC changed(LEVEL_KIND_FADING);
    // The manual list goes in first and the changed-channel list adds just the entries that are
    // still missing, so a parameter in both lists is handled once, with its manual entry.
    changed.AddFrom(*m_runtime->GetManualList());
    for (const ParamLevelC* entry = m_runtime->GetChangedChannelList()->FirstEntry(); entry != nullptr;
         entry = m_runtime->GetChangedChannelList()->NextEntry(entry))
        if (!changed.ContainsEntryLike(*entry))
            changed.FindEntryLike(*entry, true);
    ParameterFilterC recordFilter;
    const ChannelLevelListC* excluded = nullptr;
    if (UserC* user = m_context->GetUser()) {
        excluded = &user->GetExcludedEntries();
        recordFilter.types.insert(user->RecordFilterTypes().begin(), user->RecordFilterTypes().end());
        recordFilter.categories.insert(user->RecordFilterCategories().begin(), user->RecordFilterCategories().end());
    }

    const std::int32_t type = action.Fields().targetType;
    const TObjectId target = action.GetTarget();
    // A target number of -1 means the command named no target; each owner found below is then
    // accepted.
    const bool unset = target.number == -1.0;
    CollectArgsC args;
    args.channels = m_updateChannels;
    args.filter = m_updateFilter;
    ChannelLevelListC* stage2 = m_runtime->GetOutputList(2);
    FaderPotSetC& pots = m_runtime->Pots();

    for (const ParamLevelC* entry = changed.FirstEntry(); entry != nullptr; entry = changed.NextEntry(entry)) {
        if (IsEntryExcluded(excluded, recordFilter, *entry) || !PassesChannelAndFilter(*entry, args))
            continue;
        // The live entry of output list 2 supplies both the value and the manual mark. Without one
        // the changed entry's own value is used and it counts as not manual, so it can reach
        // Second() but not First().
        const ParamLevelC* live = stage2 != nullptr ? stage2->FindEntryLike(*entry, false) : nullptr;
        const bool manual = live != nullptr && live->GetSourceKind() == LiveKind::MANUAL;
        const ParamLevelC& value = live != nullptr ? *live : *entry;
        // An untyped command without a number is treated as a cue update. An untyped command that
        // does carry a number matches neither branch and groups nothing.
        if (type == TargetType::CUE || (type == 0 && unset)) {
            const std::int32_t playback = FindPlaybackForCue(*entry, unset ? -1.0 : target.list);
            FaderStateC* state = playback >= 0 ? pots.Playbacks().Get(playback) : nullptr;
            if (state == nullptr) {
                // Entries that no playback owns are gathered under key 0 with playback -1.
                // UpdateLiveSources writes just keys above 0, so it passes this group over.
                UpdateGroupC* group = groups.FindOrCreate(0.0, true);
                if (group == nullptr)
                    continue;
                AddTo(group->Second(), value);
                if (manual)
                    AddTo(group->First(), value);
                group->SetPlayback(-1);
                continue;
            }
            const TObjectId cue = state->FindItem(FaderStateC::CURRENT);
            // The playback must stand in a numbered cue, and in the target cue if one was given:
            // with target cue 5, a channel whose playback is now in cue 6 is left out. Parts are
            // not compared here.
            if (!(cue.number > 0.0) || !(unset || (cue.number == target.number && cue.list == target.list)))
                continue;
            UpdateGroupC* group = groups.FindOrCreate(PackCue(cue), true);
            if (group == nullptr)
                continue;
            AddTo(group->Second(), value);
            if (manual)
                AddTo(group->First(), value);
            group->SetPlayback(playback);
        } else if (type == TargetType::SUBMASTER) {
            // The owner stays -1 when no submaster holds the channel, and the test below drops it.
            // With target submaster 3, a channel held highest by submaster 7 is dropped too.
            std::int32_t owner = -1;
            pots.FindHighestSubLevel(*entry, &owner);
            if (owner < 1 || !(unset || owner == target.number) || !manual)
                continue;
            UpdateGroupC* group = groups.FindOrCreate(owner, true);
            if (group == nullptr)
                continue;
            AddTo(group->First(), value);
            AddTo(group->Second(), value);
            // For a submaster group the playback field holds the submaster number, the same number
            // as the key.
            group->SetPlayback(owner);
        }
    }
    return 0;
}

// Groups the changes, then writes each group into its cue or submaster. One failing source does
// not stop the others; the first nonzero code is the answer. When no channels were given, a cue or
// untyped update also stores the running effects.
std::int32_t TargetExecutorC::UpdateLiveSources(ParsedCommandC& command, ChannelLevelListC* channels)
{
    CommandActionC& action = command.Action();
    m_updateChannels = channels;
    m_updateFilter = CommandFilter(command);
    BuildUpdateGroups(action);
    // The list belongs to the caller, so the pointer is dropped as soon as the groups are built.
    m_updateChannels = nullptr;
    const bool cueOnly = action.IsCueOnly();
    const bool trace = action.Fields().trace;
    const std::int32_t type = action.Fields().targetType;
    const TObjectId target = action.GetTarget();
    // This call can also store the action's mode as the user's setting, so it is made once here
    // and the result is handed to each cue write.
    const std::int32_t mode = action.SyncUserSetting();
    const double rangeEnd = FirstOfRange(action);

    bool updated = false;
    std::int32_t result = 0;
    // Codes 0, 7, 3 in that order give 7: later sources still run but cannot replace the first
    // failure.
    const auto keep = [&result](std::int32_t code) {
        if (result == 0)
            result = code;
    };
    UpdateGroupListC& groups = action.UpdateGroups();
    for (const auto& item : groups.Objects()) {
        if (!(item.first > 0.0))
            continue;
        auto* group = static_cast<UpdateGroupC*>(item.second);
        updated = true;
        // BuildUpdateGroups fills groups for cue, untyped and submaster commands only, so any
        // other type that gets here has a submaster number as its key.
        if (type != 0 && type != TargetType::CUE) {
            keep(UpdateSubmasterLevels(static_cast<std::int32_t>(item.first), group->First()));
            continue;
        }
        TObjectId cue = UnpackCue(item.first);
        // The group was matched by number and list alone, so the part the operator named is put
        // back before the cue is written.
        if (cue.number == target.number && cue.list == target.list)
            cue.part = target.part;
        const std::int32_t playback = group->GetPlayback();
        if (action.Fields().operation == OP_UPDATE_FADE)
            keep(UpdateCueFromFade(cue, group->First(), playback, cueOnly, trace, mode));
        else
            keep(UpdateCueInto(cue, group->First(), playback, cueOnly, trace, mode, rangeEnd));
        // The manual entries were written just above; the wider list, which also holds changes
        // that are not manual in the output, is folded in after them.
        if (m_runtime != nullptr)
            keep(FoldManualIntoCue(cue, group->Second(), false, cueOnly, rangeEnd));
    }

    EffectPlayerC* effects = m_runtime != nullptr ? m_runtime->GetEffectPlayer() : nullptr;
    const bool noChannels = channels == nullptr || channels->IsEmpty();
    // Effects are stored only for a cue or untyped update without channels. In the other cases the
    // command ends here, and it reports an empty channel list if no group had a key above 0.
    if (!noChannels || (type != 0 && type != TargetType::CUE) || effects == nullptr || effects->Instances().empty()) {
        if (!updated)
            return RESULT_CHANNEL_LIST_EMPTY;
        return result;
    }
    // Every running effect is stored into its effect and its playback's cue.
    std::vector<std::pair<double, int>> running;
    // Numbers and playback keys are copied out first, so the storing loop does not depend on the
    // player's instance list staying unchanged while effects are written.
    for (const auto& instance : effects->Instances())
        running.emplace_back(instance->GetEffectNumber(), instance->GetKey());
    for (const auto& [number, playback] : running) {
        // A negative key means the effect has no playback; it is then stored with an empty cue
        // identity, as is one whose playback stands in no numbered cue.
        FaderStateC* state = playback >= 0 ? m_runtime->Pots().Playbacks().Get(playback) : nullptr;
        const TObjectId cue = state != nullptr ? state->FindItem(FaderStateC::CURRENT) : TObjectId();
        keep(CopyRunningEffect(number, cue.number > 0.0 ? cue : TObjectId()));
    }
    return result;
}

// Scales each output level back to what the submaster must hold at full to give that output at the
// present fader level. The result goes into the live pot and the stored submaster, after which the
// manual values are released and the channels registered to the submaster.
std::int32_t TargetExecutorC::UpdateSubmasterLevels(std::int32_t number, ChannelLevelListC& entries)
{
    SubPotC* pot = FindSubPot(number);
    if (pot == nullptr)
        return RESULT_SUB_MISSING;
    IShowDataC* show = m_context->GetShowData();
    ChannelLevelListC* stage2 = m_runtime->GetOutputList(2);
    const std::int32_t fader = pot->GetLevel();
    ChannelLevelListC written(LEVEL_KIND_FADING);
    for (ParamLevelC* entry = entries.FirstEntry(); entry != nullptr; entry = entries.NextEntry(entry)) {
        if (fader == 0) {
            // A fader at 0 (a bump from 0) gives no level to scale back.
            LogSkippedUpdate("submaster", *entry);
            continue;
        }
        const ParamLevelC* live = stage2 != nullptr ? stage2->FindEntryLike(*entry, false) : nullptr;
        const ParamValueC* value = live != nullptr ? live->GetValue() : nullptr;
        // An output of 40 with the fader at 50 gives 40 * 100 / 50 = 80. With the fader at 25 it
        // gives 160, which the limit below cuts to the parameter's maximum.
        double level = (value != nullptr ? value->CurrentOutput() : entry->GetCurrentLevel()) * 100.0 / fader;
        const double maximum =
            GetParameterMax(show, entry->GetRecord(), entry->GetChannel(), entry->GetParamNumber());
        if (maximum < level)
            level = maximum;
        // The entry is part of the group's own list, so from here on the group holds the scaled
        // level and no longer the output level.
        entry->SetLevel(level);
        if (ParamLevelC* mine = pot->GetLevels()->FindEntryLike(*entry, false)) {
            mine->SetLevelData(entry->GetLevelData());
            mine->SetLevelFlag(true);
            // The sub gave the channel up to the changed value; it plays it
            // again once that is released.
            if (ParamValueC* value = mine->GetValue())
                value->SetFlagC(true);
        }
        AddTo(written, *entry);
    }
    // With every entry skipped there is nothing to store, and the manual values must stay in
    // force.
    if (written.IsEmpty())
        return 0;
    if (SubMasterC* sub = show != nullptr ? show->FindSubMaster(number, true) : nullptr)
        for (const ParamLevelC* entry = written.FirstEntry(); entry != nullptr; entry = written.NextEntry(entry))
            if (ParamLevelC* stored = sub->GetLevels().FindEntryLike(*entry, true))
                stored->SetLevelData(entry->GetLevelData());
    // Only written entries are released, and only after they are stored; skipped ones keep their
    // manual value.
    ReleaseManualLevels(written, false);
    m_runtime->RegisterList(&written, LiveKind::SUBMASTER, number);
    return 0;
}

// Works out the cue level a running fade is heading for from its present output, then writes it to
// the playback's own levels and to the cue. Entries the playback does not hold, or holds without a
// fade value, are passed over without a log message.
std::int32_t TargetExecutorC::UpdateCueFromFade(const TObjectId& cue, ChannelLevelListC& entries,
                                                std::int32_t playback, bool cueOnly, bool trace, std::int32_t mode)
{
    FaderStateC* state = m_runtime != nullptr ? m_runtime->Pots().Playbacks().Get(playback) : nullptr;
    ChannelLevelListC* owned = state != nullptr ? state->GetLevels() : nullptr;
    if (owned == nullptr)
        return RESULT_EMPTY_MESSAGE;
    IShowDataC* show = m_context->GetShowData();
    ChannelLevelListC* stage2 = m_runtime->GetOutputList(2);
    ChannelLevelListC written(LEVEL_KIND_FADING);
    for (ParamLevelC* entry = entries.FirstEntry(); entry != nullptr; entry = entries.NextEntry(entry)) {
        ParamLevelC* mine = owned->FindEntryLike(*entry, false);
        const ParamValueC* fade = mine != nullptr ? mine->GetValue() : nullptr;
        if (fade == nullptr)
            continue;
        const double progress = fade->Progress();
        if (progress <= 0.0) {
            // At the start of its fade the value tells nothing of the target.
            LogSkippedUpdate("fade", *entry);
            continue;
        }
        const ParamLevelC* live = stage2 != nullptr ? stage2->FindEntryLike(*entry, false) : nullptr;
        const double output = live != nullptr ? live->GetCurrentLevel() : entry->GetCurrentLevel();
        const double minimum = GetParameterMin(show, entry->GetRecord(), entry->GetChannel(), entry->GetParamNumber());
        const double maximum = GetParameterMax(show, entry->GetRecord(), entry->GetChannel(), entry->GetParamNumber());
        // The output is taken as progress times target: 30 at progress 0.5 gives 60, and 80 at 0.5
        // gives 160, which is held to the parameter's range.
        const double level = std::fmin(std::fmax(output / progress, minimum), maximum);
        entry->SetLevel(level);
        mine->SetLevelData(entry->GetLevelData());
        mine->SetLevelFlag(true);
        AddTo(written, *entry);
    }
    CueListC* list = FindLiveCueList(cue.list);
    // Plain mode records all written entries in one call. The other modes store entry by entry,
    // since each level may lead to a different palette or preset.
    if (list != nullptr && mode == UPDATE_MODE_PLAIN) {
        list->RecordCue(cue.number, written, false, cueOnly, trace, CueListC::NONE);
    } else if (list != nullptr) {
        TargetRecordingOptionsC options;
        options.m_preserveFollowing = cueOnly;
        options.m_atSource = trace;
        for (ParamLevelC* entry = written.FirstEntry(); entry != nullptr; entry = written.NextEntry(entry)) {
            if (mode == UPDATE_MODE_SOURCE)
                if (LevelDataC* level = entry->GetLevelData())
                    level->SetMode(UPDATE_MODE_SOURCE);
            StoreLevelInTarget(show, TargetType::CUE, cue, entry, options);
        }
    }
    // As with submasters, just the entries that got a new level leave manual control, and they are
    // then registered to this playback.
    ReleaseManualLevels(written, false);
    m_runtime->RegisterList(&written, LiveKind::PLAYBACK, playback);
    return 0;
}
