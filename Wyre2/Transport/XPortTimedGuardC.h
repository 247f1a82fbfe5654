#pragma once
// A guard that a thread takes with a longest wait and gives back: the
// bridge serialises its receives and datagram sends with it. Built on a
// mutex and a condition variable (the sanitizers follow them; a timed mutex
// waits through a call ThreadSanitizer does not know). Any thread may take
// it; the holder gives it back.

#include "Wyre2/Transport/XPortHoldC.h"

#include <condition_variable>
#include <cstdint>
#include <mutex>

namespace Wyre2 {

class XPortTimedGuardC {
public:
    // False when it stays held by another for waitMs.
    bool TryLockFor(uint32_t waitMs);
    void Unlock();

private:
    std::mutex m_mutex;
    std::condition_variable m_released;
    bool m_held = false;
};

// Holds a guard for a scope when it could be taken within the wait.
using XPortGuardHoldC = XPortHoldC<XPortTimedGuardC, &XPortTimedGuardC::TryLockFor, &XPortTimedGuardC::Unlock>;

} // namespace Wyre2
