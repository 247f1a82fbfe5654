/*
 * Queues requests of peers that are not yet known and hands them to the handler, in arrival order
 * per peer, on a worker thread. Hold stores a request; Known, Gone, the peer limit or the time
 * bound then schedule an action, and the worker drains that peer's queue. The verdict of an action
 * changes only the log text: late or departed peers' requests reach the handler too, and only
 * Close discards them. m_lock guards the shared state but is released while the handler runs.
 */
#include "BrenixFramework/PendingPeerRequestsC.h"

#include <algorithm>
#include <chrono>
#include <cstdio>

PendingPeerRequestsC::PendingPeerRequestsC(HandlerT handler, KnownT known, LogT log, Platform::IClockC& clock)
    : m_handler(std::move(handler)), m_known(std::move(known)), m_log(std::move(log)), m_clock(&clock)
{
}

PendingPeerRequestsC::~PendingPeerRequestsC()
{
    Close();
}

void PendingPeerRequestsC::SetClock(Platform::IClockC& clock)
{
    std::lock_guard<std::mutex> hold(m_lock);
    m_clock = &clock;
}

// m_lock must be held by the caller.
std::size_t PendingPeerRequestsC::CountOf(int peer) const
{
    return static_cast<std::size_t>(
        std::count_if(m_held.begin(), m_held.end(), [peer](const RequestC& r) { return r.session.Leader() == peer; }));
}

bool PendingPeerRequestsC::Hold(KindE kind, const CSessionID& session, int owner, const CDMPAddress& address,
                                std::uint32_t length, const std::uint8_t* values)
{
    const int peer = session.Leader();
    bool first = false;
    {
        std::unique_lock<std::mutex> hold(m_lock);
        if (m_closed) {
            return false;
        }
        const std::size_t waiting = CountOf(peer);
        // Once a peer has requests waiting or running, later ones must queue behind them even if
        // it is known by now, or they would overtake.
        const bool queued = waiting > 0 || m_active == peer;
        // m_known runs under m_lock, so it must not call back into this object. The total limit
        // turns away only peers with nothing queued. False means that nothing was stored.
        if (!queued && (m_known(peer) || m_held.size() >= TOTAL_LIMIT)) {
            return false;
        }
        RequestC request{kind, session, owner, address, {}, m_clock->Milliseconds()};
        // With null values the stored value stays empty, whatever length says.
        if (values != nullptr) {
            request.value.assign(values, values + length);
        }
        m_held.push_back(std::move(request));
        first = !queued;
        // The request over the limit is stored as well; the scheduled drain then empties the
        // queue. The m_scheduled test avoids a second action for the same peer.
        if (waiting + 1 > PEER_LIMIT && m_scheduled.count(peer) == 0) {
            Schedule(peer, VerdictE::TOO_MANY);
        }
        StartWorker();
        m_wake.notify_all();
    }
    // Logged after the lock is released, and only for the request that opens a peer's queue.
    if (first && m_log) {
        char text[112];
        std::snprintf(text, sizeof text, "Requests of component %d held until discovery tells of it", peer);
        m_log(text);
    }
    return true;
}

void PendingPeerRequestsC::Known(int peer)
{
    std::lock_guard<std::mutex> hold(m_lock);
    if (!m_closed && CountOf(peer) > 0) {
        Schedule(peer, VerdictE::RUN);
    }
}

void PendingPeerRequestsC::Gone(int peer)
{
    std::lock_guard<std::mutex> hold(m_lock);
    // Unlike Known, this also counts a peer whose last request is running, since more may be
    // queued before that drain ends.
    if (!m_closed && (CountOf(peer) > 0 || m_active == peer)) {
        Schedule(peer, VerdictE::GONE);
    }
}

void PendingPeerRequestsC::ApplyBound()
{
    std::lock_guard<std::mutex> hold(m_lock);
    CheckBound();
}

// m_lock must be held. The peer stays in m_scheduled until its drain is over, not just until the
// action is taken.
void PendingPeerRequestsC::Schedule(int peer, VerdictE verdict)
{
    m_actions.push_back({peer, verdict});
    m_scheduled.insert(peer);
    m_wake.notify_all();
}

void PendingPeerRequestsC::StartWorker()
{
    // The thread is created on the first held request. Close moves m_worker out, so a Hold after
    // Open starts a new one.
    if (!m_worker.joinable()) {
        m_stopping = false;
        m_worker = std::thread([this] { WorkerMain(); });
    }
}

void PendingPeerRequestsC::Close()
{
    std::thread worker;
    {
        std::lock_guard<std::mutex> hold(m_lock);
        m_closed = true;
        m_stopping = true;
        m_held.clear();
        m_actions.clear();
        m_scheduled.clear();
        m_wake.notify_all();
        // Taken out under the lock but joined after it: the worker needs m_lock to finish, so
        // joining while holding it would deadlock.
        worker.swap(m_worker);
    }
    if (!worker.joinable()) {
        return;
    }
    if (worker.get_id() == std::this_thread::get_id()) {
        // Closed from a request running on the worker: it ends by itself.
        worker.detach();
    } else {
        worker.join();
    }
}

void PendingPeerRequestsC::Open()
{
    std::lock_guard<std::mutex> hold(m_lock);
    m_closed = false;
}

std::size_t PendingPeerRequestsC::HeldCount()
{
    std::lock_guard<std::mutex> hold(m_lock);
    return m_held.size();
}

bool PendingPeerRequestsC::Idle()
{
    std::lock_guard<std::mutex> hold(m_lock);
    // Can turn true before the drain's closing log line is written.
    return m_held.empty() && m_actions.empty() && m_active == -1;
}

// Schedules every overdue peer and returns the milliseconds until the next one is due, 0 if there
// is none. Peers that waited 300 and 100 ms give BOUND_MS - 300. A returned wait is at least 1,
// because waited is below BOUND_MS there. m_lock must be held.
std::uint32_t PendingPeerRequestsC::CheckBound()
{
    const std::uint32_t now = m_clock->Milliseconds();
    std::uint32_t next = 0;
    std::set<int> seen;
    // The first request of a peer is its oldest.
    for (const RequestC& r : m_held) {
        const int peer = r.session.Leader();
        if (!seen.insert(peer).second || m_scheduled.count(peer) != 0 || m_active == peer) {
            continue;
        }
        const std::uint32_t waited = Platform::ElapsedMs(r.heldAt, now);
        if (waited >= BOUND_MS) {
            Schedule(peer, VerdictE::TIMED_OUT);
        } else if (next == 0 || BOUND_MS - waited < next) {
            next = BOUND_MS - waited;
        }
    }
    return next;
}

void PendingPeerRequestsC::WorkerMain()
{
    std::unique_lock<std::mutex> hold(m_lock);
    while (!m_stopping) {
        const std::uint32_t next = CheckBound();
        if (m_actions.empty()) {
            // The waits need no predicate, as each wake-up goes back to recompute the deadlines.
            // Hold notifies after storing, so a new request's deadline is picked up.
            if (next == 0) {
                m_wake.wait(hold);
            } else {
                m_wake.wait_for(hold, std::chrono::milliseconds(next));
            }
            continue;
        }
        const ActionC action = m_actions.front();
        m_actions.pop_front();
        hold.unlock();
        Drain(action.peer, action.verdict);
        hold.lock();
        // Close may have cleared the set during the drain, so the entry is looked up again.
        if (const auto found = m_scheduled.find(action.peer); found != m_scheduled.end()) {
            m_scheduled.erase(found);
        }
    }
}

void PendingPeerRequestsC::Drain(int peer, VerdictE verdict)
{
    std::size_t count = 0;
    for (;;) {
        RequestC request;
        {
            std::lock_guard<std::mutex> hold(m_lock);
            // Searching anew on each pass also picks up requests that arrive while the handler
            // runs.
            const auto next = std::find_if(m_held.begin(), m_held.end(),
                                           [peer](const RequestC& r) { return r.session.Leader() == peer; });
            if (m_stopping || next == m_held.end()) {
                // Cleared under the same lock that found the queue empty, so no request can slip
                // in between and overtake.
                m_active = -1;
                break;
            }
            m_active = peer;
            request = std::move(*next);
            m_held.erase(next);
        }
        // Runs without m_lock, so the handler may call Hold or Close.
        m_handler(request);
        ++count;
    }
    // If Known and Gone were both scheduled, the first drain takes everything and the second, with
    // count 0, stays silent.
    if (verdict == VerdictE::RUN || count == 0 || !m_log) {
        return;
    }
    const char* why = verdict == VerdictE::GONE       ? "it went"
                      : verdict == VerdictE::TOO_MANY ? "too many requests"
                                                      : "no record in time";
    char text[160];
    std::snprintf(text, sizeof text, "%zu request(s) of component %d no longer wait for discovery (%s)", count, peer,
                  why);
    m_log(text);
}
