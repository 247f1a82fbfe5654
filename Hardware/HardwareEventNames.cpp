/*
 * Turns the numeric fields of a hardware event into text for people to read. Three constant tables
 * are indexed by the number itself, and the public functions all go through one bounds-checked
 * lookup. Each table's order must therefore follow the numbering in the header, and a new number
 * needs its count raised and its name added together. An entry left out at the end would be a null
 * pointer, not an empty text.
 */
#include "Hardware/HardwareEvent.h"

namespace {

// Index = event kind. "EV_OVLY_BUTTON " keeps its trailing blank.
const char* const EVENT_KIND_NAMES[HardwareEvent::EVENT_KIND_COUNT] = {
    "EV_NONE",          "EV_KEY",
    "EV_BUMP",          "EV_SUBPOT",
    "EV_FADERPOT",      "EV_GRANDMA",
    "EV_WHEEL",         "EV_ALPHA",
    "EV_BUMPON",        "EV_BUMPOFF",
    "EV_TRACKBALL",     "EV_TEXTLCD1SET",
    "EV_LEDBLINKSET",   "EV_TRACKBALLMODESET",
    "EV_OVLY_BUTTON ",  "EV_OVLY_FADER",
    "EV_FADERPOSITIONSET", "EV_TRACKBALLCOLORSET",
    "EV_REQUESTFADERPOSITIONS", "EV_KEY_DOUBLE_TAP_SET",
    "EV_ENCODER_MODE_SET", "EV_HAPTIC_WHEEL",
    "EV_LCDBACKLIGHTSET", "EV_LCDCONTRASTSET",
    "EV_LCDGRAPHICSFILL", "EV_LCDGRAPHICSPAGE",
    "EV_LCDGRAPHICSWRITEBITMAP", "EV_LCDTEXTWRITE",
    "EV_LCDTEXTCLEAR",  "EV_BOONFREEZE",
    "EV_SET_ALL_LEDS",  "EV_DRAW_LOGO",
};

// Index = key edge; the first name has no EDGE_ prefix, unlike the others.
const char* const KEY_EDGE_NAMES[HardwareEvent::KEY_EDGE_COUNT] = {"NONE", "EDGE_UP", "EDGE_DOWN",
                                                                  "EDGE_DOUBLE_TAP"};

// Index = device kind; nothing in the console reads these, they name the
// module models in diagnostics.
const char* const DEVICE_KIND_NAMES[HardwareEvent::DEVICE_KIND_COUNT] = {
    "EVS_UNKNOWN",          "EVS_PROTO_KEYBOARD",   "EVS_KEYBOARD_B",      "EVS_BUTTON_OVERLAY",
    "EVS_ENCODER_OVERLAY",  "EVS_AUX_KEYBOARD_A",   "EVS_FADER_OVERLAY",   "EVS_NET_SWITCH",
    "EVS_HAPTIC_A",         "EVS_HAPTIC_B",         "EVS_KEYBOARD_C",      "EVS_AUX_KEYBOARD_B",
    "EVS_MOTOR_FADERS_A",   "EVS_NET_POWER",        "EVS_OVERLAY_BUTTONS", "EVS_COMPACT_PANEL_A",
    "EVS_WING_2X10_A",      "EVS_LONG_FADERS_A",    "EVS_MAIN_KEYBOARD_A", "EVS_PLUGIN_1X5",
    "EVS_COMPACT_PANEL_B",  "EVS_WING_2X10_B",      "EVS_WING_2X20",       "EVS_WING_1X20",
    "EVS_SMALL_PANEL_A",    "EVS_MASTER_A_PART_A",  "EVS_MAIN_KEYBOARD_B", "EVS_LONG_FADERS_B",
    "EVS_MAIN_ENCODERS",    "EVS_RESERVED_29",      "EVS_MASTER_A_PART_B", "EVS_SMALL_PANEL_B",
    "EVS_MASTER_B_PART_A",  "EVS_MASTER_B_PART_B",  "EVS_DRAVO_PANEL",     "EVS_WING_2X10",
    "EVS_COMPACT_PANEL_D",  "EVS_RESERVED_37",
};

// The index is signed and may come straight from an event, so both ends are checked: with a count
// of 4, index 2 gives the third name, while -1 and 4 give "". The result is a string literal,
// which the caller may keep but must not free.
const char* Lookup(const char* const* table, int count, std::int32_t index)
{
    return index >= 0 && index < count ? table[index] : "";
}

} // namespace

const char* HardwareEvent::EventKindName(std::int32_t kind)
{
    return Lookup(EVENT_KIND_NAMES, EVENT_KIND_COUNT, kind);
}

const char* HardwareEvent::KeyEdgeName(std::int32_t edge) { return Lookup(KEY_EDGE_NAMES, KEY_EDGE_COUNT, edge); }

const char* HardwareEvent::DeviceKindName(std::int32_t deviceKind)
{
    return Lookup(DEVICE_KIND_NAMES, DEVICE_KIND_COUNT, deviceKind);
}
