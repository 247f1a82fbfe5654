/*
 * Wraps a recursive OS lock with a record of who holds it, so that long waits can be reported.
 * Lock tells the watch, if there is one, and leaves the waiting to Acquire, which records labels
 * only while the mutex log runs. The labels and the owner's thread id are shared between threads
 * under a second mutex, the guard. The guard is taken only for short steps and is free again
 * before any wait on the lock.
 */
#include "Common/TrackedMutexC.h"

#include "Common/AssertHandler.h"
#include "Common/LockThreadTableC.h"
#include "Common/MutexLogC.h"

#include <cstring>
#include <string>

namespace {

using Platform::OsMutexC;

constexpr uint32_t INFINITE = OsMutexC::INFINITE_WAIT;

bool Had(OsMutexC::WaitResult result)
{
    return result == OsMutexC::WAIT_ACQUIRED || result == OsMutexC::WAIT_ABANDONED;
}

// Returns true when the guard was locked, and the caller must then unlock it. False means that
// Close or the destructor has already removed it.
bool TakeGuard(const std::unique_ptr<std::mutex>& guard)
{
    if (!guard)
        return false;
    guard->lock();
    return true;
}

} // namespace

TrackedMutexC::TrackedMutexC(const char* name)
    : m_lock(std::make_unique<OsMutexC>())
    , m_guard(std::make_unique<std::mutex>())
    , m_ownerThreadId(0)
{
    if (name) {
        const std::size_t size = std::strlen(name) + 1;
        m_name = std::make_unique<char[]>(size);
        std::memcpy(m_name.get(), name, size);
    }
}

TrackedMutexC::~TrackedMutexC()
{
    m_name.reset();
    m_ownerLabels.Clear();
    // Wait until no other thread holds the guard or the lock, then close.
    if (TakeGuard(m_guard))
        m_guard->unlock();
    m_guard.reset();
    if (m_lock && Had(m_lock->Wait(INFINITE)))
        m_lock->Release();
    m_lock.reset();
}

void TrackedMutexC::Close()
{
    if (m_lock) {
        // Waiting for the lock first lets another thread that holds it finish before the object is
        // destroyed.
        if (Had(m_lock->Wait(INFINITE)))
            m_lock->Release();
        m_lock.reset();
    }
    if (m_guard) {
        if (TakeGuard(m_guard))
            m_guard->unlock();
        m_guard.reset();
    }
}

void TrackedMutexC::RecoverAbandoned()
{
    // The ended owner's labels can never be removed by it; we hold the lock
    // alone now, so every recorded label is stale.
    if (TakeGuard(m_guard)) {
        m_ownerLabels.Clear();
        m_guard->unlock();
    }
    const std::string text = std::string("lock \"") + (m_name ? m_name.get() : "unnamed") +
                             "\" abandoned by its owner thread; taken over";
    AssertLog(text.c_str(), __FILE__, __LINE__);
}

bool TrackedMutexC::Lock(const char* ownerLabel)
{
    // The pointer is read once, so Taking and Taken reach the same watch even when SetWatch runs
    // in between. A failed Acquire leaves Taking without a Taken.
    ILockWatchC* watch = Watch();
    if (watch == nullptr)
        return Acquire(ownerLabel);
    watch->Taking(*this);
    if (!Acquire(ownerLabel))
        return false;
    watch->Taken(*this);
    return true;
}

bool TrackedMutexC::Acquire(const char* ownerLabel)
{
    MutexLogC& log = MutexLogC::Instance();
    if (!log.IsRunning()) {
        if (!m_lock)
            return false;
        const OsMutexC::WaitResult result = m_lock->Wait(INFINITE);
        if (result == OsMutexC::WAIT_ABANDONED)
            RecoverAbandoned();
        return Had(result);
    }

    uint32_t timeoutMs = 0;
    uint32_t threadId = 0;
    GetLockWaitTimeout(timeoutMs, threadId);
    if (!m_lock)
        return false;

    // One attempt without waiting first: a free lock is had without
    // reading the clock for a deadline.
    OsMutexC::WaitResult result = m_lock->Wait(0);
    // Only a busy lock gets here. This second wait lasts the thread's own time-out, and nothing is
    // logged if it succeeds.
    if (result == OsMutexC::WAIT_TIMED_OUT)
        result = m_lock->Wait(timeoutMs);
    if (result == OsMutexC::WAIT_TIMED_OUT) {
        if (TakeGuard(m_guard)) {
            const std::optional<std::string> owners = m_ownerLabels.Join();
            log.LogContention(Name(), threadId, ownerLabel, m_ownerThreadId, owners ? owners->c_str() : nullptr);
            m_guard->unlock();
        }
        Platform::IClockC& clock = log.Clock();
        const uint32_t t0 = clock.Milliseconds();
        result = m_lock->Wait(INFINITE);
        const uint32_t t1 = clock.Milliseconds();
        // The time-out already spent is added to the measured part: 5000 ms and then 1200 ms more
        // are logged as 6200 ms.
        log.LogWait(Name(), Platform::ElapsedMs(t0, t1) + timeoutMs);
    }
    if (!Had(result))
        return false;
    if (result == OsMutexC::WAIT_ABANDONED)
        RecoverAbandoned();

    // Each nested Lock adds one label, which its Unlock removes. Stale labels were cleared above,
    // before the new one goes in.
    if (TakeGuard(m_guard)) {
        m_ownerLabels.Push(ownerLabel);
        m_ownerThreadId = threadId;
        m_guard->unlock();
    }
    return true;
}

bool TrackedMutexC::Unlock()
{
    if (TakeGuard(m_guard)) {
        // The label goes while the lock is still held. After the release, the next owner could
        // have pushed its own label, and that one would be removed instead.
        m_ownerLabels.PopNewest();
        m_guard->unlock();
    }
    if (!m_lock || !m_lock->Release())
        return false;
    if (ILockWatchC* watch = Watch(); watch != nullptr)
        watch->Released(*this);
    return true;
}

bool TrackedMutexC::TryLockUnrecorded()
{
    // An abandoned lock is not taken over here: that needs the recovery's
    // allocations.
    if (!m_lock)
        return false;
    const OsMutexC::WaitResult result = m_lock->Wait(0);
    if (result == OsMutexC::WAIT_ABANDONED) {
        // An abandoned result still makes this thread the owner, so the lock must be given back
        // before refusing.
        m_lock->Release();
        return false;
    }
    return result == OsMutexC::WAIT_ACQUIRED;
}

void TrackedMutexC::UnlockUnrecorded()
{
    if (m_lock)
        m_lock->Release();
}

uint32_t TrackedMutexC::OwnerLabelCount()
{
    uint32_t count = 0;
    if (TakeGuard(m_guard)) {
        count = m_ownerLabels.Count();
        m_guard->unlock();
    }
    return count;
}

uint32_t TrackedMutexC::OwnerThreadId()
{
    uint32_t id = 0;
    if (TakeGuard(m_guard)) {
        id = m_ownerThreadId;
        m_guard->unlock();
    }
    return id;
}
