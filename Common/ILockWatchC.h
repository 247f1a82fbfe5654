#pragma once
// Told of every take and release of the tracked locks it is set on (a lock
// order check: TrackedMutexC::SetWatch). Called on the taking thread,
// without any guard of the lock held: Taking before the thread waits for
// the lock, Taken once it holds it (every level of a recursive take),
// Released after it gave one level back. Never deleted through this
// interface; a watch outlives the locks it is set on.

class TrackedMutexC;

class ILockWatchC {
public:
    virtual void Taking(const TrackedMutexC& lock) = 0;
    virtual void Taken(const TrackedMutexC& lock) = 0;
    virtual void Released(const TrackedMutexC& lock) = 0;

protected:
    ~ILockWatchC() = default;
};
