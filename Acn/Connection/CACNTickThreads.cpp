/*
 * Runs each target's tick on a thread of its own and paces the ticks by the target's schedule.
 * Start hands the libraries their wake callbacks and then makes the threads; each runs Loop, which
 * ticks, asks when work is next due and sleeps on a condition variable. One mutex guards the stop
 * flag and the per-slot counters, and Loop releases it around the tick and due calls, because the
 * library may call Poke from inside them. The targets are held as raw pointers, so they must stay
 * alive until Stop has joined the threads.
 */
#include "Acn/Connection/CACNTickThreads.h"

#include <algorithm>
#include <chrono>

CACNTickThreads::CACNTickThreads()
    : m_makeThread([](std::thread& thread, std::function<void()> body) {
          thread = std::thread(std::move(body));
          return true;
      })
{
}

// Destroying a std::thread that is still joinable ends the process, so the threads are joined
// here; after an earlier Stop this finds nothing left to do.
CACNTickThreads::~CACNTickThreads()
{
    Stop();
}

// With a period of 100 and a cap of 1000, a due time of 0 gives 100, 350 gives 350, and 5000 or
// none gives 1000. Raising the cap to at least the period keeps the bounds of std::clamp in order,
// which it requires.
uint32_t CACNTickThreads::SleepMs(std::optional<uint32_t> dueInMs, uint32_t periodMs, uint32_t capMs)
{
    if (!dueInMs.has_value())
        return std::max(capMs, periodMs);
    return std::clamp(*dueInMs, periodMs, std::max(capMs, periodMs));
}

void CACNTickThreads::Loop(SlotE slot, const std::function<void()>& tick, const DueQuery& due, uint32_t periodMs)
{
    SlotState& state = m_slots[static_cast<size_t>(slot)];
    std::unique_lock<std::mutex> lock(m_mutex);
    while (!m_stop) {
        lock.unlock();
        tick();
        // Taken after the tick, so the period is the gap between ticks, not a fixed rate: a 40 ms
        // tick with a 100 ms period starts about every 140 ms.
        const auto tickedAt = std::chrono::steady_clock::now();
        lock.lock();
        ++state.ticks;
        m_changed.notify_all();
        // Sleeps until the next due time; a wake for new work looks at the
        // schedule again, but the next tick stays at least a period away.
        for (;;) {
            // Read before the mutex is released for the due query: a poke that lands during the
            // query then differs from this value and ends the wait at once instead of being lost.
            const uint64_t pokes = state.pokes;
            uint32_t sleepMs = periodMs;
            if (due) {
                lock.unlock();
                const std::optional<uint32_t> dueIn = due();
                lock.lock();
                sleepMs = SleepMs(dueIn, periodMs, m_idleCapMs);
            }
            state.sleepingMs = sleepMs;
            m_changed.notify_all();
            // The deadline counts from the last tick, not from now. If a poke comes 30 ms into an
            // idle sleep and the library is then due at once, the thread sleeps 70 ms more; if it
            // comes after 400 ms, the new deadline has passed and the tick follows immediately.
            const bool woken = m_wake.wait_until(lock, tickedAt + std::chrono::milliseconds(sleepMs),
                                                 [&] { return m_stop || state.pokes != pokes; });
            state.sleepingMs.reset();
            if (!woken || m_stop)
                break;
        }
    }
}

void CACNTickThreads::Poke(SlotE slot)
{
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        ++m_slots[static_cast<size_t>(slot)].pokes;
    }
    // All slots share m_wake, so every thread has to be notified; those whose own poke count is
    // unchanged go back to sleep.
    m_wake.notify_all();
}

void CACNTickThreads::HandWakes(bool give)
{
    const auto wake = [this, give](SlotE slot) -> std::function<void()> {
        if (!give)
            return {};
        return [this, slot] { Poke(slot); };
    };
    if (m_connect != nullptr)
        m_connect->SetTickWake(wake(SlotE::CONNECT));
    if (m_sdt != nullptr)
        m_sdt->SetTickWake(wake(SlotE::SDT));
    if (m_discovery != nullptr)
        m_discovery->SetTickWake(wake(SlotE::DISCOVERY));
}

bool CACNTickThreads::Start(CACNConnect* connect, ISDT* sdt, IDiscovery* discovery,
                            CStreamingACNReceiver* streamingClient, int32_t)
{
    {
        // The stop flag must be cleared before a thread exists, or Loop would return without
        // ticking.
        std::lock_guard<std::mutex> lock(m_mutex);
        m_stop = false;
        m_slots = {};
    }
    m_connect = connect;
    m_sdt = sdt;
    m_discovery = discovery;
    HandWakes(true);
    // The index here equals the SlotE value, so m_threads and m_slots line up; an empty function
    // marks a null target, which gets no thread.
    const std::array<std::function<void()>, SLOT_COUNT> bodies = {
        streamingClient == nullptr ? std::function<void()>()
                                   : [this, streamingClient] {
                                         Loop(SlotE::STREAMING_CLIENT, [streamingClient] { streamingClient->Tick(); },
                                              DueQuery(), STREAMING_PERIOD_MS);
                                     },
        connect == nullptr ? std::function<void()>()
                           : [this, connect] {
                                 Loop(SlotE::CONNECT, [connect] { connect->Tick(); },
                                      [connect] { return connect->TickDueInMs(); }, LIBRARY_PERIOD_MS);
                             },
        sdt == nullptr ? std::function<void()>()
                       : [this, sdt] {
                             Loop(SlotE::SDT, [sdt] { sdt->Tick(); }, [sdt] { return sdt->TickDueInMs(); },
                                  LIBRARY_PERIOD_MS);
                         },
        discovery == nullptr ? std::function<void()>()
                             : [this, discovery] {
                                   Loop(SlotE::DISCOVERY, [discovery] { discovery->Tick(); },
                                        [discovery] { return discovery->TickDueInMs(); }, LIBRARY_PERIOD_MS);
                               },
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
    HandWakes(false);
    m_connect = nullptr;
    m_sdt = nullptr;
    m_discovery = nullptr;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_stop = true;
    }
    // The mutex is already released here, because each Loop must take it again to see the flag and
    // return before its join can finish.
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

std::optional<uint32_t> CACNTickThreads::WaitSleeping(SlotE slot, uint64_t ticks, uint32_t timeoutMs)
{
    const SlotState& state = m_slots[static_cast<size_t>(slot)];
    std::unique_lock<std::mutex> lock(m_mutex);
    // Both conditions are needed: the tick count rises before the sleep length is set, so a count
    // alone could be seen while the schedule is still being queried.
    if (!m_changed.wait_for(lock, std::chrono::milliseconds(timeoutMs),
                            [&] { return state.ticks >= ticks && state.sleepingMs.has_value(); }))
        return std::nullopt;
    return state.sleepingMs;
}

uint64_t CACNTickThreads::TickCount(SlotE slot) const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_slots[static_cast<size_t>(slot)].ticks;
}
