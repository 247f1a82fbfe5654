#pragma once
#include "Common/TrackedMutexC.h"

// Holds a TrackedMutexC for the life of the scope (when a mutex is given and
// it could be locked).
class ScopedTrackedLockC {
public:
    ScopedTrackedLockC(TrackedMutexC* mutex, const char* ownerLabel);
    ~ScopedTrackedLockC() { Release(); }
    ScopedTrackedLockC(const ScopedTrackedLockC&) = delete;
    ScopedTrackedLockC& operator=(const ScopedTrackedLockC&) = delete;

    // Unlocks when locked; forgets the mutex. False when nothing was unlocked.
    bool Release();
    bool IsLocked() const { return m_locked; }

private:
    bool m_locked;
    TrackedMutexC* m_mutex;
};
