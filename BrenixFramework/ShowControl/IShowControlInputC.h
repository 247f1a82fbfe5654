#pragma once
// What the show-control gateway clients deliver to the engine (the
// framework's show-control sink). A gateway is named by its handle; kinds
// are the gateway's stream kinds (0 SMPTE, 1 MIDI IN, 2 MIDI RAW IN, 3 MIDI
// RAW OUT).
//
// Called on the network threads, any number at once: each operation only
// queues a record for the engine's next tick and never waits.

#include <cstdint>

class IShowControlInputC {
public:
    virtual ~IShowControlInputC() = default;
    virtual void StreamFound(std::int32_t gateway, std::int32_t stream, std::int32_t kind) = 0;
    virtual void StreamLost(std::int32_t gateway, std::int32_t stream, std::int32_t kind) = 0;
    // Kinds 0 (SMPTE) and 1 (MIDI time code); value: hours in bits 24-28,
    // minutes 16-21, seconds 8-13, frames 0-4.
    virtual void TimeCodeReceived(std::int32_t gateway, std::int32_t stream, std::int32_t kind,
                                  std::uint32_t value) = 0;
    // Kind 2 (MIDI RAW IN) only.
    virtual void MidiReceived(std::int32_t gateway, std::int32_t stream, std::int32_t kind, int length,
                              const std::uint8_t* data) = 0;
};
