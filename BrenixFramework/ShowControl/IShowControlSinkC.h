#pragma once
// What the show-control engine offers its handlers: firing an action as a
// console command, sending MIDI bytes to the gateways, the time-code enable
// settings, the message log and the show's show-control lists. The engine
// implements it. Called under the context lock, from inside the engine's
// tick and its report of console actions.

#include <cstdint>

class ShowControlListC;
struct ShowControlAction;

class IShowControlSinkC {
public:
    virtual ~IShowControlSinkC() = default;
    // Turns the action into console commands and hands them to the command
    // callback (nothing without one).
    virtual void Fire(const ShowControlAction& action) = 0;
    // Sends the bytes on every gateway whose MIDI RAW OUT stream is that
    // number.
    virtual void SendMidi(const std::uint8_t* data, int length, std::int32_t stream) = 0;
    virtual bool IsMidiTimeCodeEnabled() = 0;
    virtual bool IsSmpteEnabled() = 0;
    // Always true.
    virtual bool IsInputEnabled() = 0;
    // A line in the console's message log.
    virtual void LogMessage(const char* text) = 0;
    // The show's show-control lists (null without a show).
    virtual ShowControlListC* ShowControlLists() = 0;
};
