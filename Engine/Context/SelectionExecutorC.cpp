/*
 * Turns the parsed selection terms of a command into channels, and carries out event edits and
 * parameter filter changes. ApplySelection and ApplyItems empty a channel list and send each term
 * through ApplyItem, which collects channels from a number range, a mode, a target or a query.
 * ApplyTargets and ApplyQuery do the last two, and IsFilteredOut decides whether a mode lets a
 * channel through. Terms work on the result of the terms before them, so their order matters.
 * Show, levels, user and random source are fetched from the context on each call.
 */
#include "Engine/Context/SelectionExecutorC.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <utility>
#include <vector>

#include "Acn/Ids/CUUID.h"
#include "Engine/Context/CommandActionC.h"
#include "Engine/Context/ContextC.h"
#include "Engine/Context/LevelScalerC.h"
#include "Engine/Context/NumberLists.h"
#include "ShowDataObjects/Core/FirstEntryNumber.h"
#include "Engine/Context/ParsedCommandC.h"
#include "Engine/Context/RandomSourceC.h"
#include "Engine/Context/SelectionSetC.h"
#include "Engine/Context/UserC.h"
#include "ShowDataObjects/ChannelData/ChannelRuntimeDataC.h"
#include "ShowDataObjects/ChannelData/IShowControlC.h"
#include "ShowDataObjects/ChannelData/TargetLookup.h"
#include "ShowDataObjects/ChannelData/TargetStepping.h"
#include "ShowDataObjects/Core/ChannelLevelC.h"
#include "ShowDataObjects/Core/ChannelLevelListC.h"
#include "ShowDataObjects/Core/IShowDataC.h"
#include "ShowDataObjects/Core/LevelDataC.h"
#include "ShowDataObjects/Core/ParamLevelC.h"
#include "ShowDataObjects/Core/ParameterCategories.h"
#include "ShowDataObjects/Core/ParameterTypeTableC.h"
#include "ShowDataObjects/Core/TargetTypeCodes.h"
#include "ShowDataObjects/Core/TargetTypes.h"
#include "ShowDataObjects/Cues/CueListC.h"
#include "ShowDataObjects/Objects/CurveC.h"
#include "ShowDataObjects/Objects/CurvePointListC.h"
#include "ShowDataObjects/Objects/EventListC.h"
#include "ShowDataObjects/Objects/SelectionListC.h"
#include "ShowDataObjects/Objects/ShowEventC.h"
#include "ShowDataObjects/Objects/ShowEventListC.h"
#include "ShowDataObjects/Objects/SystemSettingsC.h"
#include "ShowDataObjects/Patch/ParameterDataFunctions.h"
#include "ShowDataObjects/Patch/PatchCollectionC.h"
#include "ShowDataObjects/Patch/PatchDefC.h"

namespace {

constexpr std::int32_t INTENSITY_TYPE = 1;
// Source kinds the live channels report for "no source".
constexpr int NO_SOURCE_KIND = 32;
constexpr std::int32_t QUERY_REMOVES_A = 2;
constexpr std::int32_t QUERY_REMOVES_B = 4;
constexpr int PATCH_TEXT_FIELDS = 5;
constexpr std::size_t UUID_TEXT_LENGTH = 36;

// These modes work by exclusion: the result starts full and each match takes a channel out.
bool QueryRemoves(std::int32_t queryMode)
{
    return queryMode == QUERY_REMOVES_A || queryMode == QUERY_REMOVES_B;
}

// The channels of a list, in the list's order.
std::vector<int> ChannelsInOrder(const ChannelLevelListC& list)
{
    std::vector<int> channels;
    for (const ChannelLevelC* record = list.FirstRecord(); record != nullptr; record = record->Next())
        channels.push_back(record->GetChannel());
    return channels;
}

// Whether a live channel has a value that a source supplies.
bool HasSourcedValue(const ChannelLevelC& record)
{
    for (const ParamLevelC* entry = record.FirstEntry(); entry != nullptr; entry = entry->Next()) {
        if (entry->GetSourceKind() != NO_SOURCE_KIND)
            return true;
    }
    return false;
}

// "To" of a term: -1.0 names a single number.
double LastOf(const SelectionItemC& term)
{
    // Lets a single number run through the range code: from 5 with to -1.0 becomes the range 5 to
    // 5.
    return term.to == -1.0 ? term.from : term.to;
}

} // namespace

SelectionExecutorC::SelectionExecutorC(ContextC* context)
    : m_context(context)
{
}

// Rebuilds the user's selection from the command's terms. A command that does not replace the
// selection leaves both the selection and the scaler untouched. Group numbers are not collected
// here, hence the null list passed to ApplyItem.
std::int32_t SelectionExecutorC::ApplySelection(ParsedCommandC& command)
{
    m_context->GetUser();
    SelectionSetC& set = command.Selection();
    if (!set.replaceSelection)
        return 0;
    ChannelLevelListC* selection = m_context->GetUserSelection(false);
    if (selection == nullptr)
        return 0;
    selection->Clear();
    if (LevelScalerC* scaler = m_context->GetUserScaler())
        scaler->Rearm();
    // Terms run in the order they were entered, because a removing term can take out just what
    // earlier terms added: 1 to 10 followed by a removed 5 leaves nine channels.
    for (const auto& term : set.Items())
        ApplyItem(*term, *selection, &set, nullptr);
    return 0;
}

// Works like ApplySelection, but writes to the user's last selection list and leaves the scaler
// alone. The numbers of the groups used are added to numbers, which is not emptied here, so the
// caller decides what it holds at the start.
std::int32_t SelectionExecutorC::ApplyItems(SelectionSetC& set, SelectionListC* numbers)
{
    ChannelLevelListC* pending = m_context->GetUserLastSelection();
    if (pending == nullptr)
        return 0;
    pending->Clear();
    for (const auto& term : set.Items())
        ApplyItem(*term, *pending, &set, numbers);
    return 0;
}

// True for a term whose channels follow from its numbers alone: a single channel or a range, at
// most narrowed to odd or even. Targets, queries, level-based modes and random order are ruled out
// because their outcome can change between runs, and so is a curve context, where a range depends
// on the curve's points.
bool SelectionExecutorC::IsRepeatable(const SelectionItemC& term) const
{
    const bool filter = term.mode != SelectionItemC::MODE_ANY && term.mode != SelectionItemC::MODE_ODD
                        && term.mode != SelectionItemC::MODE_EVEN;
    return term.from != -1.0 && term.targetType == 0 && term.queryMode == 0 && !filter && !term.random
           && m_context->GetKind() != TargetType::CURVE;
}

// Upper bound for an ascending channel range. Without a show or its settings the bound falls back
// to MAX_CHANNEL.
int SelectionExecutorC::HighestChannel() const
{
    IShowDataC* root = m_context->GetShowData();
    return root != nullptr && root->GetSystemSettings() != nullptr ? root->GetSystemSettings()->GetNumberOfChannels()
                                                                   : MAX_CHANNEL;
}

// Resolves one term. The case is chosen by from: -1.0 means no number was given, so the target,
// the mode or the query supplies the channels; otherwise it is a channel range or, with a target
// type, a range of targets. The matches go straight into selection unless the term removes,
// reverses or shuffles.
void SelectionExecutorC::ApplyItem(const SelectionItemC& term, ChannelLevelListC& selection, SelectionSetC* set,
                                   SelectionListC* numbers)
{
    const bool computed = term.targetType != 0 || term.mode != 0 || term.queryMode != 0;
    ChannelLevelListC* levels = m_context->GetTargetLevels(!computed, true, 0);
    IShowDataC* root = m_context->GetShowData();
    const int highest = HighestChannel();
    ChannelRuntimeDataC* runtime = m_context->GetRuntimeData();
    ChannelLevelListC* manual = runtime != nullptr ? runtime->GetManualLevels() : nullptr;

    // These three need the term's own matches as a separate list: removal subtracts them, and
    // reversing or shuffling must reorder this term's channels without disturbing those already
    // selected.
    const bool apart = term.remove || term.reverse || term.random;
    std::unique_ptr<ChannelLevelListC> temporary = apart ? std::make_unique<ChannelLevelListC>() : nullptr;
    ChannelLevelListC& matches = apart ? *temporary : selection;
    // The first match and then every step-th one; the countdown restarts
    // with every term.
    int countdown = 0;
    // Channels reach this after filtering, so the step counts matches and not channel numbers.
    // With step 3 and matches 1 to 7 the countdown lets 1, 4 and 7 through; a step of 0 or 1 takes
    // each match.
    const auto add = [&](int channel) {
        if (--countdown < 1) {
            countdown = term.step;
            matches.FindChannel(channel, true);
        }
    };

    if (term.from == -1.0) {
        if (term.targetType != 0) {
            ApplyTargets(term, manual, levels, set, numbers, add);
        } else if (term.mode == SelectionItemC::MODE_INTENSITY_UP && levels != nullptr) {
            for (int channel = 1; channel <= MAX_CHANNEL; ++channel) {
                const ParamLevelC* entry = levels->FindChannel(channel) != nullptr
                                               ? levels->FindChannel(channel)->FindEntry(INTENSITY_TYPE)
                                               : nullptr;
                if (entry != nullptr && entry->GetCurrentLevel() > 0.0)
                    add(channel);
            }
        } else if (term.mode == SelectionItemC::MODE_MANUAL) {
            // The shared filter is used here so that the set's manual parameter types narrow this
            // mode in the same way as they do for a range.
            for (int channel = 1; channel <= MAX_CHANNEL; ++channel) {
                if (!IsFilteredOut(channel, manual, levels, SelectionItemC::MODE_MANUAL, set))
                    add(channel);
            }
        } else if (term.mode == SelectionItemC::MODE_WITH_LEVELS) {
            if (levels != nullptr) {
                // In the live context a record with entries is not enough: at least one entry must
                // have a source, otherwise the channel counts as having no level.
                const bool live = m_context->GetKind() == ContextC::KIND_LIVE;
                for (int channel = 1; channel <= MAX_CHANNEL; ++channel) {
                    const ChannelLevelC* record = levels->FindChannel(channel);
                    if (record != nullptr && record->EntryCount() > 0 && (!live || HasSourcedValue(*record)))
                        add(channel);
                }
            }
        } else if (term.queryMode != 0) {
            ApplyQuery(term, selection, levels);
        }
    } else if (term.targetType == 0) {
        const int first = static_cast<int>(term.from);
        const int last = static_cast<int>(LastOf(term));
        const CurveC* curve = nullptr;
        if (m_context->GetKind() == TargetType::CURVE && root != nullptr)
            curve = root->FindCurve(m_context->GetCurrentTarget().number, false);
        // Decides on one channel of a range. In a curve context the channels strictly inside an
        // ascending range must be points of the curve, while the two ends pass without one. With
        // points at 10, 15 and 20, the range 12 to 20 gives 12, 15 and 20. If the curve is not
        // found, just the ends remain.
        const auto passes = [&](int channel) {
            if (IsFilteredOut(channel, manual, levels, term.mode, set))
                return false;
            if (m_context->GetKind() == TargetType::CURVE && channel > first && channel < last)
                return curve != nullptr && curve->Points().Objects().count(channel) != 0;
            return true;
        };
        // The direction typed is the direction of selection: 5 to 1 adds 5 first and 1 last. This
        // matters because the order of the list is kept and later read by ChannelsInOrder.
        if (first <= last) {
            for (int channel = first; channel <= last && channel <= highest; ++channel) {
                if (passes(channel))
                    add(channel);
            }
        } else {
            for (int channel = first; channel >= last && channel > 0; --channel) {
                if (passes(channel))
                    add(channel);
            }
        }
    } else {
        ApplyTargets(term, manual, levels, set, numbers, add);
    }

    if (!apart)
        return;
    // Removal ends here, since the order of the removed channels has no effect on what is left.
    if (term.remove) {
        selection.RemoveChannelsOf(*temporary);
        return;
    }
    std::vector<int> order = ChannelsInOrder(*temporary);
    if (term.reverse)
        std::reverse(order.begin(), order.end());
    // The shuffle comes after the reversal, so a term with both flags ends up in random order. The
    // context's generator is used, which keeps the result repeatable from its seed.
    if (term.random)
        m_context->GetRandom().Shuffle(order);
    for (int channel : order)
        selection.FindChannel(channel, true);
}

// Adds the channels of each target from the term's first number to its last, stepping through the
// show's neighbouring targets upwards or downwards. The same add function serves the whole walk,
// so the step runs on across targets: with step 2, a group of 1, 2, 3 followed by a group of 4, 5,
// 6 gives 1, 3 and 5.
void SelectionExecutorC::ApplyTargets(const SelectionItemC& term, ChannelLevelListC* manual,
                                      ChannelLevelListC* levels, SelectionSetC* set, SelectionListC* numbers,
                                      const std::function<void(int)>& add)
{
    IShowDataC* root = m_context->GetShowData();
    const double last = LastOf(term);
    const bool ascending = !(last < term.from);
    TObjectId identity(term.from, term.list, -1.0);
    ChannelLevelListC channels;
    // Numbers of 0 and below end the walk, which covers a term without a number (-1.0) as well as
    // a step that leads to no valid target.
    while (identity.number > 0.0) {
        FillFromTarget(channels, term.targetType, identity);
        std::vector<int> order = ChannelsInOrder(channels);
        // A group keeps its own channel order, so one stored as 5, 3, 9 is selected that way.
        // Other targets are put in ascending order, giving 3, 5, 9.
        if (term.targetType != TargetType::GROUP)
            std::sort(order.begin(), order.end());
        for (int channel : order) {
            if (!IsFilteredOut(channel, manual, levels, term.mode, set))
                add(channel);
        }
        // The group number is recorded even if the filter let none of its channels through. A
        // removing term takes the number out again, so numbers follows the groups that were added
        // and not removed later.
        if (term.targetType == TargetType::GROUP && numbers != nullptr) {
            if (term.remove)
                numbers->DeleteRange(identity.number, identity.number);
            else
                NumberLists::Add(*numbers, identity.number);
        }
        const TObjectId next = ascending ? NextTargetIdentity(root, term.targetType, identity, false, false)
                                         : PreviousTargetIdentity(root, term.targetType, identity, false);
        // A neighbour with the same number means there is nowhere left to go; without this exit
        // the loop would repeat the same target forever.
        if (next.number == identity.number)
            break;
        identity = next;
        // The next existing target may lie past the end of the range: for 2 to 5, a step from 4 to
        // 7 stops before 7 is used.
        if (ascending ? identity.number > last : identity.number < last)
            break;
    }
}

// Finds the channels whose entries match the query. They are looked up in the levels given, or in
// the patched channels when there are none. With queryFlag 0 and a selection that is not empty,
// the query narrows that selection; in the other cases its result is added to it.
void SelectionExecutorC::ApplyQuery(const SelectionItemC& term, ChannelLevelListC& selection,
                                    ChannelLevelListC* levels)
{
    IShowDataC* root = m_context->GetShowData();
    ChannelLevelListC* base = levels;
    if (base == nullptr && root != nullptr && root->GetPatch() != nullptr)
        base = &root->GetPatch()->GetPatchedChannels();
    if (base == nullptr)
        return;
    const bool narrow = term.queryFlag == 0 && !selection.IsEmpty();
    const bool removes = QueryRemoves(term.queryMode);
    ChannelLevelListC result;
    // An excluding query starts from all candidates. With 1, 2 and 3 selected and a match on
    // channel 2, the result is 1 and 3.
    if (removes)
        result.AssignChannels(narrow ? selection : *base);
    // The walk goes over parameter entries, not channels, so one matching entry is enough to
    // include a channel, or to exclude it in a removing query, whatever its other entries hold.
    for (ParamLevelC* entry = base->FirstEntry(); entry != nullptr; entry = base->NextEntry(entry)) {
        if (!QueryMatches(*entry, term, *base))
            continue;
        if (removes)
            result.RemoveChannel(entry->GetChannel());
        else
            result.FindChannel(entry->GetChannel(), true);
    }
    if (narrow) {
        // The selection is an input of the intersection, so the outcome is built in a separate
        // list before it replaces the selection.
        ChannelLevelListC kept;
        kept.IntersectChannels(selection, result);
        selection.AssignChannels(kept);
    } else {
        selection.AddChannelsOf(result, true);
    }
}

// Tests one parameter entry. The parameter type has to fit first, if the query names types; then
// either a matching level or, failing that, a matching patch text is enough.
bool SelectionExecutorC::QueryMatches(const ParamLevelC& entry, const SelectionItemC& term,
                                      const ChannelLevelListC& base)
{
    const TokenItemC& item = term.parameterItem;
    if (!item.ParameterTypes().empty() && item.ParameterTypes().count(entry.GetParamNumber()) == 0)
        return false;
    const int sourceKind = item.Level().GetRefKind();
    // By reference means that the channel only has to be part of the named target. Otherwise the
    // entry's own level must refer to that target.
    const bool byReference = term.queryMode == 1 || term.queryMode == 2 || sourceKind == 1 || sourceKind == 2;
    LevelDataC level;
    level.CopyFrom(&item.Level());
    // With several numbers each is tried in turn as the source, and one match is enough. The level
    // is a copy, so the query's own item stays unchanged. With one number or none, the level's own
    // source is used as it is.
    if (item.Numbers().Count() > 1) {
        for (double x : NumberLists::Numbers(item.Numbers())) {
            level.SetSourceId(TObjectId(x, item.Level().GetSource().list, -1.0));
            if (LevelMatches(entry, level, item.GetKind(), base, byReference))
                return true;
        }
    } else if (LevelMatches(entry, level, item.GetKind(), base, byReference)) {
        return true;
    }
    if (!term.text.empty())
        return TextMatches(entry, term);
    return false;
}

// Looks for the query text in the patch entries of the entry's channel. A channel can have several
// patch entries, and a hit in one of them is enough. The text fields are searched for a part of
// the text, with upper and lower case kept apart.
bool SelectionExecutorC::TextMatches(const ParamLevelC& entry, const SelectionItemC& term)
{
    IShowDataC* root = m_context->GetShowData();
    PatchCollectionC* patch = root != nullptr ? root->GetPatch() : nullptr;
    if (patch == nullptr)
        return false;
    // A text of this length may be a fixture type identifier, so it is compared with the type too.
    // The text fields are still searched afterwards.
    const bool uuidText = term.text.size() == UUID_TEXT_LENGTH;
    const CUUID wanted = uuidText ? CUUID::CUUIDFromText(term.text.c_str()) : CUUID();
    const auto range = patch->EntriesOfChannel(static_cast<std::uint32_t>(entry.GetChannel()));
    for (auto it = range.first; it != range.second; ++it) {
        const PatchDefC* patchEntry = it->second;
        if (patchEntry == nullptr)
            continue;
        if (uuidText && patchEntry->GetFixtureType() == wanted)
            return true;
        for (int field = 0; field < PATCH_TEXT_FIELDS; ++field) {
            const char* text = patchEntry->GetTextField(field);
            if (text != nullptr && std::strstr(text, term.text.c_str()) != nullptr)
                return true;
        }
    }
    return false;
}

// Compares an entry with one wanted level. A level that refers to a target is settled by
// reference, either by membership of the channel or by an equal kind and source. A plain level is
// compared with the stored value, and the comparison is exact, with no tolerance.
bool SelectionExecutorC::LevelMatches(const ParamLevelC& entry, const LevelDataC& level, std::int32_t itemKind,
                                      const ChannelLevelListC& base, bool byReference)
{
    IShowDataC* root = m_context->GetShowData();
    if (level.GetRefKind() != LevelDataC::REF_PLAIN) {
        if (byReference) {
            const ChannelLevelListC* target =
                root != nullptr ? root->GetTargetChannelList(level.GetRefKind(), level.GetSource(), false, true)
                                : nullptr;
            return target != nullptr && target->FindChannel(entry.GetChannel()) != nullptr;
        }
        const LevelDataC* own = entry.GetLevelData();
        return own != nullptr && own->GetRefKind() == level.GetRefKind() && own->GetSource() == level.GetSource();
    }
    const double stored = entry.GetStoredLevel();
    if (itemKind == LEVEL_ABSOLUTE)
        return stored == level.GetLevel();
    // Words such as full or home have no fixed value: they are compared with the range of this
    // channel's parameter, which GetParameterRange is asked for. These are the starting values for
    // that call.
    double minimum = 0.0;
    double maximum = 100.0;
    double home = 0.0;
    const ChannelLevelC* record = base.FindChannel(entry.GetChannel());
    GetParameterRange(root, record, entry.GetChannel(), entry.GetParamNumber(), &minimum, &maximum, &home, nullptr,
                      nullptr, false);
    switch (itemKind) {
    case LEVEL_FULL:
        return stored == maximum;
    // Out and home share one test, so out matches the parameter's home value and not its minimum.
    case LEVEL_OUT:
    case LEVEL_HOME:
        return stored == home;
    case LEVEL_MIN:
        return stored == minimum;
    default:
        return false;
    }
}

std::int32_t SelectionExecutorC::ClearUserSelection()
{
    if (ChannelLevelListC* selection = m_context->GetUserSelection(false))
        selection->Clear();
    return 0;
}

// Returns 0 when the target exists or when its type needs no check, otherwise the error code for
// that type. Types missing from the table keep code 0 and pass. A cue that is not found gives 15;
// effects and chases share 18.
std::int32_t SelectionExecutorC::CheckTargetExists(std::int32_t type, const TObjectId& identity, bool listCounts)
{
    if (IsObjectlessTargetType(type))
        return 0;
    // The parser-error code of each type's missing target.
    static constexpr std::pair<std::int32_t, std::int32_t> NOT_FOUND[] = {
        {TargetType::CUE, 15},   {TargetType::SUBMASTER, 14}, {TargetType::PALETTE, 16},
        {TargetType::PRESET, 17}, {TargetType::GROUP, 13},    {TargetType::EFFECT, 18},
        {TargetType::CHASE, 18}, {TargetType::MACRO, 30},     {TargetType::SNAPSHOT, 39},
        {TargetType::CURVE, 42}};
    std::int32_t code = 0;
    for (const auto& [codeType, notFound] : NOT_FOUND) {
        if (codeType == type)
            code = notFound;
    }
    if (code == 0)
        return 0;
    return TargetExists(m_context->GetShowData(), type, identity, listCounts) ? 0 : code;
}

// Lets through commands that target events and do not delete; for the others it returns 0 without
// touching the show.
std::int32_t SelectionExecutorC::ExecuteEventEdit(ParsedCommandC& command)
{
    const CommandActionC::FieldsC& fields = command.Action().Fields();
    if (fields.targetType != TargetType::EVENT || fields.operation == CommandActionC::OP_DELETE)
        return 0;
    return EditEvents(command);
}

// Edits an event list and, if the command names events, those events too. Fields the command did
// not set hold -1, or 0 for the event source, the label kind and the second target type, and leave
// the stored value as it is. The list must already exist, as it is looked up without being
// created.
std::int32_t SelectionExecutorC::EditEvents(ParsedCommandC& command)
{
    IShowDataC* root = m_context->GetShowData();
    CommandActionC& action = command.Action();
    const CommandActionC::FieldsC& fields = action.Fields();
    EventListC* list = root != nullptr ? root->FindShowControlList(action.GetTarget(), false) : nullptr;
    if (list == nullptr)
        return 0;
    if (fields.sourceNumber != -1)
        list->SetListType(fields.sourceNumber);
    if (fields.eventSource != 0)
        list->SetSource(fields.eventSource);
    if (fields.firstTime != -1)
        list->SetFirstTime(fields.firstTime);
    if (fields.lastTime != -1)
        list->SetLastTime(fields.lastTime);
    ChannelRuntimeDataC* runtime = m_context->GetRuntimeData();
    if (fields.timeValue != -1 && runtime != nullptr && runtime->GetShowControl() != nullptr)
        runtime->GetShowControl()->SetListTime(action.GetTarget().list, fields.timeValue);
    // The two clock fields switch over the present state, so giving the same command twice
    // restores the first state.
    if (fields.internal)
        list->SetInternalClock(!list->GetInternalClock());
    if (fields.external)
        list->SetExternalClock(!list->GetExternalClock());
    if (fields.frameRate != -1)
        list->SetFrameRate(fields.frameRate);

    ShowEventListC& events = list->Events();
    const TObjectId target = action.GetTarget();
    // Without an event number the command is about the list itself, and a label then goes to the
    // list instead of an event.
    if (target.number != -1.0) {
        bool moved = false;
        for (double x : NumberLists::Numbers(action.TargetNumbers())) {
            ShowEventC* event = events.FindOrCreate(x, true);
            if (event == nullptr)
                continue;
            // An insert makes a new event behind the last one, with the time of the named event:
            // if the last number is 7, the new one gets 8. From here on event points to the new
            // one, so the label, time, action and target below go there and the named event keeps
            // its own.
            if (fields.insert) {
                ShowEventC* inserted = events.FindOrCreate(events.LastNumber() + 1.0, true);
                if (inserted != nullptr) {
                    inserted->SetTime(event->GetTime());
                    event = inserted;
                    moved = true;
                }
            }
            if (fields.labelKind != 0)
                event->SetLabel(action.GetLabel());
            if (fields.timeValue != -1) {
                event->SetTime(fields.timeValue);
                moved = true;
            }
            // The command's value is shifted by one for storage: 0 becomes 1, 1 becomes 2, and
            // other values become 3.
            if (fields.onOff != -1)
                event->SetAction(fields.onOff == 0 ? 1 : (fields.onOff == 1 ? 2 : 3));
            if (fields.secondTargetType != 0) {
                event->SetTargetType(fields.secondTargetType);
                event->SetTarget(action.GetSecondTarget());
                moved = true;
            }
        }
        // Sorting can give events new numbers. The first named event is therefore fetched before
        // the sort, and its number is compared afterwards. If event 5 has become 2, the command's
        // target, its numbers and the result target are changed to 2, so that the user ends up on
        // the same event.
        if (moved) {
            const double first = FirstEntryNumber(&action.TargetNumbers());
            ShowEventC* event = events.FindOrCreate(first, true);
            CueListC::SortEntries(events);
            if (event != nullptr && event->GetNumber() != first) {
                TObjectId moveTo = action.GetTarget();
                moveTo.number = event->GetNumber();
                action.ReplaceTarget(moveTo);
                action.TargetNumbers().Clear();
                NumberLists::Add(action.TargetNumbers(), moveTo.number);
                command.SetResultType(fields.targetType);
                command.SetResultTarget(moveTo, &action.TargetNumbers());
            }
        }
    } else if (fields.labelKind != 0) {
        list->SetLabel(action.GetLabel());
    }
    return 0;
}

// Switches a parameter type, a category or both in the user's record filter; 0 stands for not
// given. Types and categories are two sets that have to agree: the beam category covers image,
// form and shutter, so the four are changed together where one affects the other.
std::int32_t SelectionExecutorC::SetParameterFilter(bool on, std::int32_t parameterType, std::int32_t category)
{
    UserC* user = m_context->GetUser();
    if (user == nullptr)
        return 0;
    IShowDataC* root = m_context->GetShowData();
    const IntMapC* table = root != nullptr ? root->GetParameterTypeTable() : nullptr;
    std::set<int>& types = user->RecordFilterTypes();
    std::set<int>& categories = user->RecordFilterCategories();
    const auto isImageFormShutter = [](int k) {
        return k == PARAMETER_CATEGORY_IMAGE || k == PARAMETER_CATEGORY_FORM || k == PARAMETER_CATEGORY_SHUTTER;
    };
    if (parameterType != 0) {
        if (on) {
            types.insert(parameterType);
        } else {
            types.erase(parameterType);
            // With one of its types switched off, a category is no longer complete and loses its
            // mark. Beam loses its mark too if the type belongs to one of its three parts.
            const int own = GetParameterCategory(parameterType, table);
            categories.erase(own);
            if (isImageFormShutter(own))
                categories.erase(CATEGORY_FILTER_BEAM);
        }
    }
    if (category == 0)
        return 0;
    if (on) {
        if (category == CATEGORY_FILTER_BEAM) {
            categories.insert(PARAMETER_CATEGORY_IMAGE);
            categories.insert(PARAMETER_CATEGORY_FORM);
            categories.insert(PARAMETER_CATEGORY_SHUTTER);
        }
        categories.insert(category);
        if (root != nullptr)
            ForEachParameterTypeInUse(root, types, category);
    } else {
        // Switching off one part also ends beam as a whole, while the other two parts stay on.
        // Switching off beam clears all three.
        if (isImageFormShutter(category))
            categories.erase(CATEGORY_FILTER_BEAM);
        if (category == CATEGORY_FILTER_BEAM) {
            categories.erase(PARAMETER_CATEGORY_IMAGE);
            categories.erase(PARAMETER_CATEGORY_FORM);
            categories.erase(PARAMETER_CATEGORY_SHUTTER);
        }
        categories.erase(category);
        // The types of the category go as well, and the filter for all categories empties the set.
        // Erasing returns the next position, which keeps the loop valid while the set shrinks.
        for (auto it = types.begin(); it != types.end();) {
            const bool belongs = category == CATEGORY_FILTER_ALL || MatchesCategoryFilter(*it, table, category);
            it = belongs ? types.erase(it) : std::next(it);
        }
    }
    return 0;
}

// Replaces the list with the target's channels. Clearing comes first because ApplyTargets reuses
// one list for its whole walk; a target that is not found then leaves it empty instead of holding
// the previous target's channels.
void SelectionExecutorC::FillFromTarget(ChannelLevelListC& list, std::int32_t type, const TObjectId& identity)
{
    list.Clear();
    IShowDataC* root = m_context->GetShowData();
    if (root == nullptr)
        return;
    if (const ChannelLevelListC* levels = root->GetTargetChannelList(type, identity, false, true))
        list.AddChannelsOf(*levels, true);
}

// True means that the channel is left out. For the intensity mode, a channel without a record or
// an intensity entry counts as not up. Modes that have no case here let the channel pass.
bool SelectionExecutorC::IsFilteredOut(std::int32_t channel, const ChannelLevelListC* manual,
                                       const ChannelLevelListC* levels, std::int32_t mode,
                                       const SelectionSetC* set) const
{
    switch (mode) {
    case SelectionItemC::MODE_INTENSITY_UP: {
        const ChannelLevelC* record = levels != nullptr ? levels->FindChannel(channel) : nullptr;
        const ParamLevelC* entry = record != nullptr ? record->FindEntry(INTENSITY_TYPE) : nullptr;
        return !(entry != nullptr && entry->GetCurrentLevel() > 0.0);
    }
    case SelectionItemC::MODE_MANUAL: {
        const ChannelLevelC* record = manual != nullptr ? manual->FindChannel(channel) : nullptr;
        if (record == nullptr || record->EntryCount() == 0)
            return true;
        // Without a choice of parameter types, one manual entry of whatever type is enough. With a
        // choice, at least one of the channel's manual entries must be of a chosen type.
        if (set == nullptr || set->manualParameterTypes.empty())
            return false;
        for (const ParamLevelC* entry = record->FirstEntry(); entry != nullptr; entry = entry->Next()) {
            if (set->manualParameterTypes.count(entry->GetParamNumber()) != 0)
                return false;
        }
        return true;
    }
    case SelectionItemC::MODE_ODD:
        return channel % 2 == 0;
    case SelectionItemC::MODE_EVEN:
        return channel % 2 != 0;
    default:
        return false;
    }
}
