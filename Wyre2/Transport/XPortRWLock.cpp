/*
 * Combines a semaphore and a reader count into one lock. A waiting writer already holds the
 * semaphore, so new readers queue behind it. A thread must therefore not nest infinite read locks:
 * with a writer waiting in between, both would block for ever.
 */
#include "Wyre2/Transport/XPortRWLock.h"

#include <chrono>
#include <cstdio>
#include <thread>

namespace Wyre2 {

bool XPortRWLock::TakeSemaphore(uint32_t timeoutMs)
{
    if (timeoutMs == INFINITE_WAIT) {
        m_semaphore.acquire();
        return true;
    }
    return m_semaphore.try_acquire_for(std::chrono::milliseconds(timeoutMs));
}

bool XPortRWLock::ReadLock(uint32_t timeoutMs)
{
    if (!TakeSemaphore(timeoutMs))
        return false;
    bool counted = false;
    // Readers are added only under the semaphore, so the test and the increment cannot let the
    // count pass READER_LIMIT.
    if (m_readers.load() < READER_LIMIT) {
        m_readers.fetch_add(1);
        counted = true;
    }
    m_semaphore.release();
    return counted;
}

void XPortRWLock::ReadUnlock()
{
    if (m_readers.fetch_sub(1) - 1 < 0) {
        std::fputs("ReadUnlock: Got underflow in readcount!\r\n", stdout);
        std::fflush(stdout);
    }
}

bool XPortRWLock::WriteLock(uint32_t timeoutMs)
{
    if (!TakeSemaphore(timeoutMs))
        return false;
    // The clock starts after the semaphore wait, so WriteLock(100) can take about 200 ms before it
    // fails.
    const auto start = std::chrono::steady_clock::now();
    while (m_readers.load() > 0) {
        if (timeoutMs != INFINITE_WAIT &&
            std::chrono::steady_clock::now() - start >= std::chrono::milliseconds(timeoutMs)) {
            m_semaphore.release();
            return false;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return true;
}

void XPortRWLock::WriteUnlock() { m_semaphore.release(); }

} // namespace Wyre2
