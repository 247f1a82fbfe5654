#include "Platform/OsMutexC.h"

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
    // unlocked mutex, and the lock order check would be blind. Under it the
    // wait goes through pthread_mutex_timedlock, which it sees, in slices of
    // at most 10 ms on the real-time clock; the monotonic deadline alone
    // decides when the wait ends (a step of the wall clock can stretch or
    // shorten one slice, never the wait).
    constexpr long long SLICE_NS = 10 * 1000000LL;
    for (;;) {
        timespec now{};
        clock_gettime(CLOCK_MONOTONIC, &now);
        const long long left = NsUntil(now, deadline);
        if (left <= 0) {
            const int rc = pthread_mutex_trylock(m);
            return rc == EBUSY ? ETIMEDOUT : rc;
        }
        timespec wall{};
        clock_gettime(CLOCK_REALTIME, &wall);
        const timespec sliceEnd = AddNs(wall, left < SLICE_NS ? left : SLICE_NS);
        const int rc = pthread_mutex_timedlock(m, &sliceEnd);
        if (rc != ETIMEDOUT && rc != EINTR)
            return rc;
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
    switch (rc) {
    case 0:
        return WAIT_ACQUIRED;
    case EOWNERDEAD:
        // The owner died holding it: we own it now; make it usable again.
        pthread_mutex_consistent(&m_mutex);
        return WAIT_ABANDONED;
    case ETIMEDOUT:
        return WAIT_TIMED_OUT;
    default:
        return WAIT_FAILED;
    }
}

bool OsMutexC::Release()
{
    return pthread_mutex_unlock(&m_mutex) == 0;
}

} // namespace Platform
