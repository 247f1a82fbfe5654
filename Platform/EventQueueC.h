#pragma once
// The event queue that the socket library's receive workers share (epoll).
// Each descriptor is watched one-shot: after its event has been taken by one
// waiter it stays quiet until Rearm, so one descriptor is served by at most
// one waiter at a time. PostQuit makes every present and future Wait return
// QUIT. Add, Rearm, Remove, Wait and PostQuit may be called from any thread
// while the queue is open.

namespace Platform {

class EventQueueC {
public:
    enum class WaitResult { EVENT, QUIT, FAILED };

    EventQueueC() = default;
    ~EventQueueC();
    EventQueueC(const EventQueueC&) = delete;
    EventQueueC& operator=(const EventQueueC&) = delete;

    bool Open();
    // Closes the queue; no thread may wait on it any more.
    void Close();
    bool IsOpen() const { return m_epoll >= 0; }

    // Watches fd for readable data; key (not null) comes back from Wait.
    bool Add(int fd, void* key);
    // Watches fd again after its event was taken.
    bool Rearm(int fd, void* key);
    void Remove(int fd);

    // Blocks until an event (key of its descriptor), the quit signal or a
    // failure of the wait (an interrupting signal only restarts it).
    WaitResult Wait(void*& key);

    void PostQuit();

private:
    int m_epoll = -1;
    int m_quit = -1;
};

} // namespace Platform
