#include "Acn/CSemaphore.h"

#include "Acn/AcnTimer.h"

#include <algorithm>
#include <chrono>

namespace {

// While waiting at the gate with a time-out, the injected clock is read
// again at least this often (real time), so a clock that tests move by
// hand is noticed promptly.
constexpr uint32_t GATE_RECHECK_MS = 5;

} // namespace

CSemaphore::CSemaphore(Platform::IClockC& clock)
    : m_clock(clock), m_maxReaders(MAX_READERS), m_readerCount(0), m_gateOpen(true)
{
}

CSemaphore::~CSemaphore() = default;

bool CSemaphore::TakeGate(int32_t timeoutMs)
{
    std::unique_lock<std::mutex> lock(m_gateMutex);
    if (timeoutMs < 0) {
        m_gateOpened.wait(lock, [this] { return m_gateOpen; });
        m_gateOpen = false;
        return true;
    }
    const uint32_t start = m_clock.Milliseconds();
    const uint32_t limit = static_cast<uint32_t>(timeoutMs);
    while (!m_gateOpen) {
        const uint32_t elapsed = m_clock.Milliseconds() - start;
        if (elapsed >= limit)
            return false;
        const uint32_t slice = std::min(limit - elapsed, GATE_RECHECK_MS);
        m_gateOpened.wait_for(lock, std::chrono::milliseconds(slice));
    }
    m_gateOpen = false;
    return true;
}

void CSemaphore::OpenGate()
{
    {
        std::lock_guard<std::mutex> lock(m_gateMutex);
        m_gateOpen = true;
    }
    m_gateOpened.notify_one();
}

bool CSemaphore::ReadLock(int32_t timeoutMs)
{
    if (!TakeGate(timeoutMs))
        return false;
    bool registered = false;
    if (m_readerCount.load() < m_maxReaders) {
        m_readerCount.fetch_add(1);
        registered = true;
    }
    OpenGate();
    return registered;
}

void CSemaphore::ReadUnlock()
{
    // Decrement, but never below zero.
    int32_t count = m_readerCount.load();
    while (count > 0 && !m_readerCount.compare_exchange_weak(count, count - 1)) {
    }
}

bool CSemaphore::WriteLock(int32_t timeoutMs)
{
    if (!TakeGate(timeoutMs))
        return false;
    // No new reader can register from here on.
    const bool limited = timeoutMs >= 0;
    const uint32_t deadline = m_clock.Milliseconds() + static_cast<uint32_t>(limited ? timeoutMs : 0);
    while (m_readerCount.load() > 0) {
        if (limited && TimeMsPassed(m_clock.Milliseconds(), deadline))
            break;
        m_clock.Sleep(1);
    }
    if (m_readerCount.load() > 0) {
        OpenGate();
        return false;
    }
    return true;
}

void CSemaphore::Release()
{
    OpenGate();
}
