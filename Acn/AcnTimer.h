#pragma once
// The millisecond clock of the ACN libraries. Times are unsigned 32-bit
// milliseconds that wrap after about 49.7 days, so deadlines are compared by
// the sign of the 32-bit difference. Code that waits takes a
// Platform::IClockC so that tests move time by hand.

#include <cstdint>

// Asks for a 1 ms timer period. Linux timers are already that fine, so this
// only reports success; kept so that each library's start and stop keep
// their pairing.
bool BeginTimerPeriod();
void EndTimerPeriod();

// The current millisecond clock (Platform::GetMillisecondClock).
uint32_t GetTimeMs();

// True when now is past deadline: the signed 32-bit difference now - deadline
// is above zero. Holds across the wrap at 2^32.
inline bool TimeMsPassed(uint32_t now, uint32_t deadline)
{
    return static_cast<int32_t>(now - deadline) > 0;
}
