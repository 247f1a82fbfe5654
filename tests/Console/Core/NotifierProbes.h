#pragma once
// Observers for the tests of the data-change notifier on a real console:
// one that records the kinds of each refresh, and change-set and notifier
// observers that note whether a lock was held while they were called.

#include "Common/TrackedMutexC.h"
#include "Console/Core/DataObserverC.h"
#include "Platform/ThreadId.h"
#include "ShowDataObjects/Core/ChangeSetC.h"

#include <vector>

class KindRecorderC : public DataObserverC {
public:
    KindRecorderC() : DataObserverC(1) {}
    void DoRefresh() override { refreshes.push_back(ChangedKinds()); }
    std::vector<std::vector<int>> refreshes;
};

// Counts the calls and those made while the calling thread held the lock
// (another thread, the fade thread say, may hold it meanwhile).
class LockCountC {
public:
    explicit LockCountC(TrackedMutexC* lock) : m_lock(lock) {}
    void Count()
    {
        ++calls;
        if (m_lock->OwnerLabelCount() > 0 && m_lock->OwnerThreadId() == Platform::GetCurrentThreadIdentifier())
            ++callsUnderLock;
    }
    int calls = 0;
    int callsUnderLock = 0;

private:
    TrackedMutexC* m_lock;
};

class LockCheckingObserverC : public ChangeSetC::ChangeObserverC, public LockCountC {
public:
    using LockCountC::LockCountC;
    void OnDataChanged(double, double, int) override { Count(); }
};

// A keyed observer of the notifier that counts its refreshes.
class LockProbeC : public DataObserverC, public LockCountC {
public:
    explicit LockProbeC(TrackedMutexC* lock) : DataObserverC(1), LockCountC(lock) {}
    void DoRefresh() override { Count(); }
};
