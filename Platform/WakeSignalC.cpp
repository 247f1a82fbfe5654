/*
 * Holds a raised flag under a mutex until the next SleepFor takes it, so a raise made before the
 * sleep begins still counts.
 */
#include "Platform/WakeSignalC.h"

#include <chrono>

namespace Platform {

void WakeSignalC::Raise()
{
    {
        std::lock_guard<std::mutex> guard(m_mutex);
        m_raised = true;
    }
    m_raisedChanged.notify_all();
}

bool WakeSignalC::SleepFor(IClockC& clock, uint32_t ms)
{
    if (dynamic_cast<SystemClockC*>(&clock) == nullptr) {
        clock.Sleep(ms);
        std::lock_guard<std::mutex> guard(m_mutex);
        const bool raised = m_raised;
        m_raised = false;
        return raised;
    }
    std::unique_lock<std::mutex> guard(m_mutex);
    // The condition is tested before waiting and after each wake, so spurious wakes do not end the
    // sleep.
    const bool raised = m_raisedChanged.wait_for(guard, std::chrono::milliseconds(ms), [this] { return m_raised; });
    m_raised = false;
    return raised;
}

} // namespace Platform
