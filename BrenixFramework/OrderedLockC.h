#pragma once
// The framework's lock order, checked per thread: "BrenixFramework", then
// "SubscriptionList", then "SessionDefList". The framework takes its locks
// through OrderedLockC (or checks before taking the framework lock), which
// counts per thread how often each of the two later locks is held; taking a
// lock while a later one is held by the same thread is logged to the
// assertion log ("framework lock order"), and the lock is taken all the same.

#include "Common/TrackedMutexC.h"

enum class FrameworkLockRankE { FRAMEWORK = 0, SUBSCRIPTIONS = 1, SESSIONS = 2 };

class OrderedLockC {
public:
    // Checks the order, then takes the lock (when given).
    OrderedLockC(TrackedMutexC* mutex, FrameworkLockRankE rank, const char* ownerLabel);
    ~OrderedLockC() { Release(); }
    OrderedLockC(const OrderedLockC&) = delete;
    OrderedLockC& operator=(const OrderedLockC&) = delete;

    // Unlocks when locked; false when nothing was unlocked.
    bool Release();
    bool IsLocked() const { return m_locked; }

    // Logs when this thread holds a lock later than rank; false then.
    static bool CheckOrder(FrameworkLockRankE rank);

private:
    TrackedMutexC* m_mutex;
    FrameworkLockRankE m_rank;
    bool m_locked = false;
};
