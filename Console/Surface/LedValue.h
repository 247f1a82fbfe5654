#pragma once
// EV_LEDBLINKSET values: the state nibble in bits 0-3, bit 30 "send now",
// bit 31 "second nibble". S(n) is bit 30 with state n, X(n) bits 31 and 30
// with state n. An LED leaving an X value is sent X0 first so that the
// second nibble is cleared.

#include "Hardware/HardwareEvent.h"

#include <cstdint>

namespace LedValue {

enum StateE : std::uint32_t {
    OFF = 0,
    DIM = 4,
    ON = 8,
    FLASH = 9,
    BLINK = 12
};

constexpr std::int32_t S(std::uint32_t state)
{
    return static_cast<std::int32_t>(HardwareEvent::LED_SEND_NOW_BIT | state);
}
constexpr std::int32_t X(std::uint32_t state)
{
    return static_cast<std::int32_t>(HardwareEvent::LED_CLEAR_LOW_BIT | HardwareEvent::LED_SEND_NOW_BIT | state);
}
constexpr bool HasSecondNibble(std::int32_t value)
{
    return (static_cast<std::uint32_t>(value) & HardwareEvent::LED_CLEAR_LOW_BIT) != 0;
}
// True when going from old to new needs X0 first.
constexpr bool NeedsClearFirst(std::int32_t oldValue, std::int32_t newValue)
{
    return HasSecondNibble(oldValue) && !HasSecondNibble(newValue);
}

} // namespace LedValue
