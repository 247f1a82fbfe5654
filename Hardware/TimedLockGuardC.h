#pragma once
// Holds a Platform::OsMutexC for a scope when it was obtained within the
// time given (an abandoned mutex counts as obtained; Result tells which).

#include "Platform/OsMutexC.h"

#include <cstdint>

class TimedLockGuardC {
public:
    TimedLockGuardC(Platform::OsMutexC& mutex, std::uint32_t timeoutMs)
        : m_mutex(mutex), m_result(mutex.Wait(timeoutMs))
    {
    }
    ~TimedLockGuardC()
    {
        if (Owns())
            m_mutex.Release();
    }
    TimedLockGuardC(const TimedLockGuardC&) = delete;
    TimedLockGuardC& operator=(const TimedLockGuardC&) = delete;

    bool Owns() const
    {
        return m_result == Platform::OsMutexC::WAIT_ACQUIRED || m_result == Platform::OsMutexC::WAIT_ABANDONED;
    }
    Platform::OsMutexC::WaitResult Result() const { return m_result; }

private:
    Platform::OsMutexC& m_mutex;
    Platform::OsMutexC::WaitResult m_result;
};
