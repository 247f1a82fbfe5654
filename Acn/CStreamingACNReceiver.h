#pragma once
// Receives streaming ACN universes in either layout (draft or ratified, told
// apart by the root vector; see RatifiedStreamingPacket.h). Subscribing a universe joins its group
// (239.255.(u >> 8).(u & 255)) on receive sockets of its own (port 5568, at
// most 18 groups a socket, so a further universe opens another socket);
// each receive socket is read by a thread of its own. Every source is
// tracked by its CID and universe: stale and duplicate packets are dropped
// by sequence number, a new source's data is held back for the wait time
// unless it sends per-slot priorities (start code 0xDD), and a source that
// falls silent for the time-out is reported lost at the next Tick. A
// ratified packet marked preview is dropped (its data never reaches the
// listener), and one marked stream-terminated ends its source at once:
// SourceLost is called on the receive thread and the packet's data is not
// delivered. Sequence 0 restarts a draft source's count only.
//
// Locking: the source table, the socket map and the subscriptions are
// guarded by the lock that the derived class provides (Lock/Unlock).
// Receive threads and the tick thread meet only there; listener calls are
// made outside it. Datagrams that are malformed or too long, stale, held
// back, or of a universe no longer subscribed are dropped and counted
// (GetCounters).
//
// Listener calls end with the subscription: once Unsubscribe has taken a
// universe's last subscription, or Stop has begun, no new call for it
// starts, and both return only after the calls already running (on other
// threads) have returned; the sources of an unsubscribed universe are
// forgotten without SourceLost. A listener call may subscribe and
// unsubscribe (its own call is not waited for) but must not Stop.
//
// A receive socket whose receive fails is reported through the ACN log and
// dropped: its universes stay silent until they are subscribed again, which
// makes a new socket.

#include "Acn/CACNLog.h"
#include "Acn/CNetworkInterfaceInfo.h"
#include "Acn/CSocketReceiver.h"
#include "Acn/IStreamingACNListener.h"
#include "Acn/StreamingSourceKey.h"
#include "Platform/Clock.h"

#include <atomic>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <list>
#include <map>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

class CSocketLib;

class CStreamingACNReceiver : public CSocketReceiver {
public:
    static constexpr uint32_t SOURCE_TIMEOUT_MS = 2500;
    static constexpr uint32_t SOURCE_WAIT_MS = 1500;
    // A sequence number this far behind (or further) counts as a restart.
    static constexpr int32_t SEQUENCE_RESTART_DISTANCE = 20;
    static constexpr uint16_t STREAM_PORT = 5568;
    static constexpr uint32_t RECEIVE_BUFFER_SIZE = 1500;

    struct CountersC {
        uint64_t datagrams = 0;  // handed to ProcessDatagram
        uint64_t rejected = 0;   // malformed, truncated, or more than 512 slots
        uint64_t stale = 0;      // dropped by sequence number
        uint64_t heldBack = 0;   // from a source not yet confirmed
        uint64_t delivered = 0;  // passed to the listener
        uint64_t untracked = 0;  // passed on without source tracking (lock refused)
        uint64_t unsubscribed = 0;  // read from a socket for a universe not subscribed (any more)
        uint64_t preview = 0;       // ratified, marked preview: dropped
        uint64_t terminated = 0;    // ratified, marked stream-terminated
    };

    explicit CStreamingACNReceiver(Platform::IClockC& clock);
    // The derived class stops the receiver before its lock goes away.
    ~CStreamingACNReceiver() override;
    CStreamingACNReceiver(const CStreamingACNReceiver&) = delete;
    CStreamingACNReceiver& operator=(const CStreamingACNReceiver&) = delete;

    // Takes out every source whose time-out has passed and reports each
    // with SourceLost after the lock is released. Takes the lock.
    void Tick();
    // With interfaces: joins on each and, on the first failure, unsubscribes
    // the universe everywhere and returns false. Without (null or count 0):
    // joins on every interface, ignores failures and returns true. A new
    // socket whose join fails is closed again. Subscriptions are counted: a
    // universe subscribed twice needs two Unsubscribes. Refused (false) once
    // Stop has begun. Takes the lock.
    bool Subscribe(uint16_t universe, const int32_t* interfaces, int32_t count);
    // Leaves the universe's group on every receive socket; a socket left
    // without groups is destroyed (its thread ends). When this was the
    // universe's last subscription, waits for its listener calls running on
    // other threads. Does nothing once Stop has begun. Takes the lock (not
    // while it waits).
    void Unsubscribe(uint16_t universe);
    // Copies the interface list and opens the lock. threadPriority is kept
    // for the receive threads (which run at the normal priority here).
    bool Start(CSocketLib* sockets, IStreamingACNListener* listener, int32_t threadPriority);
    // Refuses further subscription changes, forgets the listener, destroys
    // every receive socket, waits for the listener calls running on other
    // threads, joins the receive threads and closes the lock. Must not be
    // called from a listener call.
    void Stop();
    // The sink for failure reports (null: none). Call before Start.
    void SetLog(CACNLog* log, void* context);

    // What a receive thread does with one datagram, except that any
    // universe counts as subscribed; public so that tests and the fuzz
    // target drive it without sockets. Takes the lock.
    void ProcessDatagram(const CIPAddr& sender, const uint8_t* datagram, size_t length);

    CountersC GetCounters() const;
    // Receive sockets open on the interface. Takes the lock.
    size_t GetReceiveSocketCount(int32_t interfaceIndex);
    // Sources tracked now. Takes the lock.
    size_t GetSourceCount();

    // CSocketReceiver: the receive sockets are send-only (read by the
    // receive threads), so nothing arrives here; a buffer is returned.
    void Received(int32_t socketId, const CIPAddr& sender, uint8_t* buffer, uint32_t length) override;
    void SocketClosed(int32_t socketId) override;

protected:
    // The lock of the source table and the socket map: created by Start,
    // closed by Stop. Lock is false when there is no lock.
    virtual bool OpenLock() = 0;
    virtual void CloseLock() = 0;
    virtual bool Lock() = 0;
    virtual void Unlock() = 0;
    // Runs body on a new thread; false when none could be started.
    virtual bool StartThread(std::thread& thread, std::function<void()> body, int32_t threadPriority) = 0;

private:
    struct SourceC {
        uint32_t expiry = 0;
        uint32_t waitDue = 0;
        bool confirmed = false;
        uint8_t lastSequence = 0;
    };
    struct ReceiveThreadC {
        int32_t socketId = 0;
        std::thread thread;
        std::atomic<bool> finished{false};
    };

    // A listener call that is running: its universe and thread.
    struct DeliveryC {
        uint16_t universe = 0;
        std::thread::id thread;
    };

    // Needs the lock held.
    bool JoinOnInterface(uint16_t universe, int32_t interfaceIndex);
    // Needs the lock held.
    void LeaveEverywhere(uint16_t universe);
    void ReceiveLoop(int32_t socketId, ReceiveThreadC* self);
    // The receive socket's receive has ended: when it is still in the map
    // (nobody destroyed it), reports it and takes it out. Deletes the
    // record. Takes the lock.
    void ReceiveEnded(int32_t socketId);
    // ProcessDatagram; with subscribedOnly, a universe without subscription
    // is dropped. Takes the lock.
    void HandleDatagram(const CIPAddr& sender, const uint8_t* datagram, size_t length, bool subscribedOnly);
    // A listener call for the universe starts / has ended on this thread.
    // Take m_deliveryGuard; BeginDelivery is called before the listener is
    // read, under the lock where the call was decided.
    void BeginDelivery(uint16_t universe);
    void EndDelivery(uint16_t universe);
    // Waits until no listener call runs on another thread (for the universe
    // only, unless null). Takes m_deliveryGuard; needs the lock not held.
    void WaitForDeliveries(const uint16_t* universe);
    // Joins the receive threads that have ended (all of them with all set,
    // waiting for each). Never joins the calling thread. Takes m_threadGuard.
    void JoinThreads(bool all);

    Platform::IClockC& m_clock;
    CSocketLib* m_sockets = nullptr;
    std::atomic<IStreamingACNListener*> m_listener{nullptr};
    std::vector<CNetworkInterfaceInfo> m_interfaces;
    int32_t m_threadPriority = 0;

    CACNLog* m_log = nullptr;
    void* m_logContext = nullptr;

    // Guarded by the lock.
    std::multimap<int32_t, int32_t> m_receiveSockets;  // interface index -> socket id
    std::map<StreamingSourceKey, SourceC> m_sources;
    std::map<uint16_t, int32_t> m_subscriptions;  // universe -> subscriptions
    bool m_stopping = false;

    std::mutex m_deliveryGuard;
    std::condition_variable m_deliveryEnded;
    std::vector<DeliveryC> m_deliveries;

    std::mutex m_threadGuard;
    std::list<std::unique_ptr<ReceiveThreadC>> m_threads;

    std::atomic<uint64_t> m_datagrams{0};
    std::atomic<uint64_t> m_rejected{0};
    std::atomic<uint64_t> m_stale{0};
    std::atomic<uint64_t> m_heldBack{0};
    std::atomic<uint64_t> m_delivered{0};
    std::atomic<uint64_t> m_untracked{0};
    std::atomic<uint64_t> m_unsubscribed{0};
    std::atomic<uint64_t> m_preview{0};
    std::atomic<uint64_t> m_terminated{0};
};
