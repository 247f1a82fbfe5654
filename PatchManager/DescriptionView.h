#pragma once
// How the patch manager reads a fixture description. Its slot groups are
// the description's modes (numbered from 0); a group's slots are the mode's
// parameters; a slot's inputs are the parameter's functions (the first one
// normally drives the slot, the others are its alternatives); its addresses
// are the parameter's output offsets from the entry's start address; its
// value table is the parameter's mixer table. A sub-kind 1 description's
// range rows are its gateway ports (two identity values, a third value and
// the universe property address). Stateless; used under the patch manager's
// locks.

#include <cstdint>

class FixtureDescC;
class FixtureModeC;
class FixtureParameterC;
class PatchDefC;

// The parameter type of the input that normally drives the slot; 0 when it
// has none.
std::uint32_t DrivingParameter(const FixtureParameterC& slot);
// The slot group an entry outputs: the entry's own mode when it has one,
// for a sub-kind 1 description the group of the entry's device group, else
// the first; null when the description has none.
const FixtureModeC* EntrySlotGroup(const PatchDefC& entry, const FixtureDescC& description);
// The number of gateway ports of a sub-kind 1 description (0 for others).
std::size_t GatewayPortCount(const FixtureDescC& description);
