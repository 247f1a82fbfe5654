/*
 * Maps object type codes to names and tells single objects from lists. The storage names come from
 * a fixed table indexed by the code, the display names from the text catalogue under the same
 * code. A code outside the range yields an empty string, not an error.
 */
#include "ShowDataObjects/Core/TObjectType.h"

#include "Text/TextCatalogueC.h"

namespace {

// The show storage's own names; the display names are catalogue texts.
struct ObjectTypeNames {
    const char* plural;
    const char* singular;
};

// A row's position is its type code, so rows must stay in the order of the enum. An empty row
// marks a code without storage names; a row left off the end would hold null pointers instead of
// "".
constexpr ObjectTypeNames NAMES[OBJECT_TYPE_COUNT] = {
    {"", ""},
    {"Cue Lists", "Cue List"},
    {"Cues", "Cue"},
    {"Groups", "Group"},
    {"Macros", "Macro"},
    {"", ""},
    {"Palettes", "Palette"},
    {"", ""},
    {"Patch", "Patch"},
    {"Presets", "Preset"},
    {"Sub Masters", "Sub Master"},
    {"", ""},
    {"Show Property", "Show Property"},
    {"Effect Lists", "Effect List"},
    {"", ""},
    {"Slider Map", "Slider Map"},
    {"System Settings", "System Settings"},
    {"", ""},
    {"Parked Channels", "Parked Channel"},
    {"Scaled Parked Channels", "Scaled Parked Channel"},
    {"Manual Channels", "Manual Channel"},
    {"Playbacks", "Playback"},
    {"Playback Levels", "Playback Level"},
    {"Users", "User"},
    {"Show Controls", "ShowControl"},
    {"User Created Fixture Libraries", "User Created Fixture Library"},
    {"Sub Master Faders", "Sub Master Fader"},
    {"Grand Master Faders", "Grand Master Fader"},
    {"Stage Data", "Stage Data"},
    {"Snapshots", "Snapshot"},
    {"Parked Addresses", "Parked Addresses"},
    {"Curves", "Curve"},
};

const ObjectTypeNames* Find(int type)
{
    if (type < 0 || type >= OBJECT_TYPE_COUNT)
        return nullptr;
    return &NAMES[type];
}

} // namespace

std::string ObjectTypeDisplayName(int type)
{
    if (type < 0 || type >= OBJECT_TYPE_COUNT)
        return std::string();
    return GetText(OBJECT_TYPE_TEXT_CATEGORY, type).toStdString();
}

// The result points to a string literal, so it stays valid for the whole run and must not be
// freed.
const char* ObjectTypeStoragePlural(int type)
{
    const ObjectTypeNames* names = Find(type);
    return names != nullptr ? names->plural : "";
}

const char* ObjectTypeStorageSingular(int type)
{
    const ObjectTypeNames* names = Find(type);
    return names != nullptr ? names->singular : "";
}

// False does not prove that a code is a stored list: unknown and out-of-range codes land in the
// default too.
bool IsSingleObjectType(int type)
{
    switch (type) {
    case OBJECT_TYPE_PATCH:
    case OBJECT_TYPE_SHOW_PROPERTY:
    case OBJECT_TYPE_SLIDER:
    case OBJECT_TYPE_SYSTEM_SETTING:
    case OBJECT_TYPE_STAGE:
        return true;
    default:
        return false;
    }
}
