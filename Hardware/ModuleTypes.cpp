/*
 * Turns a module type number into the fixed facts its module thread works from. Lookup scans a
 * constant table for the type's row; Parameters starts from the defaults of ParametersC and
 * overrides single fields for the types listed beside each. Parameters calls Lookup to decide on
 * LED map 1, so changing a row's thread kind can change the parameters too. Neither keeps state,
 * and a number without a row still gets an answer from both.
 */
#include "Hardware/ModuleTypes.h"

#include <algorithm>
#include <initializer_list>
#include <numeric>

namespace ModuleTypes {

namespace {

using T = ThreadKindE;
constexpr std::int32_t S = SLOT_LOCATION;

struct EntryC {
    int type;
    TypeC data;
};

// Lookup returns the first match, so a type number belongs in one row only. Gaps are allowed, such
// as 29, 37 and 38, and the device kind need not equal the type number: type 21 carries kind 35,
// as type 35 does.
const EntryC TYPES[] = {
    {1, {"PROTO_KEYBOARD", -1, -1, 1, T::NOT_SUPPORTED}},
    {2, {"KEYBOARD_REV_B", -1, -1, 2, T::NOT_SUPPORTED}},
    {3, {"BUTTON_OVERLAY", -1, S, 0, T::NOT_SUPPORTED}},
    {4, {"ENCODER_OVERLAY", -1, S, 0, T::NOT_SUPPORTED}},
    {5, {"AUX_KEYBOARD_REV_A", -2, -2, 5, T::MODULE}},
    {6, {"FADER_OVERLAY", -1, S, 0, T::NOT_SUPPORTED}},
    {7, {"NETWORK_SWITCH", -1, S, 0, T::MODULE}},
    {8, {"HAPTIC_ENCODERS_REV_A", -1, -3, 8, T::UNRECOGNISED}},
    {9, {"HAPTIC_ENCODERS_REV_B", -3, -3, 9, T::MODULE}},
    {10, {"KEYBOARD_REV_C", -1, -1, 10, T::MODULE}},
    {11, {"AUX_KEYBOARD_REV_B", -2, -2, 11, T::MODULE}},
    {12, {"MOTOR_FADERS_REV_A", -4, -4, 12, T::MODULE}},
    {13, {"NETWORK_POWER", -50, S, 0, T::MINIMAL}},
    {14, {"OVERLAY_BUTTONS", -1, S, 14, T::MODULE}},
    {15, {"COMPACT_PANEL_REV_A", -5, -5, 15, T::MODULE}},
    {16, {"WING_2X10_REV_A", -1, -6, 16, T::MODULE}},
    {17, {"LONG_FADERS_REV_A", -4, -4, 17, T::MODULE}},
    {18, {"MAIN_KEYBOARD_REV_A", -1, -1, 18, T::MODULE}},
    {19, {"PLUGIN_1X5", -1, S, 19, T::MODULE}},
    {20, {"COMPACT_PANEL_REV_B", -5, -5, 20, T::MODULE}},
    {21, {"WING_2X10_REV_B", -1, -6, 35, T::MODULE}},
    {22, {"WING_2X20", -7, -7, 22, T::MODULE}},
    {23, {"WING_1X20", -8, -8, 23, T::MODULE}},
    {24, {"SMALL_PANEL_REV_A", -5, -5, 24, T::MODULE}},
    {25, {"MASTER_REV_A_PART_A", -9, -9, 25, T::MODULE}},
    {26, {"MAIN_KEYBOARD_REV_B", -1, -1, 26, T::MODULE}},
    {27, {"LONG_FADERS_REV_B", -4, -4, 27, T::MODULE}},
    {28, {"MAIN_ENCODERS", -3, -3, 28, T::MODULE}},
    {30, {"MASTER_REV_A_PART_B", -10, -10, 30, T::MODULE}},
    {31, {"SMALL_PANEL_REV_B", -5, -5, 31, T::MODULE}},
    {32, {"MASTER_REV_B_PART_A", -9, -9, 32, T::MODULE}},
    {33, {"MASTER_REV_B_PART_B", -10, -10, 33, T::MODULE}},
    {34, {"DRAVO_PANEL", -11, S, 34, T::MODULE}},
    {35, {"WING_2X10_REV_B2", -1, -6, 35, T::MODULE}},
    {36, {"COMPACT_PANEL_REV_D", -5, -5, 36, T::MODULE}},
    {39, {"EXTERNAL_KEYBOARD_REV_B", -60, -60, 39, T::MODULE}},
};

const TypeC UNKNOWN{"unknown Module", -1, S, 0, T::UNRECOGNISED};

bool In(int type, std::initializer_list<int> types)
{
    return std::find(types.begin(), types.end(), type) != types.end();
}

std::vector<int> Identity(int count)
{
    std::vector<int> map(static_cast<std::size_t>(count));
    std::iota(map.begin(), map.end(), 0);
    return map;
}

} // namespace

const TypeC& Lookup(int moduleType)
{
    for (const EntryC& entry : TYPES)
        if (entry.type == moduleType)
            return entry.data;
    // Like the table rows this is static data, so a caller may keep the returned reference.
    return UNKNOWN;
}

ParametersC Parameters(int type)
{
    // A type in none of the lists below keeps the defaults. Type 22 ends with 128 update LEDs, 64
    // start LEDs and 40 faders; type 21 gets 64 update LEDs but stays at 32 for the start.
    ParametersC p;
    if (In(type, {15, 16, 21, 23, 24, 30, 31, 33, 35}))
        p.updateLeds = 64;
    else if (type == 22)
        p.updateLeds = 128;
    if (In(type, {15, 16, 22, 23, 35}))
        p.startLeds = 64;
    if (In(type, {12, 17, 27}))
        p.faders = 12;
    else if (type == 15)
        p.faders = 5;
    else if (In(type, {16, 21, 23, 25, 30, 32, 33, 35}))
        p.faders = 20;
    else if (In(type, {20, 36}))
        p.faders = 3;
    else if (type == 22)
        p.faders = 40;
    else if (In(type, {24, 31}))
        p.faders = 6;
    else if (type == 39)
        p.faders = 2;
    p.switchRefresh = In(type, {24, 25, 31, 32});
    if (In(type, {9, 28}))
        p.haptics = 6;
    else if (In(type, {10, 12, 17, 18, 26, 27}))
        p.haptics = 1;
    else if (type == 39)
        p.haptics = 3;
    if (type == 15)
        p.plainResolutions = {32, 32, 32, 32, 32, 32, 512};
    else if (In(type, {20, 24, 31, 36}))
        p.plainResolutions = {32, 32, 32, 32, 512};
    p.reversedHaptics = In(type, {17, 18, 26, 27});
    p.hapticRepliesForEncoder0 = In(type, {10, 12});
    p.invertOldFirmwareFaders = type == TYPE_MOTOR_FADERS_A;
    p.overlayButtons = type == TYPE_OVERLAY_BUTTONS;
    p.hapticButtonsAsKeys = In(type, {9, 28});
    // Has to come after the choice of updateLeds, which sizes the map: type 22 gets 0 to 127. Type
    // 7 and the types without a full module thread are left with an empty map.
    if (Lookup(type).thread == ThreadKindE::MODULE && type != 7)
        p.ledMap1 = Identity(p.updateLeds);
    // With 128 switches the contacts are numbers 125, 126 and 127.
    if (p.switchRefresh)
        p.contacts = {SWITCH_COUNT - 3, SWITCH_COUNT - 2, SWITCH_COUNT - 1};
    return p;
}

} // namespace ModuleTypes
