#pragma once
// What a channel of an imported fixture definition becomes in the console:
// the kind of parameter (from the channel's preset, else its group and
// name), whether it is the fine byte of another channel, and the console
// parameter types the kinds map to.

#include <cstdint>
#include <string>

#include "ImportExport/FixtureDefinitions/QxfDefinition.h"

// The console parameter types imported channels become: those of the
// default library, and those the import adds (ImportedParameterTypesC writes
// their records).
namespace ConsoleParameterTypes {
constexpr std::uint32_t TYPE_INTENSITY = 1;
constexpr std::uint32_t TYPE_PAN = 2;
constexpr std::uint32_t TYPE_TILT = 3;
constexpr std::uint32_t TYPE_HUE = 7;
constexpr std::uint32_t TYPE_SATURATION = 8;
constexpr std::uint32_t TYPE_CYAN = 9;
constexpr std::uint32_t TYPE_MAGENTA = 10;
constexpr std::uint32_t TYPE_YELLOW = 11;
constexpr std::uint32_t TYPE_RED = 12;
constexpr std::uint32_t TYPE_GREEN = 13;
constexpr std::uint32_t TYPE_BLUE = 14;
constexpr std::uint32_t TYPE_BRIGHTNESS = 16;
constexpr std::uint32_t TYPE_AMBER = 48;
constexpr std::uint32_t TYPE_WHITE = 51;
constexpr std::uint32_t TYPE_COLOR_WHEEL = 199;
constexpr std::uint32_t TYPE_GOBO = 200;
constexpr std::uint32_t TYPE_GOBO_ROTATE = 201;
constexpr std::uint32_t TYPE_IRIS = 202;
constexpr std::uint32_t TYPE_ZOOM = 203;
constexpr std::uint32_t TYPE_EDGE = 204;
constexpr std::uint32_t TYPE_STROBE = 205;
constexpr std::uint32_t TYPE_CONTROL = 206;
constexpr std::uint32_t TYPE_SPEED = 207;

constexpr std::uint32_t TYPE_UV = 4001;
constexpr std::uint32_t TYPE_LIME = 4002;
constexpr std::uint32_t TYPE_INDIGO = 4003;
constexpr std::uint32_t TYPE_GOBO_2 = 4005;
constexpr std::uint32_t TYPE_GOBO_ROTATE_2 = 4006;
constexpr std::uint32_t TYPE_PRISM = 4007;
constexpr std::uint32_t TYPE_PRISM_ROTATE = 4008;
constexpr std::uint32_t TYPE_FROST = 4009;
constexpr std::uint32_t TYPE_EFFECT = 4010;
constexpr std::uint32_t TYPE_COLOR_WHEEL_2 = 4012;
} // namespace ConsoleParameterTypes

enum class ImportKind {
    SKIP, // drives nothing ("no function")
    INTENSITY,
    PAN,
    TILT,
    RED,
    GREEN,
    BLUE,
    WHITE,
    AMBER,
    UV,
    CYAN,
    MAGENTA,
    YELLOW,
    LIME,
    INDIGO,
    HUE,
    SATURATION,
    LIGHTNESS,
    COLOR_WHEEL,
    GOBO,
    GOBO_ROTATE,
    ZOOM,
    FOCUS,
    IRIS,
    FROST,
    STROBE,
    PRISM,
    PRISM_ROTATE,
    SPEED,
    CONTROL,
    EFFECT,
    NAMED, // a parameter named after the channel
};

struct ChannelRoleC {
    ImportKind kind = ImportKind::NAMED;
    bool fine = false;          // the low byte of a coarse channel of the same kind
    bool unknownPreset = false; // the channel's preset is not one the importer knows
};

// Parameter categories as the library's parameter type records name them.
enum class ImportCategory {
    INTENSITY,
    FOCUS,
    COLOR,
    IMAGE,
    FORM,
    SHUTTER,
    CONTROL
};

// The role of a channel of a definition.
ChannelRoleC ClassifyChannel(const QxfChannelC& channel);

// The console parameter type of a kind (0 for SKIP and NAMED) and the type
// a second channel of the same kind in one mode takes (0: none, the second
// is named after its channel).
std::uint32_t PrimaryTypeOf(ImportKind kind);
std::uint32_t SecondTypeOf(ImportKind kind);
// The category a kind belongs to (NAMED and SKIP: control).
ImportCategory CategoryOf(ImportKind kind);
// The category of a channel named after itself, from its group.
ImportCategory CategoryOfGroup(const std::string& group);
// The word of a category in a parameter type record ("Intensity", ...).
const char* CategoryWord(ImportCategory category);

// A wheel's kind: colour frames or gobo frames.
bool IsColorWheelKind(ImportKind kind);
bool IsGoboWheelKind(ImportKind kind);
// Red, green, blue and the other emitters and filters of colour mixing.
bool IsMixingColour(ImportKind kind);
