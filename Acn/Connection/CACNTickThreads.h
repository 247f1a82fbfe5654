#pragma once
// The periodic work of the ACN libraries: one thread per target, each
// calling its target's tick and then sleeping (100 ms for the connection
// manager, SDT and discovery, 300 ms for the streaming receiver) until told
// to stop. Stop sets the stop flag, wakes every thread from its sleep and
// joins it: a tick in progress finishes first, no thread is ever suspended
// or killed.
//
// Threads: Start and Stop on the owner's thread (not concurrently); the
// bodies on their own. The targets guard themselves.

#include "Acn/CStreamingACNReceiver.h"
#include "Acn/Connection/CACNConnect.h"
#include "Acn/Discovery/IDiscovery.h"
#include "Acn/Sdt/ISDT.h"

#include <array>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <mutex>
#include <thread>

class CACNTickThreads {
public:
    static constexpr uint32_t LIBRARY_PERIOD_MS = 100;
    static constexpr uint32_t STREAMING_PERIOD_MS = 300;
    // Makes a thread (tests refuse one); false when it cannot.
    using ThreadMaker = std::function<bool(std::thread& thread, std::function<void()> body)>;

    CACNTickThreads();
    virtual ~CACNTickThreads();
    CACNTickThreads(const CACNTickThreads&) = delete;
    CACNTickThreads& operator=(const CACNTickThreads&) = delete;

    // A thread for each target that is not null, in the order streaming
    // client, connection manager, SDT, discovery. When one cannot be made,
    // stops those made so far and gives false. threadPriority is kept for
    // information: the threads run at the normal priority.
    bool Start(CACNConnect* connect, ISDT* sdt, IDiscovery* discovery, CStreamingACNReceiver* streamingClient,
               int32_t threadPriority);
    void Stop();
    // Threads running now.
    size_t RunningCount() const;
    void SetThreadMaker(ThreadMaker maker) { m_makeThread = std::move(maker); }

private:
    // Calls tick, then sleeps period or until stopped; until stopped.
    void Loop(const std::function<void()>& tick, uint32_t periodMs);

    mutable std::mutex m_mutex;
    std::condition_variable m_wake;
    bool m_stop = true;
    std::array<std::thread, 4> m_threads;
    ThreadMaker m_makeThread;
};
