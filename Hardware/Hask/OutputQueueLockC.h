#pragma once
// The lock the receivers' output queues share, with the bounded wait the
// queues need (a TimedLockable, so std::unique_lock works with it). Built on
// a mutex and a condition variable rather than a timed mutex, whose clock
// waits the thread checkers cannot follow.
//
// Any thread; not recursive.

#include <chrono>
#include <condition_variable>
#include <mutex>

namespace Hask {

class OutputQueueLockC {
public:
    template <typename RepT, typename PeriodT> bool try_lock_for(const std::chrono::duration<RepT, PeriodT>& limit)
    {
        std::unique_lock<std::mutex> guard(m_state);
        if (!m_free.wait_for(guard, limit, [this] { return !m_held; }))
            return false;
        m_held = true;
        return true;
    }
    bool try_lock() { return try_lock_for(std::chrono::milliseconds(0)); }
    void lock()
    {
        std::unique_lock<std::mutex> guard(m_state);
        m_free.wait(guard, [this] { return !m_held; });
        m_held = true;
    }
    void unlock()
    {
        {
            std::lock_guard<std::mutex> guard(m_state);
            m_held = false;
        }
        m_free.notify_one();
    }

private:
    std::mutex m_state;
    std::condition_variable m_free;
    bool m_held = false;
};

} // namespace Hask
