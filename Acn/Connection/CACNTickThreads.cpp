#include "Acn/Connection/CACNTickThreads.h"

#include <chrono>

CACNTickThreads::CACNTickThreads()
    : m_makeThread([](std::thread& thread, std::function<void()> body) {
          thread = std::thread(std::move(body));
          return true;
      })
{
}

CACNTickThreads::~CACNTickThreads()
{
    Stop();
}

void CACNTickThreads::Loop(const std::function<void()>& tick, uint32_t periodMs)
{
    std::unique_lock<std::mutex> lock(m_mutex);
    while (!m_stop) {
        lock.unlock();
        tick();
        lock.lock();
        m_wake.wait_for(lock, std::chrono::milliseconds(periodMs), [this] { return m_stop; });
    }
}

bool CACNTickThreads::Start(CACNConnect* connect, ISDT* sdt, IDiscovery* discovery,
                            CStreamingACNReceiver* streamingClient, int32_t)
{
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_stop = false;
    }
    const std::array<std::function<void()>, 4> bodies = {
        streamingClient == nullptr ? std::function<void()>()
                                   : [this, streamingClient] { Loop([streamingClient] { streamingClient->Tick(); },
                                                                    STREAMING_PERIOD_MS); },
        connect == nullptr ? std::function<void()>()
                           : [this, connect] { Loop([connect] { connect->Tick(); }, LIBRARY_PERIOD_MS); },
        sdt == nullptr ? std::function<void()>() : [this, sdt] { Loop([sdt] { sdt->Tick(); }, LIBRARY_PERIOD_MS); },
        discovery == nullptr ? std::function<void()>()
                             : [this, discovery] { Loop([discovery] { discovery->Tick(); }, LIBRARY_PERIOD_MS); },
    };
    for (size_t index = 0; index < bodies.size(); ++index) {
        if (!bodies[index])
            continue;
        if (!m_makeThread(m_threads[index], bodies[index])) {
            Stop();
            return false;
        }
    }
    return true;
}

void CACNTickThreads::Stop()
{
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_stop = true;
    }
    m_wake.notify_all();
    for (std::thread& thread : m_threads) {
        if (thread.joinable())
            thread.join();
    }
}

size_t CACNTickThreads::RunningCount() const
{
    size_t count = 0;
    for (const std::thread& thread : m_threads)
        count += thread.joinable() ? 1 : 0;
    return count;
}
