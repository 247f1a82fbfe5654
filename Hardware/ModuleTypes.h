#pragma once
// What the console knows of each module type (the number a module reports in
// its identity reply): its name in the module log, the location it gets when
// it reports none, the location its input events carry, its device kind, the
// thread the manager starts for it, and the parameters and wiring tables its
// module thread works with.
//
// The wiring tables (key map, LED maps, contacts) describe the boards; the
// values here are placeholders of the simulated boards: no key map (a switch
// number is its key number), LED map 1 the identity over the type's LEDs, no
// LED map 2, and the last three switches as the contacts of the contact types.

#include <cstdint>
#include <vector>

namespace ModuleTypes {

// The modules' USB vendor id in their chips' EEPROM and identity replies.
constexpr std::uint16_t MODULE_VENDOR_ID = 0x1C8B;

enum class ThreadKindE { NOT_SUPPORTED, MODULE, MINIMAL, UNRECOGNISED };

// Event location of types whose events carry the slot's location code.
constexpr std::int32_t SLOT_LOCATION = 1;

constexpr int TYPE_NETWORK_POWER = 13;
constexpr int TYPE_OVERLAY_BUTTONS = 14;
constexpr int TYPE_COMPACT_PANEL_A = 15;
constexpr int TYPE_MOTOR_FADERS_A = 12;
constexpr int MAX_FADER_TARGETS = 32;
constexpr int MAX_HAPTICS = 16;
constexpr int MAX_PLAIN_ENCODERS = 16;
constexpr int SWITCH_COUNT = 128;

struct TypeC {
    const char* name;
    std::int32_t locationIfNone;
    std::int32_t eventLocation; // SLOT_LOCATION: the slot's location code
    std::int32_t deviceKind;
    ThreadKindE thread;
};

// The entry of the type; "unknown Module" (no thread, location -1, device
// kind 0) for numbers without one.
const TypeC& Lookup(int moduleType);

struct ParametersC {
    int updateLeds = 32;  // LEDs in the image sent on updates
    int startLeds = 32;   // LEDs sent at start
    int faders = 0;
    bool switchRefresh = false;
    int haptics = 0;
    std::vector<std::uint16_t> plainResolutions; // one per plain encoder
    bool reversedHaptics = false;
    bool hapticRepliesForEncoder0 = false;
    bool invertOldFirmwareFaders = false;
    bool overlayButtons = false;
    bool hapticButtonsAsKeys = false;
    // Wiring.
    std::vector<int> keyMap;  // switch number -> key number; empty: identity
    std::vector<int> ledMap1; // device LED number -> LED index; empty: LED commands ignored
    std::vector<int> ledMap2; // LED index -> image position (-1 none); empty: none
    std::vector<int> contacts; // the three contacts' switch numbers; empty: none
};

ParametersC Parameters(int moduleType);

} // namespace ModuleTypes
