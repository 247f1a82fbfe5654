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
// thread; SetChannelParams too, since it sends on the channel), shared for
// the queries GetInterfaceCount to GetLeaderBacklogTo; GetMaxMessageSize and
// ReleaseData take none. Before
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
#include "Acn/Sdt/CSDTDeliveryList.h"
#include "Acn/Sdt/CSDTSession.h"
#include "Acn/Sdt/ISDT.h"
#include "Acn/Sdt/ISDTChannelEvents.h"
#include "Acn/Sdt/ISDTSessionOwner.h"
#include "Acn/Sdt/SocketPool.h"
#include "Platform/Clock.h"

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <vector>

class CSDTInboundChannel;
class CSDTOutboundChannel;

class CSDT : public ISDT,
             public IComponentRegistry,
             public CSocketReceiver,
             private ISDTSessionOwner,
             private ISDTChannelEvents {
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
    // 0 while the library leads or joins a session or keeps a channel
    // (its tick then walks them every 100 ms); none when it has none.
    // Takes the shared lock.
    std::optional<uint32_t> TickDueInMs() override;
    // Called (lock held) when a channel or session is added. Takes the
    // wake's own mutex.
    void SetTickWake(std::function<void()> wake) override;
    int32_t GetInterfaceCount(bool withSocketOnly) override;
    int32_t GetSockets(bool standard, int32_t* ids, int32_t capacity) override;
    int32_t GetConnectedCount(const CSessionID& session) override;
    int32_t GetMemberCount(const CSessionID& session) override;
    bool GetChannelParams(const CSessionID& session, int32_t handle, SDTChannelParams& params) override;
    bool IsConnected(int32_t handle, const CSessionID& session) override;
    bool IsChannelMember(int32_t handle, const CSessionID& session) override;
    int32_t GetLeaderBacklog(const CSessionID& session) override;
    int32_t GetMemberBacklog(int32_t handle, const CSessionID& session) override;
    int32_t GetLeaderBacklogTo(const CSessionID& session, int32_t member) override;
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

    // Join requests handed to the listener and not yet accepted or refused.
    // Takes the shared lock.
    size_t OpenJoinRequests();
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
    // Tells the tick thread the tick has work (a channel or session was
    // added). Takes the wake's mutex.
    void WakeTick();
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
    // A received datagram processed on the caller's thread, as the receive
    // queue's thread does it (takes the exclusive lock); the library owns
    // the storage from then on.
    void ProcessNow(const CIPAddr& sender, uint8_t* buffer, uint32_t length);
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
    // Takes the library's lock (when it has one) for one operation; the
    // exclusive one also frees the channels the operation destroyed.
    class LockScope;
    // Hands the root PDUs of one datagram to the SDT dispatch.
    class RootDispatch;
    // A base-layer vector's handler: sender handle, PDU data, its length,
    // the sender's address (interface of arrival set), the storage.
    using VectorHandler = void (CSDT::*)(int32_t sender, const uint8_t* data, uint32_t length, const CIPAddr& from);
    // What an inbound channel reports about a local member.
    enum class MemberEvent { LEAVE, EXPIRED, LOST_SEQUENCE };

    // ISDTSessionOwner: an unanswered CONNECT. Needs the exclusive lock held.
    void OnConnectTimeout(const CSessionID& session, int32_t member) override;

    // ISDTChannelEvents (the channels call them with the exclusive lock held).
    void MemberExpired(CSDTInboundChannel& channel, int32_t member) override;
    void SequenceLost(CSDTInboundChannel& channel, int32_t member) override;
    void LeaveReceived(CSDTInboundChannel& channel, int32_t member) override;
    void ConnectReceived(CSDTInboundChannel& channel, int32_t member, const CSessionID& session) override;
    void ConnectAccepted(CSDTInboundChannel& channel, int32_t member, const CSessionID& session) override;
    void ConnectRefused(CSDTInboundChannel& channel, int32_t member, const CSessionID& session,
                        uint8_t code) override;
    void DisconnectReceived(CSDTInboundChannel& channel, int32_t member, const CSessionID& session) override;
    void DisconnectingReceived(CSDTInboundChannel& channel, int32_t member, const CSessionID& session,
                               uint8_t reason) override;
    void ReciprocalDetached(CSDTOutboundChannel& reciprocal) override;
    bool MayDeliver(CSDTInboundChannel& channel, int32_t member, const CSessionID& session) override;
    void JoinAccepted(CSDTOutboundChannel& channel, int32_t member, const CSessionID& session) override;
    void MemberLost(CSDTOutboundChannel& channel, int32_t member) override;
    void JoinGivenUp(CSDTOutboundChannel& channel, int32_t member, const CSessionID& session,
                     uint8_t reason) override;
    void MemberRemoved(int32_t leader, const CSessionID& session) override;
    void SendConnects(CSDTOutboundChannel& channel, int32_t member) override;
    void ChannelSocketFailed(CSDTOutboundChannel& channel) override;

    // Everything below needs the exclusive lock held (the queries: a lock).
    bool CoreStart(const SdtStartOptions& options);
    void CoreStop();
    void DestroyComponentLocked(int32_t handle, int32_t interfaceIndex, uint16_t protocol, bool notify);
    void SocketFailureLocked(int32_t socketId);
    // The channel and association of a send by handle; destination is
    // checked against the leader for a member unless passThrough.
    CSDTChannel* SendChannel(int32_t handle, const CSessionID& session, int32_t& destination, uint16_t& association,
                             bool passThrough);
    void ReturnBuffer(uint8_t* buffer, uint32_t length);
    CSDTChannel* FindOutbound(const CSessionID& session) const;
    CSDTChannel* FindInbound(const CSessionID& session) const;
    CSDTOutboundChannel* OutboundOf(const CChannelID& id) const;
    static std::vector<CChannelID> ChannelIds(const std::map<CChannelID, std::unique_ptr<CSDTChannel>>& map);
    CSDTInboundChannel* InboundOf(const CChannelID& id) const;
    // The local member's sessions of protocol 1 and 2 on the channel in
    // which it is connected.
    std::vector<CSessionID> ConnectedSessions(const CSDTChannel& channel, int32_t member) const;
    void LogInfo(const char* format, int32_t handle) const;

    // Channels leave their map here and are freed once the operation that
    // destroyed them is over (a channel may be destroying itself's caller).
    void Bury(std::map<CChannelID, std::unique_ptr<CSDTChannel>>& map,
              std::map<CChannelID, std::unique_ptr<CSDTChannel>>::iterator at);
    // An outbound channel without sessions goes: every member is sent LEAVE,
    // its receive socket released. Unless forced, it stays while a member's
    // partner channel holds a session.
    void DestroyEmptyOutbound(const CChannelID& id, bool forced);
    // An inbound channel goes: its members leave with LEAVING, its receive
    // socket is released, it leaves the datagram's list.
    void DestroyInboundChannel(const CChannelID& id);

    // The leader side.
    bool CreateSessionLocked(int32_t leader, int32_t interfaceIndex, uint16_t protocol, CSessionID& session,
                             const SdtSessionOptions& options);
    bool AddMemberLocked(int32_t member, const CSessionID& session);
    void DestroySessionLocked(const CSessionID& session);
    // The record and the channel may be null.
    void RemoveMemberFrom(int32_t member, CSDTSession* record, CSDTOutboundChannel* channel);
    void SendConnect(CSDTOutboundChannel& channel, CSDTSession& record, int32_t member);
    // The outbound channel a member's message names (leader CID, channel
    // number, interface of arrival) when sender is the member of its member
    // id; null otherwise.
    CSDTOutboundChannel* ChannelOfMember(int32_t sender, const SdtChannelRef& message, const CIPAddr& from) const;
    void HandleLeaving(int32_t sender, const uint8_t* data, uint32_t length, const CIPAddr& from);
    void HandleJoinAccept(int32_t sender, const uint8_t* data, uint32_t length, const CIPAddr& from);
    void HandleJoinRefuse(int32_t sender, const uint8_t* data, uint32_t length, const CIPAddr& from);

    // The member side.
    void HandleJoin(int32_t sender, const uint8_t* data, uint32_t length, const CIPAddr& from);
    // The request is consumed unless false comes back before it could be.
    bool AcceptJoinLocked(int32_t member, CSDTJoinRequest* request, uint32_t queueLimit, uint32_t nakSpanLimit,
                          const CSessionID& responseSession);
    void SendJoinRefuse(int32_t member, const CSessionID& remote, uint16_t memberId, uint32_t reliable,
                        const CIPAddr& to, uint8_t code);
    // Takes a request the library made; false for one it does not hold.
    std::unique_ptr<CSDTJoinRequest> TakeRequest(CSDTJoinRequest* request);
    bool AcceptConnectLocked(int32_t member, const CSessionID& session);
    void RefuseConnectLocked(int32_t member, const CSessionID& session, uint8_t code);
    void LeaveSessionLocked(int32_t member, const CSessionID& session, uint8_t reason);
    void HandleMemberEvent(CSDTInboundChannel& channel, int32_t member, MemberEvent event);
    bool SendOnReciprocal(int32_t member, const CSessionID& session, const SdtWrappedPdu& pdu);

    // The datagram path and the session queries.
    void ProcessDatagram(const CIPAddr& sender, uint8_t* buffer, uint32_t length);
    void DispatchSdtBlock(int32_t sender, const uint8_t* block, uint32_t length, const CIPAddr& from);
    bool ResolveSender(const CID& cid, const CIPAddr& from, int32_t& handle);
    // Hands the gathered entries to the protocol handlers; false when none took them.
    bool Deliver(uint8_t* storage, uint32_t length);
    void HandleWrapper(const uint8_t* data, uint32_t length, const CIPAddr& from, int32_t sender, bool reliable);
    void HandleReliableWrapper(int32_t sender, const uint8_t* data, uint32_t length, const CIPAddr& from);
    void HandleUnreliableWrapper(int32_t sender, const uint8_t* data, uint32_t length, const CIPAddr& from);
    void HandleNak(int32_t sender, const uint8_t* data, uint32_t length, const CIPAddr& from);
    void HandleGetSessions(int32_t sender, const uint8_t* data, uint32_t length, const CIPAddr& from);
    void HandleSessions(int32_t sender, const uint8_t* data, uint32_t length, const CIPAddr& from);
    void SendSessions(int32_t component, int32_t interfaceIndex, const CIPAddr& to,
                      const std::vector<SdtChannelInfo>& blocks);
    static void FillVectorHandlers(VectorHandler table[SDT_VECTOR_COUNT]);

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
    // Destroyed channels, freed at the end of the operation.
    std::vector<std::unique_ptr<CSDTChannel>> m_graveyard;
    // The tick thread's wake (SetTickWake), under its own mutex: the
    // library's lock exists only while it runs.
    std::mutex m_tickWakeMutex;
    std::function<void()> m_tickWake;
    std::map<const CSDTJoinRequest*, std::unique_ptr<CSDTJoinRequest>> m_requests;

    VectorHandler m_vectorHandlers[SDT_VECTOR_COUNT] = {};
    // The scratch state of the datagram being processed.
    const uint8_t* m_datagram = nullptr;
    CSDTDeliveryList m_delivery;
    std::vector<CSDTInboundChannel*> m_touched;
};
