#pragma once
// The arithmetic of one output slot, free of the live data: how a raw value
// is spread over the slot's addresses, the value table, the proportion and
// the universe number a gateway reports. Stateless; no lock.

#include "PatchManager/OutputFrameC.h"
#include "PatchManager/OutputSlotC.h"
#include "ShowDataObjects/Core/ParamValueC.h"

#include <cstdint>
#include <optional>
#include <vector>

class ChannelLevelListC;

// The live value of a channel parameter, or null.
ParamValueC* FindLiveValue(ChannelLevelListC& live, std::uint32_t channel, std::uint32_t parameter);

// The byte of a slot value that the slot's address at position i of count
// gets. One address: the low byte. Two: coarse then fine (value >> 8, low
// byte). Three or more: the low byte first, then each next byte.
inline std::uint8_t SlotByte(std::int64_t value, std::size_t i, std::size_t count)
{
    const auto raw = static_cast<std::uint64_t>(value);
    if (count == 2)
        return static_cast<std::uint8_t>((i == 0 ? raw >> 8 : raw) & 0xFF);
    return static_cast<std::uint8_t>((i < 8 ? raw >> (8 * i) : 0) & 0xFF);
}

// Writes each address its SlotByte. Addresses outside 1 to 32768 are not
// written. Inline: every tick writes every slot.
inline void WriteSlotValue(std::int64_t value, const std::uint32_t* addresses, std::size_t count,
                           OutputFrameC& frame)
{
    for (std::size_t i = 0; i < count; ++i)
        frame.SetLevel(addresses[i], SlotByte(value, i, count));
}
inline void WriteSlotValue(std::int64_t value, const std::vector<std::uint32_t>& addresses, OutputFrameC& frame)
{
    WriteSlotValue(value, addresses.data(), addresses.size(), frame);
}
// The same for the count addresses from first on.
inline void WriteSlotValueFrom(std::int64_t value, std::uint32_t first, std::size_t count, OutputFrameC& frame)
{
    for (std::size_t i = 0; i < count; ++i)
        frame.SetLevel(first + static_cast<std::uint32_t>(i), SlotByte(value, i, count));
}

// The value-table value for the inputs' raw values (one per input, in input
// order): the first row with the most leading conditions met (stopping at a
// row that meets all of them); 0 when no row meets one. From the row's first
// condition whose input differs from its midpoint and is not fixed, the
// input scaled into low..high; else (low + high) / 2.
std::int64_t ValueTableValue(const std::vector<ValueRowC>& rows, const std::vector<std::int64_t>& inputs);

// value * proportion / 100, at most rawRange (255 when rawRange is not
// above 0).
std::int64_t ProportionedValue(std::int64_t value, int proportion, std::int64_t rawRange);

// The first slot of the group that has an input of the parameter; null
// when none.
const OutputSlotC* SlotOfParameter(const OutputGroupC& group, std::uint32_t parameter);
// The slot whose addresses a value of the driving parameter goes to: with
// pan and tilt swapped, a pan value goes to the group's first tilt slot and
// a tilt value to its first pan slot (the slot itself when there is none).
const OutputSlotC& SwappedSlot(const OutputSlotC& slot, const OutputGroupC& group, std::uint32_t parameter);
// Whether the slot inverts its driving parameter (pan or tilt with its
// invert bit).
bool SlotInverts(const OutputSlotC& slot, std::uint32_t parameter);
// The proportion the slot applies to its driving parameter: the entry's for
// intensity, else 100 (none).
int SlotProportion(const OutputSlotC& slot, std::uint32_t parameter);

// The last step of a slot's value (value: the driving input's live value,
// may be null): inverted, the raw form of the negated current output (0
// without a value); else, with a proportion other than 100, the raw value
// proportioned on the value's raw range.
inline std::int64_t FinishSlotValue(std::int64_t raw, const ParamValueC* value, bool invert, int proportion)
{
    if (invert)
        return value != nullptr ? value->ScaleToRaw(-value->CurrentOutput()) : 0;
    if (proportion != 100)
        return ProportionedValue(raw, proportion, value != nullptr ? value->GetRawSpan() : 255);
    return raw;
}

// The universe in a gateway's reply to a universe property request: the
// value as a big-endian unsigned number of 1, 2 or 4 bytes. Empty for any
// other length, a missing value, or a number outside 1 to 65535.
std::optional<std::int32_t> ParseGatewayUniverse(const std::uint8_t* values, std::uint32_t length);
