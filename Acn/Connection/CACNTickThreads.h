#pragma once
// The periodic work of the ACN libraries: one thread per target, each
// calling its target's tick until told to stop. The streaming receiver's
// thread ticks every 300 ms. The connection manager's, SDT's and
// discovery's threads tick every 100 ms while their library has work; when
// it has none (its TickDueInMs gives none, or a time further off), the
// thread sleeps until the library's next due time or until the library
// wakes it for new work (the wake callback given to it at Start), but never
// longer than the idle cap, so that work added on a path that forgot to
// wake the thread waits at most that long. A wake never brings a tick
// closer than one period after the last one: new work is handled at the
// next tick, as with a plain 100 ms loop. Stop sets the stop flag, wakes
// every thread from its sleep and joins it: a tick in progress finishes
// first, no thread is ever suspended or killed.
//
// Threads: Start and Stop on the owner's thread (not concurrently); the
// bodies on their own; Poke from any thread, with or without the library's
// lock held (it takes only this object's mutex). The targets guard
// themselves; their schedule query is never called with this object's
// mutex held.

#include "Acn/CStreamingACNReceiver.h"
#include "Acn/Connection/CACNConnect.h"
#include "Acn/Discovery/IDiscovery.h"
#include "Acn/Sdt/ISDT.h"

#include <array>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <mutex>
#include <optional>
#include <thread>

class CACNTickThreads {
public:
    static constexpr uint32_t LIBRARY_PERIOD_MS = 100;
    static constexpr uint32_t STREAMING_PERIOD_MS = 300;
    // Longest sleep of a library's thread with nothing due.
    static constexpr uint32_t IDLE_CAP_MS = 1000;
    // The threads, in their start order.
    enum class SlotE : size_t { STREAMING_CLIENT = 0, CONNECT = 1, SDT = 2, DISCOVERY = 3 };
    static constexpr size_t SLOT_COUNT = 4;
    // Makes a thread (tests refuse one); false when it cannot.
    using ThreadMaker = std::function<bool(std::thread& thread, std::function<void()> body)>;
    // What a thread does: its tick and, for the libraries, when the tick
    // next has something to do (none: nothing until new work arrives).
    using DueQuery = std::function<std::optional<uint32_t>()>;

    CACNTickThreads();
    virtual ~CACNTickThreads();
    CACNTickThreads(const CACNTickThreads&) = delete;
    CACNTickThreads& operator=(const CACNTickThreads&) = delete;

    // A thread for each target that is not null, in the order streaming
    // client, connection manager, SDT, discovery; each library is given the
    // wake of its thread. When a thread cannot be made, stops those made so
    // far and gives false. threadPriority is kept for information: the
    // threads run at the normal priority.
    bool Start(CACNConnect* connect, ISDT* sdt, IDiscovery* discovery, CStreamingACNReceiver* streamingClient,
               int32_t threadPriority);
    // Takes the wakes back from the libraries, then stops the threads.
    void Stop();
    // Threads running now.
    size_t RunningCount() const;
    void SetThreadMaker(ThreadMaker maker) { m_makeThread = std::move(maker); }
    // Tests shorten or lengthen the idle cap; before Start.
    void SetIdleCapMs(uint32_t capMs) { m_idleCapMs = capMs; }

    // The library of slot has new work: its thread looks at its schedule
    // again. Takes this object's mutex.
    void Poke(SlotE slot);

    // How long a library's thread sleeps after a tick, for the library's
    // answer dueInMs: one period while it has work now or within a period,
    // the time until it is due when that is longer, at most capMs; capMs
    // when nothing is due.
    static uint32_t SleepMs(std::optional<uint32_t> dueInMs, uint32_t periodMs, uint32_t capMs);

    // For tests: waits up to timeoutMs until slot's thread has ticked at
    // least ticks times and sleeps; gives the length of that sleep (from
    // its last tick), or none on time-out. Takes the mutex.
    std::optional<uint32_t> WaitSleeping(SlotE slot, uint64_t ticks, uint32_t timeoutMs);
    // Ticks slot's thread has made. Takes the mutex.
    uint64_t TickCount(SlotE slot) const;

private:
    struct SlotState {
        uint64_t pokes = 0;
        uint64_t ticks = 0;
        // Set while the thread sleeps: its sleep from the last tick.
        std::optional<uint32_t> sleepingMs;
    };

    // Calls tick, then sleeps as due says (fixed period without one) or
    // until stopped; until stopped.
    void Loop(SlotE slot, const std::function<void()>& tick, const DueQuery& due, uint32_t periodMs);
    // Gives each library the wake of its thread, or takes it back (null).
    void HandWakes(bool give);

    mutable std::mutex m_mutex;
    std::condition_variable m_wake;
    // Notified whenever a thread ticks or goes to sleep (tests wait on it).
    mutable std::condition_variable m_changed;
    bool m_stop = true;
    std::array<SlotState, SLOT_COUNT> m_slots;
    std::array<std::thread, SLOT_COUNT> m_threads;
    ThreadMaker m_makeThread;
    uint32_t m_idleCapMs = IDLE_CAP_MS;
    // The libraries holding a wake of this object (until Stop).
    CACNConnect* m_connect = nullptr;
    ISDT* m_sdt = nullptr;
    IDiscovery* m_discovery = nullptr;
};
