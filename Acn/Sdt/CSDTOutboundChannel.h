#pragma once
// A channel that a local component leads: a session leader's downstream
// channel, or the reciprocal channel a local member opens back to a remote
// leader. It owns its members and their member ids (MIDs), invites them
// with JOIN, packs client PDUs of every protocol into reliable and
// unreliable wrappers, keeps reliable wrappers until every member has
// acknowledged them, serves NAKs, asks for ACKs and gives up on silent
// members.
//
// Members are known by their component key (the remote component's
// handle). A member's state: 0 invited -> JOIN_ACCEPT -> 1 -> first ACK ->
// 2 joined. A join record lives from InviteMember until the first ACK,
// a JOIN_REFUSE or the fourth JOIN time-out (given up).
//
// Acknowledgements: every reliable wrapper that carries no request of its
// own asks all members for an ACK every FLOW_ACK_EVERY wrappers (MAK range
// 1..0xFFFF with that threshold); a joined member that still has not
// acknowledged every kept wrapper is asked at each ACK scan (threshold 0),
// so the backlog towards it follows what it has taken; an unanswered
// request is asked again every ACK wait. A member is lost when its request
// stays unanswered through four ACK waits and for the channel's expiry: a
// member too busy to answer at once is alive for as long as it would itself
// wait for its leader.
//
// Keep-alive: a channel with a joined member that has sent nothing for a
// third of its expiry sends an empty unreliable wrapper, so that its members
// hear it well within their expiry even when the leader's own ACK requests
// come late.
//
// Datagram layout of a packet this channel builds (offsets from its start):
//   0   root layer (PackRoot, 38 bytes: preamble, root flags and length,
//       vector, the leader's CID)
//   38  wrapper: flags and length (2), vector 1 REL_WRAP / 2 UNREL_WRAP (1),
//       channel (2), total seq (2+..), reliable seq, oldest available
//       (bytes 51-54 of the first wrapper), first and last member to ACK,
//       MAK threshold, then client PDUs with vector, header and data
//       inheritance
//   ... further wrappers while the datagram stays within 1410 bytes.
// A retransmitted copy is the wrapper alone behind its own root layer
// with 0xFFFF in both MAK fields, so the oldest available number is always
// at bytes 51-54.
//
// Threads and locks: no lock of its own; every operation needs the SDT
// library's exclusive lock held (the library's API, queue thread and tick).

#include "Acn/IComponentRegistry.h"
#include "Acn/Sdt/CSDTChannel.h"
#include "Acn/Sdt/ISDTChannelEvents.h"
#include "Acn/Sdt/SdtSequence.h"
#include "Platform/Clock.h"

#include <cstdint>
#include <deque>
#include <list>
#include <map>
#include <memory>
#include <vector>

class CSDTInboundChannel;

struct CSDTOutboundOptions {
    const IComponentRegistry* registry = nullptr;  // CIDs of the local components
    ISDTChannelEvents* events = nullptr;
    Platform::IClockC* clock = nullptr;
    int32_t sendSocket = -1;
    int32_t secondSocket = -1;
    // Total and reliable sequence numbers of the wrapper before the first.
    uint32_t startSequence = 0;
    // Most wrappers kept for retransmission; -1 without a limit, 0 none.
    int32_t retransmissionLimit = -1;
    SDTChannelParams params;
    // Kept for the library: the limits of the inbound channel made when a
    // reciprocal join to this channel is accepted on its own.
    uint32_t reciprocalQueueLimit = 0;
    uint32_t reciprocalNakSpanLimit = 0;
};

struct SdtInviteOptions {
    // CONNECT the member's sessions once it has joined (and ask for no
    // reciprocal channel in the JOIN).
    bool connectAfterJoin = false;
    // The session the invitation is for; invalid when none.
    CSessionID session;
};

class CSDTOutboundChannel : public CSDTChannel {
public:
    static constexpr uint32_t MAX_DATA = 1400;
    static constexpr uint32_t MAX_DATAGRAM = 1410;
    // Bytes of a datagram that hold nothing but the root layer.
    static constexpr uint32_t EMPTY_DATAGRAM_LIMIT = 40;
    static constexpr uint32_t WRAPPER_OVERHEAD = 23;
    static constexpr uint32_t MID_HOLD_MS = 5000;
    static constexpr uint32_t JOIN_RESEND_MS = 200;
    static constexpr uint32_t ACK_WAIT_MS = 200;
    static constexpr uint32_t ACK_SCAN_MS = 200;
    // Re-sends of JOIN and re-asks of ACK before giving up.
    static constexpr int32_t MAX_RETRIES = 2;
    // A reliable wrapper that asks nobody in particular asks every member
    // to acknowledge once it is this many wrappers ahead of its last ACK:
    // acknowledgements follow the flow, and so does the backlog.
    static constexpr uint16_t FLOW_ACK_EVERY = 4;

    CSDTOutboundChannel(CSocketLib* sockets, ISDTDiscovery* discovery, CACNLog* log, void* logContext,
                        const CChannelID& id, const CIPAddr& downstream, const CSDTOutboundOptions& options);
    ~CSDTOutboundChannel() override;

    // Members and joins.
    bool InviteMember(int32_t member, const CIPAddr& address, const SdtInviteOptions& options,
                      CSDTInboundChannel* reciprocal);
    // The member's MID (an existing one is kept) and state; false when the
    // table is full.
    bool AllocateMID(int32_t member, uint16_t& mid, int32_t& state);
    void ReleaseMID(uint16_t mid);
    void DropMember(int32_t member);
    bool SendJoin(int32_t member, const CIPAddr& address, uint16_t mid, uint16_t reciprocalChannel);
    void OnJoinAccept(uint16_t mid, const CIPAddr& source, uint32_t reliable, uint16_t reciprocalChannel);
    void OnJoinRefuse(uint16_t mid, uint8_t code);
    // The member acknowledged number (an ACK received on its own channel).
    void RecordAck(int32_t member, uint32_t number);
    // The member's own channel that this channel's leader joined (its
    // partner); false for an unknown member.
    bool SetMemberPartner(int32_t member, CSDTInboundChannel* inbound);
    CSDTInboundChannel* MemberPartner(int32_t member) const;
    // Unlinks every member from an inbound channel that goes away.
    void ForgetPartner(const CSDTInboundChannel* inbound);
    // A join of the member is pending whose recorded channel of the member
    // (from its JOIN_ACCEPT, or the partner given with the invitation) is
    // remote; a channel number 0 never matches.
    bool HasPendingJoin(int32_t member, const CChannelID& remote) const;

    // Sending. protocol is a protocol index (0..2); member -1 is every
    // member. False for data over MAX_DATA, an unknown member or MID 0.
    bool SendData(uint32_t protocol, int32_t member, uint16_t association, const uint8_t* data, uint32_t length,
                  bool reliable, bool queue) override;
    bool SendData(uint32_t protocol, int32_t member, uint16_t association, const uint8_t* data, uint32_t length,
                  bool reliable, bool queue, bool flush);
    bool SendNow(uint32_t protocol, int32_t member, uint16_t association, const uint8_t* data, uint32_t length,
                 bool reliable) override;
    bool FlushQueue() override;
    // With params: stores them and sends them to every member; without:
    // the stored ones to the member.
    void SendChannelParams(const SDTChannelParams* params, int32_t member);
    void SendLeave(int32_t member, bool send);
    void LeaveAll();
    // An ACK from this member of the channel that sent association's
    // wrappers; checkState sends only while the member is joining or joined.
    bool SendAckTo(int32_t member, uint32_t number, uint16_t association, bool checkState);
    // association 0: DISCONNECT, else DISCONNECTING with reason.
    bool SendDisconnectPDU(uint32_t protocol, int32_t member, uint16_t association, uint8_t reason);
    // A wrapped SDT PDU (the CONNECT family) to the member, reliable, then
    // a flush with transmission; false when the member has no MID.
    bool SendSdtPDU(int32_t member, uint16_t association, const SdtWrappedPdu& pdu);
    // Ask the listed joined members (all of them when members is null) for
    // an ACK.
    void AskForAcks(const int32_t* members, int32_t count);
    // A NAK from the member of mid for first..last.
    void ServiceNak(uint16_t mid, uint32_t reliable, uint32_t first, uint32_t last);
    void PurgeRetransmissions();
    void ReportChannelSocketFailure();

    // The packer (the send paths above use them).
    bool PackProtocolPDU(bool reliable, uint16_t mid, uint32_t protocolId, uint16_t association, const uint8_t* data,
                         uint32_t length);
    void FlushPacket(bool transmit);
    void SendEmptyUnreliable();

    // CSDTChannel
    CSDTOutboundChannel* AsOutbound() override { return this; }
    void Tick(uint32_t now) override;
    CSDTChannel* ReciprocalChannel(int32_t) override { return nullptr; }
    bool HasMember(int32_t member) const override;
    bool HasLocalMembers() const override { return false; }
    bool GetParams(int32_t member, SDTChannelParams& params) const override;
    int32_t Backlog(int32_t member) const override;
    // Kept wrappers the member has not acknowledged (member -1: the joined
    // member furthest behind; every kept wrapper when none has joined); -1
    // for an unknown member.
    int32_t Unacknowledged(int32_t member) const;
    bool UsesSocket(int32_t socketId) const override;
    void SocketFailed(int32_t socketId) override;

    // State for the library and for tests.
    const SDTChannelParams& ChannelParams() const { return m_params; }
    uint32_t ReciprocalQueueLimit() const { return m_reciprocalQueueLimit; }
    uint32_t ReciprocalNakSpanLimit() const { return m_reciprocalNakSpanLimit; }
    // Member keys in MID order.
    std::vector<int32_t> MemberKeys() const;
    uint32_t ReliableSequence() const { return m_reliable; }
    uint32_t TotalSequence() const { return m_total; }
    uint32_t OldestAvailable() const;
    void SetMakThreshold(uint16_t threshold) { m_makThreshold = threshold; }
    // -1 when the member has none or is unknown.
    int32_t MemberState(int32_t member) const;
    uint16_t MemberMID(int32_t member) const;
    uint32_t MemberLastAcked(int32_t member) const;
    size_t PendingJoins() const { return m_joins.size(); }
    size_t PacketBytes() const { return m_cursor; }
    int32_t SendSocket() const { return m_sendSocket; }

private:
    struct Member {
        int32_t state = 0;
        int32_t key = -1;
        bool ackPending = false;
        SdtCountdown ack{ACK_WAIT_MS, 0};
        // From the first request of a pending ACK: the least time before
        // the member is lost.
        SdtCountdown silence;
        int32_t retries = 0;
        uint32_t lastAcked = 0;
        CSDTInboundChannel* inbound = nullptr;
    };
    struct MidSlot {
        std::unique_ptr<Member> member;
        SdtCountdown hold{MID_HOLD_MS, 0};
        bool held = false;
    };
    struct JoinRecord {
        bool connectAfter = false;
        CSessionID session;
        bool resend = true;
        int32_t key = -1;
        uint16_t mid = 0;
        CIPAddr address;
        SdtCountdown due{JOIN_RESEND_MS, 0};
        int32_t retries = 0;
        bool removing = false;
    };
    struct Retained {
        uint32_t reliable;
        std::vector<uint8_t> datagram;
        SdtCountdown resend;
    };
    struct Queued {
        bool reliable;
        uint16_t mid;
        uint32_t protocolId;
        uint16_t association;
        std::vector<uint8_t> data;
    };

    uint32_t Now() const { return m_clock->Milliseconds(); }
    Member* FindMember(int32_t key) const;
    Member* MemberOfMid(uint16_t mid) const;
    bool AssureWrapper(bool reliable);
    bool CloseWrapper();
    void ResetPacket();
    bool OpenPacket();
    void Transmit(const uint8_t* datagram, size_t length);
    // The MID of a send to member (-1: every member); false when none.
    bool DestinationMid(int32_t member, uint16_t& mid) const;
    bool SendWrapped(bool reliable, uint16_t mid, uint16_t association, const uint8_t* pdu, size_t length);
    void WidenMak(uint16_t mid);
    void GiveUp(JoinRecord& record, uint8_t reason);
    void ProcessRemovals();
    uint32_t AckScan(uint32_t now);
    // Marks the member as asked for an ACK now.
    void AskMember(Member& record, uint32_t now);
    // The least time an ACK request stays unanswered before its member is
    // lost: four ACK waits, or the channel's expiry when longer.
    uint32_t SilenceLimit() const;
    // Kept wrappers newer than number.
    int32_t KeptAfter(uint32_t number) const;
    bool HasJoinedMember() const;
    // A third of the expiry, at least an ACK scan; 0 without an expiry.
    uint32_t KeepAliveMs() const;
    void LogGone(const char* format);

    const IComponentRegistry* m_registry;
    ISDTChannelEvents* m_events;
    Platform::IClockC* m_clock;
    int32_t m_sendSocket;
    int32_t m_secondSocket;

    std::deque<Queued> m_queue;
    std::vector<uint8_t> m_packet;
    size_t m_cursor = 0;
    size_t m_wrapperStart = 0;
    size_t m_makPosition = 0;
    bool m_wrapperOpen = false;
    bool m_wrapperReliable = false;
    bool m_haveLast = false;
    uint16_t m_lastMid = 0;
    uint32_t m_lastProtocol = 0;
    uint16_t m_lastAssociation = 0;
    size_t m_lastDataPosition = 0;
    uint32_t m_lastDataLength = 0;

    uint32_t m_reliable;
    uint32_t m_total;
    uint16_t m_makThreshold = 0;
    SdtCountdown m_ackScan{ACK_SCAN_MS, 0};
    // Since the last transmission.
    SdtCountdown m_keepAlive;
    uint16_t m_firstMak = SDT_NO_ACK;
    uint16_t m_lastMak = SDT_NO_ACK;
    std::deque<Retained> m_retained;
    int32_t m_retransmissionLimit;
    SDTChannelParams m_params;
    uint32_t m_reciprocalQueueLimit;
    uint32_t m_reciprocalNakSpanLimit;

    std::vector<MidSlot> m_slots;
    std::map<int32_t, uint16_t> m_members;
    std::list<JoinRecord> m_joins;
    std::vector<CSessionID> m_removedReports;
};
