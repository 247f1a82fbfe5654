/*
 * Wraps an epoll descriptor and an eventfd that serves as the quit signal. Open registers the
 * eventfd with a null pointer and Add registers descriptors with their keys, so Wait tells quit
 * from an event by the pointer alone; this is why null keys are refused. A worker takes an event
 * from Wait, reads, and then calls Rearm.
 */
#include "Platform/EventQueueC.h"

#include <cerrno>
#include <cstdint>
#include <sys/epoll.h>
#include <sys/eventfd.h>
#include <unistd.h>

namespace Platform {

EventQueueC::~EventQueueC()
{
    Close();
}

bool EventQueueC::Open()
{
    if (m_epoll >= 0)
        return true;
    m_epoll = ::epoll_create1(EPOLL_CLOEXEC);
    m_quit = ::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
    epoll_event quit{};
    quit.events = EPOLLIN;  // level-triggered: every waiter sees it
    quit.data.ptr = nullptr;
    if (m_epoll < 0 || m_quit < 0 || ::epoll_ctl(m_epoll, EPOLL_CTL_ADD, m_quit, &quit) != 0) {
        // Close copes with a half-made queue, as it skips a descriptor that is still -1.
        Close();
        return false;
    }
    return true;
}

void EventQueueC::Close()
{
    if (m_epoll >= 0)
        ::close(m_epoll);
    if (m_quit >= 0)
        ::close(m_quit);
    m_epoll = -1;
    m_quit = -1;
}

bool EventQueueC::Add(int fd, void* key)
{
    epoll_event event{};
    event.events = EPOLLIN | EPOLLONESHOT;
    event.data.ptr = key;
    return key != nullptr && m_epoll >= 0 && ::epoll_ctl(m_epoll, EPOLL_CTL_ADD, fd, &event) == 0;
}

bool EventQueueC::Rearm(int fd, void* key)
{
    epoll_event event{};
    event.events = EPOLLIN | EPOLLONESHOT;
    event.data.ptr = key;
    // MOD checks readiness again, so data left unread brings a new event at once.
    return key != nullptr && m_epoll >= 0 && ::epoll_ctl(m_epoll, EPOLL_CTL_MOD, fd, &event) == 0;
}

void EventQueueC::Remove(int fd)
{
    if (m_epoll >= 0)
        (void)::epoll_ctl(m_epoll, EPOLL_CTL_DEL, fd, nullptr);
}

EventQueueC::WaitResult EventQueueC::Wait(void*& key)
{
    key = nullptr;
    epoll_event event{};
    int count = 0;
    do {
        count = ::epoll_wait(m_epoll, &event, 1, -1);
    } while (count < 0 && errno == EINTR);
    if (count != 1)
        return WaitResult::FAILED;
    if (event.data.ptr == nullptr)
        return WaitResult::QUIT;
    key = event.data.ptr;
    return WaitResult::EVENT;
}

void EventQueueC::PostQuit()
{
    if (m_quit >= 0) {
        // The counter is never read back, so the eventfd stays readable until Close.
        const uint64_t one = 1;
        (void)!::write(m_quit, &one, sizeof one);
    }
}

} // namespace Platform
