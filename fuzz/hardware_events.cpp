// Takes arbitrary bytes as events from the control surface's modules: each
// 24 bytes are one event (module handle, location, device kind, event kind,
// code, value; any values), delivered to the hardware event queue, pumped
// in passes of a few events, with motorised-fader targets set and sent in
// between. Nothing may be indexed with an unchecked value, and every pass
// leaves the queue empty.

#include "Console/Input/ScriptedTessaryC.h"
#include "Console/Input/TessaryWrapperC.h"
#include "Platform/FakeClockC.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    constexpr std::size_t EVENT_SIZE = 6 * sizeof(std::int32_t);
    Platform::FakeClockC clock;
    ISurfaceEventTargetsC targets;
    auto owned = std::make_unique<ScriptedTessaryC>();
    ScriptedTessaryC* component = owned.get();
    component->AddModule(HardwareEvent::LOCATION_MOTOR_FADERS, 3);
    TessaryWrapperC wrapper(std::move(owned), &targets, &clock);
    std::size_t count = 0;
    for (std::size_t at = 0; at + EVENT_SIZE <= size; at += EVENT_SIZE) {
        std::int32_t fields[6];
        std::memcpy(fields, data + at, EVENT_SIZE);
        wrapper.CallBack(fields[0], fields[1], fields[2], fields[3], fields[4], fields[5]);
        wrapper.SetFaderPosition(fields[4], fields[5]);
        if (++count % 4 == 0) {
            clock.Advance(62);
            wrapper.PumpCallbackMessages();
            wrapper.PeriodicRefresh();
            if (wrapper.QueuedEventCount() != 0)
                std::abort();
        }
    }
    wrapper.PumpCallbackMessages();
    if (wrapper.QueuedEventCount() != 0)
        std::abort();
    return 0;
}
