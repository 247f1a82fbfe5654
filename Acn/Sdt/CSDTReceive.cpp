// CSDT's datagram path and session queries: the root-layer walk, senders'
// CIDs to component handles, the base-layer vectors to their handlers,
// wrappers to the inbound channels, the gathered client blocks to the
// protocol handlers as one packet per datagram, the replay of queued
// out-of-sequence wrappers, and GET_SESSIONS / SESSIONS. Runs on the
// receive queue's thread with the exclusive lock held (RequestSessions on
// the caller's, taking it).

#include "Acn/ACNLog.h"
#include "Acn/CPDUBlockWalker.h"
#include "Acn/RootLayer.h"
#include "Acn/Sdt/CSDT.h"
#include "Acn/Sdt/CSDTLockScope.h"
#include "Acn/Sdt/CSDTInboundChannel.h"
#include "Acn/Sdt/CSDTOutboundChannel.h"
#include "Acn/Sdt/SdtDatagram.h"

#include <algorithm>
#include <new>

namespace {

// RequestSessions passes this array to FindAddress with a literal count of 2, so the two must
// change together.
const uint16_t SESSION_ADDRESS_PROTOCOLS[] = {SDT_PROTOCOL_DMP, SDT_PROTOCOL_TEST};

// The SESSIONS identifiers of the sessions a channel carries.
std::vector<uint32_t> SessionsIdentifiers(const CSDTChannel& channel)
{
    std::vector<uint32_t> identifiers;
    for (uint32_t protocol = 0; protocol < SDT_PROTOCOL_COUNT; ++protocol) {
        uint32_t identifier = 0;
        // A slot in use whose protocol has no SESSIONS identifier is left out, so the list can be
        // shorter than the number of slots in use, or empty.
        if (channel.Slot(protocol) != nullptr && SdtSessionsProtocolIdentifier(protocol, identifier))
            identifiers.push_back(identifier);
    }
    return identifiers;
}

} // namespace

// Lives for one datagram's walk and turns each SDT root PDU into a call of DispatchSdtBlock with
// the sender's handle. It remembers the last CID looked up and the outcome, so consecutive PDUs of
// one sender cost a single ResolveSender, and a sender that was turned down stays so without
// asking again.
class CSDT::RootDispatch : public IRootLayerHandler {
public:
    RootDispatch(CSDT& sdt, const CIPAddr& from) : m_sdt(sdt), m_from(from) {}

    void OnRootPDU(uint32_t protocol, const CID& sender, bool, const uint8_t* data, uint32_t length) override
    {
        if (protocol != ACN_PROTOCOL_SDT)
            return;
        // Each CID is resolved once, however its header came.
        if (!m_resolved || sender != m_cid) {
            m_resolved = true;
            m_cid = sender;
            m_known = m_sdt.ResolveSender(sender, m_from, m_handle);
        }
        if (m_known)
            m_sdt.DispatchSdtBlock(m_handle, data, length, m_from);
    }

private:
    CSDT& m_sdt;
    CIPAddr m_from;
    // Needed beside m_cid: without it, a first PDU whose CID equals the initial m_cid would count
    // as already looked up.
    bool m_resolved = false;
    // Only the last CID is kept: root PDUs from A, A, B, A make three lookups.
    CID m_cid;
    bool m_known = false;
    int32_t m_handle = -1;
};

// Writes only the entries that have a handler and leaves the rest as they were. DispatchSdtBlock
// skips a vector when its entry is null, so the table has to be null-filled beforehand.
void CSDT::FillVectorHandlers(VectorHandler table[SDT_VECTOR_COUNT])
{
    table[SDT_VECTOR_REL_WRAP] = &CSDT::HandleReliableWrapper;
    table[SDT_VECTOR_UNREL_WRAP] = &CSDT::HandleUnreliableWrapper;
    table[SDT_VECTOR_JOIN] = &CSDT::HandleJoin;
    table[SDT_VECTOR_JOIN_REFUSE] = &CSDT::HandleJoinRefuse;
    table[SDT_VECTOR_JOIN_ACCEPT] = &CSDT::HandleJoinAccept;
    table[SDT_VECTOR_LEAVING] = &CSDT::HandleLeaving;
    table[SDT_VECTOR_NAK] = &CSDT::HandleNak;
    table[SDT_VECTOR_GET_SESSIONS] = &CSDT::HandleGetSessions;
    table[SDT_VECTOR_SESSIONS] = &CSDT::HandleSessions;
}

// ---- The datagram path ----------------------------------------------------------

void CSDT::ProcessNow(const CIPAddr& sender, uint8_t* buffer, uint32_t length)
{
    LockScope lock(*this, true);
    if (lock.Granted())
        ProcessDatagram(sender, buffer, length);
    else
        ReturnBuffer(buffer, length);
}

// Works in two rounds. The walk lets the handlers fill m_delivery and m_touched, and Deliver then
// hands on what was gathered; after that each touched channel is asked for queued wrappers until
// it has no more. On every path the buffer ends up either in a delivered packet or in
// ReturnBuffer, exactly once.
void CSDT::ProcessDatagram(const CIPAddr& sender, uint8_t* buffer, uint32_t length)
{
    if (!m_started) {
        ReturnBuffer(buffer, length);
        return;
    }
    // Entry offsets count from the start of one storage, so entries left from an earlier datagram
    // would point into the wrong bytes.
    m_delivery.Clear();
    m_touched.clear();
    // HandleWrapper reads this during the walk. It is reset as soon as the walk ends, because the
    // buffer may be gone once Deliver or ReturnBuffer has had it.
    m_datagram = buffer;
    RootDispatch dispatch(*this, sender);
    // Only a bad preamble drops the datagram whole. With any other result, what the walk gathered
    // is still delivered.
    if (WalkRootLayer(buffer, length, dispatch, m_log, m_logContext) == ROOT_WALK_BAD_PREAMBLE) {
        m_datagram = nullptr;
        ReturnBuffer(buffer, length);
        return;
    }
    m_datagram = nullptr;
    if (!Deliver(buffer, length))
        ReturnBuffer(buffer, length);
    // Wrappers the datagram's ones made due, channel by channel. A channel
    // that goes meanwhile leaves the list.
    const std::vector<CSDTInboundChannel*> touched = m_touched;
    // The loop runs over a copy because m_touched can lose channels during a delivery. The copy
    // may then hold a dangling pointer, so the channel is looked up in m_touched by address before
    // each use, also between two replays of the same channel.
    for (CSDTInboundChannel* channel : touched) {
        for (;;) {
            if (std::find(m_touched.begin(), m_touched.end(), channel) == m_touched.end())
                break;
            m_delivery.Clear();
            uint8_t* storage = nullptr;
            uint32_t storageLength = 0;
            if (!channel->ReplayQueued(m_delivery, storage, storageLength))
                break;
            // Replayed storage comes from new[] and not from the socket library, hence delete[]
            // here where the received buffer goes to ReturnBuffer.
            if (!Deliver(storage, storageLength))
                delete[] storage;
        }
    }
    m_touched.clear();
    m_delivery.Clear();
}

// Gives the handle for a sender's CID, or false when its PDUs are to be skipped. The order
// matters: AddManual is reached only for a CID that Heard did not accept and FindHandle does not
// know, so a known component is not added again under another address.
bool CSDT::ResolveSender(const CID& cid, const CIPAddr& from, int32_t& handle)
{
    if (cid.IsNull())
        return false;
    if (m_discovery->Heard(cid, from, handle))
        return true;
    // A known component's CID from another host than its own is not its
    // datagram (a replay or a forged sender): its PDUs are skipped, so they
    // can neither drive its sessions nor pass for it.
    int32_t known = -1;
    if (m_discovery->FindHandle(cid, known))
        return false;
    return m_discovery->AddManual(cid, from, handle);
}

// Runs each PDU of one SDT block through the handler table, in the order they stand in the block.
void CSDT::DispatchSdtBlock(int32_t sender, const uint8_t* block, uint32_t length, const CIPAddr& from)
{
    CPDUBlockWalker walker(block, length, 1, 0);
    for (;;) {
        const CPDUBlockWalker::Result result = walker.Next();
        if (result == CPDUBlockWalker::PDU_END)
            return;
        if (result == CPDUBlockWalker::PDU_MALFORMED) {
            ACNLogMessage(m_log, m_logContext, ACN_LOG_LEVEL_PACKET, ACN_LOG_CATEGORY_LIBRARY, ACN_LOG_KIND_FAILURE,
                          "Malformed packet ignored");
            // PDUs before the malformed one have already been handled and stay in effect; the rest
            // of the block is dropped, but other root PDUs of the datagram are still walked.
            return;
        }
        // Vectors past the table are skipped like those without a handler.
        const uint32_t vector = walker.Vector();
        const VectorHandler handler = vector < SDT_VECTOR_COUNT ? m_vectorHandlers[vector] : nullptr;
        if (handler != nullptr)
            (this->*handler)(sender, walker.Data(), walker.DataLength(), from);
    }
}

// Makes one packet of storage and the gathered entries and gives it to the handler of each
// protocol marked in m_delivery. True means the packet now owns storage; false means nothing was
// handed out and the caller must still free it, in the way that suits its origin.
bool CSDT::Deliver(uint8_t* storage, uint32_t length)
{
    ISDTProtocolHandler* takers[SDT_PROTOCOL_COUNT] = {};
    int32_t count = 0;
    for (uint16_t protocol : {SDT_PROTOCOL_DMP, SDT_PROTOCOL_TEST}) {
        if (m_delivery.protocols[protocol] && m_handlers[protocol] != nullptr)
            takers[count++] = m_handlers[protocol];
    }
    if (count == 0 || m_delivery.entries.empty())
        return false;
    const size_t entryCount = m_delivery.entries.size();
    // The nothrow form turns a failed allocation into false, so the caller keeps storage and can
    // free it.
    CSDTPacketEntry* entries = new (std::nothrow) CSDTPacketEntry[entryCount];
    if (entries == nullptr)
        return false;
    std::copy(m_delivery.entries.begin(), m_delivery.entries.end(), entries);
    CSDTPacket* packet = new (std::nothrow) CSDTPacket(storage, length, entries, static_cast<uint32_t>(entryCount));
    if (packet == nullptr) {
        delete[] entries;
        return false;
    }
    // Every reference is taken before the first handler may release its own.
    packet->AddRef(count);
    // Both takers get the same packet with the full entry list, not just the entries of their own
    // protocol.
    for (int32_t i = 0; i < count; ++i)
        takers[i]->OnPackets(m_listenerContext, packet);
    // The last taker may have released the packet already, so neither it nor storage may be
    // touched from here on.
    return true;
}

void CSDT::HandleWrapper(const uint8_t* data, uint32_t length, const CIPAddr& from, int32_t sender, bool reliable)
{
    CSDTInboundChannel::Wrapper wrapper;
    wrapper.reliable = reliable;
    // Entry offsets are measured from the start of the storage, so the channel needs the
    // datagram's start as well as the client block.
    wrapper.datagram = m_datagram;
    if (length < SDT_WRAPPER_HEADER_SIZE ||
        !ParseWrapper(data, length, wrapper.header, wrapper.clientBlock, wrapper.clientLength))
        return;
    // A channel number is unique only together with its leader and interface, so all three form
    // the key. A wrapper for a channel not found here is ignored.
    CSDTInboundChannel* channel = InboundOf(CChannelID(sender, from.GetInterface(), wrapper.header.channel));
    if (channel == nullptr)
        return;
    // The channel is listed once, however many wrappers the datagram holds for it, and before
    // ProcessWrapper runs: if it goes during that call, it can still be taken off the list,
    // whereas adding it afterwards would store a dead pointer.
    if (std::find(m_touched.begin(), m_touched.end(), channel) == m_touched.end())
        m_touched.push_back(channel);
    channel->ProcessWrapper(wrapper, m_delivery);
}

void CSDT::HandleReliableWrapper(int32_t sender, const uint8_t* data, uint32_t length, const CIPAddr& from)
{
    HandleWrapper(data, length, from, sender, true);
}

void CSDT::HandleUnreliableWrapper(int32_t sender, const uint8_t* data, uint32_t length, const CIPAddr& from)
{
    HandleWrapper(data, length, from, sender, false);
}

// A NAK is looked at from two sides, and neither excludes the other: as a request to one of our
// outbound channels, and as one overheard on a channel we have joined.
void CSDT::HandleNak(int32_t sender, const uint8_t* data, uint32_t length, const CIPAddr& from)
{
    SdtNak nak;
    if (!ParseNak(data, length, nak))
        return;
    if (CSDTOutboundChannel* outbound = ChannelOfMember(sender, nak, from))
        outbound->ServiceNak(nak.memberId, nak.reliableSequence, nak.firstMissed, nak.lastMissed);
    // Another member's NAK, heard on the group.
    int32_t leader = -1;
    // The NAK names the leader by CID, while channels are keyed by handle. A leader without a
    // handle cannot have an inbound channel here.
    if (!m_discovery->FindHandle(nak.leader, leader))
        return;
    if (CSDTInboundChannel* inbound = InboundOf(CChannelID(leader, from.GetInterface(), nak.channel)))
        inbound->NoteOverheardNak(nak.memberId, nak.firstMissed, nak.lastMissed);
}

// ---- Session queries ----------------------------------------------------------

void CSDT::RequestSessions(int32_t handle, int32_t interfaceIndex)
{
    LockScope lock(*this, true);
    if (!lock.Granted() || m_discovery == nullptr)
        return;
    int32_t asking = -1;
    // The first local component in the table does the asking. If slots 0 and 1 are empty and slot
    // 2 is filled, asking becomes 2 with LOCAL_HANDLE_BIT set; if there is none, it stays -1 and
    // nothing is sent.
    for (size_t i = 0; i < m_components.size() && asking == -1; ++i) {
        if (m_components[i] != nullptr)
            asking = static_cast<int32_t>(i) | LOCAL_HANDLE_BIT;
    }
    CID queried;
    CIPAddr address;
    const int32_t socket = m_pool.GetStandardSocket(interfaceIndex);
    if (asking == -1 || socket == -1 || !m_discovery->GetCID(handle, queried) ||
        !m_discovery->FindAddress(handle, interfaceIndex, SESSION_ADDRESS_PROTOCOLS, 2, address))
        return;
    uint8_t datagram[SDT_DATAGRAM_SMALL];
    const size_t size = PackSdtDatagram(datagram, sizeof datagram, *this, asking,
                                        [&](uint8_t* out, size_t room) { return PackGetSessions(out, room, queried); });
    if (size != 0)
        m_sockets->SendTo(socket, address, datagram, static_cast<uint32_t>(size), true);
}

// Answers for one local component, named by the CID in the query: first the channels it leads,
// then those it is a member of. A component with neither gets no reply at all.
void CSDT::HandleGetSessions(int32_t, const uint8_t* data, uint32_t length, const CIPAddr& from)
{
    CID cid;
    int32_t component = -1;
    const int32_t interfaceIndex = from.GetInterface();
    CIPAddr source;
    if (length != CID::BYTES || !ParseGetSessions(data, length, cid) || !m_discovery->FindHandle(cid, component) ||
        FindComponent(component) == nullptr || !m_pool.GetStandardAddress(interfaceIndex, source))
        return;
    std::vector<SdtChannelInfo> blocks;
    // A full list is sent before the next block goes in, so one more block than
    // SDT_SESSIONS_MAX_BLOCKS gives two datagrams, a full one and one with a single block. This
    // also bounds what SendSessions has to pack into its fixed buffer.
    auto add = [&](SdtChannelInfo&& block) {
        if (blocks.size() == SDT_SESSIONS_MAX_BLOCKS) {
            SendSessions(component, interfaceIndex, from, blocks);
            blocks.clear();
        }
        blocks.push_back(std::move(block));
    };
    for (const auto& [id, channel] : m_outbound) {
        if (id.Leader() != component)
            continue;
        // Only inbound blocks set memberId and owner; the receiving side, in HandleSessions, takes
        // a block with memberId 0 as the owner's report.
        SdtChannelInfo block;
        block.channel = id.Number();
        block.destination = channel->Downstream();
        block.source = source;
        block.protocols = SessionsIdentifiers(*channel);
        add(std::move(block));
    }
    for (const auto& [id, channel] : m_inbound) {
        const CSDTInboundChannel* inbound = channel->AsInbound();
        if (inbound == nullptr || !inbound->HasMember(component))
            continue;
        SdtChannelInfo block;
        block.memberId = inbound->GetMemberMID(component);
        if (!m_discovery->GetCID(id.Leader(), block.owner))
            return;
        block.channel = id.Number();
        block.destination = channel->Downstream();
        block.source = source;
        const CSDTOutboundChannel* reciprocal = inbound->GetReciprocal(component);
        // Number 0 stands for a member without a reciprocal channel.
        block.reciprocalChannel = reciprocal == nullptr ? 0 : reciprocal->Id().Number();
        block.protocols = SessionsIdentifiers(*channel);
        add(std::move(block));
    }
    // Sends the remainder that add has not flushed.
    if (!blocks.empty())
        SendSessions(component, interfaceIndex, from, blocks);
}

void CSDT::SendSessions(int32_t component, int32_t interfaceIndex, const CIPAddr& to,
                        const std::vector<SdtChannelInfo>& blocks)
{
    const int32_t socket = m_pool.GetStandardSocket(interfaceIndex);
    uint8_t datagram[ROOT_DATA_OFFSET + SDT_SESSIONS_BUFFER];
    const size_t size = PackSdtDatagram(datagram, sizeof datagram, *this, component, [&](uint8_t* out, size_t room) {
        return PackSessions(out, room, blocks.data(), blocks.size());
    });
    // A packed size of 0 means that no datagram was built, so nothing is sent.
    if (socket != -1 && size != 0)
        m_sockets->SendTo(socket, to, datagram, static_cast<uint32_t>(size), true);
}

void CSDT::HandleSessions(int32_t sender, const uint8_t* data, uint32_t length, const CIPAddr& from)
{
    CID cid;
    // The listener is told the sender's CID, not its handle, so without one there is nothing to
    // report.
    if (m_listener == nullptr || !m_discovery->GetCID(sender, cid))
        return;
    // Blocks are read while they fit; a truncated one ends the list and
    // what came before it is still reported.
    std::vector<SdtChannelInfo> blocks;
    ParseSessions(data, length, from.GetInterface(), blocks);
    for (const SdtChannelInfo& block : blocks) {
        // Copied because the list may grow below, while the block is const.
        std::vector<uint32_t> identifiers = block.protocols;
        if (std::find(identifiers.begin(), identifiers.end(), 0u) == identifiers.end())
            identifiers.push_back(1);
        // One callback per identifier. The step above makes this run at least once for each block:
        // an empty list becomes {1}, while {0} stays as it is.
        for (uint32_t identifier : identifiers) {
            if (block.memberId == 0)
                m_listener->OnSessionsOwnerInfo(m_listenerContext, cid, block.channel, identifier, block.source,
                                                block.destination);
            else
                m_listener->OnSessionsMemberInfo(m_listenerContext, cid, block.owner, block.channel, block.memberId,
                                                 block.reciprocalChannel, identifier, block.source,
                                                 block.destination);
        }
    }
}
