// Input reports of any length from a Hask receiver: the reader's dispatch
// and what the GUI thread makes of the message. Every event that comes out
// is one the console knows how to route.

#include "Hardware/Hask/HaskInput.h"

#include <cstddef>
#include <cstdint>

using namespace Hask;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    for (int receiverKind = 0; receiverKind < 2; ++receiverKind) {
        const std::optional<InputMessageC> message = ParseInputReport(data, size, receiverKind);
        if (!message)
            continue;
        const std::optional<HidEventC> event = MapInputMessage(*message);
        if (!event)
            continue;
        if (event->device != 0 && event->device != 1)
            __builtin_trap();
        switch (event->kind) {
        case HidEventKind::KEY_DOWN:
        case HidEventKind::KEY_UP:
        case HidEventKind::WHEEL:
            if ((event->code < 0 || event->code > LAST_KEY_CODE) && event->code != WHEEL1_CODE &&
                event->code != WHEEL2_CODE)
                __builtin_trap();
            if (event->kind == HidEventKind::WHEEL && (event->value == 0 || event->value < -127 || event->value > 128))
                __builtin_trap();
            break;
        case HidEventKind::BATTERY:
            if (event->code < 0 || event->code > 5)
                __builtin_trap();
            break;
        case HidEventKind::LINK_UP:
        case HidEventKind::LINK_DOWN:
            if (event->device != 1)
                __builtin_trap();
            break;
        default:
            __builtin_trap();
        }
    }
    return 0;
}
