// Where a parameter's value lies among its slots, and keeping levels inside
// their ranges.

#include "ShowDataObjects/Patch/ParameterDataFunctions.h"

#include <cmath>
#include <cstdlib>

#include "ShowDataObjects/Core/ChannelLevelC.h"
#include "ShowDataObjects/Core/LevelDataC.h"
#include "ShowDataObjects/Core/ParamLevelC.h"
#include "ShowDataObjects/Core/RangeNumbers.h"
#include "ShowDataObjects/Fixtures/FixtureSlotC.h"

namespace {

// The whole 8-bit and 16-bit output ranges, for values outside every slot.
const FixtureSlotC& WholeRangeSlot(std::uint32_t top, std::uint32_t offsetCount)
{
    // User and output limits are equal here, so one user unit is one output step.
    auto make = [](std::uint32_t high, std::uint32_t offsets) {
        FixtureSlotC slot;
        slot.SetName("");
        slot.m_outputFrom = 0;
        slot.m_outputTo = high;
        slot.m_userMinimum = 0;
        slot.m_userMaximum = static_cast<std::int32_t>(high);
        slot.m_offsetCount = offsets;
        slot.m_onlySlot = 1;
        return slot;
    };
    // Built on first use and kept until the program ends, so callers may hand out their addresses.
    static const FixtureSlotC eightBit = make(255, 1);
    static const FixtureSlotC sixteenBit = make(65535, 2);
    return offsetCount == 1 && top == 255 ? eightBit : sixteenBit;
}

// Both ends count as inside, and a slot whose user limits run downwards, such as 100 to 0, is put
// in order first. Where two slots share a limit, the callers' loops take the earlier one.
bool UserRangeHolds(const FixtureSlotC& slot, double level)
{
    const double low = std::fmin(slot.m_userMinimum, slot.m_userMaximum);
    const double high = std::fmax(slot.m_userMinimum, slot.m_userMaximum);
    return level >= low && level <= high;
}

bool OutputRangeHolds(const FixtureSlotC& slot, double value)
{
    const double low = std::fmin(slot.m_outputFrom, slot.m_outputTo);
    const double high = std::fmax(slot.m_outputFrom, slot.m_outputTo);
    return value >= low && value <= high;
}

// The output value that stands for the slot when stepping through slots.
double RepresentativeValue(const FixtureSlotC& slot)
{
    // A single-channel slot touching an end of the range is represented by that end, and the test
    // for 0 comes first, so a slot of 0 to 255 gives 0. Others give their middle rounded half up:
    // 10 to 19 gives floor(14.5 + 0.5) = 15.
    if (slot.m_offsetCount == 1) {
        if (slot.m_outputFrom == 0)
            return 0.0;
        if (slot.m_outputTo == 255)
            return 255.0;
    }
    return std::floor((static_cast<double>(slot.m_outputFrom) + slot.m_outputTo) / 2.0 + 0.5);
}

// Wheel types on which stepping stops at the first and last slot instead of wrapping.
bool IsPlainWheel(int type)
{
    return type == PARAMETER_TYPE_PLAIN_WHEEL || type == PARAMETER_TYPE_PLAIN_WHEEL_2;
}

} // namespace

// Tries three sources in order: a slot whose user limits are exactly the parameter's current
// range, then the first slot holding the stored level, then a shared whole-range slot. The result
// points into the slot list or to a static slot, so the caller must not free it.
const FixtureSlotC* FindRangeSlot(IShowDataC* root, const ChannelLevelC* record, int channel, int type,
                                  const FixtureFunctionC** function, ChannelFunctionsC* functions)
{
    if (function != nullptr)
        *function = nullptr;
    if (root == nullptr || record == nullptr)
        return nullptr;
    double minimum = 0.0;
    double maximum = 0.0;
    const FixtureSlotList* slots = nullptr;
    GetParameterRange(root, record, channel, type, &minimum, &maximum, nullptr, &slots, function, true, functions);
    if (slots == nullptr)
        return nullptr;
    for (const FixtureSlotC& slot : *slots) {
        if (slot.m_userMinimum == minimum && slot.m_userMaximum == maximum)
            return &slot;
    }
    // Without a stored level there is nothing to look up, so the whole-range fallback is not
    // reached either.
    const ParamLevelC* entry = record->FindEntry(type);
    if (entry == nullptr)
        return nullptr;
    const double level = entry->GetStoredLevel();
    for (const FixtureSlotC& slot : *slots) {
        if (UserRangeHolds(slot, level))
            return &slot;
    }
    if (minimum == 0.0 && maximum == 255.0)
        return &WholeRangeSlot(255, 1);
    if (minimum == 0.0 && maximum == 65535.0)
        return &WholeRangeSlot(65535, 2);
    return nullptr;
}

// Finds the slot whose output range holds the value and reports the representative values of it
// and of the slots on either side. With slots standing for 0, 128 and 255, a value in the last one
// gives current 255, previous 128 and next 0, or next 255 on a plain wheel. Any of the three
// result pointers may be null.
bool GetNeighbourSlotValues(IShowDataC* root, const ChannelLevelC* record, const ParamLevelC& entry,
                            double value, double* current, double* previous, double* next)
{
    const int type = entry.GetParamNumber();
    const FixtureSlotList* slots = nullptr;
    GetParameterRange(root, record, entry.GetChannel(), type, nullptr, nullptr, nullptr, &slots, nullptr, true);
    if (slots == nullptr || slots->empty())
        return false;

    const std::size_t count = slots->size();
    // An index equal to count means no slot holds the value; all three results then stay at the
    // first slot's value.
    std::size_t holder = count;
    for (std::size_t i = 0; i < count; ++i) {
        if (OutputRangeHolds((*slots)[i], value)) {
            holder = i;
            break;
        }
    }
    double here = RepresentativeValue(slots->front());
    double before = here;
    double after = here;
    if (holder < count) {
        const bool wraps = !IsPlainWheel(type);
        here = RepresentativeValue((*slots)[holder]);
        if (holder + 1 < count)
            after = RepresentativeValue((*slots)[holder + 1]);
        else
            after = wraps ? RepresentativeValue(slots->front()) : here;
        if (holder > 0)
            before = RepresentativeValue((*slots)[holder - 1]);
        else
            before = wraps ? RepresentativeValue(slots->back()) : here;
    }
    if (current != nullptr)
        *current = here;
    if (previous != nullptr)
        *previous = before;
    if (next != nullptr)
        *next = after;
    return true;
}

// Output steps per user unit in the slot that holds the stored level: output 0 to 255 over user 0
// to 100 gives 2.55. The result is 1 when there is no record, no slot list or no matching slot.
double GetSlotScale(IShowDataC* root, const ChannelLevelC* record, const ParamLevelC& entry,
                    ChannelFunctionsC* functions)
{
    if (record == nullptr)
        return 1.0;
    const FixtureSlotList* slots = nullptr;
    GetParameterRange(root, record, entry.GetChannel(), entry.GetParamNumber(), nullptr, nullptr, nullptr, &slots,
                      nullptr, true, functions);
    if (slots == nullptr)
        return 1.0;
    const double level = entry.GetStoredLevel();
    for (const FixtureSlotC& slot : *slots) {
        const double low = std::fmin(slot.m_userMinimum, slot.m_userMaximum);
        const double high = std::fmax(slot.m_userMinimum, slot.m_userMaximum);
        // A slot whose two user limits are equal is skipped, since its width of 0 would be the
        // divisor. The absolute difference keeps the scale positive for slots whose output runs
        // downwards.
        if (high > low && level >= low && level <= high)
            return std::fabs(static_cast<double>(slot.m_outputTo) - static_cast<double>(slot.m_outputFrom)) /
                   (high - low);
    }
    return 1.0;
}

// Brings a level into the parameter's range, or rounds a fractional level already inside it to the
// slot's scale. A whole number inside the range is left as it is, and a clamped level is not
// rounded afterwards.
bool ClampParameterLevel(const ParamLevelC& entry, LevelDataC* level, IShowDataC* root,
                         const ChannelLevelC* record, ChannelFunctionsC* functions)
{
    const int type = entry.GetParamNumber();
    double minimum = 0.0;
    double maximum = 100.0;
    // A missing range ends the call for every type but intensity, which carries on with the limits
    // held in minimum and maximum, set to 0 and 100 before the call.
    if (!GetParameterRange(root, record, entry.GetChannel(), type, &minimum, &maximum, nullptr, nullptr, nullptr,
                           true, functions) &&
        type != PARAMETER_TYPE_INTENSITY)
        return false;
    // With no level to change, the answer only tells whether the parameter can be clamped.
    if (level == nullptr)
        return true;

    const double low = std::fmin(minimum, maximum);
    const double high = std::fmax(minimum, maximum);
    const double value = level->GetLevel();
    if (value < low || value > high) {
        double clamped = value < low ? low : high;
        const double span = high - low;
        // With a range of 0 to 360, 370 becomes 0 + 10 = 10 and -30 becomes 360 - 30 = 330. The
        // span must be above 0 because fmod by 0 gives no number.
        if (type == PARAMETER_TYPE_HUE && span > 0.0) {
            // An angle goes on round from the other end.
            if (value > high)
                clamped = low + std::fmod(value - high, span);
            else
                clamped = high - std::fmod(low - value, span);
        }
        level->SetValue(clamped);
    } else if (value != std::floor(value)) {
        level->SetValue(RoundToScale(value, GetSlotScale(root, record, entry, functions)));
    }
    return true;
}

// Turns a pan and tilt pair into the other pair that points the same way. False means a range or a
// pointer is missing; true is also returned when no flipped position fits and both values stay
// unchanged.
bool FlipPanTilt(IShowDataC* root, const ChannelLevelC* record, int channel, double* pan, double* tilt)
{
    double panMinimum = 0.0;
    double panMaximum = 0.0;
    double tiltHome = 0.0;
    if (!GetParameterRange(root, record, channel, PARAMETER_TYPE_PAN, &panMinimum, &panMaximum, nullptr, nullptr,
                           nullptr, true) ||
        !GetParameterRange(root, record, channel, PARAMETER_TYPE_TILT, nullptr, nullptr, &tiltHome, nullptr,
                           nullptr, true))
        return false;
    if (pan == nullptr || tilt == nullptr)
        return false;

    // The flipped position: pan half a turn on, tilt mirrored about its home.
    // Past the pan maximum the same position lies whole turns lower. Where no
    // flipped position fits the range the fixture stays where it is (going
    // back by a further half turn with the tilt mirrored back would only be
    // the unflipped position again).
    double flipped = *pan + 180.0;
    // For a range of 0 to 540, pan 400 gives 580, which is too high, and is brought to 0 +
    // fmod(580, 360) = 220. For 0 to 270, pan 100 gives 280, but 280 - 360 lies below the minimum,
    // so the next test leaves the position alone.
    if (flipped > panMaximum && flipped - 360.0 >= panMinimum)
        flipped = panMinimum + std::fmod(flipped - panMinimum, 360.0); // below minimum + 360
    if (flipped > panMaximum)
        return true;
    *pan = flipped;
    *tilt = tiltHome - (*tilt - tiltHome);
    return true;
}
