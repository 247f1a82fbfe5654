#pragma once
// The records the gateway input queues for the engine's tick. Small plain
// values; each lives on the heap from its producer's push to the tick that
// drains it.

#include <cstdint>

// A time-code value of one stream: hours in bits 24-28, minutes 16-21,
// seconds 8-13, frames 0-4.
struct TimeCodeRecord {
    static constexpr std::uint8_t FLAG_SMPTE = 0;
    static constexpr std::uint8_t FLAG_MIDI_TIME_CODE = 1;
    std::uint8_t flag = FLAG_SMPTE;
    std::int32_t stream = 0;
    std::uint32_t value = 0;
};

// One raw MIDI message of at most CAPACITY bytes.
struct MidiRecord {
    static constexpr int CAPACITY = 64;
    std::int32_t stream = 0;
    std::int32_t length = 0;
    std::uint8_t data[CAPACITY] = {};
};

// One analog input level (0-255) of an input group.
struct AnalogRecord {
    std::int32_t group = 0;
    std::int32_t address = 0;
    std::int32_t level = 0;
};

// A gateway stream found or lost.
struct StreamRecord {
    std::int32_t gateway = 0;
    bool found = false;
    std::int32_t kind = 0;
    std::int32_t stream = 0;
};
