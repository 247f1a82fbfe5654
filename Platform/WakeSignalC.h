#pragma once
// A flag one thread raises to end another thread's timed sleep early: new
// work queued, or a stop. On the system clock the sleeper waits on a
// condition and wakes at once when the flag is raised; on any other clock
// (a test's) it sleeps the clock's whole time and then reads the flag, so
// fake time still moves exactly as the sleeper asked.
//
// Threads: Raise from any thread; SleepFor from the one sleeping thread.
// Both take the signal's own mutex, never a tracked lock.

#include "Platform/Clock.h"

#include <condition_variable>
#include <cstdint>
#include <mutex>

namespace Platform {

class WakeSignalC {
public:
    // Raises the flag and wakes the sleeper, if one sleeps.
    void Raise();
    // Sleeps up to ms on clock, less when the flag is (or gets) raised.
    // True when it was raised; the flag is cleared either way.
    bool SleepFor(IClockC& clock, uint32_t ms);

private:
    std::mutex m_mutex;
    std::condition_variable m_raisedChanged;
    bool m_raised = false;
};

} // namespace Platform
