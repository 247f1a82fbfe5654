#pragma once
// The millisecond clock: 32 bits, wrapping after about 49.7 days like the
// multimedia timer it stands for, and the time of day in seconds. Code that
// measures, waits or stamps a session takes an IClockC so that tests drive
// time by hand (FakeClockC) instead of sleeping.

#include <cstdint>

namespace Platform {

// Milliseconds of a monotonic clock, truncated to 32 bits (wraps).
uint32_t GetMillisecondClock();

// Sleeps the calling thread for at least ms milliseconds.
void SleepMilliseconds(uint32_t ms);

// Seconds since 1970-01-01 UTC (the wall clock), truncated to 32 bits.
uint32_t GetWallClockSeconds();

// Elapsed milliseconds from start to now across a wrap of the 32-bit clock.
inline uint32_t ElapsedMs(uint32_t start, uint32_t now) { return now - start; }

class IClockC {
public:
    virtual ~IClockC() = default;
    // The monotonic clock: for intervals and time-outs.
    virtual uint32_t Milliseconds() = 0;
    virtual void Sleep(uint32_t ms) = 0;
    // The wall clock: for what must differ from one run of the program to
    // the next (a session number). The system's unless a clock fakes time.
    virtual uint32_t WallSeconds() { return GetWallClockSeconds(); }
};

// The real clock; stateless, one shared instance.
class SystemClockC final : public IClockC {
public:
    uint32_t Milliseconds() override { return GetMillisecondClock(); }
    void Sleep(uint32_t ms) override { SleepMilliseconds(ms); }
    static SystemClockC& Instance();
};

} // namespace Platform
