#pragma once
// One event of the control surface, or one command to it: six signed 32-bit
// integers. For EV_KEY the code is the global key id and the value the edge;
// for wheels the low 16 bits of the value are a signed step count. A
// device-status event carries the code DEVICE_DISCOVERED or
// DEVICE_DISCONNECTED, the module type in the event-kind field and the
// module's location in the location field.

#include <cstdint>

struct HardwareEvent {
    // Event kinds (indexes of the EV_ names).
    static constexpr std::int32_t EV_KEY = 1;
    static constexpr std::int32_t EV_FADERPOT = 4;
    static constexpr std::int32_t EV_WHEEL = 6;
    static constexpr std::int32_t EV_OVLY_BUTTON = 14;
    static constexpr std::int32_t EV_FADERPOSITIONSET = 16;
    static constexpr std::int32_t EV_ENCODER_MODE_SET = 20;
    static constexpr std::int32_t EV_HAPTIC_WHEEL = 21;
    static constexpr std::int32_t EV_LCDGRAPHICSWRITEBITMAP = 26;
    // Key edges.
    static constexpr std::int32_t EDGE_UP = 1;
    static constexpr std::int32_t EDGE_DOWN = 2;
    static constexpr std::int32_t EDGE_DOUBLE_TAP = 3;
    // Device-status codes.
    static constexpr std::int32_t DEVICE_DISCOVERED = 137;
    static constexpr std::int32_t DEVICE_DISCONNECTED = 138;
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
};
