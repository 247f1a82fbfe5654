/*
 * Reads the platform's millisecond clock; the timer-period calls have no effect.
 */
#include "Acn/AcnTimer.h"

#include "Platform/Clock.h"

bool BeginTimerPeriod()
{
    return true;
}

void EndTimerPeriod()
{
}

uint32_t GetTimeMs()
{
    return Platform::GetMillisecondClock();
}
