#pragma once
// Receives streaming ACN universes. Subscribing a universe joins its group
// (239.255.(u >> 8).(u & 255)) on receive sockets of its own (port 5568, at
// most 18 groups a socket, so a further universe opens another socket);
// each receive socket is read by a thread of its own. Every source is
// tracked by its CID and universe: stale and duplicate packets are dropped
// by sequence number, a new source's data is held back for the wait time
// unless it sends per-slot priorities (start code 0xDD), and a source that
// falls silent for the time-out is reported lost at the next Tick.
//
// Locking: the source table and the socket map are guarded by the lock that
// the derived class provides (Lock/Unlock). Receive threads and the tick
// thread meet only there; listener calls are made outside it. Datagrams
// that are malformed or too long, stale, or held back are dropped and
// counted (GetCounters).

#include "Acn/CNetworkInterfaceInfo.h"
#include "Acn/CSocketReceiver.h"
#include "Acn/IStreamingACNListener.h"
#include "Acn/StreamingSourceKey.h"
#include "Platform/Clock.h"

#include <atomic>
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
    // joins on every interface, ignores failures and returns true. Takes the
    // lock.
    bool Subscribe(uint16_t universe, const int32_t* interfaces, int32_t count);
    // Leaves the universe's group on every receive socket; a socket left
    // without groups is destroyed (its thread ends). Takes the lock.
    void Unsubscribe(uint16_t universe);
    // Copies the interface list and opens the lock. threadPriority is kept
    // for the receive threads (which run at the normal priority here).
    bool Start(CSocketLib* sockets, IStreamingACNListener* listener, int32_t threadPriority);
    // Forgets the listener, destroys every receive socket, joins the receive
    // threads and closes the lock. Must not be called from a listener call.
    void Stop();

    // What a receive thread does with one datagram; public so that tests
    // and the fuzz target drive it without sockets. Takes the lock.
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

    // Needs the lock held.
    bool JoinOnInterface(uint16_t universe, int32_t interfaceIndex);
    // Needs the lock held.
    void LeaveEverywhere(uint16_t universe);
    void ReceiveLoop(int32_t socketId, ReceiveThreadC* self);
    // Joins the receive threads that have ended (all of them with all set,
    // waiting for each). Never joins the calling thread. Takes m_threadGuard.
    void JoinThreads(bool all);

    Platform::IClockC& m_clock;
    CSocketLib* m_sockets = nullptr;
    std::atomic<IStreamingACNListener*> m_listener{nullptr};
    std::vector<CNetworkInterfaceInfo> m_interfaces;
    int32_t m_threadPriority = 0;

    // Guarded by the lock.
    std::multimap<int32_t, int32_t> m_receiveSockets;  // interface index -> socket id
    std::map<StreamingSourceKey, SourceC> m_sources;

    std::mutex m_threadGuard;
    std::list<std::unique_ptr<ReceiveThreadC>> m_threads;

    std::atomic<uint64_t> m_datagrams{0};
    std::atomic<uint64_t> m_rejected{0};
    std::atomic<uint64_t> m_stale{0};
    std::atomic<uint64_t> m_heldBack{0};
    std::atomic<uint64_t> m_delivered{0};
    std::atomic<uint64_t> m_untracked{0};
};
