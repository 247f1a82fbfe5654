/*
 * Queues messages from other threads and runs the handler for them where the event loop watches
 * the eventfd. Post stores the message before it writes to the descriptor, so a wake cannot come
 * ahead of its message. Several posts may share one wake, which is why Drain loops until the queue
 * is empty.
 */
#include "Hardware/Hask/HidMessagePumpC.h"

#include <QSocketNotifier>

#include <sys/eventfd.h>
#include <unistd.h>

#include <cstdint>

namespace Hask {

HidMessagePumpC::HidMessagePumpC(std::function<void(const InputMessageC&)> handler)
    : m_handler(std::move(handler)), m_wake(eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC))
{
    if (m_wake < 0)
        return;
    auto* notifier = new QSocketNotifier(m_wake, QSocketNotifier::Read, this);
    connect(notifier, &QSocketNotifier::activated, this, [this] {
        std::uint64_t count = 0;
        // Clears the counter; the queue holds the messages themselves.
        (void)!read(m_wake, &count, sizeof count);
        Drain();
    });
}

HidMessagePumpC::~HidMessagePumpC()
{
    if (m_wake >= 0)
        close(m_wake);
}

void HidMessagePumpC::Post(const InputMessageC& message)
{
    {
        std::lock_guard<std::mutex> guard(m_lock);
        m_queue.push_back(message);
    }
    if (m_wake >= 0) {
        const std::uint64_t one = 1;
        (void)!write(m_wake, &one, sizeof one);
    }
}

void HidMessagePumpC::Drain()
{
    for (;;) {
        InputMessageC message;
        {
            std::lock_guard<std::mutex> guard(m_lock);
            if (m_queue.empty())
                return;
            message = m_queue.front();
            m_queue.pop_front();
        }
        // Called with the lock released, so readers can post meanwhile and the handler may itself
        // call Post without deadlock.
        m_handler(message);
    }
}

} // namespace Hask
