// The level item workers: each turns one token item into levels of the
// selected channels in the work list (or, for Make Null in a blind target
// and for curve points, changes the target directly).

#include <algorithm>
#include <cmath>
#include <set>
#include <vector>

#include "Engine/Commands/ActionExecutorC.h"
#include "Engine/Context/ContextC.h"
#include "Engine/Context/LevelItemKind.h"
#include "Engine/Context/ParsedCommandC.h"
#include "Engine/Context/SelectionExecutorC.h"
#include "Engine/Context/TokenItemC.h"
#include "Engine/Live/FaderPotSetC.h"
#include "Engine/Live/FaderStateC.h"
#include "Engine/Live/LiveChangeKinds.h"
#include "Engine/Live/RuntimeDataC.h"
#include "ShowDataObjects/ChannelData/ChannelLevelFunctions.h"
#include "ShowDataObjects/ChannelData/TargetStepping.h"
#include "ShowDataObjects/Core/ChannelLevelC.h"
#include "ShowDataObjects/Core/ChannelLevelListC.h"
#include "ShowDataObjects/Core/IShowDataC.h"
#include "ShowDataObjects/Core/LevelDataC.h"
#include "ShowDataObjects/Core/ParamLevelC.h"
#include "ShowDataObjects/Core/ParamValueC.h"
#include "ShowDataObjects/Core/PartTimingC.h"
#include "ShowDataObjects/Core/TargetTypeCodes.h"
#include "ShowDataObjects/Cues/CueListC.h"
#include "ShowDataObjects/Fixtures/FixtureSlotC.h"
#include "ShowDataObjects/Objects/CurveC.h"
#include "ShowDataObjects/Objects/SelectionListC.h"
#include "ShowDataObjects/Patch/ColorModelC.h"
#include "ShowDataObjects/Patch/ParameterDataFunctions.h"

namespace {

// Above this maximum a wheel step of more than one unit is scaled by
// maximum / 540.
constexpr double WHEEL_SPAN = 540.0;
// The reciprocal is folded at compile time, so scaling a wheel step costs one multiplication per
// entry.
constexpr double WHEEL_FACTOR = 1.0 / WHEEL_SPAN;

// A null list gives a null record, which the callers pass straight on to the parameter range
// functions. They can therefore ask for ranges without first checking whether the present levels
// were fetched.
const ChannelLevelC* RecordOf(const ChannelLevelListC* list, int channel)
{
    return list != nullptr ? list->FindChannel(channel) : nullptr;
}

// Whether a slot of the parameter's range covers the output value.
bool InRangeSlot(IShowDataC* show, const ChannelLevelC* record, int channel, int parameter, double value)
{
    // The pointer stays null unless the range query fills it, so a parameter without a slot table
    // counts as lying in no slot.
    const FixtureSlotList* slots = nullptr;
    GetParameterRange(show, record, channel, parameter, nullptr, nullptr, nullptr, &slots, nullptr, true);
    if (slots == nullptr)
        return false;
    for (const FixtureSlotC& slot : *slots) {
        // A slot may run downwards, with its from value above its to value, so the ends are sorted
        // first. A slot from 200 to 100 covers 150. Both ends count as inside, so a value on the
        // border of two slots still belongs to one.
        const double low = std::fmin(slot.m_outputFrom, slot.m_outputTo);
        const double high = std::fmax(slot.m_outputFrom, slot.m_outputTo);
        if (value >= low && value <= high)
            return true;
    }
    return false;
}

} // namespace

// Fills the output in one of three ways. Matched parameters of the command replace everything
// else. An item with parameter types gives one entry per channel and type, without a level. An
// item without types copies the entries of the source, values included. With neither types nor a
// source nothing is added, and the callers see an empty list.
void ActionExecutorC::CollectParams(const CollectParamsArgs& args)
{
    ChannelLevelListC& output = *args.output;
    // After ReplaceWith the items act on the matched parameters alone.
    if (args.command != nullptr && !args.command->MatchedParameters().IsEmpty()) {
        output.AssignFrom(args.command->MatchedParameters());
        return;
    }
    // An empty selection counts like a missing one: the source's channels are used, so the item
    // reaches every channel the source holds. A caller that passes no source thus gets nothing
    // without a selection.
    const ChannelLevelListC* channels =
        args.selection != nullptr && !args.selection->IsEmpty() ? args.selection : args.source;
    if (channels == nullptr)
        return;
    static const std::set<std::int32_t> none;
    const std::set<std::int32_t>& types = args.item != nullptr ? args.item->ParameterTypes() : none;
    // The model is null when no expansion is asked for and also when the context has none. In both
    // cases the item's own types are used unchanged.
    ColorModelC* model = args.expand ? m_context->GetColorModel() : nullptr;
    std::set<std::int32_t> expanded;
    for (const ChannelLevelC* record = channels->FirstRecord(); record != nullptr; record = record->Next()) {
        const int channel = record->GetChannel();
        if (!types.empty()) {
            // With expand, a colour parameter brings the parameters of its
            // colour system on this channel.
            if (model != nullptr) {
                // The linked types depend on the channel, so the set is emptied for each one.
                // Otherwise types linked on one channel would be collected on the next channel
                // too.
                expanded.clear();
                CollectLinkedTypes(types, expanded, channel, model, true);
            }
            for (int parameter : model != nullptr ? expanded : types) {
                // With a source, only parameters it really holds are taken, so expansion cannot
                // bring in a parameter that the source lacks.
                if (args.source != nullptr && !args.source->HasEntry(channel, parameter))
                    continue;
                output.FindEntry(channel, parameter, true);
            }
        } else if (args.source != nullptr) {
            const ChannelLevelC* from = args.source->FindChannel(channel);
            for (const ParamLevelC* entry = from != nullptr ? from->FirstEntry() : nullptr; entry != nullptr;
                 entry = entry->Next()) {
                if (ParamLevelC* copy = output.FindEntryLike(*entry, true))
                    copy->CopyValue(*entry, nullptr);
            }
        }
    }
}

// Starts from the parameter's minimum, so a level that is absent still gives a relative item
// something to work from: with a minimum of 0, plus 10 on an absent level gives 10.
bool ActionExecutorC::CurrentValue(const ParamLevelC& entry, const ChannelLevelListC* current,
                                   const LevelOptions& options, double& value, bool* found)
{
    IShowDataC* show = Show();
    value = GetParameterMin(show, RecordOf(current, entry.GetChannel()), entry.GetChannel(), entry.GetParamNumber());
    const ParamLevelC* present = nullptr;
    // Live asks the context for the parameter itself; other kinds look in the list the caller
    // fetched. The const_cast only serves the lookup, which is told not to create an entry, so the
    // list stays as it is.
    if (m_context->GetKind() == ContextC::KIND_LIVE)
        present = m_context->GetTargetParameter(entry);
    else if (current != nullptr)
        present = const_cast<ChannelLevelListC*>(current)->FindEntryLike(entry, false);
    // Tells a real level that happens to equal the minimum from the fallback value.
    // ApplyHomeRelease needs the difference.
    if (found != nullptr)
        *found = present != nullptr;
    // In a continued run of cues an absent level makes the caller skip the entry, because the
    // first target of the run has already been handled. In every other case the minimum stands in
    // for it.
    if (present == nullptr)
        return !(m_context->GetKind() == TargetType::CUE && options.continuation);
    value = present->GetCurrentLevel();
    return true;
}

// Works out one level per collected parameter and leaves it in the work list. Kinds that need no
// present value are settled in the outer switch; the rest first read it through CurrentValue and
// are settled in the inner one.
std::int32_t ActionExecutorC::ApplyLevelItem(TokenItemC& item, LevelOptions& options, ParsedCommandC* command)
{
    ChannelLevelListC* selection = m_context->GetUserSelection(true);
    // A plain absolute level reads nothing of the present levels; in a cue
    // they would cost a tracking pass over the whole cue.
    const bool plainLevel = item.GetKind() == LEVEL_ABSOLUTE && item.Level().GetLevel() >= 0.0;
    // Stays null for a plain level in a cue, so the range queries below then run with a null
    // record. A negative absolute level does not count as plain, because it may turn into a minus
    // step that needs the present value.
    ChannelLevelListC* current = nullptr;
    if (plainLevel && m_context->GetKind() == TargetType::CUE) {
        if (Show() == nullptr)
            return 0;
    } else {
        current = m_context->GetTargetLevels(options.continuation, true, 0);
        if (current == nullptr)
            return 0;
    }
    // No source is passed, so an item that names no parameter types collects nothing unless the
    // command has matched parameters, and the answer is then RESULT_EMPTY.
    ChannelLevelListC collected(LEVEL_KIND_STORED);
    CollectParams({&collected, nullptr, selection, &item, command, false, 0});
    if (collected.IsEmpty())
        return RESULT_EMPTY;

    IShowDataC* show = Show();
    for (const ParamLevelC* entry = collected.FirstEntry(); entry != nullptr; entry = collected.NextEntry(entry)) {
        const int channel = entry->GetChannel();
        const int parameter = entry->GetParamNumber();
        const ChannelLevelC* record = RecordOf(current, channel);
        double level = item.Level().GetLevel();
        if (item.GetKind() == LEVEL_ABSOLUTE && level < 0.0 &&
            GetParameterMin(show, record, channel, parameter) >= 0.0) {
            // A negative level on a parameter that cannot go below 0 is a
            // minus step, for this and every later entry.
            item.SetKind(LEVEL_MINUS);
            // The item itself changes, so any later use of it also sees a minus step with a
            // positive amount. The local copy was read before the change and has to be negated as
            // well. An absolute -10 on a parameter at 50 becomes minus 10 and gives 40.
            item.Level().SetLevel(-level, item.Level().GetMode());
            level = -level;
        }
        double d = 0.0;
        switch (item.GetKind()) {
        case LEVEL_ABSOLUTE:
            d = level;
            break;
        case LEVEL_FULL:
            d = GetParameterMax(show, record, channel, parameter);
            break;
        case LEVEL_MIN:
            d = GetParameterMin(show, record, channel, parameter);
            break;
        case LEVEL_OUT:
            d = GetParameterHome(show, record, channel, parameter);
            break;
        default: {
            double v = 0.0;
            // The continue belongs to the entry loop, not to the switch: a skipped entry gets no
            // work list entry at all, so nothing is written for it.
            if (!CurrentValue(*entry, current, options, v, nullptr))
                continue;
            switch (item.GetKind()) {
            case LEVEL_PLUS:
                d = v + level;
                break;
            case LEVEL_MINUS:
                d = v - level;
                break;
            case LEVEL_PROPORTIONAL:
                if (options.storeMode == LevelOptions::STORE_PARK) {
                    options.storeMode = LevelOptions::STORE_SCALED_PARK;
                    d = level;
                } else {
                    // The level is a percentage of the present value: 50 on a present 80 gives 80
                    // * 50 * 0.01 = 40.
                    d = v * level * 0.01;
                }
                break;
            case LEVEL_WHEEL: {
                const double maximum = GetParameterMax(show, record, channel, parameter);
                // Single steps and small ranges move by the raw amount. Otherwise the step grows
                // with the range and is cut towards zero to a whole number: 4 steps at a maximum
                // of 700 give 2800 / 540 = 5.18, so 5 is added, and -4 steps take 5 away.
                if (level == 1.0 || level == -1.0 || maximum <= WHEEL_SPAN)
                    d = v + level;
                else
                    d = v + static_cast<double>(static_cast<std::int64_t>(level * maximum * WHEEL_FACTOR));
                break;
            }
            case LEVEL_FINE_WHEEL: {
                // The step is divided by the scale of the slot the present level lies in, so 2
                // steps at a scale of 4 add 0.5. Without a present entry the collected one is used
                // for the lookup, and a scale of 0 is replaced by 1 to avoid dividing by zero.
                const ParamLevelC* present = current != nullptr ? current->FindEntryLike(*entry, false) : nullptr;
                const double factor = GetSlotScale(show, record, present != nullptr ? *present : *entry);
                d = v + level / (factor != 0.0 ? factor : 1.0);
                break;
            }
            case LEVEL_NEXT_SLOT:
            case LEVEL_LAST_SLOT: {
                // A level that lies in no slot steps to 0.
                double at = 0.0;
                double previous = 0.0;
                double next = 0.0;
                // The slot test runs first, and the neighbours are looked up only when it
                // succeeds. If either fails, d keeps its starting 0, which the clamp below may
                // still raise to the parameter's minimum.
                if (InRangeSlot(show, record, channel, parameter, v) &&
                    GetNeighbourSlotValues(show, record, *entry, v, &at, &previous, &next))
                    d = item.GetKind() == LEVEL_NEXT_SLOT ? next : previous;
                break;
            }
            default:
                d = 0.0;
                break;
            }
        }
        }
        // Every level written stays within the parameter's range (a step
        // from a level near an end stops at that end); a scaled park's
        // percentage is no level of the parameter.
        if (options.storeMode != LevelOptions::STORE_SCALED_PARK) {
            // std::clamp is undefined when its lower bound exceeds the upper one, hence the test;
            // with such a range the level passes unchanged. With a range of 0 to 100, plus 10 on
            // 95 gives 105 and is stored as 100.
            const double minimum = GetParameterMin(show, record, channel, parameter);
            const double maximum = GetParameterMax(show, record, channel, parameter);
            if (minimum <= maximum)
                d = std::clamp(d, minimum, maximum);
        }
        // An entry already in the work list for this parameter is reused, so the latest item
        // decides its level.
        if (ParamLevelC* work = m_workList->FindEntry(channel, parameter, true))
            work->SetLevel(d);
    }
    return 0;
}

// Takes levels from stored targets. The next and last kinds step from the target that the present
// levels refer to; the other kinds go through the numbers named by the item. Both ways end in
// ApplyFromTarget.
std::int32_t ActionExecutorC::ApplySourceItem(TokenItemC& item, LevelOptions& options, ParsedCommandC* command)
{
    ChannelLevelListC* selection = m_context->GetUserSelection(false);
    IShowDataC* show = Show();
    const std::int32_t type = item.Level().GetRefKind();
    TObjectId identity = item.Level().GetSource();

    if (item.GetKind() == LEVEL_TARGET_NEXT || item.GetKind() == LEVEL_TARGET_LAST) {
        ChannelLevelListC* current = m_context->GetTargetLevels(false, true, 0);
        ChannelLevelListC collected(LEVEL_KIND_STORED);
        CollectParams({&collected, current, selection, &item, command, true, 0});
        for (const ParamLevelC* entry = collected.FirstEntry(); entry != nullptr;
             entry = collected.NextEntry(entry)) {
            const ParamLevelC* present = current != nullptr ? current->FindEntryLike(*entry, false) : nullptr;
            // The entry's own level data is preferred, and the data inside its value is used only
            // when there is none. An entry with neither has no reference to step from and is
            // passed over.
            const LevelDataC* level = present != nullptr ? present->GetLevelData() : nullptr;
            if (level == nullptr && present != nullptr && present->GetValue() != nullptr)
                level = &present->GetValue()->GetLevelData();
            if (level == nullptr || level->GetRefKind() != type)
                continue;
            // A list number of -1 in the item accepts references into any list; another number
            // restricts the step to that list.
            if (identity.list != -1.0 && level->GetSource().list != identity.list)
                continue;
            const TObjectId stepped = item.GetKind() == LEVEL_TARGET_NEXT
                                          ? NextTargetIdentity(show, type, level->GetSource(), false, false)
                                          : PreviousTargetIdentity(show, type, level->GetSource(), false);
            // Returning inside the loop makes the first matching entry decide for all of them: its
            // reference is stepped once, and the whole collected list takes its levels from that
            // one target. Without a match the item does nothing and answers 0.
            return ApplyFromTarget(collected, type, stepped, options, true);
        }
        return 0;
    }

    // The numbers are copied out first, so the loop does not depend on the item's own collection
    // staying unchanged while levels are applied.
    for (double n : [&] {
             std::vector<double> numbers;
             for (const auto& [number, object] : item.Numbers().Objects())
                 numbers.push_back(number);
             return numbers;
         }()) {
        // When the identity names a part, the numbers are parts of one fixed target. Cue 5 part 1
        // with the numbers 2 and 3 gives cue 5 part 2 and then cue 5 part 3. Without a part they
        // are target numbers.
        if (identity.part > 0.0)
            identity.part = n;
        else
            identity.number = n;
        // A target that fails the check ends the item at once, while levels taken from earlier
        // numbers stay written.
        if (std::int32_t result = m_context->GetTargetChecker().CheckTargetExists(type, identity, false))
            return result;
        ChannelLevelListC* levels = show != nullptr ? show->GetTargetLevelList(type, identity, false) : nullptr;
        if (levels == nullptr)
            return RESULT_EMPTY;
        // Declared outside the branch because levels may point to it until the end of this pass. A
        // cue's levels are computed into it, so values the cue merely tracks can be taken as well.
        ChannelLevelListC tracked(LEVEL_KIND_DISPLAY);
        if (type == TargetType::CUE) {
            show->ComputeCueLevels(identity, tracked);
            levels = &tracked;
        }
        ChannelLevelListC collected(LEVEL_KIND_STORED);
        CollectParams({&collected, levels, selection, &item, command, true, 0});
        if (item.GetKind() == LEVEL_STORED_TARGET)
            CopyChannelValues(show, &collected, nullptr, levels, true, nullptr, m_context->GetColorModel());
        if (std::int32_t result =
                ApplyFromTarget(collected, type, identity, options, item.GetKind() == LEVEL_STORED_TARGET))
            return result;
    }
    return 0;
}

// Builds a scratch list from the target's own levels for the listed parameters and applies it
// directly, without passing through the work list. The listed entries only say which parameters
// are wanted; their values are not read here.
std::int32_t ActionExecutorC::ApplyFromTarget(const ChannelLevelListC& list, std::int32_t type,
                                              const TObjectId& identity, LevelOptions& options, bool keepReference)
{
    if (list.IsEmpty())
        return RESULT_EMPTY;
    IShowDataC* show = Show();
    ChannelLevelListC scratch(LEVEL_KIND_STORED);
    for (const ParamLevelC* entry = list.FirstEntry(); entry != nullptr; entry = list.NextEntry(entry)) {
        const ParamLevelC* own =
            show != nullptr ? show->FindTargetChannelLevel(type, identity, *entry, false, true) : nullptr;
        // Parameters for which the target gives no flagged level are left out, so fewer levels may
        // be applied than were asked for.
        if (own == nullptr || !own->GetLevelFlag())
            continue;
        ParamLevelC* copy = scratch.FindEntryLike(*entry, true);
        if (own->GetLevelData() != nullptr)
            copy->SetLevelData(own->GetLevelData());
        else
            copy->SetLevel(own->GetStoredLevel());
        // The reference is set after the level, since replacing the level data afterwards could
        // overwrite the source again.
        if (keepReference)
            copy->GetLevelData()->SetSource(type, identity);
    }
    ApplyChannelList(&scratch, &options);
    return 0;
}

// Collects the parameters that are really present and removes them in the way the context's kind
// requires: Live writes replacement levels, a cue drops its moves, and park clears both park
// lists. Any other kind loses the entries from its own level list.
std::int32_t ActionExecutorC::ApplyMakeNull(const ChannelLevelListC* selection, TokenItemC& item,
                                            LevelOptions& options)
{
    ChannelLevelListC* current = m_context->GetTargetLevels(options.continuation, true, 0);
    if (current == nullptr)
        return RESULT_WRONG_MODE;
    const std::int32_t kind = m_context->GetKind();
    // The park kind shows parks and scaled parks: either can be nulled.
    ChannelLevelListC parks(LEVEL_KIND_STORED);
    const ChannelLevelListC* source = current;
    if (kind == TargetType::PARK && m_runtime != nullptr) {
        // The two park lists are merged into a local copy, so the selection is matched against
        // both at once and neither live list is changed by the collecting.
        parks.AddFrom(*current);
        if (const ChannelLevelListC* scaled = m_runtime->GetByChangeKind(LiveKind::SCALED_PARK, 1))
            parks.AddFrom(*scaled);
        source = &parks;
    }
    ChannelLevelListC collected(LEVEL_KIND_STORED);
    CollectParams({&collected, source, selection, &item, nullptr, true, 0});
    if (kind == ContextC::KIND_LIVE)
        return NullLiveLevels(collected);

    if (kind == TargetType::CUE) {
        IShowDataC* show = Show();
        const TObjectId identity = m_context->GetCurrentTarget();
        CueListC* cueList = show != nullptr ? show->FindCueList(identity.list, false) : nullptr;
        if (cueList == nullptr)
            return 0;
        // A part reaches no further than its own cue, while a whole cue reaches to the end of the
        // run. Nulling cue 5 in a run that ends at 8 passes 8; nulling part 2 of cue 5 passes 5.
        const double through = identity.part > 0.0 ? identity.number : m_stepEnd;
        for (const ParamLevelC* entry = collected.FirstEntry(); entry != nullptr;
             entry = collected.NextEntry(entry))
            cueList->RemoveMove(identity.number, *entry, options.cueOnly, options.trace, through);
        return 0;
    }
    if (kind == TargetType::PARK && m_runtime != nullptr) {
        // Each list is cleared separately and the collected entries are registered for each one,
        // including those only the other list held. Control then goes on to the removal below, so
        // the list fetched at the start is cleaned too.
        for (int listKind : {LiveKind::SCALED_PARK, LiveKind::PARK}) {
            ChannelLevelListC* live = m_runtime->GetByChangeKind(listKind, 1);
            if (live == nullptr)
                continue;
            for (const ParamLevelC* entry = collected.FirstEntry(); entry != nullptr;
                 entry = collected.NextEntry(entry))
                live->RemoveEntryLike(*entry);
            m_runtime->RegisterList(&collected, listKind, 1);
        }
    }
    // The walk is over the collected list, so removing entries from the target's list does not
    // disturb it.
    for (const ParamLevelC* entry = collected.FirstEntry(); entry != nullptr; entry = collected.NextEntry(entry))
        current->RemoveEntryLike(*entry);
    return 0;
}

// Chooses a replacement for each nulled parameter by the source behind the manual level: a
// submaster's parameter is left alone, a playback's takes the value tracked in its cue, and
// anything else goes to its home value.
std::int32_t ActionExecutorC::NullLiveLevels(const ChannelLevelListC& list)
{
    if (m_context->GetKind() != ContextC::KIND_LIVE || m_runtime == nullptr)
        return RESULT_WRONG_MODE;
    if (list.IsEmpty())
        return RESULT_EMPTY;
    IShowDataC* show = Show();
    ChannelLevelListC* background = m_runtime->GetOutputList(3);
    ChannelLevelListC levels(LEVEL_KIND_STORED);
    for (const ParamLevelC* entry = list.FirstEntry(); entry != nullptr; entry = list.NextEntry(entry)) {
        const int channel = entry->GetChannel();
        const int parameter = entry->GetParamNumber();
        const double home = GetParameterHome(show, nullptr, channel, parameter);
        const ParamLevelC* behind = background != nullptr ? background->FindEntryLike(*entry, false) : nullptr;
        const int source = behind != nullptr ? behind->GetSourceKind() : LiveKind::NO_SOURCE;
        if (source == LiveKind::SUBMASTER)
            continue;
        if (source == LiveKind::PLAYBACK) {
            // The playback is looked up by value A of the background entry. If the playback, or
            // its item for this parameter, cannot be found, the parameter is skipped and keeps its
            // present level.
            FaderStateC* playback = m_runtime->Pots().Playbacks().Get(behind->GetValue()->GetValueA());
            const FaderItemC* item = playback != nullptr ? playback->GetItemOfEntry(*entry) : nullptr;
            if (item == nullptr)
                continue;
            const TObjectId cue = item->GetIdentity();
            CueListC* cueList = show != nullptr ? show->FindCueList(cue.list, false) : nullptr;
            ParamLevelC* out = levels.FindEntryLike(*entry, true);
            // The playback's item is known but its cue list is not, so there is no tracked value
            // to read and the home value is used.
            if (cueList == nullptr) {
                out->SetLevel(home);
                continue;
            }
            LevelDataC tracked;
            cueList->TrackedValueAt(cueList->FindTarget(cue.number, false, CueListC::NONE), *entry, tracked);
            // A plain tracked value is given the reference state before it is applied, while a
            // value that already refers to a target keeps its own mode.
            if (tracked.GetRefKind() == LevelDataC::REF_PLAIN)
                tracked.SetMode(LEVEL_STATE_REFERENCE);
            out->SetLevelData(&tracked);
            continue;
        }
        levels.FindEntryLike(*entry, true)->SetLevel(home);
    }
    ApplyChannelList(&levels, nullptr);
    return 0;
}

// Flips each selected channel separately and applies the result at once, without the work list.
// Channels that lack pan or tilt, or for which FlipPanTilt reports failure, are left as they are.
std::int32_t ActionExecutorC::ApplyFlip(const ChannelLevelListC* selection, LevelOptions& options)
{
    if (selection == nullptr)
        return 0;
    IShowDataC* show = Show();
    for (const ChannelLevelC* selected = selection->FirstRecord(); selected != nullptr;
         selected = selected->Next()) {
        const int channel = selected->GetChannel();
        const ParamLevelC* first = m_context->GetTargetChannel(channel, false, true);
        const ChannelLevelC* record = first != nullptr ? first->GetRecord() : nullptr;
        const ParamLevelC* pan = record != nullptr ? record->FindEntry(PARAMETER_TYPE_PAN) : nullptr;
        const ParamLevelC* tilt = record != nullptr ? record->FindEntry(PARAMETER_TYPE_TILT) : nullptr;
        if (pan == nullptr || tilt == nullptr)
            continue;
        // Both levels are passed as local copies, so the present entries stay untouched and reach
        // the target only through the new record.
        double panLevel = pan->GetCurrentLevel();
        double tiltLevel = tilt->GetCurrentLevel();
        if (!FlipPanTilt(show, record, channel, &panLevel, &tiltLevel))
            continue;
        ChannelLevelC flipped(LEVEL_KIND_STORED);
        flipped.SetNumber(channel);
        flipped.FindEntry(PARAMETER_TYPE_PAN, true)->SetLevel(panLevel);
        flipped.FindEntry(PARAMETER_TYPE_TILT, true)->SetLevel(tiltLevel);
        // This record stands alone and belongs to no list, so the channel number is put on each
        // entry here as well as on the record.
        for (ParamLevelC* entry = flipped.FirstEntry(); entry != nullptr; entry = entry->Next())
            entry->SetChannel(channel);
        ApplyChannelLevels(flipped, &options);
    }
    return 0;
}

// Sorts the collected parameters into those set to their home value, which go to the work list,
// and manual ones that can simply be handed back. The second group is released only after the
// colour check.
std::int32_t ActionExecutorC::ApplyHomeRelease(TokenItemC& item, LevelOptions& options, ParsedCommandC* command)
{
    ChannelLevelListC* current = m_context->GetTargetLevels(options.continuation, true, 0);
    if (current == nullptr)
        return 0;
    ChannelLevelListC collected(LEVEL_KIND_STORED);
    CollectParams({&collected, nullptr, m_context->GetUserSelection(false), &item, command, false, 0});
    if (collected.IsEmpty())
        return RESULT_EMPTY;
    IShowDataC* show = Show();
    const bool live = m_context->GetKind() == ContextC::KIND_LIVE && m_runtime != nullptr;
    ChannelLevelListC* background = live ? m_runtime->GetOutputList(3) : nullptr;
    ChannelLevelListC release(LEVEL_KIND_FADING);
    for (const ParamLevelC* entry = collected.FirstEntry(); entry != nullptr; entry = collected.NextEntry(entry)) {
        const int channel = entry->GetChannel();
        const int parameter = entry->GetParamNumber();
        const double home = GetParameterHome(show, current->FindChannel(channel), channel, parameter);
        double v = 0.0;
        bool found = false;
        if (!CurrentValue(*entry, current, options, v, &found))
            continue;
        const ParamLevelC* present = live ? m_context->GetTargetParameter(*entry) : nullptr;
        // A manual level is released only if that leads home. With home 0, manual 50 and 30 behind
        // it, releasing would show 30, so 0 is written instead. With 0 or nothing behind it, the
        // entry is released.
        if (present != nullptr && present->GetSourceKind() == LiveKind::MANUAL) {
            const ParamLevelC* behind = background != nullptr ? background->FindEntryLike(*entry, false) : nullptr;
            if (behind != nullptr && behind->GetCurrentLevel() != home) {
                if (v != home)
                    m_workList->FindEntryLike(*entry, true)->SetLevel(home);
            } else {
                release.FindEntryLike(*entry, true);
            }
            continue;
        }
        // A level that is present and already at home needs no write. An absent one is written
        // even when the fallback minimum equals home, so the target then holds the home value
        // explicitly.
        if (v == home && found)
            continue;
        m_workList->FindEntryLike(*entry, true)->SetLevel(home);
    }
    // Must run before the emptiness test: it moves entries from the release list to the work list
    // and may leave nothing to release.
    KeepColourSystemsTogether(release, *current);
    if (!release.IsEmpty()) {
        // A timing whose slots are all unset: the releases take no time.
        PartTimingC noTime;
        ReleaseToBackground(release, &noTime, true, true);
    }
    return 0;
}

void ActionExecutorC::KeepColourSystemsTogether(ChannelLevelListC& release, const ChannelLevelListC& current)
{
    ColorModelC* model = m_context->GetColorModel();
    const ChannelLevelListC* manual = m_runtime != nullptr ? m_runtime->GetManualList() : nullptr;
    // Without a colour model or a manual list there is nothing to compare, and the release list
    // stands as collected.
    if (model == nullptr || manual == nullptr || release.IsEmpty())
        return;
    // A colour parameter goes back to the background only with every
    // manual parameter of its system; else it is homed.
    IShowDataC* show = Show();
    ChannelLevelListC homed(LEVEL_KIND_FADING);
    for (const ParamLevelC* entry = release.FirstEntry(); entry != nullptr; entry = release.NextEntry(entry)) {
        const int channel = entry->GetChannel();
        std::set<int> linked;
        CollectLinkedTypes({entry->GetParamNumber()}, linked, channel, model, true);
        for (int type : linked) {
            // One manual parameter left behind is enough to hold this one back. If A, B and C are
            // linked and manual and only A is to be released, B is found manual but not released,
            // so A is homed.
            if (manual->HasEntry(channel, type) && !release.HasEntry(channel, type)) {
                homed.FindEntryLike(*entry, true);
                break;
            }
        }
    }
    // The moves happen in a second pass, so the first one walks an unchanged release list and
    // judges every entry against the full set.
    for (const ParamLevelC* entry = homed.FirstEntry(); entry != nullptr; entry = homed.NextEntry(entry)) {
        const int channel = entry->GetChannel();
        release.RemoveEntryLike(*entry);
        m_workList->FindEntryLike(*entry, true)->SetLevel(
            GetParameterHome(show, current.FindChannel(channel), channel, entry->GetParamNumber()));
    }
}

// Changes the curve directly at the selected positions. Outside the curve kind, or without an item
// or a selection, nothing happens and the answer is 0.
std::int32_t ActionExecutorC::ApplyCurveItem(const TokenItemC* item)
{
    if (item == nullptr || m_context->GetKind() != TargetType::CURVE)
        return 0;
    const ChannelLevelListC* points = m_context->GetUserLastSelection();
    if (points == nullptr || points->IsEmpty())
        return 0;
    IShowDataC* show = Show();
    CurveC* curve = show != nullptr ? show->FindCurve(m_context->GetCurrentTarget().number, false) : nullptr;
    if (curve == nullptr)
        return RESULT_NO_CURVE;
    const double level = item->Level().GetLevel();
    for (const ChannelLevelC* point = points->FirstRecord(); point != nullptr; point = point->Next()) {
        // The selected channel numbers serve as the curve's input positions. Each output is read
        // just before its point is set, so it reflects the points already changed in this walk.
        const double in = point->GetChannel();
        const double out = curve->Evaluate(in);
        double value = 0.0;
        switch (item->GetKind()) {
        case LEVEL_ABSOLUTE:
            value = level;
            break;
        case LEVEL_PLUS:
        case LEVEL_WHEEL:
            value = level + out;
            break;
        case LEVEL_MINUS:
            value = out - level;
            break;
        case LEVEL_PROPORTIONAL:
            // A percentage of the present output: 50 on an output of 40 gives 50 * 40 * 0.01 = 20.
            value = level * out * 0.01;
            break;
        case LEVEL_FULL:
            value = 100.0;
            break;
        case LEVEL_OUT:
        case LEVEL_MIN:
            value = 0.0;
            break;
        case LEVEL_MAKE_NULL:
            // The points at 0 and 100 are kept, so the curve does not lose its ends.
            if (in != 0.0 && in != 100.0)
                curve->Points().DeleteRange(in, in);
            // Skips SetPoint below, which would otherwise put a point back at the position just
            // cleared.
            continue;
        default:
            continue;
        }
        curve->SetPoint(in, value);
    }
    return 0;
}
