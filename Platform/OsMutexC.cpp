#include "Platform/OsMutexC.h"
#include "Platform/ThreadId.h"

#include <cerrno>
#include <ctime>

#if defined(__SANITIZE_THREAD__)
#define VEK_THREAD_SANITIZER 1
#elif defined(__has_feature)
#if __has_feature(thread_sanitizer)
#define VEK_THREAD_SANITIZER 1
#endif
#endif

namespace Platform {

namespace {

constexpr long NS_PER_S = 1000000000L;

timespec AddNs(timespec t, long long ns)
{
    t.tv_sec += static_cast<time_t>(ns / NS_PER_S);
    t.tv_nsec += static_cast<long>(ns % NS_PER_S);
    if (t.tv_nsec >= NS_PER_S) {
        t.tv_sec += 1;
        t.tv_nsec -= NS_PER_S;
    }
    return t;
}

#ifdef VEK_THREAD_SANITIZER
long long NsUntil(const timespec& from, const timespec& to)
{
    return (static_cast<long long>(to.tv_sec) - from.tv_sec) * NS_PER_S + (to.tv_nsec - from.tv_nsec);
}

#endif

// Locks m, waiting until the CLOCK_MONOTONIC deadline at the latest.
int LockUntil(pthread_mutex_t* m, const timespec& deadline)
{
#ifndef VEK_THREAD_SANITIZER
    int rc;
    do {
        rc = pthread_mutex_clocklock(m, CLOCK_MONOTONIC, &deadline);
    } while (rc == EINTR);
    return rc;
#else
    // ThreadSanitizer does not see pthread_mutex_clocklock: every lock taken
    // through it would read as unowned, its release as an unlock of an
    // unlocked mutex. Its pthread_mutex_timedlock does not hand over a mutex
    // whose owner died. So under it the timed wait polls with
    // pthread_mutex_trylock, which it sees in full, every millisecond until
    // the monotonic deadline.
    for (;;) {
        const int rc = pthread_mutex_trylock(m);
        if (rc != EBUSY)
            return rc;
        timespec now{};
        clock_gettime(CLOCK_MONOTONIC, &now);
        const long long left = NsUntil(now, deadline);
        if (left <= 0)
            return ETIMEDOUT;
        const timespec pause{0, static_cast<long>(left < 1000000LL ? left : 1000000LL)};
        nanosleep(&pause, nullptr);
    }
#endif
}

} // namespace

OsMutexC::OsMutexC()
{
    pthread_mutexattr_t attr;
    pthread_mutexattr_init(&attr);
    pthread_mutexattr_settype(&attr, PTHREAD_MUTEX_RECURSIVE);
    pthread_mutexattr_setrobust(&attr, PTHREAD_MUTEX_ROBUST);
    pthread_mutex_init(&m_mutex, &attr);
    pthread_mutexattr_destroy(&attr);
}

OsMutexC::~OsMutexC()
{
    pthread_mutex_destroy(&m_mutex);
}

OsMutexC::WaitResult OsMutexC::Wait(uint32_t timeoutMs)
{
    int rc;
    if (timeoutMs == INFINITE_WAIT) {
        rc = pthread_mutex_lock(&m_mutex);
    } else if (timeoutMs == 0) {
        rc = pthread_mutex_trylock(&m_mutex);
        if (rc == EBUSY)
            rc = ETIMEDOUT;
    } else {
        timespec now{};
        clock_gettime(CLOCK_MONOTONIC, &now);
        rc = LockUntil(&m_mutex, AddNs(now, static_cast<long long>(timeoutMs) * 1000000LL));
    }
    const uint32_t me = GetCurrentThreadIdentifier();
    switch (rc) {
    case 0:
        if (m_owner.load(std::memory_order_relaxed) == me) {
            ++m_depth;
        } else {
            m_owner.store(me, std::memory_order_relaxed);
            m_depth = 1;
        }
        return WAIT_ACQUIRED;
    case EOWNERDEAD:
        // The owner died holding it: we own it now, once; make it usable again.
        pthread_mutex_consistent(&m_mutex);
        m_owner.store(me, std::memory_order_relaxed);
        m_depth = 1;
        return WAIT_ABANDONED;
    case ETIMEDOUT:
        return WAIT_TIMED_OUT;
    default:
        return WAIT_FAILED;
    }
}

bool OsMutexC::Release()
{
    // A thread that does not hold it is refused before the unlock: the
    // sanitizers count an unlock by a stranger as an error of the program.
    if (m_owner.load(std::memory_order_relaxed) != GetCurrentThreadIdentifier())
        return false;
    if (--m_depth == 0)
        m_owner.store(0, std::memory_order_relaxed);
    return pthread_mutex_unlock(&m_mutex) == 0;
}

} // namespace Platform
