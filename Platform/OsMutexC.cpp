#include "Platform/OsMutexC.h"

#include <cerrno>
#include <ctime>

namespace Platform {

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
        timespec deadline{};
        clock_gettime(CLOCK_MONOTONIC, &deadline);
        deadline.tv_sec += timeoutMs / 1000;
        deadline.tv_nsec += static_cast<long>(timeoutMs % 1000) * 1000000L;
        if (deadline.tv_nsec >= 1000000000L) {
            deadline.tv_sec += 1;
            deadline.tv_nsec -= 1000000000L;
        }
        do {
            rc = pthread_mutex_clocklock(&m_mutex, CLOCK_MONOTONIC, &deadline);
        } while (rc == EINTR);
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
