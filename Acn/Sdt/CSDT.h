#pragma once
// The session data transport library: owns every SDT session, channel and
// local component of the program, receives every SDT datagram and offers
// ISDT to DMP, the connection manager and the library owner.
//
// Receive model: the library is the CSocketReceiver of all its sockets. A
// socket worker only posts a record (datagram or socket closed) to the
// library's receive queue, whose one thread processes it under the
// exclusive lock; a record the queue refuses (stopping) is discarded at
// once, its buffer returned to the socket library.
//
// Locking: one CSemaphore, the receive queue's record lock, created by
// Start and deleted by Stop. Every ISDT operation takes it without a
// time-out: exclusive for what changes state (and Tick, and the queue
// thread), shared for the queries GetInterfaceCount to GetMemberBacklog and
// for SetChannelParams; GetMaxMessageSize and ReleaseData take none. Before
// Start and after Stop the operations run without a lock. The listener and
// the protocol handlers are called with the exclusive lock held and must
// not call back. The protected table operations need the exclusive lock
// held.
//
// Lifecycle: created -> Start -> Stop -> destroyed; a library destroyed
// while started is stopped first. Start twice keeps the first
// configuration. Stop ends the queue thread cooperatively (a record being
// processed finishes; the thread is joined), then empties the tables and
// closes the sockets, then discards what is still queued.

#include "Acn/CWorkQueue.h"
#include "Acn/IComponentRegistry.h"
#include "Acn/Sdt/CChannelID.h"
#include "Acn/Sdt/CSDTChannel.h"
#include "Acn/Sdt/CSDTComponent.h"
#include "Acn/Sdt/CSDTSession.h"
#include "Acn/Sdt/ISDT.h"
#include "Acn/Sdt/ISDTSessionOwner.h"
#include "Acn/Sdt/SdtBlockCheck.h"
#include "Acn/Sdt/SocketPool.h"
#include "Platform/Clock.h"

#include <cstdint>
#include <map>
#include <memory>
#include <vector>

class CSDT : public ISDT, public IComponentRegistry, public CSocketReceiver, private ISDTSessionOwner {
public:
    // Bytes of client data in one message.
    static constexpr uint32_t MAX_MESSAGE_SIZE = 1400;
    static constexpr int32_t LOCAL_HANDLE_BIT = static_cast<int32_t>(0x80000000u);

    // clock: the millisecond clock of the ticks, time-outs and the queue.
    explicit CSDT(Platform::IClockC& clock = Platform::SystemClockC::Instance());
    ~CSDT() override;
    CSDT(const CSDT&) = delete;
    CSDT& operator=(const CSDT&) = delete;

    static bool IsLocalHandle(int32_t handle) { return (handle & LOCAL_HANDLE_BIT) != 0; }

    // ISDT
    bool SetSessionListener(ISDTSessionListener* listener, uint32_t context) override;
    bool SetProtocolHandler(uint16_t protocol, ISDTProtocolHandler* handler) override;
    bool CreateComponent(const CID& cid, int32_t interfaceIndex, uint16_t protocol, const void* record,
                         int32_t& handle) override;
    void DestroyComponent(int32_t handle, int32_t interfaceIndex, uint16_t protocol, bool notify) override;
    void Tick() override;
    int32_t GetInterfaceCount(bool withSocketOnly) override;
    int32_t GetSockets(bool standard, int32_t* ids, int32_t capacity) override;
    int32_t GetConnectedCount(const CSessionID& session) override;
    int32_t GetMemberCount(const CSessionID& session) override;
    bool GetChannelParams(const CSessionID& session, int32_t handle, SDTChannelParams& params) override;
    bool IsConnected(int32_t handle, const CSessionID& session) override;
    bool IsChannelMember(int32_t handle, const CSessionID& session) override;
    int32_t GetLeaderBacklog(const CSessionID& session) override;
    int32_t GetMemberBacklog(int32_t handle, const CSessionID& session) override;
    uint32_t GetMaxMessageSize(int32_t handle, const CSessionID& session) override;
    bool Send(int32_t handle, const CSessionID& session, int32_t destination, const uint8_t* data, uint32_t length,
              const SdtSendOptions& options) override;
    bool Flush(int32_t handle, const CSessionID& session) override;
    void ReleaseData(CSDTPacket* packet) override;
    void RequestSessions(int32_t handle, int32_t interfaceIndex) override;
    bool CreateSession(int32_t leader, int32_t interfaceIndex, uint16_t protocol, CSessionID& session,
                       const SdtSessionOptions& options) override;
    void DestroySession(const CSessionID& session) override;
    void SetChannelParams(const CSessionID& session, const SDTChannelParams& params, int32_t member) override;
    bool AddMember(int32_t member, const CSessionID& session) override;
    void RemoveMember(int32_t member, const CSessionID& session) override;
    void RequestAcks(const int32_t* members, int32_t count, const CSessionID& session) override;
    bool AcceptJoin(int32_t member, CSDTJoinRequest* request, uint32_t queueLimit, uint32_t nakSpanLimit,
                    CSessionID& responseSession) override;
    void RefuseJoin(int32_t member, CSDTJoinRequest* request, uint8_t code) override;
    bool AcceptConnect(int32_t member, const CSessionID& session) override;
    void RefuseConnect(int32_t member, const CSessionID& session, uint8_t code) override;
    void LeaveSession(int32_t member, const CSessionID& session, uint8_t reason) override;
    bool FlushAndSend(int32_t handle, const CSessionID& session, int32_t destination, const uint8_t* data,
                      uint32_t length, SdtDelivery delivery) override;
    void PurgeRetransmissions(const CSessionID& session) override;
    void StopAcks(int32_t member, const CSessionID& session) override;
    void HandleSocketFailure(int32_t socketId) override;
    void SetReciprocalJoinRefusal(bool refuse, uint32_t code) override;
    void SetIgnoreReciprocalJoins(bool ignore) override;
    void SetAlwaysReciprocalJoin(bool always) override;
    bool Start(const SdtStartOptions& options) override;
    void Stop() override;

    // IComponentRegistry: the CID of a local component (through discovery).
    // Needs the lock held (the library's own packers call it).
    bool GetComponentCID(int32_t handle, CID& cid) const override;

    // CSocketReceiver: socket workers only post a record.
    void Received(int32_t socketId, const CIPAddr& sender, uint8_t* buffer, uint32_t length) override;
    void SocketClosed(int32_t socketId) override;

    // What the receive path has checked so far. Takes the shared lock.
    SdtCheckCounts ReceiveCounts();
    // Records waiting on the receive queue, and whether it takes more.
    size_t QueuedRecords() { return m_queue.QueuedCount(); }
    bool ReceiveQueueRunning() const { return m_queue.IsRunning(); }

protected:
    // The table operations of the session flows. Need the exclusive lock held.
    CSDTComponent* FindComponent(int32_t handle);
    // Enters a channel in the outbound or inbound map; false when its
    // identifier is taken.
    bool AddOutboundChannel(std::unique_ptr<CSDTChannel> channel);
    bool AddInboundChannel(std::unique_ptr<CSDTChannel> channel);
    // The channel of a session: the outbound channel when a local component
    // leads it, else the inbound channel; null when none.
    CSDTChannel* FindChannel(const CSessionID& session);
    // A led session on its outbound channel: the record in the channel's
    // slot, the led map and the leader's led set. Null when the leader has
    // no record, the channel is missing or cannot take the session.
    CSDTSession* AddLedSession(const CSessionID& session, bool shareable);
    // A local member connected to a remote leader's session: the record
    // (made on the first member) in the joined map and the inbound
    // channel's slot, the member in its connected set and the session in
    // the member's joined set. Null when the member has no record or the
    // channel is missing or cannot take the session.
    CSDTSession* AddJoinedMember(int32_t member, const CSessionID& session, bool shareable);
    // The led session leaves the tables: its record, the channel's slot
    // (the channel goes when no session is left on it) and the leader's set.
    void DropLedSession(const CSessionID& session);
    // The member leaves the joined session; the record goes with its last
    // connected member, out of the joined map and the channel's slot.
    void DropJoinedMember(int32_t member, const CSessionID& session);
    // The session record: the channel's slot, else the led or joined map.
    CSDTSession* FindLedSession(const CSessionID& session);
    CSDTSession* FindJoinedSession(const CSessionID& session);
    ISDTSessionListener* Listener() const { return m_listener; }
    uint32_t ListenerContext() const { return m_listenerContext; }
    uint16_t SessionSeed() const { return m_seed; }
    SocketPool& Pool() { return m_pool; }

private:
    struct ReceiveRecord;
    class ReceiveQueue : public CWorkQueue {
    public:
        ReceiveQueue(CSDT& owner, Platform::IClockC& clock) : CWorkQueue(clock), m_owner(owner) {}
        ~ReceiveQueue() override { Shutdown(); }

    protected:
        void Process(void* record) override;
        void Discard(void* record) override;

    private:
        CSDT& m_owner;
    };
    // Takes the library's lock (when it has one) for one operation.
    class LockScope;

    // ISDTSessionOwner: an unanswered CONNECT. Needs the exclusive lock held.
    void OnConnectTimeout(const CSessionID& session, int32_t member) override;

    // Need the exclusive lock held.
    bool CoreStart(const SdtStartOptions& options);
    void CoreStop();
    void DestroyComponentLocked(int32_t handle, int32_t interfaceIndex, uint16_t protocol, bool notify);
    void SocketFailureLocked(int32_t socketId);
    void ProcessDatagram(const CIPAddr& sender, uint8_t* buffer, uint32_t length);
    // The channel and association of a send by handle; destination is
    // checked against the leader for a member unless passThrough.
    CSDTChannel* SendChannel(int32_t handle, const CSessionID& session, int32_t& destination, uint16_t& association,
                             bool passThrough);
    void ReturnBuffer(uint8_t* buffer, uint32_t length);
    // Needs a lock held (either kind).
    CSDTChannel* FindOutbound(const CSessionID& session) const;
    CSDTChannel* FindInbound(const CSessionID& session) const;

    Platform::IClockC& m_clock;
    ReceiveQueue m_queue;
    bool m_started = false;

    CACNLog* m_log = nullptr;
    void* m_logContext = nullptr;
    IMulticastAlloc* m_multicast = nullptr;
    ISDTDiscovery* m_discovery = nullptr;
    CSocketLib* m_sockets = nullptr;
    uint16_t m_seed = 0;

    ISDTSessionListener* m_listener = nullptr;
    uint32_t m_listenerContext = 0;
    ISDTProtocolHandler* m_handlers[SDT_PROTOCOL_COUNT] = {};

    // The join policy.
    bool m_ignoreReciprocalJoins = false;
    bool m_refuseReciprocalJoins = false;
    uint32_t m_reciprocalRefuseCode = 1;
    bool m_alwaysReciprocalJoin = false;

    SocketPool m_pool;
    // Indexed by the low 31 bits of the handle; null where none.
    std::vector<std::unique_ptr<CSDTComponent>> m_components;
    std::map<CChannelID, std::unique_ptr<CSDTChannel>> m_outbound;
    std::map<CChannelID, std::unique_ptr<CSDTChannel>> m_inbound;
    std::map<CSessionID, std::unique_ptr<CSDTSession>> m_led;
    std::map<CSessionID, std::unique_ptr<CSDTSession>> m_joined;

    SdtCheckCounts m_receiveCounts;
};
