#pragma once
// Requests to a multi-console service from a peer component whose discovery
// record the registry does not have yet. A console's session can reach the
// master before the master's discovery hears of the console; admission is
// decided on what discovery says of the peer, so its requests wait for the
// record instead of being refused on a guess.
//
// Every kind of request (read, write, subscribe, unsubscribe) of such a
// peer is held in arrival order, and while a peer has requests held or
// running again its later ones queue behind them: the peer is answered in
// the order it asked (a backup that registers and reads its registration
// back reads what it wrote). When the registry gets the record (Known) the
// peer's requests run again one by one on the hold's own worker thread,
// never on the thread that told of the record (the discovery listener runs
// with the discovery table locked). They stop waiting, with a log line, when
// the peer goes (Gone), when more than PEER_LIMIT wait for it, or when no
// record came BOUND_MS after its first held request: they run then all the
// same, in order, and meet the admission rule as the registry stands (a
// peer discovery does not know is refused; the hold never admits anything).
//
// Lock: m_lock, a plain mutex outside the framework's lock order. The
// known-check (the registry) is called with it held, so the owner never
// calls in while holding a framework lock; the handler runs without it.
// The worker starts with the first held request; Close (the owner's
// shut-down) stops it, and no request runs after Close returns.

#include "Acn/Dmp/CDMPAddress.h"
#include "Acn/Sdt/CSessionID.h"
#include "Platform/Clock.h"

#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <functional>
#include <mutex>
#include <set>
#include <string>
#include <thread>
#include <vector>

class PendingPeerRequestsC {
public:
    enum class KindE : std::uint8_t { READ, WRITE, SUBSCRIBE, UNSUBSCRIBE };
    struct RequestC {
        KindE kind = KindE::READ;
        CSessionID session;
        int owner = -1;
        CDMPAddress address;
        std::vector<std::uint8_t> value;
        // When it was held (the clock's milliseconds).
        std::uint32_t heldAt = 0;
    };
    // Runs a request as if it had just arrived. Called on the worker
    // thread, without the hold's lock.
    using HandlerT = std::function<void(const RequestC& request)>;
    // Whether the registry has the peer's discovery record.
    using KnownT = std::function<bool(int peer)>;
    using LogT = std::function<void(const char* text)>;

    static constexpr std::size_t PEER_LIMIT = 64;
    static constexpr std::size_t TOTAL_LIMIT = 512;
    // Three of discovery's search cycles.
    static constexpr std::uint32_t BOUND_MS = 30000;

    PendingPeerRequestsC(HandlerT handler, KnownT known, LogT log,
                         Platform::IClockC& clock = Platform::SystemClockC::Instance());
    ~PendingPeerRequestsC();
    PendingPeerRequestsC(const PendingPeerRequestsC&) = delete;
    PendingPeerRequestsC& operator=(const PendingPeerRequestsC&) = delete;

    // The clock of the time bound (tests drive it by hand); set it before
    // the first request.
    void SetClock(Platform::IClockC& clock);

    // A request that just arrived from session.Leader(): true when it is
    // held (the caller does nothing more with it), false when the caller
    // handles it now (the peer is known and nothing of it waits, the hold
    // is closed, or full: then nothing of the peer waits either, so the
    // order holds). values: length octets of a write, copied when held.
    bool Hold(KindE kind, const CSessionID& session, int owner, const CDMPAddress& address,
              std::uint32_t length = 0, const std::uint8_t* values = nullptr);
    // The registry got the peer's record: its held requests run again.
    void Known(int peer);
    // The peer went: its held requests run (and are refused, discovery not
    // knowing it) without waiting longer.
    void Gone(int peer);
    // Looks at the time bound now, on the caller's thread (tests, after
    // moving their clock): a peer past it is scheduled before this returns,
    // and the worker runs its requests.
    void ApplyBound();

    // Stops the worker and drops what is held, unanswered (the shut-down);
    // later requests are not held. Open makes it hold again (a new start).
    void Close();
    void Open();

    // Requests held, of every peer (not counting one running).
    std::size_t HeldCount();
    // Nothing held, scheduled or running.
    bool Idle();

private:
    enum class VerdictE : std::uint8_t { RUN, GONE, TOO_MANY, TIMED_OUT };
    struct ActionC {
        int peer;
        VerdictE verdict;
    };

    // Needs m_lock held.
    std::size_t CountOf(int peer) const;
    void Schedule(int peer, VerdictE verdict);
    void StartWorker();
    // Schedules the peers whose first request is past the bound; returns
    // the milliseconds until the next one is (0: none waits). Needs m_lock.
    std::uint32_t CheckBound();
    void WorkerMain();
    // Runs every request of the peer, the ones arriving meanwhile too.
    // Worker thread; takes m_lock between requests.
    void Drain(int peer, VerdictE verdict);

    HandlerT m_handler;
    KnownT m_known;
    LogT m_log;
    Platform::IClockC* m_clock;

    std::mutex m_lock;
    std::condition_variable m_wake;
    // Every peer's held requests, in arrival order.
    std::deque<RequestC> m_held;
    std::deque<ActionC> m_actions;
    // Peers with an action queued or running (the bound leaves them be).
    std::multiset<int> m_scheduled;
    // The peer whose requests the worker runs now (-1: none).
    int m_active = -1;
    bool m_closed = false;
    bool m_stopping = false;
    std::thread m_worker;
};
