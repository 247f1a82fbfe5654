#pragma once
// The receiving end of a channel that a remote component leads, joined by
// one or more local components. It checks the total and reliable sequence
// numbers of every wrapper, queues early reliable wrappers and replays them
// once the gap is filled, asks the leader for what is missing with NAKs,
// acknowledges when the leader asks, expires members that hear nothing,
// handles the wrapped SDT PDUs of its members and lists the client data of
// every other protocol for delivery. It sends JOIN_ACCEPT, LEAVING and NAK
// itself; ACKs and DISCONNECTs go out on the member's reciprocal channel.
//
// Sequencing, on the numbers of the last wrapper processed in order:
//   total = last total + 1                      in sequence
//   no ACK seen yet on the channel (not queued)  processed at once
//   reliable, number = last reliable or + 1      processed (unreliable ones
//   unreliable, number = last reliable           between were only lost)
//   anything else newer                          a gap: the range of missing
//       reliable numbers widens, a NAK is scheduled, a reliable wrapper is
//       queued (at most the queue limit, one copy per number)
// A NAK waits ((MID + number) mod NAK modulus) x NAK holdoff (10 ms with
// modulus 0), at most NAK max wait, then repeats every 100 ms. A gap that
// four NAKs have not filled and that has stood without progress for the
// expiry of the lowest member loses sequence (a leader too busy to answer at
// once still keeps every wrapper it has not seen acknowledged); an oldest
// available number past the gap loses it at once.
//
// Threads and locks: no lock of its own; every operation needs the SDT
// library's exclusive lock held.

#include "Acn/IComponentRegistry.h"
#include "Acn/Ids/CID.h"
#include "Acn/Sdt/CSDTChannel.h"
#include "Acn/Sdt/CSDTDeliveryList.h"
#include "Acn/Sdt/ISDTChannelEvents.h"
#include "Acn/Sdt/SdtSequence.h"
#include "Platform/Clock.h"

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <vector>

class CSDTOutboundChannel;

struct CSDTInboundOptions {
    const IComponentRegistry* registry = nullptr;  // CIDs of the local members
    ISDTChannelEvents* events = nullptr;
    Platform::IClockC* clock = nullptr;
    int32_t socket = -1;     // sends JOIN_ACCEPT, LEAVING and NAK
    CID leader;              // the leader's CID, as its JOIN gave it
    CIPAddr leaderAddress;   // where JOIN_ACCEPT, LEAVING and NAK go
    // Most wrappers kept out of sequence, and most numbers one NAK asks
    // for; -1 means the ceilings below.
    int32_t queueLimit = -1;
    int32_t nakSpanLimit = -1;
};

class CSDTInboundChannel : public CSDTChannel {
public:
    // What "no limit" stands for: a queue of at most this many wrappers
    // (about 1.4 MB of copies), and NAKs of at most this many numbers.
    static constexpr uint32_t QUEUE_CEILING = 1024;
    static constexpr uint32_t NAK_SPAN_CEILING = 1024;
    static constexpr uint32_t FIRST_NAK_WAIT_MS = 10;
    static constexpr uint32_t NAK_REPEAT_MS = 100;
    // NAKs sent for one gap before the members lose sequence.
    static constexpr int32_t MAX_NAKS = 4;

    // One wrapper as the receive dispatch found it.
    struct Wrapper {
        bool reliable = false;
        SdtWrapperHeader header;
        const uint8_t* clientBlock = nullptr;
        size_t clientLength = 0;
        // The storage the entries' offsets count from (the datagram).
        const uint8_t* datagram = nullptr;
    };

    CSDTInboundChannel(CSocketLib* sockets, ISDTDiscovery* discovery, CACNLog* log, void* logContext,
                       const CChannelID& id, const CIPAddr& downstream, const CSDTInboundOptions& options);
    ~CSDTInboundChannel() override;

    // Members. AddLocalMember with a handle already present gives whether
    // its MID is mid.
    bool AddLocalMember(int32_t member, uint16_t mid, const SDTChannelParams& params, uint32_t total,
                        uint32_t reliable);
    void RemoveLocalMember(int32_t member, bool sendLeaving, uint8_t reason);
    void RemoveAllMembers(bool sendLeaving, uint8_t reason);
    bool SendJoinAccept(int32_t member);
    // The member's ACK of last reliable, on its reciprocal channel;
    // checkLeaderState sends only while the leader is joining or joined
    // there.
    bool SendAck(int32_t member, bool checkLeaderState);
    bool SendDisconnect(int32_t member, uint32_t protocol, uint8_t reason);
    void SetReciprocal(int32_t member, CSDTOutboundChannel* reciprocal);
    CSDTOutboundChannel* GetReciprocal(int32_t member) const;
    // Unlinks every member from a reciprocal channel that goes away.
    void ForgetReciprocal(const CSDTOutboundChannel* reciprocal);
    // Handles of the local members, in handle order.
    std::vector<int32_t> MemberHandles() const;
    void StopAcks(int32_t member);
    uint16_t GetMemberMID(int32_t member) const;
    int32_t GetMemberCount() const { return static_cast<int32_t>(m_members.size()); }
    bool IsMemberActive(int32_t member) const;
    // Reliable numbers of the pending gap, 0 without one.
    uint32_t MissingCount() const;

    // The receive path. fromQueue marks a replayed copy.
    void ProcessWrapper(const Wrapper& wrapper, CSDTDeliveryList& list, bool fromQueue = false);
    // The next queued wrapper that has become due: processed into list, its
    // copy handed over (the caller releases it); false when there is none.
    bool ReplayQueued(CSDTDeliveryList& list, uint8_t*& storage, uint32_t& length);
    // A NAK another member sent to the downstream address.
    void NoteOverheardNak(uint16_t mid, uint32_t first, uint32_t last);
    void ReportSocketFailure();

    // CSDTChannel
    CSDTInboundChannel* AsInbound() override { return this; }
    void Tick(uint32_t now) override;
    bool SendData(uint32_t, int32_t, uint16_t, const uint8_t*, uint32_t, bool, bool) override { return false; }
    bool SendNow(uint32_t, int32_t, uint16_t, const uint8_t*, uint32_t, bool) override { return false; }
    bool FlushQueue() override { return false; }
    CSDTChannel* ReciprocalChannel(int32_t member) override;
    bool HasMember(int32_t member) const override { return m_members.count(member) != 0; }
    bool HasLocalMembers() const override { return !m_members.empty(); }
    bool GetParams(int32_t member, SDTChannelParams& params) const override;
    int32_t Backlog(int32_t member) const override;
    bool UsesSocket(int32_t socketId) const override { return socketId == m_socket; }
    void SocketFailed(int32_t socketId) override;

    // State for the library and for tests.
    uint32_t LastReliable() const { return m_lastReliable; }
    uint32_t LastTotal() const { return m_lastTotal; }
    bool AckSeen() const { return m_ackSeen; }
    size_t QueuedCount() const { return m_queue.size(); }
    uint32_t QueueLimit() const { return m_queueLimit; }
    uint32_t NakSpanLimit() const { return m_nakSpanLimit; }
    const CIPAddr& LeaderAddress() const { return m_leaderAddress; }

private:
    struct Member {
        int32_t handle = -1;
        uint16_t mid = 0;
        bool makEligible = true;
        CSDTOutboundChannel* reciprocal = nullptr;
        bool active = false;
        SdtCountdown expiry;
        SDTChannelParams params;
    };
    struct Queued {
        std::unique_ptr<uint8_t[]> copy;  // the mark, then the client block
        uint32_t storageLength = 0;
        SdtWrapperHeader header;
        uint32_t reliable() const { return header.reliableSequence; }
    };
    struct Range {
        bool set = false;
        uint32_t first = 0;
        uint32_t last = 0;
        void Widen(uint32_t from, uint32_t to);
    };

    uint32_t Now() const { return m_clock->Milliseconds(); }
    // The session a message with this association is about, for the
    // member it reached.
    CSessionID SessionOf(const Member& member, uint32_t protocol, uint16_t association) const;
    Member* Find(int32_t member);
    const Member* Find(int32_t member) const;
    void WalkClientBlock(const Wrapper& wrapper, CSDTDeliveryList& list);
    void Deliver(Member& member, uint32_t protocolId, uint16_t association, const uint8_t* data, uint32_t length,
                 const Wrapper& wrapper, CSDTDeliveryList& list);
    void WalkWrapped(Member& member, uint16_t association, const uint8_t* data, uint32_t length);
    void HandleWrapped(Member& member, uint8_t vector, uint16_t association, const uint8_t* data, uint32_t length);
    void ScheduleNak(uint32_t reliable);
    void SendNak(uint32_t now);
    void LoseSequence(bool activeOnly);
    bool SendSmall(int32_t member, const CIPAddr& to, const std::function<size_t(uint8_t*, size_t)>& pack,
                   bool alsoDownstream);
    void LogMalformed();
    // The queued wrapper nearest after last reliable, null when none;
    // drops the ones that are not after it.
    Queued* FirstQueued();

    const IComponentRegistry* m_registry;
    ISDTChannelEvents* m_events;
    Platform::IClockC* m_clock;
    int32_t m_socket;
    CID m_leader;
    CIPAddr m_leaderAddress;
    uint32_t m_queueLimit;
    uint32_t m_nakSpanLimit;

    bool m_sequenceStarted = false;
    uint32_t m_lastReliable = 0;
    uint32_t m_lastAcked = 0;
    uint32_t m_lastTotal = 0;
    uint32_t m_oldestAvailable = 0;
    bool m_ackSeen = false;
    std::map<int32_t, Member> m_members;  // by local handle
    std::map<uint16_t, int32_t> m_mids;
    // Kept unordered: numbers from the wire may lie anywhere in 32 bits, so
    // they are ranked by their distance after last reliable when needed.
    std::vector<Queued> m_queue;
    Range m_missing;
    Range m_overheard;
    SdtCountdown m_nak;
    int32_t m_nakCount = 0;
    // From the gap's opening or its last progress: the least time before it
    // loses sequence.
    SdtCountdown m_gapLimit;
};
