#pragma once
// The console core's context accessor, through which the show storage
// reaches the engine's run-time state: the context lock (recursive; it
// guards the show data, the live playback state and the command contexts),
// and the run-time state itself, handed out only to a caller that shows a
// guard of that lock. The context wrapper implements it.

class IRuntimeDataC;
class ScopedTrackedLockC;
class TrackedMutexC;

class IContextAccessorC {
public:
    virtual ~IContextAccessorC() = default;
    // The context lock; null when unavailable.
    virtual TrackedMutexC* GetLock() = 0;
    // The engine's run-time state when a guard is given, else null.
    virtual IRuntimeDataC* GetRuntimeData(const ScopedTrackedLockC* guard) = 0;
};
