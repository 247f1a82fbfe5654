/*
 * Runs a callback on its own thread, with two flags for the handshake: Stop sets m_stop, and Run
 * answers with m_finished as its last act.
 */
#include "Wyre2/Transport/PeriodicCallbackThread.h"

#include <chrono>
#include <system_error>

namespace Wyre2 {

namespace {
constexpr auto STOP_POLL = std::chrono::milliseconds(10);
}

void PeriodicCallbackThread::Clear()
{
    Stop();
    m_stop.store(false);
    m_finished.store(false);
}

bool PeriodicCallbackThread::Start(Callback callback, void* argument, uint32_t periodMs)
{
    if (m_thread.joinable() || callback == nullptr)
        return false;
    m_callback = callback;
    m_argument = argument;
    m_periodMs = periodMs;
    // Must precede the thread's creation: a stop flag left from an earlier run would end Run
    // before its first call.
    m_stop.store(false);
    m_finished.store(false);
    try {
        m_thread = std::thread([this] { Run(); });
    } catch (const std::system_error&) {
        return false;
    }
    return true;
}

void PeriodicCallbackThread::Run()
{
    while (!m_stop.load()) {
        m_callback(m_argument);
        // Spares Stop a whole period's sleep when it was called during the callback.
        if (m_stop.load())
            break;
        m_clock.Sleep(m_periodMs);
    }
    m_finished.store(true);
}

void PeriodicCallbackThread::Stop()
{
    if (!m_thread.joinable())
        return;
    m_stop.store(true);
    while (!m_finished.load())
        std::this_thread::sleep_for(STOP_POLL);
    m_thread.join();
}

} // namespace Wyre2
