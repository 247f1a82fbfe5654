#pragma once
// What the patch views ask of the show's patch: a channel's entries in part
// order, the part index of an entry, whether a fixture row carries a
// parameter type, and what lies at an output address. They reach the show
// through the display services' context at every call, keep no state and
// change nothing.
//
// No lock of their own: GUI thread, like their callers, reading the show
// data directly.

#include <QString>

#include <cstdint>

class FixtureModeC;
class IShowDataC;
class PatchDefC;

// The channel's entry at the part index (counting from 0); null when the
// channel has no entry there, or without a patch.
PatchDefC* GetChannelPart(int channel, int part);
PatchDefC* GetChannelPart(IShowDataC* show, int channel, int part);

// The entry's part index among its channel's entries; 0 when its channel
// has none (or the entry is not among them).
int GetChannelPartIndex(const PatchDefC* entry);

// The number of entries of the channel.
int CountChannelParts(int channel);

// True when one of the row's slots carries the parameter type; false for
// no row.
bool HasParameterKind(std::uint32_t parameterType, const FixtureModeC* row);

// The channel of the entry whose address range holds the absolute address,
// or 0. The flag becomes true, or the entry's address-format flag when one
// holds the address; the name becomes the display name of the first
// parameter (with a type) of the first slot occupying the address, "^"
// and "_" shown as blanks; it stays as it was otherwise.
int DescribeAddress(std::uint32_t address, QString& name, bool& addressFormat);

// True when one of the channel's entries carries the parameter type; false
// without a patch.
bool ChannelPatchHasParameter(IShowDataC* show, int channel, int parameterType);

// A parameter type's display name with "^" and "_" shown as blanks; empty
// for an unknown type.
QString ParameterDisplayName(IShowDataC* show, int parameterType);
