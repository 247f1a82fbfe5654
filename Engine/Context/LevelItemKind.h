#pragma once
// The kinds of a level item (TokenItemC::GetKind): what the command line's
// level and command states ask of the selected channels, and what the
// action executor does with it. The values are stored in command records
// and travel between consoles: never renumber them.

#include <cstdint>

enum LevelItemKind : std::int32_t {
    LEVEL_EMPTY = 0,
    LEVEL_ABSOLUTE = 1,      // a value: "@ 50", "Level"
    LEVEL_PLUS = 2,          // "+", "Plus_10": the present value plus the level
    LEVEL_MINUS = 3,         // "Minus_10": the present value minus the level
    LEVEL_PROPORTIONAL = 4,  // "/": a percentage of the present value (a scaled park under Park)
    LEVEL_SNEAK = 5,         // "Sneak"
    LEVEL_WHEEL = 6,         // a wheel step on the parameter's range
    LEVEL_FINE_WHEEL = 7,    // a wheel step in the scale of the parameter's slot
    LEVEL_STORED_TARGET = 8, // a referenced target's levels
    LEVEL_MAKE_NULL = 9,     // "Make_Null" (on a curve: deletes the points)
    LEVEL_MAKE_MANUAL = 10,  // "Make_Manual"
    LEVEL_FULL = 11,         // each parameter's maximum
    LEVEL_OUT = 12,          // "Out": each parameter's home value
    LEVEL_NEXT_SLOT = 13,    // the slot after the present value
    LEVEL_LAST_SLOT = 14,    // the slot before the present value
    LEVEL_MIN = 15,          // each parameter's minimum
    LEVEL_FLIP = 16,         // "Flip"
    LEVEL_SOURCE = 17,       // a stored target's levels, as 8
    LEVEL_HOME = 18,         // "Home": the home value, and released
    LEVEL_TARGET_NEXT = 19,  // the referenced target after each channel's own
    LEVEL_TARGET_LAST = 20,  // the referenced target before each channel's own
    LEVEL_ADDRESS = 21,      // a level typed for an output address
};
