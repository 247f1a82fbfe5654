/*
 * Keeps a flag under a mutex and parks waiters on a condition variable until it is true.
 */
#include "Wyre2/Transport/XPortEventC.h"

#include <chrono>

namespace Wyre2 {

void XPortEventC::Set()
{
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_set = true;
    }
    m_changed.notify_all();
}

void XPortEventC::Reset()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_set = false;
}

bool XPortEventC::IsSet() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_set;
}

bool XPortEventC::Wait(uint32_t timeoutMs)
{
    std::unique_lock<std::mutex> lock(m_mutex);
    // Tests the flag first, so an event already set returns true even with timeoutMs 0.
    return m_changed.wait_for(lock, std::chrono::milliseconds(timeoutMs), [this] { return m_set; });
}

} // namespace Wyre2
