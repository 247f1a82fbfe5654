#pragma once
// What the hardware-event component delivers to: CallBack runs on the
// component's module threads (under the component's own mutex), so an
// implementation may only queue the event; Log forwards a component message
// to the framework log.

#include <cstdint>

class IHardwareEventSinkC {
public:
    virtual void CallBack(std::int32_t moduleHandle, std::int32_t location, std::int32_t deviceKind,
                          std::int32_t eventKind, std::int32_t code, std::int32_t value) = 0;
    virtual void Log(const char* text) = 0;
    virtual ~IHardwareEventSinkC() = default;
};
