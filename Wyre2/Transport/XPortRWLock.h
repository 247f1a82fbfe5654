#pragma once
// The transport library's reader/writer lock: many readers share it, one
// writer owns it. A semaphore of count 1 admits one party at a time; a
// reader takes it only to count itself in, a writer keeps it for the whole
// write and first waits (polling every millisecond) until no reader is
// counted. Any thread may call any operation; the lock takes no other lock.

#include "Wyre2/Transport/XPortHoldC.h"

#include <atomic>
#include <cstdint>
#include <semaphore>

namespace Wyre2 {

class XPortRWLock {
public:
    static constexpr uint32_t INFINITE_WAIT = 0xFFFFFFFF;
    static constexpr int32_t READER_LIMIT = 20000;

    XPortRWLock() = default;
    XPortRWLock(const XPortRWLock&) = delete;
    XPortRWLock& operator=(const XPortRWLock&) = delete;

    // False when the semaphore is not free within timeoutMs or the reader
    // limit is reached.
    bool ReadLock(uint32_t timeoutMs = INFINITE_WAIT);
    // An unlock without a lock prints the underflow message and leaves the
    // count negative.
    void ReadUnlock();
    // False when the semaphore is not free within timeoutMs or readers are
    // still counted timeoutMs after it was taken. A count of 0 or less means
    // no readers (a negative count follows only an unmatched ReadUnlock).
    bool WriteLock(uint32_t timeoutMs = INFINITE_WAIT);
    void WriteUnlock();

    int32_t ReaderCount() const { return m_readers.load(); }

private:
    bool TakeSemaphore(uint32_t timeoutMs);

    std::atomic<int32_t> m_readers{0};
    std::binary_semaphore m_semaphore{1};
};

// Read and write locks held for a scope (infinite wait unless given).
class XPortReadGuardC : public XPortHoldC<XPortRWLock, &XPortRWLock::ReadLock, &XPortRWLock::ReadUnlock> {
public:
    explicit XPortReadGuardC(XPortRWLock& lock, uint32_t timeoutMs = XPortRWLock::INFINITE_WAIT)
        : XPortHoldC(lock, timeoutMs) {}
};

class XPortWriteGuardC : public XPortHoldC<XPortRWLock, &XPortRWLock::WriteLock, &XPortRWLock::WriteUnlock> {
public:
    explicit XPortWriteGuardC(XPortRWLock& lock, uint32_t timeoutMs = XPortRWLock::INFINITE_WAIT)
        : XPortHoldC(lock, timeoutMs) {}
};

} // namespace Wyre2
