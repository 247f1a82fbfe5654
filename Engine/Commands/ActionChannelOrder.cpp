// The channel order of groups and the other targets whose order matters:
// inserting the selection before or after a channel, giving it as the
// channels, clearing, sorting, reversing and shuffling; for a step-based
// effect the selection spread over its steps.

#include <algorithm>
#include <vector>

#include "Engine/Commands/ActionExecutorC.h"
#include "Engine/Context/CommandActionC.h"
#include "Engine/Context/CommandTokenListC.h"
#include "Engine/Context/ContextC.h"
#include "Engine/Context/ParsedCommandC.h"
#include "Engine/Context/RandomSourceC.h"
#include "Engine/Context/SelectionSetC.h"
#include "Engine/Live/EffectPlayerC.h"
#include "Engine/Live/RuntimeDataC.h"
#include "ShowDataObjects/Core/ChannelLevelC.h"
#include "ShowDataObjects/Core/ChannelLevelListC.h"
#include "ShowDataObjects/Core/IShowDataC.h"
#include "ShowDataObjects/Core/TargetTypeCodes.h"
#include "ShowDataObjects/Objects/CurveC.h"
#include "ShowDataObjects/Objects/EffectC.h"
#include "ShowDataObjects/Objects/EffectStepC.h"
#include "ShowDataObjects/Objects/GroupC.h"
#include "ShowDataObjects/Objects/SelectionListC.h"

namespace {

constexpr std::int32_t ORDER_INSERT_BEFORE = 1;
constexpr std::int32_t ORDER_INSERT_AFTER = 2;
constexpr std::int32_t ORDER_FROM_SELECTION = 3;
constexpr std::int32_t ORDER_CLEAR = 4;
constexpr std::int32_t ORDER_SORT = 5;
constexpr std::int32_t ORDER_REVERSE = 6;
constexpr std::int32_t ORDER_RANDOM = 7;

std::vector<int> ChannelsInOrder(const ChannelLevelListC& list)
{
    std::vector<int> channels;
    for (const ChannelLevelC* record = list.FirstRecord(); record != nullptr; record = record->Next())
        channels.push_back(record->GetChannel());
    return channels;
}

// The list's records in the new order, each keeping its entries; channels
// the list lacks come as empty records.
void Rearrange(ChannelLevelListC& list, const std::vector<int>& order)
{
    ChannelLevelListC copy(list.GetKind(), list.GetIndexMode());
    copy.AssignFrom(list);
    list.Clear();
    for (int channel : order) {
        ChannelLevelC* record = list.FindChannel(channel, true);
        const ChannelLevelC* old = copy.FindChannel(channel);
        if (record != nullptr && old != nullptr)
            record->CopyFrom(*old);
    }
}

// The selection (in its order) placed before or after the channel; at the
// end when the list lacks the channel or the channel is selected itself.
std::vector<int> InsertSelection(const std::vector<int>& current, const std::vector<int>& selected, int channel,
                                 bool after)
{
    std::vector<int> order;
    for (int c : current) {
        if (std::find(selected.begin(), selected.end(), c) == selected.end())
            order.push_back(c);
    }
    auto at = std::find(order.begin(), order.end(), channel);
    if (at == order.end())
        at = order.end();
    else if (after)
        ++at;
    order.insert(at, selected.begin(), selected.end());
    return order;
}

// The next step number after the current one, wrapping to the first.
std::size_t NextStep(std::size_t current, std::size_t count)
{
    return count == 0 ? 0 : (current + 1) % count;
}

} // namespace

std::int32_t ActionExecutorC::ApplyChannelOrder(ParsedCommandC& command)
{
    const CommandTokenListC::OptionsC& options = command.Tokens().Options();
    const std::int32_t operation = options.orderOperation;
    if (operation == 0)
        return 0;
    IShowDataC* show = Show();
    if (show == nullptr)
        return 0;
    CommandActionC& action = command.Action();
    SelectionSetC& selectionSet = command.Selection();
    const std::int32_t kind = m_context->GetKind();
    TObjectId identity = m_context->GetCurrentTarget();
    SelectionListC* numbers = m_context->GetCurrentList();
    const bool effectAction = action.Fields().targetType == TargetType::EFFECT;
    if (effectAction) {
        identity = m_context->ResolveTarget(TargetType::EFFECT, -1.0, false, true);
        numbers = &action.TargetNumbers();
    }
    ChannelLevelListC empty(LEVEL_KIND_STORED);
    const ChannelLevelListC* selectionList = m_context->GetUserSelection(false);
    const ChannelLevelListC& selection = selectionList != nullptr ? *selectionList : empty;

    if ((effectAction || kind == TargetType::EFFECT) && operation == ORDER_FROM_SELECTION) {
        EffectC* effect = m_context->ResolveType10Target();
        if (effect != nullptr && effect->IsStepBased()) {
            AssignEffectSteps(*effect, identity, selectionSet, selection);
            if (m_runtime != nullptr && m_runtime->GetEffectPlayer() != nullptr)
                m_runtime->GetEffectPlayer()->UpdateEffect(*effect, true, kind != TargetType::EFFECT, false);
            return 0;
        }
    }

    if (kind == TargetType::CURVE && operation == ORDER_CLEAR) {
        const TObjectId curveId = m_context->ResolveTarget(TargetType::CURVE, -1.0, false, true);
        if (CurveC* curve = show->FindCurve(curveId.number, false))
            curve->Reset();
    }

    if (numbers == nullptr)
        return 0;
    const std::vector<int> selected = ChannelsInOrder(selection);
    const bool byPart = identity.part > 0.0;
    for (const ShowObjectC* element = numbers->First(); element != nullptr;
         element = numbers->FindAfter(element->GetNumber())) {
        TObjectId target = identity;
        if (byPart)
            target.part = element->GetNumber();
        else
            target.number = element->GetNumber();
        ChannelLevelListC* channels = show->GetTargetChannelList(kind, target, false, false);
        if (channels == nullptr)
            return 0;
        std::vector<int> order = ChannelsInOrder(*channels);
        switch (operation) {
        case ORDER_INSERT_BEFORE:
        case ORDER_INSERT_AFTER:
            order = InsertSelection(order, selected, options.orderPosition, operation == ORDER_INSERT_AFTER);
            break;
        case ORDER_FROM_SELECTION:
            if (selectionSet.plus) {
                for (int c : selected) {
                    if (std::find(order.begin(), order.end(), c) == order.end())
                        order.push_back(c);
                }
            } else if (selectionSet.minus) {
                order.erase(std::remove_if(order.begin(), order.end(),
                                           [&](int c) {
                                               return std::find(selected.begin(), selected.end(), c) !=
                                                      selected.end();
                                           }),
                            order.end());
            } else {
                if (!command.IsConfirmed() && !order.empty())
                    return RESULT_CONFIRM;
                order = selected;
            }
            break;
        case ORDER_CLEAR:
            if (!command.IsConfirmed())
                return RESULT_CONFIRM;
            order.clear();
            break;
        case ORDER_SORT:
            std::sort(order.begin(), order.end());
            break;
        case ORDER_REVERSE:
            std::reverse(order.begin(), order.end());
            break;
        case ORDER_RANDOM:
            m_context->GetRandom().Shuffle(order);
            break;
        default:
            return 0;
        }
        Rearrange(*channels, order);
    }
    return 0;
}

void ActionExecutorC::AssignEffectSteps(EffectC& effect, const TObjectId& identity, SelectionSetC& selectionSet,
                                        const ChannelLevelListC& selection)
{
    // The steps to fill: the working parts when the identity names a part,
    // else every step. A part the effect lacks is skipped; the first is made
    // when missing.
    std::vector<double> wanted;
    SelectionListC* parts = identity.part > 0.0 ? m_context->GetWorkingPartList() : nullptr;
    if (parts != nullptr && !parts->IsEmpty()) {
        for (const ShowObjectC* part = parts->First(); part != nullptr; part = parts->FindAfter(part->GetNumber()))
            wanted.push_back(part->GetNumber());
    } else {
        for (const ShowObjectC* step = effect.Steps().First(); step != nullptr;
             step = effect.Steps().FindAfter(step->GetNumber()))
            wanted.push_back(step->GetNumber());
    }
    if (wanted.empty())
        wanted.push_back(1.0);
    std::vector<EffectStepC*> steps;
    for (std::size_t i = 0; i < wanted.size(); ++i) {
        if (EffectStepC* step = effect.FindOrCreateStep(wanted[i], i == 0, false))
            steps.push_back(step);
    }
    if (steps.empty())
        return;

    if (selectionSet.minus) {
        for (EffectStepC* step : steps)
            step->Channels().RemoveChannelsOf(selection);
        return;
    }
    if (!selectionSet.plus) {
        for (EffectStepC* step : steps)
            step->Channels().Clear();
    }
    std::size_t current = 0;
    SelectionListC& groups = selectionSet.Numbers();
    IShowDataC* show = Show();
    if (groups.Count() > 1 && steps.size() > 1 && show != nullptr) {
        for (const ShowObjectC* number = groups.First(); number != nullptr;
             number = groups.FindAfter(number->GetNumber())) {
            if (const GroupC* group = show->FindGroup(number->GetNumber(), false)) {
                for (const ChannelLevelC* record = group->GetChannels().FirstRecord(); record != nullptr;
                     record = record->Next())
                    steps[current]->Channels().FindChannel(record->GetChannel(), true);
            }
            current = NextStep(current, steps.size());
        }
        return;
    }
    for (const ChannelLevelC* record = selection.FirstRecord(); record != nullptr; record = record->Next()) {
        steps[current]->Channels().FindChannel(record->GetChannel(), true);
        current = NextStep(current, steps.size());
    }
}
