#pragma once
// Holds a lock of the transport library for a scope: taken with a longest
// wait by Take, given back by Give when it was taken. Held() tells whether
// it was.

#include <cstdint>

namespace Wyre2 {

template <typename LockT, bool (LockT::*Take)(uint32_t), void (LockT::*Give)()>
class XPortHoldC {
public:
    XPortHoldC(LockT& lock, uint32_t waitMs) : m_lock(lock), m_held((lock.*Take)(waitMs)) {}
    ~XPortHoldC()
    {
        if (m_held)
            (m_lock.*Give)();
    }
    XPortHoldC(const XPortHoldC&) = delete;
    XPortHoldC& operator=(const XPortHoldC&) = delete;
    bool Held() const { return m_held; }

private:
    LockT& m_lock;
    bool m_held;
};

} // namespace Wyre2
