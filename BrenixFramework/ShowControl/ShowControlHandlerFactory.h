#pragma once
// Makes the handler of a show-control list: list type 3 (analog) an analog
// handler, 4 (real-time clock) a clock handler, every other type (1 MIDI
// time code, 2 SMPTE time code, anything else) a time-code handler. Used by
// the engine under the context lock.

#include <cstdint>
#include <memory>

#include "BrenixFramework/ShowControl/ShowControlHandlerC.h"

namespace Platform {
class IClockC;
class ILocalClockC;
}

// The clocks the handlers read; null for the system's own. They outlive the
// handlers.
struct ShowControlClocks {
    Platform::IClockC* milliseconds = nullptr;
    Platform::ILocalClockC* local = nullptr;
};

// The handler type that serves a list type.
std::int32_t ShowControlHandlerTypeOf(std::int32_t listType);

// A new handler of the type that serves the list type, for list listNumber,
// on the system's clocks.
std::unique_ptr<ShowControlHandlerC> MakeShowControlHandler(std::int32_t listType, IShowControlSinkC& sink,
                                                            std::int32_t listNumber, IShowCtrlCallback* callback);
// The same on the given clocks (tests).
std::unique_ptr<ShowControlHandlerC> MakeShowControlHandlerOnClocks(std::int32_t listType, IShowControlSinkC& sink,
                                                                    std::int32_t listNumber,
                                                                    IShowCtrlCallback* callback,
                                                                    const ShowControlClocks& clocks);
