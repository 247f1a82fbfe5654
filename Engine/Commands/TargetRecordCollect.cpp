// Collecting the levels a record command stores: the working levels of the
// context's kind, filtered by the channels named, the parameter filters,
// the user's excluded entries and record-only; copied onto destination
// channels; live values frozen where their fades stand; then completed
// against the target's present levels.

#include <algorithm>
#include <vector>

#include "Engine/Commands/TargetExecutorC.h"
#include "Engine/Context/CommandActionC.h"
#include "Engine/Context/ContextC.h"
#include "Engine/Context/ParsedCommandC.h"
#include "Engine/Context/SelectionSetC.h"
#include "Engine/Context/UserC.h"
#include "Engine/Live/FaderPotSetC.h"
#include "Engine/Live/LiveChangeKinds.h"
#include "Engine/Live/RuntimeDataC.h"
#include "ShowDataObjects/ChannelData/ChannelLevelFunctions.h"
#include "ShowDataObjects/Core/ChannelLevelC.h"
#include "ShowDataObjects/Core/ChannelLevelListC.h"
#include "ShowDataObjects/Core/IShowDataC.h"
#include "ShowDataObjects/Core/LevelDataC.h"
#include "ShowDataObjects/Core/ParamValueC.h"
#include "ShowDataObjects/Core/ParameterCategories.h"
#include "ShowDataObjects/Core/ParameterTypeTableC.h"
#include "ShowDataObjects/Objects/SelectionListC.h"
#include "ShowDataObjects/Objects/SystemSettingsC.h"

namespace {

// The channels of a list in ascending order.
std::vector<int> AscendingChannels(const ChannelLevelListC& list)
{
    // Ascending order matters to CollectStoreLevels, which pairs sources with destination channels
    // in the order of this result.
    std::vector<int> channels;
    channels.reserve(static_cast<std::size_t>(list.Count()));
    for (const ChannelLevelC* record = list.FirstRecord(); record != nullptr; record = record->Next())
        channels.push_back(record->GetChannel());
    // The check spares a sort when the records already come in ascending order.
    if (!std::is_sorted(channels.begin(), channels.end()))
        std::sort(channels.begin(), channels.end());
    return channels;
}

} // namespace

TargetExecutorC::ParameterFilterC TargetExecutorC::CommandFilter(ParsedCommandC& command)
{
    // Just the keys of the category map are taken. A command that names no parameters gives an
    // empty filter, which PassesChannelAndFilter treats as letting everything through.
    ParameterFilterC filter;
    const SelectionSetC& selection = command.Selection();
    filter.types.insert(selection.parameterTypes.begin(), selection.parameterTypes.end());
    for (const auto& category : selection.parameterCategories)
        filter.categories.insert(category.first);
    return filter;
}

TargetExecutorC::CollectArgsC TargetExecutorC::CollectArgsFor(ParsedCommandC& command,
                                                              const ChannelLevelListC* channels, bool recordOnly,
                                                              ChannelLevelListC* base)
{
    // Apart from the filter, which is copied, the arguments point into the command and the
    // caller's lists, so those must outlive the result. The user's exclusions and record filter
    // are added later by CollectStoreLevels.
    CollectArgsC args;
    args.recordOnly = recordOnly;
    args.channels = channels;
    args.filter = CommandFilter(command);
    args.destination = &command.Action().DestinationChannels();
    args.base = base;
    args.excludedSubs = &command.Action().SecondNumbers();
    return args;
}

ChannelLevelListC* TargetExecutorC::WorkingLevels()
{
    return m_context->GetTargetLevels(false, true, 0);
}

// An empty filter holds for nothing here, so callers must test IsEmpty first. The cheap tests come
// first: the parameter itself, then its category, then the linked colour parameters.
bool TargetExecutorC::FilterHolds(const ParameterFilterC& filter, const ParamLevelC& entry)
{
    const int parameter = entry.GetParamNumber();
    if (filter.types.count(parameter) != 0)
        return true;
    IShowDataC* show = m_context->GetShowData();
    const IntMapC* table = show != nullptr ? show->GetParameterTypeTable() : nullptr;
    for (int category : filter.categories)
        if (MatchesCategoryFilter(parameter, table, category))
            return true;
    // Links start from named parameters, so a filter made of categories alone is finished here.
    if (filter.types.empty())
        return false;
    // A colour parameter named brings the parameters of its colour system.
    std::set<int> linked;
    // The links depend on the entry's channel as well as the colour model, so they are worked out
    // for each entry and not once for the filter.
    CollectLinkedTypes(filter.types, linked, entry.GetChannel(), m_context->GetColorModel(), true);
    return linked.count(parameter) != 0;
}

bool TargetExecutorC::PassesChannelAndFilter(const ParamLevelC& entry, const CollectArgsC& args)
{
    // A null or empty channel list means no restriction, not that nothing passes.
    if (args.channels != nullptr && !args.channels->IsEmpty() && args.channels->FindChannel(entry.GetChannel()) == nullptr)
        return false;
    return args.filter.IsEmpty() || FilterHolds(args.filter, entry);
}

bool TargetExecutorC::IsEntryExcluded(const ChannelLevelListC* excluded, const ParameterFilterC& recordFilter,
                                      const ParamLevelC& entry)
{
    // The two grounds are independent: an entry is left out if the user excluded it, or if a
    // record filter is set and does not hold for it.
    if (excluded != nullptr && !excluded->IsEmpty() && excluded->ContainsEntryLike(entry))
        return true;
    return !recordFilter.IsEmpty() && !FilterHolds(recordFilter, entry);
}

// Changes the values in place, so it must be given a copy and never the live working levels.
void TargetExecutorC::ReplaceSubmasterValues(ChannelLevelListC& levels, const SelectionListC& subs)
{
    // Number 0 in the list stands for every submaster.
    const bool everySub = subs.Objects().count(0.0) != 0;
    ChannelLevelListC* manual = m_runtime != nullptr ? m_runtime->GetManualList() : nullptr;
    for (ParamLevelC* entry = levels.FirstEntry(); entry != nullptr; entry = levels.NextEntry(entry)) {
        ParamValueC* value = entry->GetValue();
        if (value == nullptr || entry->GetSourceKind() != LiveKind::SUBMASTER)
            continue;
        // For a value that comes from a submaster, value A is compared as the submaster's number.
        // With subs holding 3, a value with A = 3 is replaced and one with A = 5 stays.
        if (!everySub && subs.Objects().count(static_cast<double>(value->GetValueA())) == 0)
            continue;
        // The replacement is sought in a fixed order: a manual value first, then the best playback
        // source, and last a level of 0 marked as having no source.
        const ParamLevelC* own = manual != nullptr ? manual->FindEntryLike(*entry, false) : nullptr;
        if (own != nullptr && own->GetValue() != nullptr) {
            value->CopyFrom(*own->GetValue());
            continue;
        }
        const ParamValueC* background =
            m_runtime != nullptr ? m_runtime->Store().GetBestPlaybackSource(entry->GetChannel(), entry->GetParamNumber())
                                 : nullptr;
        if (background != nullptr) {
            value->CopyFrom(*background);
            continue;
        }
        value->Start(0.0, 0, 0);
        value->SetValueB(LiveKind::NO_SOURCE);
    }
}

std::int32_t TargetExecutorC::CollectStoreLevels(ChannelLevelListC& output, const CollectArgsC& given)
{
    // The output is emptied before the arguments are read, so it must not be one of the lists
    // passed in them.
    output.Clear();
    // A copy, because the user's exclusions and filters are merged in while the caller's arguments
    // stay as they were. Without a user, nothing is added.
    CollectArgsC args = given;
    if (UserC* user = m_context->GetUser()) {
        args.excluded = &user->GetExcludedEntries();
        args.recordFilter.types.insert(user->RecordFilterTypes().begin(), user->RecordFilterTypes().end());
        args.recordFilter.categories.insert(user->RecordFilterCategories().begin(),
                                            user->RecordFilterCategories().end());
    }
    // One memo serves all channels of this collection, so CopyChannelEntries can reuse playback
    // lookups. It lives on the stack, and the pointer in args is good for this call alone.
    SourceCueMemoC sourceCues;
    args.sourceCues = &sourceCues;
    ChannelLevelListC* working = WorkingLevels();
    IShowDataC* show = m_context->GetShowData();

    // Values of excluded submasters give way to what lies beneath them.
    std::unique_ptr<ChannelLevelListC> withoutSubs;
    if (working != nullptr && m_context->GetKind() == ContextC::KIND_LIVE && args.excludedSubs != nullptr &&
        !args.excludedSubs->IsEmpty()) {
        // The working levels belong to the context, so the submaster values are replaced in a
        // copy. The copy is declared outside this block because working points into it until the
        // end of the collection.
        withoutSubs = std::make_unique<ChannelLevelListC>(working->GetKind(), LEVEL_INDEX_ARRAY);
        withoutSubs->AssignFrom(*working);
        ReplaceSubmasterValues(*withoutSubs, *args.excludedSubs);
        working = withoutSubs.get();
    }

    // An empty destination list counts as none, and the levels then stay on their own channels.
    const ChannelLevelListC* destination =
        args.destination != nullptr && !args.destination->IsEmpty() ? args.destination : nullptr;
    const bool named = args.channels != nullptr && !args.channels->IsEmpty();

    if (working != nullptr) {
        // With channel 1 named and destinations 11, 12 and 13, all three receive channel 1's
        // entries.
        if (named && args.channels->Count() == 1 && destination != nullptr && destination->Count() > 1) {
            // One channel onto many.
            const ChannelLevelC* source = working->FindChannel(args.channels->FirstRecord()->GetChannel());
            if (source != nullptr)
                for (const ChannelLevelC* to = destination->FirstRecord(); to != nullptr; to = to->Next())
                    CopyChannelEntries(source, output, to->GetChannel(), args);
        } else if (destination != nullptr) {
            int to = destination->FirstRecord()->GetChannel();
            const ChannelLevelC* nextTo = destination->FirstRecord()->Next();
            // A single destination is a starting point, and several are used one for one. Channels
            // 1, 2 and 3 onto 11 go to 11, 12 and 13; onto 11 and 20 they go to 11 and 20, and
            // channel 3 is dropped when to becomes -1.
            const bool counting = destination->Count() == 1;
            for (int channel : AscendingChannels(named ? *args.channels : *working)) {
                if (to == -1)
                    break;
                // A named channel without working levels gives null and copies nothing, but its
                // destination is still used up. If channel 2 is missing from 1, 2 and 3 onto 11,
                // channel 3 still lands on 13.
                CopyChannelEntries(working->FindChannel(channel), output, to, args);
                if (counting) {
                    ++to;
                } else {
                    to = nextTo != nullptr ? nextTo->GetChannel() : -1;
                    nextTo = nextTo != nullptr ? nextTo->Next() : nullptr;
                }
            }
        } else {
            for (int channel : AscendingChannels(named ? *args.channels : *working))
                if (const ChannelLevelC* source = working->FindChannel(channel))
                    CopyChannelEntries(source, output, channel, args);
        }
    }

    // Completion adds to channels that were collected, so an empty result stays empty.
    if (show != nullptr && args.complete && !output.IsEmpty()) {
        if (args.baseOf) {
            CopyChannelValuesFrom(show, &output, args.baseOf, true, m_context->GetColorModel());
        } else {
            // Without a base to compare with, an empty list takes its place.
            ChannelLevelListC empty(output.GetKind(), LEVEL_INDEX_ARRAY);
            CopyChannelValues(show, &output, nullptr, args.base != nullptr ? args.base : &empty, true, nullptr,
                              m_context->GetColorModel());
        }
    }
    return 0;
}

std::int32_t TargetExecutorC::CopyChannelEntries(const ChannelLevelC* source, ChannelLevelListC& output,
                                                 int destination, const CollectArgsC& args)
{
    if (source == nullptr)
        return 0;
    IShowDataC* show = m_context->GetShowData();
    const SystemSettingsC* settings = show != nullptr ? show->GetSystemSettings() : nullptr;
    // This also bounds the counting destinations above: in a show with 100 channels, a copy that
    // would land on 101 is dropped.
    if (settings != nullptr && destination > settings->GetNumberOfChannels())
        return 0;

    // The destination's record, made when its first entry passes.
    ChannelLevelC* record = nullptr;
    // Making the record late means a channel whose entries all fail the tests leaves no empty
    // record in the output.
    const auto copyOf = [&](const ParamLevelC& entry) -> ParamLevelC* {
        if (record == nullptr)
            record = output.FindChannel(destination, true);
        return record != nullptr ? record->FindEntry(entry.GetParamNumber(), true) : nullptr;
    };

    // Outside the live state there are no playbacks to ask, so the channel and parameter filters
    // alone apply; the user's exclusions and record-only have no effect here.
    if (m_context->GetKind() != ContextC::KIND_LIVE || m_runtime == nullptr) {
        for (const ParamLevelC* entry = source->FirstEntry(); entry != nullptr; entry = entry->Next()) {
            if (!PassesChannelAndFilter(*entry, args))
                continue;
            if (ParamLevelC* copy = copyOf(*entry))
                copy->CopyValue(*entry, nullptr);
        }
        return 0;
    }

    // What the playbacks say of each entry: a record is driven when an
    // entry has a source and its playback has not marked it.
    FaderPotSetC& pots = m_runtime->Pots();
    SourceCueMemoC ownMemo;
    SourceCueMemoC& memo = args.sourceCues != nullptr ? *args.sourceCues : ownMemo;
    // The states of the first 64 entries are kept from the first pass; for entries beyond that,
    // the second pass asks the playbacks again.
    constexpr int MOST_ENTRIES = 64;
    int playbackStates[MOST_ENTRIES];
    bool driven = false;
    int index = 0;
    for (const ParamLevelC* entry = source->FirstEntry(); entry != nullptr; entry = entry->Next(), ++index) {
        const int state = pots.GetSourcePlaybackCue(*entry, show, nullptr, memo);
        if (index < MOST_ENTRIES)
            playbackStates[index] = state;
        // This looks at all entries of the channel, including those the filters will reject. One
        // sourced, unmarked entry is enough for the channel's sourceless entries to be stored with
        // it.
        driven = driven || (entry->GetSourceKind() != LiveKind::NO_SOURCE && state != RECORD_STATE_MARKED);
    }
    const ChannelLevelListC* effects = m_runtime->GetByChangeKind(LiveKind::EFFECT, 0);

    index = -1;
    for (const ParamLevelC* entry = source->FirstEntry(); entry != nullptr; entry = entry->Next()) {
        // Counted before any entry is skipped, so that the index keeps matching the states saved
        // in the first pass.
        ++index;
        if (!PassesChannelAndFilter(*entry, args) || IsEntryExcluded(args.excluded, args.recordFilter, *entry))
            continue;
        const int sourceKind = entry->GetSourceKind();
        if (args.recordOnly && sourceKind != LiveKind::MANUAL)
            continue;
        // An entry without a source is still stored when its channel is driven or an effect is
        // running on it.
        if (sourceKind == LiveKind::NO_SOURCE && !driven && (effects == nullptr || !effects->ContainsEntryLike(*entry)))
            continue;
        ParamLevelC* copy = copyOf(*entry);
        if (copy == nullptr)
            continue;
        // The whole value is copied first, and the state, level and mode are then adjusted on the
        // copy, so the live entry stays untouched.
        copy->CopyValue(*entry, nullptr);
        const int state =
            index < MOST_ENTRIES ? playbackStates[index] : pots.GetSourcePlaybackCue(*entry, show, nullptr, memo);
        const bool marked = state == RECORD_STATE_MARKED;
        copy->SetState(marked ? RECORD_STATE_MARKED : 0);
        // A fade still running is stored where it stands now.
        const ParamValueC* value = entry->GetValue();
        // For example, a fade from 0 to 100 that stands at 40 is stored as 40, not as its target.
        if (value != nullptr && !value->IsSettled())
            copy->SetLevel(value->CurrentOutput());
        if (LevelDataC* level = copy->GetLevelData())
            level->SetMode(0);
    }
    return 0;
}
