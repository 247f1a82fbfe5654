#pragma once
// A named recursive lock; every acquisition passes a constant owner label
// ("ContextWrapperC processCommands"). While the mutex log runs, a wait
// beyond the calling thread's time-out logs who waits and who holds the lock
// to "VekThreads.txt", then keeps waiting.
//
// Taking a lock whose owner thread ended without unlocking gives the lock to
// the waiter (the state it guards may be half-changed); the event goes to the
// assertion log.

#include "Common/ILockWatchC.h"
#include "Common/OwnerLabelListC.h"
#include "Platform/OsMutexC.h"

#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>

class TrackedMutexC {
public:
    explicit TrackedMutexC(const char* name = nullptr);
    ~TrackedMutexC();
    TrackedMutexC(const TrackedMutexC&) = delete;
    TrackedMutexC& operator=(const TrackedMutexC&) = delete;

    // Takes the lock (waits without limit); true once the caller holds it.
    // With the mutex log running it records the label and the owner thread
    // under the guard (never held while waiting on the lock).
    bool Lock(const char* ownerLabel);
    // Removes the newest owner label (under the guard) and releases one
    // level; true when released.
    bool Unlock();
    // Acquires and closes the lock, then its guard (framework shut-down).
    // No other thread may use the lock afterwards; Lock then returns false.
    void Close();

    // One attempt without waiting, for a crash handler: takes the lock when
    // it is free or the caller holds it already; records no owner label,
    // tells no watch and allocates nothing. True when taken; release with
    // UnlockUnrecorded.
    bool TryLockUnrecorded();
    void UnlockUnrecorded();

    const char* Name() const { return m_name.get(); }

    // The watch told of every Lock and Unlock from now on (not owned; null:
    // none). Any thread; a call already running may still tell the old one.
    void SetWatch(ILockWatchC* watch) { m_watch.store(watch, std::memory_order_release); }
    ILockWatchC* Watch() const { return m_watch.load(std::memory_order_acquire); }

    // Observers for diagnostics and tests; each takes the guard.
    uint32_t OwnerLabelCount();
    uint32_t OwnerThreadId();

private:
    // Under the guard: drops labels of an owner that ended without
    // unlocking, then logs the event.
    void RecoverAbandoned();
    // Lock without the watch.
    bool Acquire(const char* ownerLabel);

    std::unique_ptr<Platform::OsMutexC> m_lock;  // recursive
    // Owner labels and thread id. Held only for a few steps that never wait
    // on a lock or end a thread, so a plain mutex serves (an uncontended
    // take is one atomic exchange).
    std::unique_ptr<std::mutex> m_guard;
    std::unique_ptr<char[]> m_name;              // may be null
    OwnerLabelListC m_ownerLabels;
    uint32_t m_ownerThreadId;
    std::atomic<ILockWatchC*> m_watch{nullptr};
};
