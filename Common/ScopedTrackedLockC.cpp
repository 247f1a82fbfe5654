/*
 * Pairs one Lock with at most one Unlock; Release clears both fields, so a later call or the
 * destructor does nothing.
 */
#include "Common/ScopedTrackedLockC.h"

ScopedTrackedLockC::ScopedTrackedLockC(TrackedMutexC* mutex, const char* ownerLabel)
    : m_locked(false)
    , m_mutex(mutex)
{
    if (m_mutex)
        m_locked = m_mutex->Lock(ownerLabel);
}

bool ScopedTrackedLockC::Release()
{
    bool unlocked = false;
    if (m_mutex && m_locked)
        unlocked = m_mutex->Unlock();
    m_locked = false;
    m_mutex = nullptr;
    return unlocked;
}
