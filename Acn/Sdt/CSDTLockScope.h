#pragma once
// The lock of one CSDT operation (the sources of CSDT include it): takes the
// library's lock, shared or exclusive, when the library has one (none
// before Start and after Stop); the exclusive one also frees, as it ends,
// the channels the operation destroyed.

#include "Acn/Sdt/CSDT.h"

#include <memory>

class CSDT::LockScope {
public:
    LockScope(CSDT& sdt, bool exclusive) : m_sdt(sdt), m_lock(sdt.m_queue.GetRecordLock()), m_exclusive(exclusive)
    {
        if (m_lock != nullptr)
            m_granted = exclusive ? m_lock->WriteLock(-1) : m_lock->ReadLock(-1);
    }
    ~LockScope()
    {
        if (!m_granted)
            return;
        // Nothing of the operation is on the stack any more: the channels it
        // destroyed can go.
        if (m_exclusive)
            m_sdt.m_graveyard.clear();
        if (m_lock == nullptr)
            return;
        if (m_exclusive)
            m_lock->Release();
        else
            m_lock->ReadUnlock();
    }
    LockScope(const LockScope&) = delete;
    LockScope& operator=(const LockScope&) = delete;
    bool Granted() const { return m_granted; }

private:
    CSDT& m_sdt;
    // Kept alive by this reference should the library stop meanwhile.
    std::shared_ptr<CSemaphore> m_lock;
    bool m_exclusive;
    bool m_granted = true;
};
