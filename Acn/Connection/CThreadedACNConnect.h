#pragma once
// The connection manager as the library owner runs it. SDT raises its
// session events on its own threads with its lock held; this wrapper turns
// each listener call into an event record and handles it later on a worker
// thread of its own, strictly one at a time and in arrival order, so that
// the manager's handlers, its calls back into SDT and the framework's
// notifications never run on an SDT thread. Everything else (the tick, the
// options, connecting and disconnecting) goes straight to the manager on
// the caller's thread.
//
// Locking: supplies the manager's lock, a binary semaphore (not recursive;
// waits without limit). The listener calls only post and take no lock.
//
// Lifecycle: Start after the DMP library; Stop stops the worker first (an
// event being handled finishes), then the manager, then discards the events
// still queued without handling them. A listener call after Stop handles
// nothing: its event is discarded at once and counted.

#include "Acn/CWorkQueue.h"
#include "Acn/Connection/CACNConnect.h"

#include <atomic>
#include <semaphore>

class CThreadedACNConnect final : public CACNConnect {
public:
    explicit CThreadedACNConnect(Platform::IClockC& clock = Platform::SystemClockC::Instance(), uint32_t seed = 0);
    ~CThreadedACNConnect() override;

    // Each posts an event that CACNConnect's operation of the same name
    // handles on the worker thread. The listener's operations return
    // nothing: an event that cannot be queued (stopped) is discarded at
    // once and counted.
    void OnInterfaceDown(uint32_t context, int32_t interfaceIndex) override;
    void OnSessionsOwnerInfo(uint32_t context, const CID& sender, uint16_t channel, uint32_t protocol,
                             const CIPAddr& source, const CIPAddr& downstream) override;
    void OnSessionsMemberInfo(uint32_t context, const CID& sender, const CID& leader, uint16_t channel,
                              uint16_t memberId, uint16_t reciprocalChannel, uint32_t protocol, const CIPAddr& source,
                              const CIPAddr& downstream) override;
    void OnLeaderSocketFailure(uint32_t context, const CSessionID& session) override;
    void OnMemberConnected(uint32_t context, int32_t member, const CSessionID& session) override;
    void OnMemberDisconnected(uint32_t context, int32_t member, const CSessionID& session, uint32_t reason,
                              uint32_t flag) override;
    void OnReserved6(uint32_t context, int32_t member, const CSessionID& session) override;
    void OnMemberLeft(uint32_t context, int32_t member, const CSessionID& session, uint32_t reason) override;
    void OnMemberLost(uint32_t context, int32_t member, const CSessionID& session) override;
    void OnReserved9(uint32_t context, int32_t member, const CSessionID& session) override;
    void OnLostSequence(uint32_t context, int32_t member, const CSessionID& session) override;
    void OnSessionExpired(uint32_t context, int32_t member, const CSessionID& session) override;
    void OnJoinRequest(uint32_t context, int32_t member, CSDTJoinRequest* request) override;
    void OnConnectRequest(uint32_t context, int32_t member, const CSessionID& session) override;
    void OnDisconnectRequest(uint32_t context, int32_t member, const CSessionID& session) override;

    // Starts the worker (no record lock, the priority and lock time-out),
    // then the manager. False when the worker cannot start.
    bool Start(CACNLog* log, void* logContext, IDiscovery* discovery, ISDT* sdt, IDMPLibrary* dmp,
               int32_t threadPriority, int32_t lockTimeoutMs);
    void Stop() override;

    // Events waiting (not counting one being handled).
    size_t QueuedEventCount();
    // Events discarded without being handled (posted while stopped, or
    // still queued at Stop).
    size_t DiscardedEventCount() const { return m_discarded.load(); }

protected:
    void Lock() override { m_lock.acquire(); }
    void Unlock() override { m_lock.release(); }

private:
    struct Event;
    class EventQueue : public CWorkQueue {
    public:
        explicit EventQueue(CThreadedACNConnect& owner) : m_owner(owner) {}
        ~EventQueue() override { Shutdown(); }

    protected:
        void Process(void* record) override;
        void Discard(void* record) override;

    private:
        CThreadedACNConnect& m_owner;
    };

    // Queues the event or frees it; false when freed.
    bool Post(Event* event);
    void Handle(const Event& event);

    std::binary_semaphore m_lock{1};
    std::atomic<size_t> m_discarded{0};
    EventQueue m_queue;
};
