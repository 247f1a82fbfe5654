#pragma once
// What the command engine, the fade engine's parameter store, the colour
// model, the encoders, the displays and the show import ask about the
// parameters of a channel: which fixture function of the patch serves a
// parameter type, what range, home value and named value ranges (slots) the
// parameter has, which parameter types are patched at all, which slot a
// value falls into, how a level is kept inside its range, and how pan and
// tilt are flipped.
//
// They keep no state: they read the show data root, its patch, its fixture
// library with the fixture modes, and its parameter type table. The one
// exception is the wheel slot builder, which caches the slots it builds in
// the channel's patch entry. A pass over many channels may hand the range
// look-ups a ChannelFunctionsC, which keeps the functions found for the pass. A missing root, patch, library, table, channel
// record or function gives the documented default (null, false, 0, or the
// range 0 to 100 with home 0).
//
// Parameter type 1 is intensity; 2 and 3 are pan and tilt (an entry's "swap
// pan and tilt" option exchanges them); 7, 8 and 16 are the virtual colour
// types; 15 and 383 are plain wheels (slots from the wheel's members only,
// no wrap-around when stepping).
//
// A channel record is the channel's record in a level list; its entries
// supply the current values against which slot-group conditions are tested.
//
// No locks: callers hold the context lock.

#include "ShowDataObjects/Core/ParameterRangeDescC.h"

#include <memory>
#include <set>
#include <vector>

class ChannelFunctionsC;
class ChannelLevelC;
class ChannelLevelListC;
class ColorTableMatchDataC;
class FixtureFunctionC;
class FixtureSlotC;
class IShowDataC;
class IntMapC;
class LevelDataC;
class ParamLevelC;
class PatchDefC;

using FixtureSlotList = std::vector<FixtureSlotC>;

constexpr int PARAMETER_TYPE_INTENSITY = 1;
constexpr int PARAMETER_TYPE_PAN = 2;
constexpr int PARAMETER_TYPE_TILT = 3;
constexpr int PARAMETER_TYPE_HUE = 7;
constexpr int PARAMETER_TYPE_SATURATION = 8;
constexpr int PARAMETER_TYPE_VIRTUAL_16 = 16;
constexpr int PARAMETER_TYPE_PLAIN_WHEEL = 15;
constexpr int PARAMETER_TYPE_PLAIN_WHEEL_2 = 383;

// ---- patch look-ups for one channel -------------------------------------------

// The function that serves the type on the channel: the channel's entries
// in part order (an entry with the swap option exchanges pan and tilt in the
// wanted type first), in each the first parameter of its mode that carries
// the type. Each entry visited goes to entry (when given); the master type
// of the parameter found to masterType. Both are cleared first.
const FixtureFunctionC* FindChannelFunction(IShowDataC* root, int channel, int type, int* masterType,
                                            PatchDefC** entry);
// The master type of the parameter that carries the function; 0 when none.
int ParameterMasterType(IShowDataC* root, int channel, int type);
// False for 7, 8 and 16, and for 1 when the channel's intensity function is
// a colour function; true otherwise.
bool IsCopyableParameter(IShowDataC* root, int channel, int type);
// The entry's start address plus the first offset of the first parameter
// (of any mode of its fixture type, in order) that carries the type and has
// an offset; 0 when there is none.
unsigned ParameterOutputAddress(const PatchDefC* entry, int type, IShowDataC* root);
// The colour-mixing kind of the first of the channel's fixture types that
// has one; 0 when none does.
int ChannelColorMixingKind(IShowDataC* root, int channel);
// The colour table of the first of the channel's fixture types that has
// one; null when none does.
const ColorTableMatchDataC* ChannelColorTable(IShowDataC* root, int channel);
// The cached wheel slots of the first of the channel's entries with a wheel
// for the type: the slots chosen last, else its first group's (then chosen).
const FixtureSlotList* ChannelWheelSlots(IShowDataC* root, int channel, int type);

// ---- parameter types in use ---------------------------------------------------------

// The parameter types that the patch uses (of the listed channels, or of
// the whole patch without a list), each with its type record; control types
// and types whose name starts with a number are left out, intensity is
// always in. Null when the root, its table or its patch is missing. Over
// the whole patch an entry without a mode or a type without a record is
// asserted, unless the fixture library could not be read or was damaged
// (its load said so once; the misses are then expected).
std::unique_ptr<IntMapC> ParameterTypesInUse(const ChannelLevelListC* channels, IShowDataC* root);
// Adds every type in use over the whole patch that passes the category
// filter (10: all) to types.
void ForEachParameterTypeInUse(IShowDataC* root, std::set<int>& types, int filter);

// ---- ranges, home values and slots ----------------------------------------------------

// The parameter's range and home value in user units, and the slot list and
// function they come from. Defaults: 0 to 100, home 0, no slots; false when
// no function serves the type. follow lets a slot-group condition on a type
// the record lacks test that type's home value (else 0). A pass over many
// channels may hand its ChannelFunctionsC of the same root (functions): the
// function is then taken from it, with the same answer.
bool GetParameterRange(IShowDataC* root, const ChannelLevelC* record, int channel, int type, double* minimum,
                       double* maximum, double* home, const FixtureSlotList** slots,
                       const FixtureFunctionC** function, bool follow, ChannelFunctionsC* functions = nullptr);
double GetParameterMin(IShowDataC* root, const ChannelLevelC* record, int channel, int type);
double GetParameterMax(IShowDataC* root, const ChannelLevelC* record, int channel, int type);
double GetParameterHome(IShowDataC* root, const ChannelLevelC* record, int channel, int type);
const FixtureSlotList* GetParameterSlotList(IShowDataC* root, const ChannelLevelC* record, int channel, int type);
// The function's home output value on the level scale of the first slot
// (of its first group) that holds it; GetParameterHome otherwise.
double GetParameterHomeLevel(IShowDataC* root, const ChannelLevelC* record, int channel, int type);
// The raw and level ranges of a slot as a fading value takes them.
ParameterRangeDescC SlotRange(const FixtureSlotC& slot);
// The slot that the parameter's current value falls in, or null.
// (functions: as for GetParameterRange.)
const FixtureSlotC* FindRangeSlot(IShowDataC* root, const ChannelLevelC* record, int channel, int type,
                                  const FixtureFunctionC** function, ChannelFunctionsC* functions = nullptr);
// The slots of the wheel assigned to the parameter in the entry, built from
// the wheel (and the fixture's template slots) on first use and cached in
// the entry through the patch. Null without a wheel or members.
const FixtureSlotList* GetWheelSlots(IShowDataC* root, const ChannelLevelC* record, int channel, int type,
                                     PatchDefC* entry);
// The representative output values of the slot holding value and of its
// neighbours (wrapping, except for plain wheels). False without slots.
bool GetNeighbourSlotValues(IShowDataC* root, const ChannelLevelC* record, const ParamLevelC& entry,
                            double value, double* current, double* previous, double* next);
// Output units per user unit of the slot holding the entry's level; 1.0
// when there is none or no record. (functions: as for GetParameterRange.)
double GetSlotScale(IShowDataC* root, const ChannelLevelC* record, const ParamLevelC& entry,
                    ChannelFunctionsC* functions = nullptr);
// Keeps the level inside the parameter's range (type 7 wraps round) and
// rounds it to the resolution of its slot. False when the range cannot be
// had (but for intensity). (functions: as for GetParameterRange.)
bool ClampParameterLevel(const ParamLevelC& entry, LevelDataC* level, IShowDataC* root,
                         const ChannelLevelC* record, ChannelFunctionsC* functions = nullptr);
// Turns pan round by 180 degrees and mirrors tilt about its home, keeping
// pan within its range. False unless both ranges are found.
bool FlipPanTilt(IShowDataC* root, const ChannelLevelC* record, int channel, double* pan, double* tilt);
