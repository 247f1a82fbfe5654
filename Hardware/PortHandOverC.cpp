/*
 * Runs the hand-over on three flags and one condition variable; a change that can release a waiter
 * is made under the lock and then announced.
 */
#include "Hardware/PortHandOverC.h"

void PortHandOverC::ThreadStarted()
{
    std::lock_guard<std::mutex> guard(m_lock);
    m_running = true;
}

void PortHandOverC::ThreadEnded()
{
    {
        std::lock_guard<std::mutex> guard(m_lock);
        m_running = false;
    }
    m_changed.notify_all();
}

bool PortHandOverC::ParkIfAsked()
{
    std::unique_lock<std::mutex> guard(m_lock);
    if (!m_asked)
        return false;
    // Take can see this only once the wait below releases the lock.
    m_parked = true;
    m_changed.notify_all();
    m_changed.wait(guard, [this] { return !m_asked; });
    m_parked = false;
    return true;
}

void PortHandOverC::Give()
{
    {
        std::lock_guard<std::mutex> guard(m_lock);
        m_asked = false;
    }
    m_changed.notify_all();
}
