/*
 * Reads the monotonic and the wall clock and sleeps, through free functions and one shared clock
 * object.
 */
#include "Platform/Clock.h"

#include <cerrno>
#include <ctime>

namespace Platform {

uint32_t GetMillisecondClock()
{
    timespec ts{};
    clock_gettime(CLOCK_MONOTONIC, &ts);
    // Computed in 64 bits and cut last, so the result wraps evenly at 2^32.
    const uint64_t ms = static_cast<uint64_t>(ts.tv_sec) * 1000u + static_cast<uint64_t>(ts.tv_nsec) / 1000000u;
    return static_cast<uint32_t>(ms);
}

void SleepMilliseconds(uint32_t ms)
{
    timespec req{static_cast<time_t>(ms / 1000), static_cast<long>(ms % 1000) * 1000000L};
    // An interrupted nanosleep stores the time left in req, so only the rest is slept.
    while (nanosleep(&req, &req) != 0 && errno == EINTR) {
    }
}

uint32_t GetWallClockSeconds() { return static_cast<uint32_t>(std::time(nullptr)); }

SystemClockC& SystemClockC::Instance()
{
    static SystemClockC clock;
    return clock;
}

} // namespace Platform
