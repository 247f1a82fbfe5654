/*
 * Holds the calculations that turn live input values into a slot's output, and the choice of the
 * slot whose addresses receive it. A value table first selects its best row, then scales the
 * inputs into that row's output span. The functions keep no state, so results depend only on the
 * arguments.
 */
#include "PatchManager/SlotOutput.h"

#include "ShowDataObjects/Core/ChannelLevelListC.h"
#include "ShowDataObjects/Core/ParamLevelC.h"

#include <algorithm>

namespace {

bool ConditionMet(const ValueConditionC& condition, std::int64_t value)
{
    return value >= static_cast<std::int64_t>(condition.minimum) &&
           value <= static_cast<std::int64_t>(condition.maximum);
}

std::size_t LeadingConditionsMet(const ValueRowC& row, const std::vector<std::int64_t>& inputs)
{
    std::size_t met = 0;
    // Counting stops at the first failed condition, so later matches do not help a row.
    while (met < row.conditions.size() && met < inputs.size() && ConditionMet(row.conditions[met], inputs[met]))
        ++met;
    return met;
}

} // namespace

std::int64_t ValueTableValue(const std::vector<ValueRowC>& rows, const std::vector<std::int64_t>& inputs)
{
    const ValueRowC* best = nullptr;
    std::size_t bestMet = 0;
    for (const ValueRowC& row : rows) {
        const std::size_t met = LeadingConditionsMet(row, inputs);
        // The strict comparison lets the earlier row win a tie, and a row that meets nothing is
        // never chosen.
        if (met > bestMet) {
            best = &row;
            bestMet = met;
        }
        if (met > 0 && met == inputs.size())
            break;
    }
    if (best == nullptr)
        return 0;
    const auto low = static_cast<std::int64_t>(best->low);
    const auto high = static_cast<std::int64_t>(best->high);
    for (std::size_t i = 0; i < best->conditions.size() && i < inputs.size(); ++i) {
        const ValueConditionC& condition = best->conditions[i];
        const auto minimum = static_cast<std::int64_t>(condition.minimum);
        const auto maximum = static_cast<std::int64_t>(condition.maximum);
        const std::int64_t midpoint = (minimum + maximum) / 2;
        // An input at the midpoint, or under a fixed condition, leaves the scaling to the next
        // one; if none scales, the middle of the output span is returned.
        if (inputs[i] == midpoint || condition.fixed)
            continue;
        // A condition of one value has no span to scale over.
        if (maximum == minimum)
            return low;
        // For a condition of 0 to 100 and an output of 0 to 50, input 20 gives 20 * 50 / 100 = 10.
        return low + (inputs[i] - minimum) * (high - low) / (maximum - minimum);
    }
    return (low + high) / 2;
}

std::int64_t ProportionedValue(std::int64_t value, int proportion, std::int64_t rawRange)
{
    const std::int64_t limit = rawRange > 0 ? rawRange : 255;
    // 200 at proportion 150 is 300, cut to 255 when no raw range is given.
    return std::min(value * proportion / 100, limit);
}

const OutputSlotC* SlotOfParameter(const OutputGroupC& group, std::uint32_t parameter)
{
    for (const OutputSlotC& slot : group.slots) {
        if (slot.UsesParameter(parameter))
            return &slot;
    }
    return nullptr;
}

const OutputSlotC& SwappedSlot(const OutputSlotC& slot, const OutputGroupC& group, std::uint32_t parameter)
{
    if ((slot.options & OutputSlotC::SWAP_PAN_TILT) == 0)
        return slot;
    const OutputSlotC* other = nullptr;
    if (parameter == PARAMETER_PAN)
        other = SlotOfParameter(group, PARAMETER_TILT);
    else if (parameter == PARAMETER_TILT)
        other = SlotOfParameter(group, PARAMETER_PAN);
    // Without a partner in the group the slot keeps its own addresses.
    return other != nullptr ? *other : slot;
}

bool SlotInverts(const OutputSlotC& slot, std::uint32_t parameter)
{
    return (parameter == PARAMETER_PAN && (slot.options & OutputSlotC::INVERT_PAN) != 0) ||
           (parameter == PARAMETER_TILT && (slot.options & OutputSlotC::INVERT_TILT) != 0);
}

int SlotProportion(const OutputSlotC& slot, std::uint32_t parameter)
{
    return parameter == PARAMETER_INTENSITY ? slot.proportion : 100;
}

std::optional<std::int32_t> ParseGatewayUniverse(const std::uint8_t* values, std::uint32_t length)
{
    if (values == nullptr || (length != 1 && length != 2 && length != 4))
        return std::nullopt;
    std::uint32_t number = 0;
    // The first byte is the highest: 1, 2 gives 258. Four bytes just fill the number.
    for (std::uint32_t i = 0; i < length; ++i)
        number = (number << 8) | values[i];
    if (number < 1 || number > 65535)
        return std::nullopt;
    return static_cast<std::int32_t>(number);
}

ParamValueC* FindLiveValue(ChannelLevelListC& live, std::uint32_t channel, std::uint32_t parameter)
{
    // The false argument is passed on every lookup, and a missing entry gives null, which callers
    // must expect.
    ParamLevelC* entry = live.FindEntry(static_cast<int>(channel), static_cast<int>(parameter), false);
    return entry != nullptr ? entry->GetValue() : nullptr;
}
