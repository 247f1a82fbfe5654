#pragma once

#include <string>
// The object type codes that key the working data files, the journal and
// undo records, the show storage's change entries and the data-change
// notifications, with the names under which they are reported. They are not
// the command engine's target type codes.

#include <cstddef>
#include <cstdint>

enum TObjectType : std::int32_t {
    OBJECT_TYPE_UNKNOWN = 0,
    OBJECT_TYPE_CUE_LIST = 1,
    OBJECT_TYPE_CUE = 2,
    OBJECT_TYPE_GROUP = 3,
    OBJECT_TYPE_MACRO = 4,
    OBJECT_TYPE_PALETTE_LIST = 5,
    OBJECT_TYPE_PALETTE = 6,
    OBJECT_TYPE_PARAMETER_TYPE = 7,
    OBJECT_TYPE_PATCH = 8,
    OBJECT_TYPE_PRESET = 9,
    OBJECT_TYPE_SUBMASTER = 10,
    OBJECT_TYPE_CHANNEL_PARAMETER = 11,
    OBJECT_TYPE_SHOW_PROPERTY = 12,
    OBJECT_TYPE_EFFECT = 13,
    OBJECT_TYPE_PATCH_UNIVERSE = 14,
    OBJECT_TYPE_SLIDER = 15,
    OBJECT_TYPE_SYSTEM_SETTING = 16,
    OBJECT_TYPE_MAX = 17,
    OBJECT_TYPE_PARK = 18,
    OBJECT_TYPE_SCALED_PARK = 19,
    OBJECT_TYPE_MANUAL = 20,
    OBJECT_TYPE_PLAYBACK = 21,
    OBJECT_TYPE_PLAYBACK_LEVEL = 22,
    OBJECT_TYPE_USER = 23,
    OBJECT_TYPE_SHOW_CONTROL = 24,
    OBJECT_TYPE_FIXTURE = 25,
    OBJECT_TYPE_SUBMASTER_FADER = 26,
    OBJECT_TYPE_GRANDMASTER_FADER = 27,
    OBJECT_TYPE_STAGE = 28,
    OBJECT_TYPE_SNAPSHOT = 29,
    OBJECT_TYPE_PARK_ADDRESS = 30,
    OBJECT_TYPE_CURVE = 31,
};

// Number of codes (0 to 31).
constexpr int OBJECT_TYPE_COUNT = 32;

// The text catalogue's category of the names the displays show for a code.
constexpr int OBJECT_TYPE_TEXT_CATEGORY = 35;

// The name the displays show for a code ("Cue List", "Submaster", ...) in the
// installed language, from the text catalogue (UTF-8); "" for a code outside
// 0..31.
std::string ObjectTypeDisplayName(int type);

// The names the show storage uses in its progress messages for the kinds it
// stores ("Cue Lists" / "Cue List"); "" for the other codes.
const char* ObjectTypeStoragePlural(int type);
const char* ObjectTypeStorageSingular(int type);

// The order in which the show storage walks the object kinds when it writes,
// replays or undoes the whole show.
constexpr TObjectType SHOW_STORAGE_WALK_ORDER[] = {
    OBJECT_TYPE_CUE_LIST,       OBJECT_TYPE_CUE,           OBJECT_TYPE_PALETTE,          OBJECT_TYPE_GROUP,
    OBJECT_TYPE_PRESET,         OBJECT_TYPE_SUBMASTER,     OBJECT_TYPE_MACRO,            OBJECT_TYPE_SNAPSHOT,
    OBJECT_TYPE_CURVE,          OBJECT_TYPE_EFFECT,        OBJECT_TYPE_PATCH,            OBJECT_TYPE_SHOW_PROPERTY,
    OBJECT_TYPE_SLIDER,         OBJECT_TYPE_SYSTEM_SETTING, OBJECT_TYPE_PARK,            OBJECT_TYPE_PARK_ADDRESS,
    OBJECT_TYPE_SCALED_PARK,    OBJECT_TYPE_MANUAL,        OBJECT_TYPE_PLAYBACK,         OBJECT_TYPE_PLAYBACK_LEVEL,
    OBJECT_TYPE_USER,           OBJECT_TYPE_SHOW_CONTROL,  OBJECT_TYPE_FIXTURE,          OBJECT_TYPE_SUBMASTER_FADER,
    OBJECT_TYPE_GRANDMASTER_FADER, OBJECT_TYPE_STAGE,
};

// True for the kinds the show storage keeps as one single object (patch,
// show property, slider map, system settings, stage data); the other stored
// kinds are lists.
bool IsSingleObjectType(int type);
