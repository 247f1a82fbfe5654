#pragma once
// Lends a module's port from its module thread to the firmware-update thread.
// The update thread asks for the port (Take) and waits until the module
// thread has parked (or has ended, or never ran); the module thread parks at
// its next wait (ParkIfAsked) and stays parked until the update thread gives
// the port back (Give). While parked it touches neither the port nor the
// slot's transmit packet, so the update thread is the port's one user.
//
// Locking: every call takes m_lock; Take and ParkIfAsked block on
// m_changed. The update thread wakes the module thread's wait itself (the
// slot's wake-up) after Take has asked.

#include <condition_variable>
#include <mutex>

class PortHandOverC {
public:
    // The module thread runs from now on (the manager, before starting it).
    void ThreadStarted();
    // The module thread is about to end (its last call).
    void ThreadEnded();
    // Module thread: parks when the port is asked for, until it is given
    // back; true when it parked.
    bool ParkIfAsked();
    // Update thread: asks for the port; wake is called once asked, so that
    // the module thread's wait returns. Returns when the module thread parked
    // or is not running: true when it parked.
    template <typename WakeF> bool Take(WakeF wake)
    {
        std::unique_lock<std::mutex> guard(m_lock);
        m_asked = true;
        guard.unlock();
        wake();
        guard.lock();
        m_changed.wait(guard, [this] { return m_parked || !m_running; });
        return m_parked;
    }
    // Update thread: the port is the module thread's again.
    void Give();

private:
    std::mutex m_lock;
    std::condition_variable m_changed;
    bool m_running = false; // guarded by m_lock
    bool m_asked = false;   // guarded by m_lock
    bool m_parked = false;  // guarded by m_lock
};
