// Ranges and home values of a channel's parameters.

#include "ShowDataObjects/Patch/ParameterDataFunctions.h"

#include <cmath>

#include "ShowDataObjects/Core/ChannelLevelC.h"
#include "ShowDataObjects/Core/ParamLevelC.h"
#include "ShowDataObjects/Core/ParamValueC.h"
#include "ShowDataObjects/Core/ParameterRangeDescC.h"
#include "ShowDataObjects/Fixtures/FixtureFunctionC.h"
#include "ShowDataObjects/Fixtures/FixtureSlotC.h"
#include "ShowDataObjects/Patch/ChannelFunctionsC.h"
#include "ShowDataObjects/Patch/PatchDefC.h"
#include "ShowDataObjects/Patch/SlotGroupChoice.h"

namespace {

// These stand as the answer when no function serves the type, or when a function exists but none
// of its slot groups applies.
constexpr double DEFAULT_MINIMUM = 0.0;
constexpr double DEFAULT_MAXIMUM = 100.0;
constexpr double DEFAULT_HOME = 0.0;

// An output value of the slot in its user units.
double ToUserUnits(double value, const FixtureSlotC& slot)
{
    // Without a user range there is nothing to scale to, so the output value passes through
    // unchanged.
    if (slot.m_userMaximum == slot.m_userMinimum)
        return value;
    const double from = slot.m_outputFrom;
    const double to = slot.m_outputTo;
    const double low = slot.m_userMinimum;
    const double high = slot.m_userMaximum;
    // A slot covering a single output value has no slope: the middle of its user range stands for
    // it, and the division below never sees zero.
    if (to == from)
        return (low + high) / 2.0;
    // Linear, and valid for falling slots too. With output 0 to 255 and user range -270 to 270,
    // value 51 gives 51 / 255 * 540 - 270 = -162.
    return (value - from) / (to - from) * (high - low) + low;
}

// Both ends count as inside. Sorting them first lets a slot run from a high output down to a low
// one.
bool HoldsOutput(const FixtureSlotC& slot, double value)
{
    const double low = std::fmin(slot.m_outputFrom, slot.m_outputTo);
    const double high = std::fmax(slot.m_outputFrom, slot.m_outputTo);
    return value >= low && value <= high;
}

} // namespace

// A level stored in the record wins over the home value, and either is truncated to a whole number
// for the condition test. Without follow, a missing level counts as 0.
int SlotConditionValue(IShowDataC* root, const ChannelLevelC* record, int channel, int type, bool follow)
{
    if (record != nullptr) {
        if (const ParamLevelC* entry = record->FindEntry(type))
            return static_cast<int>(entry->GetStoredLevel());
    }
    if (!follow)
        return 0;
    double home = DEFAULT_HOME;
    // Passing follow as false makes conditions met during this lookup take 0 for missing levels
    // instead of asking for homes again. Two parameters whose slot groups depend on each other
    // would otherwise recurse without end.
    GetParameterRange(root, record, channel, type, nullptr, nullptr, &home, nullptr, nullptr, false);
    return static_cast<int>(home);
}

// All conditions must hold; the first value outside its condition ends the test.
bool SlotGroupApplies(IShowDataC* root, const ChannelLevelC* record, int channel, const SlotGroupC& group,
                      bool follow)
{
    for (const SlotConditionC& condition : group.m_conditions) {
        const int value =
            SlotConditionValue(root, record, channel, static_cast<int>(condition.m_parameterType), follow);
        if (!condition.Contains(value))
            return false;
    }
    return true;
}

// Picks one slot list, then derives range and home from it. False means that no function serves
// the type; a function without an applicable group still gives true, with the default range. Any
// of the output pointers may be null.
bool GetParameterRange(IShowDataC* root, const ChannelLevelC* record, int channel, int type, double* minimum,
                       double* maximum, double* home, const FixtureSlotList** slots,
                       const FixtureFunctionC** function, bool follow, ChannelFunctionsC* functions)
{
    double low = DEFAULT_MINIMUM;
    double high = DEFAULT_MAXIMUM;
    double homeValue = DEFAULT_HOME;
    // Captures by reference, so it hands out the values as they stand at the moment of the call.
    // Every exit goes through it, which keeps the outputs filled even on failure.
    auto answer = [&](bool result) {
        if (minimum != nullptr)
            *minimum = low;
        if (maximum != nullptr)
            *maximum = high;
        if (home != nullptr)
            *home = homeValue;
        return result;
    };
    // Cleared ahead of the early exits, so the caller sees null whenever no list is chosen.
    if (slots != nullptr)
        *slots = nullptr;

    PatchDefC* entry = nullptr;
    // The caller's function table is consulted only if it belongs to the same root; otherwise the
    // channel is searched directly.
    const FixtureFunctionC* served = functions != nullptr && functions->Root() == root
                                         ? functions->Find(channel, type, nullptr, &entry)
                                         : FindChannelFunction(root, channel, type, nullptr, &entry);
    if (function != nullptr)
        *function = served;
    if (served == nullptr)
        return answer(false);

    const FixtureSlotList* chosen = nullptr;
    // Wheel slots found through the patch entry take precedence over the function's own slot
    // groups.
    if (entry != nullptr && entry->FindParameterEntry(type) != nullptr)
        chosen = GetWheelSlots(root, record, channel, type, entry);
    if (chosen == nullptr) {
        // The first applicable group wins, so the order of the groups matters.
        for (const SlotGroupC& group : served->m_slotGroups) {
            // A group without conditions always applies (most do).
            if (group.m_conditions.empty() || SlotGroupApplies(root, record, channel, group, follow)) {
                chosen = &group.m_slots;
                break;
            }
        }
        if (chosen == nullptr)
            return answer(true);
    }
    if (slots != nullptr)
        *slots = chosen;

    // A lone slot answers in user units. Home 128 on output 0 to 255 with user range -270 to 270
    // becomes 1.06, truncated to 1.
    if (chosen->size() == 1) {
        const FixtureSlotC& slot = chosen->front();
        low = slot.m_userMinimum;
        high = slot.m_userMaximum;
        if (home != nullptr) // only asked for by some
            homeValue = std::trunc(ToUserUnits(served->m_homeValue, slot));
    } else if (chosen->size() > 1) {
        // With several slots the first one's width sets a raw output range, and the home value
        // stays unscaled to match it. An empty list reaches neither branch and keeps the defaults.
        const FixtureSlotC& first = chosen->front();
        if (first.m_offsetCount == 1) {
            low = 0.0;
            high = 255.0;
        } else if (first.m_offsetCount == 2) {
            low = 0.0;
            high = 65535.0;
        } else {
            low = first.m_userMinimum;
            high = first.m_userMaximum;
        }
        homeValue = served->m_homeValue;
    }
    return answer(true);
}

double GetParameterMin(IShowDataC* root, const ChannelLevelC* record, int channel, int type)
{
    double minimum = DEFAULT_MINIMUM;
    GetParameterRange(root, record, channel, type, &minimum, nullptr, nullptr, nullptr, nullptr, true);
    return minimum;
}

double GetParameterMax(IShowDataC* root, const ChannelLevelC* record, int channel, int type)
{
    double maximum = DEFAULT_MAXIMUM;
    GetParameterRange(root, record, channel, type, nullptr, &maximum, nullptr, nullptr, nullptr, true);
    return maximum;
}

double GetParameterHome(IShowDataC* root, const ChannelLevelC* record, int channel, int type)
{
    double home = DEFAULT_HOME;
    GetParameterRange(root, record, channel, type, nullptr, nullptr, &home, nullptr, nullptr, true);
    return home;
}

// Null when no function serves the type or no slot group applies.
const FixtureSlotList* GetParameterSlotList(IShowDataC* root, const ChannelLevelC* record, int channel, int type)
{
    const FixtureSlotList* slots = nullptr;
    GetParameterRange(root, record, channel, type, nullptr, nullptr, nullptr, &slots, nullptr, true);
    return slots;
}

ParameterRangeDescC SlotRange(const FixtureSlotC& slot)
{
    ParameterRangeDescC range;
    range.width = static_cast<int>(slot.m_offsetCount);
    range.rawMin = static_cast<std::int32_t>(slot.m_outputFrom);
    range.rawMax = static_cast<std::int32_t>(slot.m_outputTo);
    range.levelMin = slot.m_userMinimum;
    range.levelMax = slot.m_userMaximum;
    // A slot alone in its group spans the whole parameter: its own ranges
    // apply.
    range.rangeFlag = slot.m_onlySlot != 0;
    return range;
}

// Scales the home value within the slot that holds it, where GetParameterHome would give the raw
// value for a list of several slots. Only the function's first slot group is searched; record
// matters just for the fallback.
double GetParameterHomeLevel(IShowDataC* root, const ChannelLevelC* record, int channel, int type)
{
    const FixtureFunctionC* function = FindChannelFunction(root, channel, type, nullptr, nullptr);
    if (function != nullptr && !function->m_slotGroups.empty()) {
        const double home = function->m_homeValue;
        for (const FixtureSlotC& slot : function->m_slotGroups.front().m_slots) {
            // Where neighbouring slots share a boundary value, the earlier slot takes it.
            if (!HoldsOutput(slot, home))
                continue;
            ParamValueC value;
            value.SetRangeFrom(SlotRange(slot));
            return value.ScaleFromRaw(function->m_homeValue);
        }
    }
    return GetParameterHome(root, record, channel, type);
}
