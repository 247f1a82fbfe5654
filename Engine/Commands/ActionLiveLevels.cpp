// The workers of the commands that act on the live levels of the selected
// channels rather than on one level item: Sneak and the timed hand-back to
// the background, Make Manual, Make Absolute, RemDim, Capture, Park without
// a level, output address levels, ReplaceWith and the fixture commands.

#include <strings.h>

#include <string>
#include <utility>
#include <vector>

#include "Engine/Commands/ActionExecutorC.h"
#include "Engine/Commands/TargetExecutorC.h"
#include "Engine/Context/CommandActionC.h"
#include "Engine/Context/CommandResult.h"
#include "Engine/Context/CommandTokenListC.h"
#include "Engine/Context/ContextC.h"
#include "Engine/Context/ParsedCommandC.h"
#include "Engine/Context/SelectionExecutorC.h"
#include "Engine/Context/TokenItemC.h"
#include "Engine/Live/EffectPlayerC.h"
#include "Engine/Live/LiveChangeKinds.h"
#include "Engine/Live/LiveLevelStoreC.h"
#include "Engine/Live/ParkedAddressListC.h"
#include "Engine/Live/RuntimeDataC.h"
#include "ShowDataObjects/ChannelData/IPatchManagerC.h"
#include "ShowDataObjects/Core/ChannelLevelC.h"
#include "ShowDataObjects/Core/ChannelLevelListC.h"
#include "ShowDataObjects/Core/IShowDataC.h"
#include "ShowDataObjects/Core/LevelDataC.h"
#include "ShowDataObjects/Core/LevelKinds.h"
#include "ShowDataObjects/Core/ParamLevelC.h"
#include "ShowDataObjects/Core/ParamValueC.h"
#include "ShowDataObjects/Core/ParameterCategories.h"
#include "ShowDataObjects/Core/ParameterTypeTableC.h"
#include "ShowDataObjects/Core/PartTimingC.h"
#include "ShowDataObjects/Core/TargetTypeCodes.h"
#include "ShowDataObjects/Fixtures/FixtureModeC.h"
#include "ShowDataObjects/Objects/SelectionListC.h"
#include "ShowDataObjects/Objects/UserSettingsC.h"
#include "ShowDataObjects/Patch/ParameterDataFunctions.h"
#include "ShowDataObjects/Patch/PatchCollectionC.h"
#include "ShowDataObjects/Patch/PatchDefC.h"

namespace LiveLevel {
// The key under which effects started from the command line run.
constexpr int COMMAND_LINE_EFFECTS = -2;
constexpr int STAGE_LIVE = 2;
constexpr int STAGE_BACKGROUND = 3;
// The state given to each value started here, both for fades and for parked levels that have
// nothing to fade.
constexpr int STATE_RUNNING = 1;
constexpr std::int32_t LEVEL_STATE_PLAIN = 0;
// Reference value of an address that stays; DropTemporaryAddressLevels removes addresses with any
// other reference.
constexpr std::int32_t PARKED = 1;
// A level of exactly -1 asks for the address to be deleted. The value has an exact floating-point
// form, so comparing with == is reliable.
constexpr double REMOVE_ADDRESS = -1.0;
} // namespace LiveLevel

namespace {

// The selection's entries of the parameters as the source holds them.
void CollectLiveParameters(ActionExecutorC& executor, ChannelLevelListC& output, const ChannelLevelListC* source,
                           const ChannelLevelListC* selection, const std::set<std::int32_t>& parameters,
                           bool expand)
{
    // CollectParams expects a token item, so one is made up that carries nothing but the parameter
    // set.
    TokenItemC item;
    item.ParameterTypes() = parameters;
    executor.CollectParams({&output, source, selection, &item, nullptr, expand, 0});
}

bool IsHeldLevel(TargetExecutorC* cueExecutor, const ParamLevelC& entry)
{
    // Without a cue executor no level counts as held.
    return cueExecutor != nullptr && cueExecutor->IsHeldByUser(entry, false);
}

} // namespace

// ---- hand-back to the background ------------------------------------------------------------

std::int32_t ActionExecutorC::ReleaseToBackground(ChannelLevelListC& list, const PartTimingC* timing,
                                                  bool forceTarget, bool selectionOnly)
{
    // Starts a fade of each listed entry from its present level to what lies behind it, using the
    // manual list to carry the fade. Entries that cannot or need not fade are removed at the end.
    // When a fade finishes, ReleaseManualLevels recognises it by its released state and takes the
    // entry out.
    if (list.IsEmpty())
        return RESULT_EMPTY;
    if (m_runtime == nullptr)
        return 0;
    // A null timing means the user's sneak time; without user settings it stays null and is passed
    // on like that.
    if (timing == nullptr) {
        if (UserSettingsC* settings = m_context->GetUserSettings())
            timing = &settings->GetSneakTime();
    }
    IShowDataC* show = Show();
    const IntMapC* categories = show != nullptr ? show->GetParameterTypeTable() : nullptr;
    ChannelLevelListC* manual = m_runtime->GetManualList();
    ChannelLevelListC* live = m_runtime->GetOutputList(LiveLevel::STAGE_LIVE);
    ChannelLevelListC* background = m_runtime->GetOutputList(LiveLevel::STAGE_BACKGROUND);
    const ChannelLevelListC* selection = m_context->GetUserSelection(false);
    ChannelLevelListC removal(LEVEL_KIND_FADING);

    for (const ParamLevelC* entry = list.FirstEntry(); entry != nullptr; entry = list.NextEntry(entry)) {
        const int channel = entry->GetChannel();
        const int parameter = entry->GetParamNumber();
        // A held level is passed over unless selectionOnly is set and the user's selection
        // contains its channel. Sneak sets it, so selecting a channel is the way to release a
        // level that is held.
        if (IsHeldLevel(m_cueExecutor, *entry) &&
            (!selectionOnly || selection == nullptr || selection->FindChannel(channel) == nullptr))
            continue;
        const ParamLevelC* present = live != nullptr ? live->FindEntryLike(*entry, false) : nullptr;
        const double home =
            GetParameterHome(show, present != nullptr ? present->GetRecord() : nullptr, channel, parameter);
        // An entry that is not manual is handled only if it is shown, has no source and stands
        // away from home. With home at 0, a sourceless parameter at 40 is taken on and faded,
        // while the same parameter at 0 is skipped.
        if (!manual->ContainsEntryLike(*entry) &&
            (present == nullptr || present->GetSourceKind() != LiveKind::NO_SOURCE ||
             present->GetCurrentLevel() == home))
            continue;
        // Here the manual entry may be created: a level without a source needs one to carry its
        // fade home.
        ParamLevelC* held = manual->FindEntryLike(*entry, true);
        ParamValueC* value = held != nullptr ? held->GetValue() : nullptr;
        if (value == nullptr)
            continue;
        const ParamLevelC* behind = background != nullptr ? background->FindEntryLike(*entry, false) : nullptr;
        // The background counts only if its entry is switched on and has a source; an entry that
        // is merely present there gives no goal to fade to.
        const bool counts = behind != nullptr && behind->GetValue() != nullptr && behind->GetValue()->GetFlagC() &&
                            behind->GetSourceKind() != LiveKind::NO_SOURCE;
        // With nothing shown there is no start to fade from, and a non-intensity parameter with
        // nothing behind it is not sent home unless forced. Both are set aside and removed after
        // the loop, as the manual list is still being used here.
        if (present == nullptr || (!counts && !forceTarget && parameter != LiveKind::INTENSITY)) {
            removal.FindEntryLike(*entry, true)->CopyFrom(*held);
            continue;
        }
        const double goal = counts ? behind->GetCurrentLevel() : home;
        // Start and flag are read before the manual value is reset and rewritten below.
        const double start = present->GetCurrentLevel();
        const bool flag = present->GetLevelFlag();
        value->Reset();
        // The released state is what tells this fade apart from a manual level reaching its own
        // target; without it the entry would stay in the manual list after the fade.
        value->GetLevelData().SetLevel(goal, LEVEL_STATE_RELEASED);
        // With nothing to travel, timing is set to zero so the release ends without waiting. A
        // level at 30 over a background of 30 takes this branch; one at 80 gets the category
        // timing.
        if (goal == start) {
            value->SetTime(0);
            value->SetDelay(0);
        } else {
            ApplyCategoryTiming(held, timing, MOVEMENT_INTENSITY_DOWN, categories, true);
        }
        value->SetState(LiveLevel::STATE_RUNNING);
        value->SetValueB(LiveKind::MANUAL);
        value->SetValueA(1);
        value->SetStart(start);
        value->SetElapsed(0);
        value->SetFlagC(true);
        // Reset and the new level concern the value, so the entry's own flag is set again from the
        // one shown live.
        held->SetLevelFlag(flag);
    }

    // From here on the whole list is used, including entries the loop passed over: they leave the
    // changed list, and command line effects give them up.
    if (ChannelLevelListC* changed = m_runtime->GetChangedChannelList()) {
        for (const ParamLevelC* entry = list.FirstEntry(); entry != nullptr; entry = list.NextEntry(entry))
            changed->RemoveEntryLike(*entry);
    }
    if (EffectPlayerC* effects = m_runtime->GetEffectPlayer())
        effects->ExitEffects(LiveLevel::COMMAND_LINE_EFFECTS, &list, 0);
    RegisterChange(list, LiveKind::MANUAL, 1);
    // ReleaseEntries wakes submasters and registers again, so it runs after the running fades have
    // been registered.
    if (!removal.IsEmpty())
        ReleaseEntries(removal);
    return 0;
}

// Gathers the selected parameters from the live output together with the changed list and gives
// them to ReleaseToBackground. It works in Live only.
std::int32_t ActionExecutorC::Sneak(ChannelLevelListC* selection, const std::set<std::int32_t>& parameters,
                                    std::int32_t time)
{
    if (m_context->GetKind() != ContextC::KIND_LIVE || m_runtime == nullptr)
        return RESULT_WRONG_MODE;
    ChannelLevelListC source(LEVEL_KIND_FADING);
    if (const ChannelLevelListC* live = m_runtime->GetOutputList(LiveLevel::STAGE_LIVE))
        source.AssignFrom(*live);
    if (const ChannelLevelListC* changed = m_runtime->GetChangedChannelList())
        source.AddFrom(*changed);
    ChannelLevelListC collected(LEVEL_KIND_FADING);
    CollectLiveParameters(*this, collected, &source, selection, parameters, true);
    // Not forced: a parameter other than intensity with nothing behind it
    // is let go where it stands rather than sent home.
    if (time < 0)
        return ReleaseToBackground(collected, nullptr, false, true);
    // A given time, 0 included, is set in every slot, so all parameter categories fade alike.
    // Slots are numbered from 1, hence the loop bounds.
    PartTimingC timing;
    for (int slot = 1; slot <= PartTimingC::SLOT_COUNT; ++slot)
        timing.GetSlot(slot)->SetTime(time, false);
    return ReleaseToBackground(collected, &timing, false, true);
}

// ---- manual and absolute levels ---------------------------------------------------------------

std::int32_t ActionExecutorC::MakeManualSelection(ChannelLevelListC* selection,
                                                  const std::set<std::int32_t>& parameters)
{
    // Collects from the live output, so levels supplied by cues or submasters are there to be
    // taken over too.
    if (m_context->GetKind() != ContextC::KIND_LIVE || m_runtime == nullptr)
        return RESULT_WRONG_MODE;
    ChannelLevelListC collected(LEVEL_KIND_FADING);
    CollectLiveParameters(*this, collected, m_runtime->GetOutputList(LiveLevel::STAGE_LIVE), selection, parameters, true);
    return MakeManual(collected);
}

// Turns the listed levels into manual ones at their present value. The levels are first gathered
// in a scratch list and then applied through ApplyChannelList, which brings the registration,
// submaster take-over and recompute that writing to the manual list directly would leave out.
std::int32_t ActionExecutorC::MakeManual(const ChannelLevelListC& list)
{
    if (m_context->GetKind() != ContextC::KIND_LIVE || m_runtime == nullptr)
        return RESULT_WRONG_MODE;
    if (list.IsEmpty())
        return RESULT_EMPTY;
    ChannelLevelListC* manual = m_runtime->GetManualList();
    ChannelLevelListC scratch(LEVEL_KIND_STORED);
    for (const ParamLevelC* entry = list.FirstEntry(); entry != nullptr; entry = list.NextEntry(entry)) {
        // The present entry first: in Live it is the entry of the list that
        // supplies the value, which the new manual entry must not hide.
        const ParamLevelC* present = m_context->GetTargetParameter(*entry);
        ParamLevelC* held = manual->FindEntryLike(*entry, true);
        if (held == nullptr || held->GetValue() == nullptr)
            continue;
        LevelDataC& level = held->GetValue()->GetLevelData();
        // A level that is manual already keeps its own data and is only applied again; any other
        // is replaced by the current value of its present source.
        if (present != nullptr && present->GetSourceKind() != LiveKind::MANUAL) {
            level.SetLevel(present->GetCurrentLevel(), LiveLevel::LEVEL_STATE_PLAIN);
            const ParamValueC* presentValue = present->GetValue();
            const LevelDataC* presentLevel = present->GetLevelData();
            // The link to a source is carried over only when the value has settled. In the middle
            // of a fade the level does not yet match that source, so it stays a plain number.
            if (presentValue != nullptr && presentValue->IsSettled() && presentLevel != nullptr)
                level.SetSource(presentLevel->GetRefKind(), presentLevel->GetSource());
        }
        scratch.FindEntryLike(*entry, true)->SetLevelData(&level);
    }
    // No options are passed, so the defaults apply, and a refusal shows up in the log but not in
    // the result.
    ApplyChannelList(&scratch, nullptr);
    return 0;
}

std::int32_t ActionExecutorC::MakeAbsolute(ChannelLevelListC* selection, const std::set<std::int32_t>& parameters,
                                           LevelOptions& options)
{
    // Collects from the levels of the context's target, so unlike MakeManualSelection this is not
    // limited to Live.
    ChannelLevelListC collected(LEVEL_KIND_FADING);
    CollectLiveParameters(*this, collected, m_context->GetTargetLevels(options.continuation, true, 0), selection,
                          parameters, true);
    return MakeListAbsolute(collected, options);
}

// Rewrites each listed level as its current number, taken from the supplying entry in Live and
// from the target's own list elsewhere. Entries with no present level data are skipped. The result
// of the write is returned, so a refusal reaches the caller.
std::int32_t ActionExecutorC::MakeListAbsolute(const ChannelLevelListC& list, LevelOptions& options)
{
    if (list.IsEmpty())
        return RESULT_EMPTY;
    const bool live = m_context->GetKind() == ContextC::KIND_LIVE;
    ChannelLevelListC* current = m_context->GetTargetLevels(options.continuation, true, 0);
    if (current == nullptr)
        return 0;
    ChannelLevelListC scratch(LEVEL_KIND_STORED);
    for (const ParamLevelC* entry = list.FirstEntry(); entry != nullptr; entry = list.NextEntry(entry)) {
        const ParamLevelC* present =
            live ? m_context->GetTargetParameter(*entry) : current->FindEntryLike(*entry, false);
        if (present == nullptr || present->GetLevelData() == nullptr)
            continue;
        LevelDataC level;
        // A fresh level is built with no source set, so a link the present level had is not passed
        // on.
        level.SetLevel(present->GetCurrentLevel(), live ? LEVEL_STATE_REFERENCE : LiveLevel::LEVEL_STATE_PLAIN);
        scratch.FindEntryLike(*entry, true)->SetLevelData(&level);
    }
    return ApplyChannelList(&scratch, &options);
}

// Writes 0 to the intensity of channels outside the selection. Levels at 0 and those fed by a
// submaster are left alone, and a null selection dims every other intensity. EndRemainderDim takes
// the dim back in Live.
std::int32_t ActionExecutorC::ApplyRemainderDim(ChannelLevelListC* selection)
{
    const ChannelLevelListC* current = m_context->GetTargetLevels(false, true, 0);
    if (current == nullptr)
        return 0;
    ChannelLevelListC scratch(LEVEL_KIND_STORED);
    for (const ParamLevelC* entry = current->FirstEntry(); entry != nullptr; entry = current->NextEntry(entry)) {
        if (entry->GetParamNumber() != LiveKind::INTENSITY || entry->GetCurrentLevel() <= 0.0 ||
            entry->GetSourceKind() == LiveKind::SUBMASTER)
            continue;
        if (selection != nullptr && selection->FindChannel(entry->GetChannel()) != nullptr)
            continue;
        // The zeros are gathered first and applied after the walk. In a submaster context a zero
        // removes the entry from the very list being walked here, so writing at once would break
        // the loop.
        scratch.FindEntryLike(*entry, true)->SetLevel(0.0);
    }
    ApplyChannelList(&scratch, nullptr);
    return 0;
}

// ---- capture and park ---------------------------------------------------------------------------

std::int32_t ActionExecutorC::CaptureSelection(ChannelLevelListC* selection, const std::set<std::int32_t>& parameters)
{
    if (m_context->GetKind() != ContextC::KIND_LIVE || m_runtime == nullptr)
        return 0;
    ChannelLevelListC* marked = m_runtime->GetMarkedChannelList();
    if (marked == nullptr)
        return 0;
    if (selection == nullptr || selection->IsEmpty()) {
        marked->Clear();
        return 0;
    }
    ChannelLevelListC collected(LEVEL_KIND_FADING);
    CollectLiveParameters(*this, collected, m_runtime->GetOutputList(LiveLevel::STAGE_LIVE), selection, parameters, true);
    bool anyCaptured = false;
    // One captured entry is enough to turn the command into a release: with three entries
    // collected and one of them marked, all three are unmarked and none is added.
    for (const ParamLevelC* entry = collected.FirstEntry(); entry != nullptr && !anyCaptured;
         entry = collected.NextEntry(entry))
        anyCaptured = marked->ContainsEntryLike(*entry);
    if (anyCaptured) {
        for (const ParamLevelC* entry = collected.FirstEntry(); entry != nullptr; entry = collected.NextEntry(entry))
            marked->RemoveEntryLike(*entry);
        return 0;
    }
    // The levels become manual before they are marked, so that a marked entry has a manual level
    // behind it.
    MakeManual(collected);
    for (const ParamLevelC* entry = collected.FirstEntry(); entry != nullptr; entry = collected.NextEntry(entry))
        marked->FindEntryLike(*entry, true);
    return 0;
}

std::int32_t ActionExecutorC::ToggleParkSelection(ChannelLevelListC* selection,
                                                  const std::set<std::int32_t>& parameters)
{
    const std::int32_t kind = m_context->GetKind();
    if ((kind != ContextC::KIND_LIVE && kind != TargetType::PARK) || m_runtime == nullptr)
        return RESULT_WRONG_MODE;
    ChannelLevelListC* park = m_runtime->GetParkList();
    ChannelLevelListC* scaledPark = m_runtime->GetScaledParkList();
    ChannelLevelListC collected(LEVEL_KIND_FADING);
    CollectLiveParameters(*this, collected, m_context->GetTargetLevels(false, true, 0), selection, parameters, true);

    const bool nothingNamed = (selection == nullptr || selection->IsEmpty()) && parameters.empty();
    // In a park context, or with neither channels nor parameters named, the command can only
    // unpark. Otherwise a single entry found in either park list makes it unpark for the whole
    // collection.
    bool unpark = kind == TargetType::PARK || nothingNamed;
    for (const ParamLevelC* entry = collected.FirstEntry(); entry != nullptr && !unpark;
         entry = collected.NextEntry(entry))
        unpark = park->ContainsEntryLike(*entry) || scaledPark->ContainsEntryLike(*entry);
    // Parked output addresses are not part of the channel lists, so they need clearing separately,
    // and only when the park context is emptied as a whole.
    if (nothingNamed && kind == TargetType::PARK)
        m_runtime->Levels().ParkedAddresses().Clear();

    if (unpark) {
        for (const ParamLevelC* entry = collected.FirstEntry(); entry != nullptr; entry = collected.NextEntry(entry)) {
            const std::pair<ChannelLevelListC*, int> lists[] = {{park, LiveKind::PARK},
                                                                 {scaledPark, LiveKind::SCALED_PARK}};
            // Both lists are tried for each entry, and each removal is registered under the kind
            // of the list it came from.
            for (const auto& [list, listKind] : lists) {
                if (!list->ContainsEntryLike(*entry))
                    continue;
                list->RemoveEntryLike(*entry);
                m_runtime->RegisterEntry(*entry, listKind, 1);
            }
        }
        return 0;
    }
    // Reaching this point means that none of the collected entries is in either park list, so
    // nothing has to be taken out of the scaled park first, as WriteLive does.
    ChannelLevelListC* live = m_runtime->GetOutputList(LiveLevel::STAGE_LIVE);
    for (const ParamLevelC* entry = collected.FirstEntry(); entry != nullptr; entry = collected.NextEntry(entry)) {
        const ParamLevelC* present = live != nullptr ? live->FindEntryLike(*entry, false) : nullptr;
        // A park entry is created only if the parameter is present in the live output; without a
        // present level there is nothing to hold.
        ParamLevelC* parked = present != nullptr ? park->FindEntryLike(*entry, true) : nullptr;
        ParamValueC* value = parked != nullptr ? parked->GetValue() : nullptr;
        if (value == nullptr)
            continue;
        // What the stage shows now stays, also in the middle of a fade.
        value->GetLevelData().SetLevel(present->GetCurrentLevel(), LiveLevel::LEVEL_STATE_PLAIN);
        // Start equals the level and both times are 0, so the parked value holds from the
        // beginning instead of fading in.
        value->SetStart(present->GetCurrentLevel());
        value->SetValueA(1);
        value->SetValueB(LiveKind::PARK);
        value->SetTime(0);
        value->SetDelay(0);
        value->SetStateCode(0);
        value->SetState(LiveLevel::STATE_RUNNING);
        value->SetElapsed(0);
        value->SetFlagC(true);
        m_runtime->RegisterEntry(*parked, LiveKind::PARK, 1);
    }
    return 0;
}

// ---- output addresses ---------------------------------------------------------------------------

std::int32_t ActionExecutorC::ApplyAddressLevels(ParsedCommandC& command)
{
    if (m_runtime == nullptr)
        return 0;
    const TokenItemC* item = command.Tokens().GetCurrentItem();
    if (item == nullptr)
        return 0;
    // Either the park context or the command's park option makes the addresses permanent;
    // otherwise they are temporary and go with DropTemporaryAddressLevels.
    const bool parked = m_context->GetKind() == TargetType::PARK || command.Tokens().Options().park != 0;
    const double level = item->Level().GetLevel();
    ParkedAddressListC& addresses = m_runtime->Levels().ParkedAddresses();
    for (const auto& entry : command.Action().TargetNumbers().Objects()) {
        const double address = entry.first;
        ParkedAddressC* element = addresses.FindOrCreate(address, true);
        if (element == nullptr)
            continue;
        element->SetLevel(level);
        element->SetReference(parked ? LiveLevel::PARKED : 0);
        // Removal comes after the element was found or created, so an address that was not listed
        // is made and deleted again with no lasting effect. The loop walks the command's numbers,
        // not the address list, so deleting here does not disturb it.
        if (level == LiveLevel::REMOVE_ADDRESS)
            addresses.DeleteRange(address, address);
    }
    return 0;
}

void ActionExecutorC::DropTemporaryAddressLevels()
{
    if (m_runtime == nullptr)
        return;
    ParkedAddressListC& addresses = m_runtime->Levels().ParkedAddresses();
    // The numbers are collected first, because deleting from the address list while walking it
    // would upset the iteration.
    std::vector<double> temporary;
    for (const auto& entry : addresses.Objects()) {
        if (static_cast<const ParkedAddressC*>(entry.second)->GetReference() != LiveLevel::PARKED)
            temporary.push_back(entry.first);
    }
    for (double address : temporary)
        addresses.DeleteRange(address, address);
}

// The command itself plays no part here: every address that is not marked as parked goes,
// whichever command set it.
void ActionExecutorC::RemoveUnconfirmedAddresses(ParsedCommandC&)
{
    DropTemporaryAddressLevels();
}

// ---- ReplaceWith and fixture commands -----------------------------------------------------------

std::int32_t ActionExecutorC::MatchReplaceLevels(ParsedCommandC& command)
{
    CommandTokenListC& tokens = command.Tokens();
    if (!tokens.Options().replaceWith)
        return 0;
    ChannelLevelListC* current = m_context->GetTargetLevels(false, true, 0);
    if (current == nullptr || tokens.GetCount() < 1)
        return RESULT_REFUSED;
    const TokenItemC& first = *tokens.GetItem(0);
    ChannelLevelListC collected(LEVEL_KIND_FADING);
    CollectParams({&collected, current, m_context->GetUserSelection(false), &first, nullptr, false, 0});
    ChannelLevelListC& matched = command.MatchedParameters();
    // Cleared before the search, so that matches left by an earlier run cannot mix with the new
    // ones.
    matched.Clear();
    SelectionExecutorC& selector = m_context->GetSelectionExecutor();
    for (const ParamLevelC* entry = collected.FirstEntry(); entry != nullptr; entry = collected.NextEntry(entry)) {
        const ParamLevelC* present = current->FindEntryLike(*entry, false);
        // Collecting only narrows by channel and parameter; the comparison with the level in the
        // first item happens here. If collected entries exist but none matches, the result says
        // that nothing was modified.
        if (present != nullptr && selector.LevelMatches(*present, first.Level(), first.GetKind(), *current, false))
            matched.FindEntryLike(*entry, true);
    }
    return matched.IsEmpty() ? RESULT_NOTHING_MODIFIED : 0;
}

// Sends a named command to the fixtures patched to the selected channels. An empty word means the
// command line asked for none and is no error; a missing selection, patch or patch manager is one.
std::int32_t ActionExecutorC::SendFixtureCommand(ParsedCommandC& command)
{
    const std::string& word = command.Tokens().Options().fixtureCommand;
    if (word.empty())
        return 0;
    const ChannelLevelListC* selection = m_context->GetUserSelection(false);
    IShowDataC* show = Show();
    PatchCollectionC* patch = show != nullptr ? show->GetPatch() : nullptr;
    IPatchManagerC* manager = m_runtime != nullptr ? m_runtime->GetPatchManager() : nullptr;
    if (selection == nullptr || selection->IsEmpty() || patch == nullptr || manager == nullptr)
        return RESULT_FIXTURE_COMMAND;
    bool sent = false;
    for (const ChannelLevelC* record = selection->FirstRecord(); record != nullptr; record = record->Next()) {
        // One channel can have several patch entries, and each of them is handled with its own
        // fixture mode.
        const auto [from, to] = patch->EntriesOfChannel(static_cast<std::uint32_t>(record->GetChannel()));
        for (auto it = from; it != to; ++it) {
            const FixtureModeC* mode = it->second->GetFixtureMode();
            if (mode == nullptr)
                continue;
            for (const FixtureCommandC& fixtureCommand : mode->m_commands) {
                // The word is compared without regard to case, so "Reset" and "RESET" find the
                // same command. The first match ends the search, so a patch entry gets at most one
                // command.
                if (strcasecmp(fixtureCommand.GetName(), word.c_str()) == 0) {
                    manager->executeCommand(*it->second, fixtureCommand);
                    sent = true;
                    break;
                }
            }
        }
    }
    // One successful match is enough: with three channels selected and only one whose fixture
    // knows the word, the result is still 0.
    return sent ? 0 : RESULT_FIXTURE_COMMAND;
}
