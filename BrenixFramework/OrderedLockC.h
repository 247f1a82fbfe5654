#pragma once
// The one lock order of the console, checked per thread: the console's
// context lock ("ContextWrapper Data", when held), then "BrenixFramework",
// then "SubscriptionList", then "SessionDefList". A lock takes its place in
// the order once (Rank: the framework ranks its own locks when it is made,
// the console core registers its context lock with the framework); from
// then on every take and release of it, through any code, is counted for
// the taking thread, and taking it while the same thread holds a later lock
// of the order is logged to the assertion log ("framework lock order") and
// the lock is taken all the same. Taking a lock again that the thread
// already holds counts as taking it.

#include "Common/TrackedMutexC.h"

enum class FrameworkLockRankE { CONTEXT = 0, FRAMEWORK = 1, SUBSCRIPTIONS = 2, SESSIONS = 3 };

class OrderedLockC {
public:
    // Ranks the lock (when given) and takes it.
    OrderedLockC(TrackedMutexC* mutex, FrameworkLockRankE rank, const char* ownerLabel);
    ~OrderedLockC() { Release(); }
    OrderedLockC(const OrderedLockC&) = delete;
    OrderedLockC& operator=(const OrderedLockC&) = delete;

    // Unlocks when locked; false when nothing was unlocked.
    bool Release();
    bool IsLocked() const { return m_locked; }

    // Gives the lock its place in the order (any thread; the lock must not
    // be held while its place changes).
    static void Rank(TrackedMutexC& lock, FrameworkLockRankE rank);
    // Logs when this thread holds a lock later than rank; false then.
    static bool CheckOrder(FrameworkLockRankE rank);
    // How many holds of locks of the rank this thread has.
    static int Held(FrameworkLockRankE rank);

private:
    TrackedMutexC* m_mutex;
    bool m_locked = false;
};
