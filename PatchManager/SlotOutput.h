#pragma once
// The arithmetic of one output slot, free of the live data: how a raw value
// is spread over the slot's addresses, the value table, the proportion and
// the universe number a gateway reports. Stateless; no lock.

#include "PatchManager/OutputSlotC.h"

#include <cstdint>
#include <optional>
#include <vector>

class ChannelLevelListC;
class OutputFrameC;
class ParamValueC;

// The live value of a channel parameter, or null.
ParamValueC* FindLiveValue(ChannelLevelListC& live, std::uint32_t channel, std::uint32_t parameter);

// One address: the low byte. Two: coarse then fine (value >> 8, low byte).
// Three or more: the low byte first, then each next byte. Addresses outside
// 1 to 32768 are not written.
void WriteSlotValue(std::int64_t value, const std::uint32_t* addresses, std::size_t count, OutputFrameC& frame);
inline void WriteSlotValue(std::int64_t value, const std::vector<std::uint32_t>& addresses, OutputFrameC& frame)
{
    WriteSlotValue(value, addresses.data(), addresses.size(), frame);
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

// The universe in a gateway's reply to a universe property request: the
// value as a big-endian unsigned number of 1, 2 or 4 bytes. Empty for any
// other length, a missing value, or a number outside 1 to 65535.
std::optional<std::int32_t> ParseGatewayUniverse(const std::uint8_t* values, std::uint32_t length);
