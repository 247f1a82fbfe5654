/*
 * Works in two steps: ParseInputReport turns raw bytes into a small message, and MapInputMessage
 * turns that message into an event. Either step may yield nothing, which means the input is to be
 * ignored. The receiver kind travels inside the message, as KEY0 or KEY1 for keys and as the
 * second number for batteries, and becomes the event's device.
 */
#include "Hardware/Hask/HaskInput.h"

namespace Hask {

namespace {

constexpr std::uint8_t BATTERY_REPORT = 0x04;
constexpr std::uint8_t LINK_REPORT = 0x08;
constexpr std::uint8_t KEY_REPORT = 0xA1;
constexpr std::size_t SHORTEST_REPORT = 2;
constexpr std::size_t SHORTEST_KIND_REPORT = 4;
constexpr std::size_t BATTERY_LEVEL_BYTE = 4;

// Reads byte 3 unchecked, so the caller must have made sure of four bytes. Charging is 1 and the
// known levels are 2 to 5, so the two never collide; 0 stands for anything else.
int BatteryState(const std::uint8_t* report, std::size_t length)
{
    const std::uint8_t status = report[3];
    if (status == 1)
        return BATTERY_CHARGING;
    if (status != 0 || length <= BATTERY_LEVEL_BYTE)
        return 0;
    switch (report[BATTERY_LEVEL_BYTE]) {
    case 0: return 5;
    case 1: return 4;
    case 2: return 3;
    case 3: return 2;
    default: return 0;
    }
}

} // namespace

std::optional<InputMessageC> ParseInputReport(const std::uint8_t* report, std::size_t length, int receiverKind)
{
    if (!report || length < SHORTEST_REPORT)
        return std::nullopt;
    const std::uint8_t kind = report[1];
    // Checked before the switch, since each of these kinds reads up to byte 3.
    if ((kind == BATTERY_REPORT || kind == LINK_REPORT || kind == KEY_REPORT) && length < SHORTEST_KIND_REPORT)
        return std::nullopt;
    switch (kind) {
    case BATTERY_REPORT:
        return InputMessageC{InputMessageKind::BATTERY, BatteryState(report, length), receiverKind == 1 ? 1 : 0};
    case LINK_REPORT:
        return InputMessageC{InputMessageKind::LINK, report[2], report[3], report[3] == 1};
    case KEY_REPORT:
        return InputMessageC{receiverKind == 1 ? InputMessageKind::KEY1 : InputMessageKind::KEY0, report[2],
                             report[3]};
    default:
        return std::nullopt;
    }
}

std::optional<HidEventC> MapInputMessage(const InputMessageC& message)
{
    switch (message.kind) {
    case InputMessageKind::KEY0:
    case InputMessageKind::KEY1: {
        const int code = message.first;
        // Key codes 0 to 23 and the two wheel codes pass; 24 or 128, say, gives no event.
        if ((code < 0 || code > LAST_KEY_CODE) && code != WHEEL1_CODE && code != WHEEL2_CODE)
            return std::nullopt;
        const int device = message.kind == InputMessageKind::KEY1 ? 1 : 0;
        const int state = message.second & 0xFF;
        // The two key states are tested first, so 0 and 0x80 never count as wheel steps. Of the
        // rest, 0x02 gives -2 and 0xFF, which is -1 as a signed byte, gives 1.
        if (state == KEY_STATE_DOWN)
            return HidEventC{device, HidEventKind::KEY_DOWN, code, 0};
        if (state == KEY_STATE_UP)
            return HidEventC{device, HidEventKind::KEY_UP, code, 0};
        // The state is a signed step count, turned the other way round.
        return HidEventC{device, HidEventKind::WHEEL, code, -static_cast<int>(static_cast<std::int8_t>(state))};
    }
    case InputMessageKind::LINK:
        if (message.first != LINK_STATE_REPORT)
            return std::nullopt;
        return HidEventC{LINK_DEVICE, message.second == 1 ? HidEventKind::LINK_UP : HidEventKind::LINK_DOWN, 0, 0};
    case InputMessageKind::BATTERY:
        // The battery state goes into the event's code, not its value.
        return HidEventC{message.second == 1 ? 1 : 0, HidEventKind::BATTERY, message.first, 0};
    }
    return std::nullopt;
}

} // namespace Hask
