/*
 * Passes sound requests from any thread to the one that plays them. Raise sets an atomic flag
 * under the tracked lock, releases it and calls Wake; WaitForRequest sleeps on a separate mutex
 * and condition variable until a flag or stop is set, and Take then clears the flag. The two locks
 * are not held together, so they need no order between them.
 */
#include "Console/Workspace/SoundRequestsC.h"

#include "Common/NamedLocks.h"
#include "Common/ScopedTrackedLockC.h"
#include "Common/TrackedMutexC.h"

SoundRequestsC::SoundRequestsC(TrackedMutexC* lock) : m_lock(lock != nullptr ? *lock : GetNamedLock(NamedLock::Sound))
{}

SoundRequestsC& SoundRequestsC::Program()
{
    // Never destroyed: a program that exits while its sound thread still
    // waits (its X server gone, a fatal error) would otherwise destroy the
    // condition variable under the waiting thread and hang in exit.
    static SoundRequestsC* const requests = new SoundRequestsC();
    return *requests;
}

std::atomic<bool>& SoundRequestsC::Flag(Request request)
{
    switch (request) {
    case Request::Click:
        return m_click;
    case Request::Beep:
        return m_beep;
    case Request::Advisory:
        break;
    }
    // Reached for Advisory, and it also gives the function a return value on every path.
    return m_advisory;
}

const std::atomic<bool>& SoundRequestsC::Flag(Request request) const
{
    return const_cast<SoundRequestsC*>(this)->Flag(request);
}

void SoundRequestsC::Raise(Request request, const char* ownerLabel)
{
    {
        ScopedTrackedLockC guard(&m_lock, ownerLabel);
        Flag(request).store(true);
    }
    Wake();
}

bool SoundRequestsC::Take(Request request, const char* ownerLabel)
{
    std::atomic<bool>& flag = Flag(request);
    // Testing without the lock spares it when nothing is pending. A raise that lands between this
    // test and the clear is merged into this take.
    if (!flag.load())
        return false;
    ScopedTrackedLockC guard(&m_lock, ownerLabel);
    flag.store(false);
    return true;
}

bool SoundRequestsC::IsPending(Request request) const { return Flag(request).load(); }

bool SoundRequestsC::AnyPending() const { return m_click.load() || m_beep.load() || m_advisory.load(); }

void SoundRequestsC::WaitForRequest(const std::atomic<bool>& stop)
{
    std::unique_lock<std::mutex> lock(m_wakeMutex);
    // The condition is checked before sleeping and after each wake-up, so earlier requests return
    // at once and spurious wake-ups are ignored.
    m_wake.wait(lock, [&] { return stop.load() || AnyPending(); });
}

void SoundRequestsC::Wake()
{
    {
        // The empty locked block is deliberate: once it is passed, the waiter has either yet to
        // check its condition or is already asleep. Without it the notification could fall between
        // check and sleep and be lost.
        std::lock_guard<std::mutex> lock(m_wakeMutex);
    }
    m_wake.notify_all();
}
