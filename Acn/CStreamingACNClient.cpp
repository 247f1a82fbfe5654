/*
 * Builds the receiver's lock from a mutex, a condition variable and two flags, so that closing it
 * can wake threads still waiting, and reports a failed thread start as false.
 */
#include "Acn/CStreamingACNClient.h"

#include <system_error>

CStreamingACNClient::CStreamingACNClient(Platform::IClockC& clock) : CStreamingACNReceiver(clock) {}

CStreamingACNClient::~CStreamingACNClient()
{
    Stop();
}

bool CStreamingACNClient::OpenLock()
{
    std::lock_guard<std::mutex> lock(m_guard);
    m_exists = true;
    m_held = false;
    return true;
}

void CStreamingACNClient::CloseLock()
{
    {
        std::lock_guard<std::mutex> lock(m_guard);
        m_exists = false;
    }
    m_released.notify_all();
}

bool CStreamingACNClient::Lock()
{
    std::unique_lock<std::mutex> lock(m_guard);
    // Closing ends the wait too. The caller then gets false without holding the lock and must not
    // call Unlock.
    m_released.wait(lock, [this] { return !m_exists || !m_held; });
    if (!m_exists)
        return false;
    m_held = true;
    return true;
}

void CStreamingACNClient::Unlock()
{
    {
        std::lock_guard<std::mutex> lock(m_guard);
        m_held = false;
    }
    m_released.notify_one();
}

bool CStreamingACNClient::StartThread(std::thread& thread, std::function<void()> body, int32_t)
{
    try {
        thread = std::thread(std::move(body));
    } catch (const std::system_error&) {
        return false;
    }
    return true;
}
