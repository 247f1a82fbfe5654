#pragma once
// A recursive, unnamed mutex with the wait results the console's locks are
// written against: acquired, abandoned (the previous owner thread ended while
// holding it; the waiter now owns it and the state it guards may be
// half-changed), timed out, or failed. Built on a robust recursive pthread
// mutex.

#include <atomic>
#include <cstdint>
#include <pthread.h>

namespace Platform {

class OsMutexC {
public:
    enum WaitResult { WAIT_ACQUIRED = 0, WAIT_ABANDONED = 1, WAIT_TIMED_OUT = 2, WAIT_FAILED = 3 };
    static constexpr uint32_t INFINITE_WAIT = 0xFFFFFFFFu;

    OsMutexC();
    ~OsMutexC();
    OsMutexC(const OsMutexC&) = delete;
    OsMutexC& operator=(const OsMutexC&) = delete;

    // Waits at most timeoutMs (INFINITE_WAIT: no limit). Recursive: the
    // owner gets it again at once and must release it as often.
    WaitResult Wait(uint32_t timeoutMs);

    // Releases one level; false when the caller does not hold it.
    bool Release();

private:
    pthread_mutex_t m_mutex;
    // The holder's thread id (0: none) and how often it holds the mutex;
    // m_depth is touched only by the holder.
    std::atomic<uint32_t> m_owner{0};
    uint32_t m_depth = 0;
};

} // namespace Platform
