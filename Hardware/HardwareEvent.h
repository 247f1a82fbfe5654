#pragma once
// One event of the control surface, or one command to it: six signed 32-bit
// integers, copied by value everywhere. For EV_KEY the code is the global key
// id (the module's own key number until the hardware-event component
// translates it) and the value the edge; for wheels the low 16 bits of the
// value are a signed step count and the high 16 bits the wheel's resolution.
// A device-status event carries the code DEVICE_DISCOVERED or
// DEVICE_DISCONNECTED, the module type in the event-kind field, device kind 0
// and the module's location in the location field.
//
// The name tables give the texts of the event kinds (EventKindName), the key
// edges (KeyEdgeName) and the device kinds (DeviceKindName); each returns ""
// for an index outside its table.

#include <cstdint>

struct HardwareEvent {
    // Event kinds (indexes of the EV_ names).
    static constexpr std::int32_t EV_NONE = 0;
    static constexpr std::int32_t EV_KEY = 1;
    static constexpr std::int32_t EV_BUMP = 2;
    static constexpr std::int32_t EV_SUBPOT = 3;
    static constexpr std::int32_t EV_FADERPOT = 4;
    static constexpr std::int32_t EV_GRANDMA = 5;
    static constexpr std::int32_t EV_WHEEL = 6;
    static constexpr std::int32_t EV_ALPHA = 7;
    static constexpr std::int32_t EV_BUMPON = 8;
    static constexpr std::int32_t EV_BUMPOFF = 9;
    static constexpr std::int32_t EV_TRACKBALL = 10;
    static constexpr std::int32_t EV_TEXTLCD1SET = 11;
    static constexpr std::int32_t EV_LEDBLINKSET = 12;
    static constexpr std::int32_t EV_TRACKBALLMODESET = 13;
    static constexpr std::int32_t EV_OVLY_BUTTON = 14;
    static constexpr std::int32_t EV_OVLY_FADER = 15;
    static constexpr std::int32_t EV_FADERPOSITIONSET = 16;
    static constexpr std::int32_t EV_TRACKBALLCOLORSET = 17;
    static constexpr std::int32_t EV_REQUESTFADERPOSITIONS = 18;
    static constexpr std::int32_t EV_KEY_DOUBLE_TAP_SET = 19;
    static constexpr std::int32_t EV_ENCODER_MODE_SET = 20;
    static constexpr std::int32_t EV_HAPTIC_WHEEL = 21;
    static constexpr std::int32_t EV_LCDBACKLIGHTSET = 22;
    static constexpr std::int32_t EV_LCDCONTRASTSET = 23;
    static constexpr std::int32_t EV_LCDGRAPHICSFILL = 24;
    static constexpr std::int32_t EV_LCDGRAPHICSPAGE = 25;
    static constexpr std::int32_t EV_LCDGRAPHICSWRITEBITMAP = 26;
    static constexpr std::int32_t EV_LCDTEXTWRITE = 27;
    static constexpr std::int32_t EV_LCDTEXTCLEAR = 28;
    static constexpr std::int32_t EV_BOONFREEZE = 29;
    static constexpr std::int32_t EV_SET_ALL_LEDS = 30;
    static constexpr std::int32_t EV_DRAW_LOGO = 31;
    static constexpr int EVENT_KIND_COUNT = 32;
    // Key edges.
    static constexpr std::int32_t EDGE_NONE = 0;
    static constexpr std::int32_t EDGE_UP = 1;
    static constexpr std::int32_t EDGE_DOWN = 2;
    static constexpr std::int32_t EDGE_DOUBLE_TAP = 3;
    static constexpr int KEY_EDGE_COUNT = 4;
    static constexpr int DEVICE_KIND_COUNT = 38;
    // Device-status codes (the key-event table's ids of "DEV_DISCOVERED" and
    // "DEV_DISCONNECT").
    static constexpr std::int32_t DEVICE_DISCOVERED = 137;
    static constexpr std::int32_t DEVICE_DISCONNECTED = 138;
    // Value bits of the output commands.
    static constexpr std::uint32_t LAST_OF_SET_BIT = 0x80000000u;   // EV_FADERPOSITIONSET: send now
    static constexpr std::uint32_t LED_SEND_NOW_BIT = 0x40000000u;  // EV_LEDBLINKSET
    static constexpr std::uint32_t LED_CLEAR_LOW_BIT = 0x80000000u; // EV_LEDBLINKSET
    static constexpr std::uint32_t LED_REMAP_BIT = 0x20000000u;     // EV_LEDBLINKSET
    // Locations.
    static constexpr std::int32_t LOCATION_KEYBOARDS = -1;
    static constexpr std::int32_t LOCATION_HAPTIC_ENCODERS = -3;
    static constexpr std::int32_t LOCATION_MOTOR_FADERS = -4;

    std::int32_t moduleHandle = 0;
    std::int32_t location = 0;
    std::int32_t deviceKind = 0;
    std::int32_t eventKind = 0;
    std::int32_t code = 0;
    std::int32_t value = 0;

    bool operator==(const HardwareEvent&) const = default;

    static const char* EventKindName(std::int32_t kind);
    static const char* KeyEdgeName(std::int32_t edge);
    static const char* DeviceKindName(std::int32_t deviceKind);
};
