#pragma once
// The show-control gateway clients as the engine uses them, each found by
// its gateway handle. The framework implements it: every operation looks
// the client up and calls it under the framework lock, so a gateway that
// discovery removes meanwhile cannot vanish during the call. Each answers
// false when no client has that handle (or the client refuses).
//
// Called by the engine under the context lock on the GUI thread.

#include <cstdint>

class IShowControlGatewaysC {
public:
    virtual ~IShowControlGatewaysC() = default;
    // Subscribes to the stream kind's data (kind 3, MIDI RAW OUT, only
    // enables sending).
    virtual bool ConnectStream(std::int32_t gateway, std::int32_t kind) = 0;
    virtual bool DisconnectStream(std::int32_t gateway, std::int32_t kind) = 0;
    // Writes raw MIDI to the gateway's MIDI RAW OUT stream.
    virtual bool SendRawMidi(std::int32_t gateway, const std::uint8_t* data, int length) = 0;
};
