/*
 * Sending on a channel leaves datagrams in the shared socket fake until Pump takes them, applies
 * the faults and passes each survivor to Receive. Receive picks the side by destination address,
 * and the root layer walk leads to SdtBlock, which parses each PDU and calls the matching channel.
 * Replies land in the same socket fake and travel in the next round. Both sides share one clock,
 * registry and event record, and everything runs on the caller's thread. Join must come before any
 * exchange of data, and time moves only through the clock, normally by Run.
 */
#pragma once
// Two components, L and M, in one process, joined both ways as a session
// leader and its member: L leads outbound channel A, which M joined
// (inbound A' on M's side); M's reciprocal channel B, which L joined
// (inbound B' on L's side). Every datagram the channels send goes through
// an in-memory link that can drop, duplicate and reorder them from a seed;
// Pump hands what survives to the receiving side's channels the way the
// library's receive dispatch does, and collects the client data delivered
// to each member, in order.

#include "Acn/CPDUBlockWalker.h"
#include "Acn/RootLayer.h"
#include "Acn/Sdt/CSDTInboundChannel.h"
#include "Acn/Sdt/CSDTOutboundChannel.h"
#include "Acn/Sdt/SdtWire.h"
#include "Platform/FakeClockC.h"
#include "tests/Acn/FakeSocketLibC.h"

#include <cstring>
#include <map>
#include <memory>
#include <random>
#include <string>
#include <vector>

// CIDs of the local components; also the discovery's view of them.
class SdtLinkRegistryC : public IComponentRegistry, public ISDTDiscovery {
public:
    void Add(int32_t handle)
    {
        // The handle fills the first bytes and a fixed value the last, so each handle gets its own
        // CID and even handle 0 does not give an all-zero one.
        uint8_t bytes[CID::BYTES] = {};
        std::memcpy(bytes, &handle, sizeof handle);
        bytes[15] = 0x5D;
        m_cids[handle] = CID(bytes);
    }
    // Later lookups of this handle report failure, as for a component that has gone; Of throws for
    // it.
    void Remove(int32_t handle) { m_cids.erase(handle); }
    CID Of(int32_t handle) const { return m_cids.at(handle); }

    bool GetComponentCID(int32_t handle, CID& cid) const override
    {
        const auto found = m_cids.find(handle);
        if (found == m_cids.end())
            return false;
        cid = found->second;
        return true;
    }
    // Registration plays no part here, because the joins are carried out by direct calls on the
    // channels.
    bool RegisterLocal(const CID&, const CIPAddr&, uint16_t, const void*, int32_t&) override { return false; }
    bool SetInactive(int32_t, int32_t, uint16_t, bool) override { return true; }
    bool GetCID(int32_t handle, CID& cid) override { return GetComponentCID(handle, cid); }
    bool FindHandle(const CID& cid, int32_t& handle) override
    {
        // The map is ordered by handle, so finding a CID means looking through the entries.
        for (const auto& [known, id] : m_cids) {
            if (id == cid) {
                handle = known;
                return true;
            }
        }
        return false;
    }
    // Only CIDs added beforehand are recognised. An unknown sender is refused rather than given a
    // new handle.
    bool Heard(const CID& cid, const CIPAddr&, int32_t& handle) override { return FindHandle(cid, handle); }
    bool AddManual(const CID&, const CIPAddr&, int32_t&) override { return false; }
    bool FindAddress(int32_t, int32_t, const uint16_t*, uint32_t, CIPAddr&) override { return false; }

private:
    std::map<int32_t, CID> m_cids;
};

// Records every notification; delivery is allowed unless refused.
class SdtRecordingEventsC : public ISDTChannelEvents {
public:
    void MemberExpired(CSDTInboundChannel&, int32_t member) override { Note("expired", member); }
    void SequenceLost(CSDTInboundChannel&, int32_t member) override { Note("lost sequence", member); }
    void LeaveReceived(CSDTInboundChannel&, int32_t member) override { Note("leave", member); }
    void ConnectReceived(CSDTInboundChannel&, int32_t member, const CSessionID&) override { Note("connect", member); }
    void ConnectAccepted(CSDTInboundChannel&, int32_t member, const CSessionID&) override
    {
        Note("connect accept", member);
    }
    void ConnectRefused(CSDTInboundChannel&, int32_t member, const CSessionID&, uint8_t) override
    {
        Note("connect refuse", member);
    }
    void DisconnectReceived(CSDTInboundChannel&, int32_t member, const CSessionID&) override
    {
        Note("disconnect", member);
    }
    void DisconnectingReceived(CSDTInboundChannel&, int32_t member, const CSessionID&, uint8_t) override
    {
        Note("disconnecting", member);
    }
    // Events about a whole channel are recorded with 0 in place of a member.
    void ReciprocalDetached(CSDTOutboundChannel&) override { Note("detached", 0); }
    // This is a question, not a notification, so it leaves no trace in the list.
    bool MayDeliver(CSDTInboundChannel&, int32_t, const CSessionID&) override { return !refuseDelivery; }
    void JoinAccepted(CSDTOutboundChannel&, int32_t member, const CSessionID&) override
    {
        Note("join accepted", member);
    }
    void MemberLost(CSDTOutboundChannel&, int32_t member) override { Note("member lost", member); }
    void JoinGivenUp(CSDTOutboundChannel&, int32_t member, const CSessionID&, uint8_t) override
    {
        Note("join given up", member);
    }
    // The number recorded here is the leader's handle, unlike in the other events.
    void MemberRemoved(int32_t leader, const CSessionID&) override { Note("member removed", leader); }
    void SendConnects(CSDTOutboundChannel&, int32_t member) override { Note("send connects", member); }
    void ChannelSocketFailed(CSDTOutboundChannel&) override { Note("socket failed", 0); }

    // How often the event was reported for member.
    int Count(const std::string& event, int32_t member) const
    {
        int count = 0;
        for (const auto& [name, who] : events)
            count += name == event && who == member ? 1 : 0;
        return count;
    }

    // Both sides write into this one list, in the order things happened, so a test can demand that
    // it stays empty.
    std::vector<std::pair<std::string, int32_t>> events;
    bool refuseDelivery = false;

private:
    void Note(const char* event, int32_t member) { events.emplace_back(event, member); }
};

// What the link does to the datagrams in flight, in per mille each.
struct SdtLinkFaults {
    // Dropping and duplicating are decided by one common roll and exclude each other, so their sum
    // should not exceed 1000. Reordering is decided separately.
    unsigned dropPerMille = 0;
    unsigned duplicatePerMille = 0;
    unsigned reorderPerMille = 0;
    unsigned seed = 1;
};

class SdtChannelLinkC {
public:
    // Both handles are negative as int32_t but differ from -1, which stands for all members in
    // calls such as SendData.
    static constexpr int32_t L = static_cast<int32_t>(0x80000001u);
    static constexpr int32_t M = static_cast<int32_t>(0x80000002u);
    static constexpr uint16_t A_NUMBER = 10;
    static constexpr uint16_t B_NUMBER = 20;
    static constexpr int32_t L_SOCKET = 1;
    static constexpr int32_t M_SOCKET = 2;

    static CIPAddr Address(uint32_t ipv4) { return CIPAddr(0, ACN_PORT, ipv4); }
    // The groups lie in the multicast range and the two component addresses do not. SdtBlock
    // relies on that to tell an overheard NAK from one sent straight to the leader.
    static CIPAddr GroupA() { return Address(0xEFC00001); }
    static CIPAddr GroupB() { return Address(0xEFC00002); }
    static CIPAddr AddressL() { return Address(0x0A000001); }
    static CIPAddr AddressM() { return Address(0x0A000002); }

    struct Options {
        // The sequence number the channel starts from. A value just below 0xFFFFFFFF makes a short
        // exchange cross the wrap.
        uint32_t startA = 0;
        uint32_t startB = 0;
        int32_t retransmissionLimit = -1;
        int32_t queueLimit = -1;
        int32_t nakSpanLimit = -1;
        SDTChannelParams params{10, false, 20, 0, 50};
    };

    explicit SdtChannelLinkC(const Options& options) : SdtChannelLinkC(options, SdtLinkFaults{}) {}
    SdtChannelLinkC(const Options& options, const SdtLinkFaults& faults) : faults(faults), m_random(faults.seed)
    {
        registry.Add(L);
        registry.Add(M);
        CSDTOutboundOptions out;
        out.registry = &registry;
        out.events = &events;
        out.clock = &clock;
        out.retransmissionLimit = options.retransmissionLimit;
        out.params = options.params;
        out.sendSocket = L_SOCKET;
        out.startSequence = options.startA;
        a = std::make_unique<CSDTOutboundChannel>(&sockets, &registry, nullptr, nullptr, CChannelID(L, 0, A_NUMBER),
                                                  GroupA(), out);
        // The same options serve for both outbound channels; only the socket and the starting
        // sequence change before B is made.
        out.sendSocket = M_SOCKET;
        out.startSequence = options.startB;
        b = std::make_unique<CSDTOutboundChannel>(&sockets, &registry, nullptr, nullptr, CChannelID(M, 0, B_NUMBER),
                                                  GroupB(), out);
        CSDTInboundOptions in;
        in.registry = &registry;
        in.events = &events;
        in.clock = &clock;
        in.queueLimit = options.queueLimit;
        in.nakSpanLimit = options.nakSpanLimit;
        // An inbound channel takes the socket of the side that receives but the CID and address of
        // the side that leads. For A' that is M's socket with L's identity.
        in.socket = M_SOCKET;
        in.leader = registry.Of(L);
        in.leaderAddress = AddressL();
        aIn = std::make_unique<CSDTInboundChannel>(&sockets, &registry, nullptr, nullptr, CChannelID(L, 0, A_NUMBER),
                                                   GroupA(), in);
        in.socket = L_SOCKET;
        in.leader = registry.Of(M);
        in.leaderAddress = AddressM();
        bIn = std::make_unique<CSDTInboundChannel>(&sockets, &registry, nullptr, nullptr, CChannelID(M, 0, B_NUMBER),
                                                   GroupB(), in);
    }

    // Both joins as the library completes them: MIDs, the members' entries
    // with the leader's numbers, reciprocal links and the first ACKs.
    void Join()
    {
        uint16_t midA = 0;
        uint16_t midB = 0;
        int32_t state = 0;
        // The member ids have to exist first, since the inbound entries and the join accepts below
        // both carry them.
        a->AllocateMID(M, midA, state);
        b->AllocateMID(L, midB, state);
        SDTChannelParams params;
        // A's parameters serve for both directions because both channels were built from the same
        // options.
        a->GetParams(-1, params);
        // The member starts from the leader's current numbers, so the next wrapper sent is the
        // first one it expects. Sending between this step and reading the numbers would look like
        // a loss.
        aIn->AddLocalMember(M, midA, params, a->TotalSequence(), a->ReliableSequence());
        bIn->AddLocalMember(L, midB, params, b->TotalSequence(), b->ReliableSequence());
        // The links must be in place before the ACKs: M acknowledges channel A by sending on its
        // own channel B, and L the other way round.
        aIn->SetReciprocal(M, b.get());
        bIn->SetReciprocal(L, a.get());
        a->OnJoinAccept(midA, AddressM(), a->ReliableSequence(), B_NUMBER);
        b->OnJoinAccept(midB, AddressL(), b->ReliableSequence(), A_NUMBER);
        aIn->SendAck(M, false);
        bIn->SendAck(L, false);
        // The ACKs may still wait in the outbound packets. Flushing turns them into datagrams that
        // Pump can carry.
        a->FlushPacket(true);
        b->FlushPacket(true);
        Pump();
    }

    // Ticks every channel at the clock's time.
    void Tick()
    {
        // The time is read once, so all four channels work with the same moment.
        const uint32_t now = clock.Milliseconds();
        a->Tick(now);
        b->Tick(now);
        aIn->Tick(now);
        bIn->Tick(now);
    }

    // Carries everything sent so far, and what the receivers send back,
    // until the link is quiet.
    void Pump()
    {
        // The limit of 64 rounds keeps channels that answer each other without end from hanging a
        // test. Normally a round with nothing sent ends the loop.
        for (int round = 0; round < 64; ++round) {
            std::vector<FakeSocketLibC::Sent> sent = sockets.TakeSent();
            if (sent.empty())
                return;
            std::vector<FakeSocketLibC::Sent> flight;
            for (auto& datagram : sent) {
                // With 50 to drop and 50 to duplicate, rolls 0 to 49 lose the datagram, 50 to 99
                // carry it twice and the rest carry it once.
                const unsigned roll = m_random() % 1000;
                if (roll < faults.dropPerMille)
                    continue;
                flight.push_back(datagram);
                if (roll < faults.dropPerMille + faults.duplicatePerMille)
                    flight.push_back(datagram);
            }
            // A datagram swapped back can be swapped again in the next step, so it may fall
            // several places behind: two swaps turn 1, 2, 3 into 2, 3, 1. Writing i + 1 < size
            // also keeps an empty flight from underflowing.
            for (size_t i = 0; i + 1 < flight.size(); ++i)
                if (m_random() % 1000 < faults.reorderPerMille)
                    std::swap(flight[i], flight[i + 1]);
            for (const auto& datagram : flight)
                Receive(datagram.destination, datagram.bytes);
        }
    }

    // Ticks and pumps every step ms for ms milliseconds.
    void Run(uint32_t ms, uint32_t step = 10)
    {
        // What was sent before the call is carried at the current time, before the clock moves.
        Pump();
        // Time advances in whole steps, so 25 ms with a step of 10 runs to 30. A step of 0 would
        // never end.
        for (uint32_t t = 0; t < ms; t += step) {
            clock.Advance(step);
            Tick();
            Pump();
        }
    }

    // Hands one datagram to the side its destination address belongs to.
    void Receive(const CIPAddr& destination, const std::vector<uint8_t>& bytes)
    {
        // Channel A's group and M's own address lead to M; every other destination is taken to be
        // L's.
        const bool toM = destination == GroupA() || destination == AddressM();
        Dispatch(toM, destination, bytes.data(), bytes.size());
    }

    SdtLinkFaults faults;
    // The clock, sockets, registry and events are declared before the channels, which point to
    // them, so they are destroyed after them.
    Platform::FakeClockC clock{1000};
    FakeSocketLibC sockets;
    SdtLinkRegistryC registry;
    SdtRecordingEventsC events;
    // The outbound channels come before the inbound ones for the same reason: each inbound channel
    // refers to an outbound one as its reciprocal and is destroyed first.
    std::unique_ptr<CSDTOutboundChannel> a;
    std::unique_ptr<CSDTOutboundChannel> b;
    std::unique_ptr<CSDTInboundChannel> aIn;
    std::unique_ptr<CSDTInboundChannel> bIn;
    // Client data each member was handed, in order of delivery.
    std::map<int32_t, std::vector<std::vector<uint8_t>>> delivered;
    // Counts the NAKs of both directions that could be parsed, whether they were overheard or
    // addressed to the leader.
    size_t naksSeen = 0;

private:
    class RootHandler : public IRootLayerHandler {
    public:
        // The start of the datagram is kept beside the block, because the delivery entries give
        // their offsets from there.
        RootHandler(SdtChannelLinkC& link, bool toM, const CIPAddr& destination, const uint8_t* datagram)
            : m_link(link), m_toM(toM), m_destination(destination), m_datagram(datagram)
        {
        }
        void OnRootPDU(uint32_t protocol, const CID& sender, bool, const uint8_t* data, uint32_t length) override
        {
            if (protocol == ACN_PROTOCOL_SDT)
                m_link.SdtBlock(m_toM, m_destination, sender, m_datagram, data, length);
        }

    private:
        SdtChannelLinkC& m_link;
        bool m_toM;
        CIPAddr m_destination;
        const uint8_t* m_datagram;
    };

    void Dispatch(bool toM, const CIPAddr& destination, const uint8_t* datagram, size_t length)
    {
        RootHandler handler(*this, toM, destination, datagram);
        WalkRootLayer(datagram, length, handler, nullptr, nullptr);
    }

    void SdtBlock(bool toM, const CIPAddr& destination, const CID& sender, const uint8_t* datagram,
                  const uint8_t* block, uint32_t length)
    {
        // The receiving side decides the pair: M listens on A' and leads B, L listens on B' and
        // leads A.
        CSDTInboundChannel& inbound = toM ? *aIn : *bIn;
        CSDTOutboundChannel& outbound = toM ? *b : *a;
        // SDT PDUs have a one-byte vector and no header of their own.
        CPDUBlockWalker walker(block, length, 1, 0);
        while (walker.Next() == CPDUBlockWalker::PDU_FOUND) {
            const uint8_t vector = static_cast<uint8_t>(walker.Vector());
            if (vector == SDT_VECTOR_REL_WRAP || vector == SDT_VECTOR_UNREL_WRAP) {
                CSDTInboundChannel::Wrapper wrapper;
                wrapper.reliable = vector == SDT_VECTOR_REL_WRAP;
                wrapper.datagram = datagram;
                // A wrapper counts only if it parses, names this side's inbound channel and comes
                // from the CID of that channel's leader.
                if (!ParseWrapper(walker.Data(), walker.DataLength(), wrapper.header, wrapper.clientBlock,
                                  wrapper.clientLength) ||
                    wrapper.header.channel != inbound.Id().Number() || sender != registry.Of(inbound.Id().Leader()))
                    continue;
                CSDTDeliveryList list;
                inbound.ProcessWrapper(wrapper, list);
                // The wrapper's own data is collected before the replay, since the queued wrappers
                // follow it in sequence.
                Collect(datagram, list);
                uint8_t* storage = nullptr;
                uint32_t storageLength = 0;
                // A wrapper that closes a gap can make several queued ones deliverable, and each
                // call hands out one of them until none is ready.
                for (;;) {
                    list.Clear();
                    if (!inbound.ReplayQueued(list, storage, storageLength))
                        break;
                    // The offsets now refer to the replayed copy instead of the datagram. The copy
                    // belongs to the caller and may be freed only after its data has been
                    // collected.
                    Collect(storage, list);
                    delete[] storage;
                }
            } else if (vector == SDT_VECTOR_NAK) {
                SdtNak nak;
                if (!ParseNak(walker.Data(), walker.DataLength(), nak))
                    continue;
                ++naksSeen;
                // A NAK sent to the group comes from a fellow member and concerns the inbound
                // channel. One sent directly asks this side, as the leader, to repeat wrappers:
                // M's NAK for A goes to L's address and so reaches channel A.
                if (destination.IsMulticast())
                    inbound.NoteOverheardNak(nak.memberId, nak.firstMissed, nak.lastMissed);
                else if (nak.channel == outbound.Id().Number())
                    outbound.ServiceNak(nak.memberId, nak.reliableSequence, nak.firstMissed, nak.lastMissed);
            } else if (vector == SDT_VECTOR_JOIN_ACCEPT) {
                SdtJoinAccept accept;
                if (ParseJoinAccept(walker.Data(), walker.DataLength(), accept) &&
                    accept.channel == outbound.Id().Number())
                    outbound.OnJoinAccept(accept.memberId, AddressOf(sender), accept.reliableSequence,
                                          accept.reciprocalChannel);
            }
        }
    }

    // A CID other than L's is taken to be M's, as the link knows just these two.
    CIPAddr AddressOf(const CID& sender) const { return sender == registry.Of(L) ? AddressL() : AddressM(); }

    void Collect(const uint8_t* storage, const CSDTDeliveryList& list)
    {
        // The bytes are copied because the storage is gone soon after: a replayed copy is deleted
        // and the datagram ends with its round. Data for several members has an entry for each
        // receiver.
        for (const CSDTPacketEntry& entry : list.entries)
            delivered[entry.receiver].emplace_back(storage + entry.offset, storage + entry.offset + entry.length);
    }

    std::mt19937 m_random;
};
