/*
 * Decides what a channel of a fixture definition controls and maps that answer to console
 * parameter types and categories. ClassifyChannel looks the channel's preset up in a table and,
 * where that gives nothing, works the kind out from the group, name, colour and capabilities. The
 * resulting kind is the key to the other functions: the type for a first or second channel, the
 * category, and the tests for wheels and mixing colours. Everything here depends on its arguments
 * and constant tables alone, so calls need no order.
 */
#include "ImportExport/FixtureDefinitions/ImportParameterKinds.h"

#include "ImportExport/FixtureDefinitions/ImportedNames.h"

#include <algorithm>
#include <cctype>
#include <cstring>

namespace {

using namespace ConsoleParameterTypes;

// One known preset with the role it gives. The fine flag is stored instead of being derived from
// the name, so a new fine preset needs its own row.
struct PresetRowC {
    const char* preset;
    ImportKind kind;
    bool fine;
};

// Presets that differ in direction, such as ShutterStrobeSlowFast and ShutterStrobeFastSlow, share
// a kind, so the direction is not kept in the role. Rows of kind NAMED or SKIP are never fine, the
// same rule ClassifyChannel applies to channels without a known preset.
const PresetRowC PRESETS[] = {
    {"IntensityDimmer", ImportKind::INTENSITY, false},
    {"IntensityDimmerFine", ImportKind::INTENSITY, true},
    {"IntensityMasterDimmer", ImportKind::INTENSITY, false},
    {"IntensityMasterDimmerFine", ImportKind::INTENSITY, true},
    {"IntensityRed", ImportKind::RED, false},
    {"IntensityRedFine", ImportKind::RED, true},
    {"IntensityGreen", ImportKind::GREEN, false},
    {"IntensityGreenFine", ImportKind::GREEN, true},
    {"IntensityBlue", ImportKind::BLUE, false},
    {"IntensityBlueFine", ImportKind::BLUE, true},
    {"IntensityWhite", ImportKind::WHITE, false},
    {"IntensityWhiteFine", ImportKind::WHITE, true},
    {"IntensityAmber", ImportKind::AMBER, false},
    {"IntensityAmberFine", ImportKind::AMBER, true},
    {"IntensityUV", ImportKind::UV, false},
    {"IntensityUVFine", ImportKind::UV, true},
    {"IntensityCyan", ImportKind::CYAN, false},
    {"IntensityCyanFine", ImportKind::CYAN, true},
    {"IntensityMagenta", ImportKind::MAGENTA, false},
    {"IntensityMagentaFine", ImportKind::MAGENTA, true},
    {"IntensityYellow", ImportKind::YELLOW, false},
    {"IntensityYellowFine", ImportKind::YELLOW, true},
    {"IntensityLime", ImportKind::LIME, false},
    {"IntensityLimeFine", ImportKind::LIME, true},
    {"IntensityIndigo", ImportKind::INDIGO, false},
    {"IntensityIndigoFine", ImportKind::INDIGO, true},
    {"IntensityHue", ImportKind::HUE, false},
    {"IntensityHueFine", ImportKind::HUE, true},
    {"IntensitySaturation", ImportKind::SATURATION, false},
    {"IntensitySaturationFine", ImportKind::SATURATION, true},
    {"IntensityLightness", ImportKind::LIGHTNESS, false},
    {"IntensityLightnessFine", ImportKind::LIGHTNESS, true},
    {"IntensityValue", ImportKind::LIGHTNESS, false},
    {"IntensityValueFine", ImportKind::LIGHTNESS, true},
    {"PositionPan", ImportKind::PAN, false},
    {"PositionPanFine", ImportKind::PAN, true},
    {"PositionTilt", ImportKind::TILT, false},
    {"PositionTiltFine", ImportKind::TILT, true},
    {"PositionXAxis", ImportKind::PAN, false},
    {"PositionYAxis", ImportKind::TILT, false},
    {"SpeedPanTiltFastSlow", ImportKind::SPEED, false},
    {"SpeedPanTiltSlowFast", ImportKind::SPEED, false},
    {"SpeedPanFastSlow", ImportKind::SPEED, false},
    {"SpeedPanSlowFast", ImportKind::SPEED, false},
    {"SpeedTiltFastSlow", ImportKind::SPEED, false},
    {"SpeedTiltSlowFast", ImportKind::SPEED, false},
    {"ShutterStrobeSlowFast", ImportKind::STROBE, false},
    {"ShutterStrobeFastSlow", ImportKind::STROBE, false},
    {"ShutterIrisMinToMax", ImportKind::IRIS, false},
    {"ShutterIrisMaxToMin", ImportKind::IRIS, false},
    {"ShutterIrisFine", ImportKind::IRIS, true},
    {"BeamFocusNearFar", ImportKind::FOCUS, false},
    {"BeamFocusFarNear", ImportKind::FOCUS, false},
    {"BeamFocusFine", ImportKind::FOCUS, true},
    {"BeamZoomSmallBig", ImportKind::ZOOM, false},
    {"BeamZoomBigSmall", ImportKind::ZOOM, false},
    {"BeamZoomFine", ImportKind::ZOOM, true},
    {"ColorMacro", ImportKind::COLOR_WHEEL, false},
    {"ColorWheel", ImportKind::COLOR_WHEEL, false},
    {"ColorWheelFine", ImportKind::COLOR_WHEEL, true},
    {"ColorCTOMixer", ImportKind::NAMED, false},
    {"ColorCTCMixer", ImportKind::NAMED, false},
    {"ColorCTBMixer", ImportKind::NAMED, false},
    {"ColorRGBMixer", ImportKind::NAMED, false},
    {"GoboWheel", ImportKind::GOBO, false},
    {"GoboWheelFine", ImportKind::GOBO, true},
    {"GoboIndex", ImportKind::GOBO_ROTATE, false},
    {"GoboIndexFine", ImportKind::GOBO_ROTATE, true},
    {"PrismRotationSlowFast", ImportKind::PRISM_ROTATE, false},
    {"PrismRotationFastSlow", ImportKind::PRISM_ROTATE, false},
    {"NoFunction", ImportKind::SKIP, false},
};

// The search is case-sensitive: the text must already be lower case and the word must be written
// in lower case.
bool Contains(const std::string& lower, const char* word) { return lower.find(word) != std::string::npos; }

// A colour is recognised by a leading '#' in either field; the digits after it are not examined. A
// first resource that starts with anything else, such as an image name, doesn't count.
bool HasColour(const QxfCapabilityC& capability)
{
    return (!capability.res1.empty() && capability.res1[0] == '#') ||
           (!capability.color.empty() && capability.color[0] == '#');
}

// Tells a wheel with fixed colours from another colour channel. One capability with a colour or a
// colour macro is enough, whatever the name. Without such a capability, or with none at all, the
// name must contain "wheel": "Color Wheel" passes, while "CTO" does not and becomes NAMED in
// KindOfGroup.
bool IsColorWheelChannel(const QxfChannelC& channel, const std::string& lowerName)
{
    for (const QxfCapabilityC& capability : channel.capabilities) {
        if (HasColour(capability) || capability.preset == "ColorMacro" || capability.preset == "ColorDoubleMacro")
            return true;
    }
    return Contains(lowerName, "wheel");
}

// The whole word has to match after lower-casing, so "Red" gives RED but "Deep Red" does not.
ImportKind KindOfColour(const std::string& colour)
{
    const std::string lower = ImportedNames::Lower(colour);
    struct RowC {
        const char* name;
        ImportKind kind;
    };
    static const RowC ROWS[] = {
        {"red", ImportKind::RED},     {"green", ImportKind::GREEN},     {"blue", ImportKind::BLUE},
        {"white", ImportKind::WHITE}, {"amber", ImportKind::AMBER},     {"uv", ImportKind::UV},
        {"cyan", ImportKind::CYAN},   {"magenta", ImportKind::MAGENTA}, {"yellow", ImportKind::YELLOW},
        {"lime", ImportKind::LIME},   {"indigo", ImportKind::INDIGO},
    };
    for (const RowC& row : ROWS) {
        if (lower == row.name)
            return row.kind;
    }
    // A colour without a row is treated as a plain intensity channel, so the channel still gets a
    // parameter type.
    return ImportKind::INTENSITY;
}

// The group picks the branch and, in several of them, the channel's name refines it. Group and
// name are lower-cased first because the comparisons below use lower-case words.
ImportKind KindOfGroup(const QxfChannelC& channel)
{
    const std::string group = ImportedNames::Lower(channel.group);
    const std::string name = ImportedNames::Lower(channel.name);
    // An intensity channel with a colour is a colour emitter: group "Intensity" with colour
    // "Green" gives GREEN, and without a colour it gives INTENSITY.
    if (group == "intensity")
        return channel.colour.empty() ? ImportKind::INTENSITY : KindOfColour(channel.colour);
    if (group == "pan")
        return ImportKind::PAN;
    if (group == "tilt")
        return ImportKind::TILT;
    if (group == "colour" || group == "color")
        return IsColorWheelChannel(channel, name) ? ImportKind::COLOR_WHEEL : ImportKind::NAMED;
    if (group == "gobo") {
        // A channel that selects gobos is a wheel, whatever its name says.
        const bool selects = std::any_of(channel.capabilities.begin(), channel.capabilities.end(),
                                         [](const QxfCapabilityC& c) { return c.preset == "GoboMacro"; });
        // "Gobo Rotation" without a GoboMacro capability gives GOBO_ROTATE. "Rotating Gobos" also
        // contains "rot", but with a GoboMacro capability it gives GOBO. A channel without
        // capabilities is judged by its name alone.
        return !selects && (Contains(name, "rot") || Contains(name, "index") || Contains(name, "spin"))
                   ? ImportKind::GOBO_ROTATE
                   : ImportKind::GOBO;
    }
    // The tests run in order and the first hit wins, so a channel called "Zoom/Focus" is ZOOM. A
    // beam channel with none of these words is NAMED.
    if (group == "beam") {
        if (Contains(name, "zoom"))
            return ImportKind::ZOOM;
        if (Contains(name, "focus"))
            return ImportKind::FOCUS;
        if (Contains(name, "iris"))
            return ImportKind::IRIS;
        if (Contains(name, "frost"))
            return ImportKind::FROST;
        return ImportKind::NAMED;
    }
    // An iris can be listed under the shutter group, so the name is checked before the channel is
    // taken as a strobe.
    if (group == "shutter")
        return Contains(name, "iris") ? ImportKind::IRIS : ImportKind::STROBE;
    if (group == "prism")
        return Contains(name, "rot") ? ImportKind::PRISM_ROTATE : ImportKind::PRISM;
    if (group == "speed")
        return ImportKind::SPEED;
    if (group == "maintenance")
        return ImportKind::CONTROL;
    if (group == "effect")
        return ImportKind::EFFECT;
    if (group == "nothing")
        return ImportKind::SKIP;
    // Empty and unrecognised groups end here, so such a channel is kept as NAMED and not skipped.
    return ImportKind::NAMED;
}

} // namespace

// A known preset settles both kind and fineness, and the group, name and byte are then ignored.
// Otherwise the group decides the kind and the byte decides the fineness.
ChannelRoleC ClassifyChannel(const QxfChannelC& channel)
{
    ChannelRoleC role;
    if (!channel.preset.empty()) {
        // Presets are compared exactly, including case, unlike groups and colours.
        for (const PresetRowC& row : PRESETS) {
            if (channel.preset == row.preset) {
                role.kind = row.kind;
                role.fine = row.fine;
                return role;
            }
        }
        // The flag records that a preset was given but not found; classification still goes on by
        // group. A channel with no preset takes the same route with the flag left unset.
        role.unknownPreset = true;
    }
    role.kind = KindOfGroup(channel);
    // Byte 1 marks the fine half of a 16-bit pair. SKIP and NAMED are left out because they don't
    // identify a particular function by which a coarse partner could be found. A "Pan" group
    // channel with byte 1 gives PAN and fine; an unrecognised group with byte 1 gives NAMED and
    // not fine.
    role.fine = channel.byte == 1 && role.kind != ImportKind::SKIP && role.kind != ImportKind::NAMED;
    return role;
}

// Zero means that the kind has no fixed type, which holds for SKIP and NAMED, so callers must test
// for it before using the result. The switch has no default label, which lets compilers with
// switch warnings report a kind that was added without a case here.
std::uint32_t PrimaryTypeOf(ImportKind kind)
{
    switch (kind) {
    case ImportKind::INTENSITY:
        return TYPE_INTENSITY;
    case ImportKind::PAN:
        return TYPE_PAN;
    case ImportKind::TILT:
        return TYPE_TILT;
    case ImportKind::RED:
        return TYPE_RED;
    case ImportKind::GREEN:
        return TYPE_GREEN;
    case ImportKind::BLUE:
        return TYPE_BLUE;
    case ImportKind::WHITE:
        return TYPE_WHITE;
    case ImportKind::AMBER:
        return TYPE_AMBER;
    case ImportKind::UV:
        return TYPE_UV;
    case ImportKind::CYAN:
        return TYPE_CYAN;
    case ImportKind::MAGENTA:
        return TYPE_MAGENTA;
    case ImportKind::YELLOW:
        return TYPE_YELLOW;
    case ImportKind::LIME:
        return TYPE_LIME;
    case ImportKind::INDIGO:
        return TYPE_INDIGO;
    case ImportKind::HUE:
        return TYPE_HUE;
    case ImportKind::SATURATION:
        return TYPE_SATURATION;
    case ImportKind::LIGHTNESS:
        return TYPE_BRIGHTNESS;
    case ImportKind::COLOR_WHEEL:
        return TYPE_COLOR_WHEEL;
    case ImportKind::GOBO:
        return TYPE_GOBO;
    case ImportKind::GOBO_ROTATE:
        return TYPE_GOBO_ROTATE;
    case ImportKind::ZOOM:
        return TYPE_ZOOM;
    case ImportKind::FOCUS:
        // The FOCUS kind is the sharpness of the beam and takes the edge type. It is unrelated to
        // the FOCUS category, which CategoryOf gives to pan and tilt.
        return TYPE_EDGE;
    case ImportKind::IRIS:
        return TYPE_IRIS;
    case ImportKind::FROST:
        return TYPE_FROST;
    case ImportKind::STROBE:
        return TYPE_STROBE;
    case ImportKind::PRISM:
        return TYPE_PRISM;
    case ImportKind::PRISM_ROTATE:
        return TYPE_PRISM_ROTATE;
    case ImportKind::SPEED:
        return TYPE_SPEED;
    case ImportKind::CONTROL:
        return TYPE_CONTROL;
    case ImportKind::EFFECT:
        return TYPE_EFFECT;
    case ImportKind::SKIP:
    case ImportKind::NAMED:
        return 0;
    }
    return 0;
}

// Three kinds have a fixed type for a second channel. Zero for the rest tells the caller to find a
// type in another way; it is not an error.
std::uint32_t SecondTypeOf(ImportKind kind)
{
    switch (kind) {
    case ImportKind::COLOR_WHEEL:
        return TYPE_COLOR_WHEEL_2;
    case ImportKind::GOBO:
        return TYPE_GOBO_2;
    case ImportKind::GOBO_ROTATE:
        return TYPE_GOBO_ROTATE_2;
    default:
        return 0;
    }
}

// Colour emitters, hue, saturation and lightness share the COLOR category with the colour wheel,
// so a red channel is COLOR here although its group may be "Intensity".
ImportCategory CategoryOf(ImportKind kind)
{
    switch (kind) {
    case ImportKind::INTENSITY:
        return ImportCategory::INTENSITY;
    case ImportKind::PAN:
    case ImportKind::TILT:
        return ImportCategory::FOCUS;
    case ImportKind::RED:
    case ImportKind::GREEN:
    case ImportKind::BLUE:
    case ImportKind::WHITE:
    case ImportKind::AMBER:
    case ImportKind::UV:
    case ImportKind::CYAN:
    case ImportKind::MAGENTA:
    case ImportKind::YELLOW:
    case ImportKind::LIME:
    case ImportKind::INDIGO:
    case ImportKind::HUE:
    case ImportKind::SATURATION:
    case ImportKind::LIGHTNESS:
    case ImportKind::COLOR_WHEEL:
        return ImportCategory::COLOR;
    case ImportKind::GOBO:
    case ImportKind::GOBO_ROTATE:
        return ImportCategory::IMAGE;
    case ImportKind::ZOOM:
    case ImportKind::FOCUS:
    case ImportKind::IRIS:
    case ImportKind::FROST:
    case ImportKind::PRISM:
    case ImportKind::PRISM_ROTATE:
        return ImportCategory::FORM;
    case ImportKind::STROBE:
        return ImportCategory::SHUTTER;
    // SPEED, CONTROL, EFFECT, SKIP and NAMED land here. A newly added kind would too, without a
    // compiler warning, so give it a case above if it belongs elsewhere.
    default:
        return ImportCategory::CONTROL;
    }
}

// Works from the group alone, so it can differ from CategoryOf. A NAMED channel of group "Colour"
// is COLOR here but CONTROL by its kind, and an iris in the shutter group is SHUTTER here but FORM
// by its kind.
ImportCategory CategoryOfGroup(const std::string& group)
{
    const std::string lower = ImportedNames::Lower(group);
    if (lower == "intensity")
        return ImportCategory::INTENSITY;
    if (lower == "pan" || lower == "tilt")
        return ImportCategory::FOCUS;
    if (lower == "colour" || lower == "color")
        return ImportCategory::COLOR;
    if (lower == "gobo")
        return ImportCategory::IMAGE;
    if (lower == "beam" || lower == "prism")
        return ImportCategory::FORM;
    if (lower == "shutter")
        return ImportCategory::SHUTTER;
    // Speed, maintenance, effect, nothing, empty and unknown groups all give CONTROL.
    return ImportCategory::CONTROL;
}

// The words are string literals, so the pointer stays valid for the whole run and must not be
// freed.
const char* CategoryWord(ImportCategory category)
{
    switch (category) {
    case ImportCategory::INTENSITY:
        return "Intensity";
    case ImportCategory::FOCUS:
        return "Focus";
    case ImportCategory::COLOR:
        return "Color";
    case ImportCategory::IMAGE:
        return "Image";
    case ImportCategory::FORM:
        return "Form";
    case ImportCategory::SHUTTER:
        return "Shutter";
    case ImportCategory::CONTROL:
        return "Control";
    }
    // Reached only by a value outside the listed categories; it keeps the result from ever being
    // null.
    return "Control";
}

bool IsColorWheelKind(ImportKind kind) { return kind == ImportKind::COLOR_WHEEL; }

// GOBO_ROTATE is excluded: it turns or indexes a gobo and has no wheel slots of its own to select.
bool IsGoboWheelKind(ImportKind kind) { return kind == ImportKind::GOBO; }

// Narrower than the COLOR category: UV, LIME and INDIGO are emitters but don't count here, nor do
// HUE, SATURATION, LIGHTNESS and the colour wheel.
bool IsMixingColour(ImportKind kind)
{
    return kind == ImportKind::RED || kind == ImportKind::GREEN || kind == ImportKind::BLUE ||
           kind == ImportKind::WHITE || kind == ImportKind::AMBER || kind == ImportKind::CYAN ||
           kind == ImportKind::MAGENTA || kind == ImportKind::YELLOW;
}
