#pragma once
// A manual-reset event: Set wakes every waiter and stays set until Reset.
// The transport server signals an application's arrival events with it and
// the transport and protocols wait on them. Any thread may call any
// operation; it takes only its own mutex.

#include <condition_variable>
#include <cstdint>
#include <mutex>

namespace Wyre2 {

class XPortEventC {
public:
    void Set();
    void Reset();
    bool IsSet() const;
    // True when the event is (or becomes) set within timeoutMs.
    bool Wait(uint32_t timeoutMs);

private:
    mutable std::mutex m_mutex;
    std::condition_variable m_changed;
    bool m_set = false;
};

} // namespace Wyre2
