/*
 * Represents the held guard by a flag, so the mutex itself is locked only briefly.
 */
#include "Wyre2/Transport/XPortTimedGuardC.h"

#include <chrono>

namespace Wyre2 {

bool XPortTimedGuardC::TryLockFor(uint32_t waitMs)
{
    std::unique_lock<std::mutex> lock(m_mutex);
    if (!m_released.wait_for(lock, std::chrono::milliseconds(waitMs), [this] { return !m_held; }))
        return false;
    m_held = true;
    return true;
}

void XPortTimedGuardC::Unlock()
{
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_held = false;
    }
    // Waking one waiter is enough, as only one can take the guard.
    m_released.notify_one();
}

} // namespace Wyre2
