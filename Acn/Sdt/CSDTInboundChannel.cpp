/*
 * Follows the wrapper stream of one remote leader for the local components that joined its
 * channel. ProcessWrapper drops a wrapper as old, holds it back while an earlier reliable one is
 * missing, or processes it: SDT messages are acted on at once and protocol data is collected in a
 * delivery list. The members share one sequence state, so one gap, one NAK timer and one queue
 * serve the channel. Tick asks for missing wrappers and reports expired members; ReplayQueued
 * feeds held wrappers back once the gap before them closes. Events may remove members, so loops
 * that raise them run over copied handles.
 */
#include "Acn/Sdt/CSDTInboundChannel.h"

#include "Acn/ACNLog.h"
#include "Acn/CPDUBlockWalker.h"
#include "Acn/Ids/ByteOrder.h"
#include "Acn/Sdt/CSDTOutboundChannel.h"
#include "Acn/Sdt/SdtDatagram.h"

#include <algorithm>

namespace {

// Only a negative limit selects the ceiling; 0 stays 0, and with a queue limit of 0 ProcessWrapper
// keeps no out-of-sequence wrapper at all.
uint32_t LimitOrCeiling(int32_t limit, uint32_t ceiling)
{
    return limit < 0 ? ceiling : static_cast<uint32_t>(limit);
}

} // namespace

// Grows the range to the span of both without leaving a hole: 5..6 widened by 8..9 becomes 5..9,
// so 7 counts too. SdtOlder and SdtNewer do the comparing because the 32-bit sequence numbers
// wrap.
void CSDTInboundChannel::Range::Widen(uint32_t from, uint32_t to)
{
    if (!set) {
        set = true;
        first = from;
        last = to;
        return;
    }
    if (SdtOlder(from, first))
        first = from;
    if (SdtNewer(to, last))
        last = to;
}

CSDTInboundChannel::CSDTInboundChannel(CSocketLib* sockets, ISDTDiscovery* discovery, CACNLog* log,
                                       void* logContext, const CChannelID& id, const CIPAddr& downstream,
                                       const CSDTInboundOptions& options)
    : CSDTChannel(sockets, discovery, log, logContext, id, downstream), m_registry(options.registry),
      m_events(options.events), m_clock(options.clock), m_socket(options.socket), m_leader(options.leader),
      m_leaderAddress(options.leaderAddress),
      m_queueLimit(LimitOrCeiling(options.queueLimit, QUEUE_CEILING)),
      m_nakSpanLimit(LimitOrCeiling(options.nakSpanLimit, NAK_SPAN_CEILING))
{
}

// No LEAVING goes out here, but a member with a reciprocal still triggers ReciprocalDetached, so
// m_events must outlive the channel.
CSDTInboundChannel::~CSDTInboundChannel() { RemoveAllMembers(false, 0); }

// ---- members ----

CSDTInboundChannel::Member* CSDTInboundChannel::Find(int32_t member)
{
    const auto found = m_members.find(member);
    return found == m_members.end() ? nullptr : &found->second;
}

const CSDTInboundChannel::Member* CSDTInboundChannel::Find(int32_t member) const
{
    const auto found = m_members.find(member);
    return found == m_members.end() ? nullptr : &found->second;
}

bool CSDTInboundChannel::AddLocalMember(int32_t member, uint16_t mid, const SDTChannelParams& params, uint32_t total,
                                        uint32_t reliable)
{
    // Joining again with the same member id succeeds and changes nothing; a different id for a
    // known handle is refused.
    if (const Member* existing = Find(member))
        return existing->mid == mid;
    Member entry;
    entry.handle = member;
    entry.mid = mid;
    entry.params = params;
    entry.expiry.Start(Now(), params.expiry * 1000u);
    // The first member fixes where the channel's sequence starts. Later members share that state,
    // so their total and reliable numbers are ignored; taking them would disturb a stream already
    // being processed.
    if (!m_sequenceStarted) {
        m_sequenceStarted = true;
        m_lastTotal = total;
        m_lastReliable = reliable;
        m_lastAcked = reliable;
        m_oldestAvailable = reliable;
    }
    m_members[member] = entry;
    m_mids[mid] = member;
    return true;
}

void CSDTInboundChannel::RemoveLocalMember(int32_t member, bool sendLeaving, uint8_t reason)
{
    Member* entry = Find(member);
    if (entry == nullptr)
        return;
    if (sendLeaving) {
        SdtLeaving leaving;
        leaving.leader = m_leader;
        leaving.channel = Id().Number();
        leaving.memberId = entry->mid;
        leaving.reliableSequence = m_lastReliable;
        leaving.reason = reason;
        SendSmall(member, m_leaderAddress, [&](uint8_t* out, size_t room) { return PackLeaving(out, room, leaving); },
                  false);
    }
    // Saved because the erase below destroys the entry. The library is told last, when the member
    // is out of the map, so whatever it does in response finds the member gone.
    CSDTOutboundChannel* reciprocal = entry->reciprocal;
    const auto mid = m_mids.find(entry->mid);
    if (mid != m_mids.end() && mid->second == member)
        m_mids.erase(mid);
    m_members.erase(member);
    if (reciprocal != nullptr)
        m_events->ReciprocalDetached(*reciprocal);
}

void CSDTInboundChannel::RemoveAllMembers(bool sendLeaving, uint8_t reason)
{
    while (!m_members.empty())
        RemoveLocalMember(std::prev(m_members.end())->first, sendLeaving, reason);
}

void CSDTInboundChannel::SetReciprocal(int32_t member, CSDTOutboundChannel* reciprocal)
{
    if (Member* entry = Find(member))
        entry->reciprocal = reciprocal;
}

CSDTOutboundChannel* CSDTInboundChannel::GetReciprocal(int32_t member) const
{
    const Member* entry = Find(member);
    return entry == nullptr ? nullptr : entry->reciprocal;
}

CSDTChannel* CSDTInboundChannel::ReciprocalChannel(int32_t member) { return GetReciprocal(member); }

void CSDTInboundChannel::ForgetReciprocal(const CSDTOutboundChannel* reciprocal)
{
    for (auto& [handle, entry] : m_members)
        if (entry.reciprocal == reciprocal)
            entry.reciprocal = nullptr;
}

CSessionID CSDTInboundChannel::SessionOf(const Member& member, uint32_t protocol, uint16_t association) const
{
    // Association 0: the leader's own session of the protocol on this
    // channel. Otherwise this channel is a member's reciprocal and the
    // association names the session that the local member leads.
    if (association == 0)
        return Id().Session(protocol);
    return CSessionID(member.handle, Id().Interface(), protocol, association);
}

// ProcessWrapper passes the member over when the leader asks for ACKs; in other respects it is
// treated as before.
void CSDTInboundChannel::StopAcks(int32_t member)
{
    if (Member* entry = Find(member))
        entry->makEligible = false;
}

std::vector<int32_t> CSDTInboundChannel::MemberHandles() const
{
    std::vector<int32_t> handles;
    for (const auto& [handle, entry] : m_members)
        handles.push_back(handle);
    return handles;
}

uint16_t CSDTInboundChannel::GetMemberMID(int32_t member) const
{
    const Member* entry = Find(member);
    return entry == nullptr ? 0 : entry->mid;
}

bool CSDTInboundChannel::IsMemberActive(int32_t member) const
{
    const Member* entry = Find(member);
    return entry != nullptr && entry->active;
}

bool CSDTInboundChannel::GetParams(int32_t member, SDTChannelParams& params) const
{
    const Member* entry = Find(member);
    if (entry == nullptr)
        return false;
    params = entry->params;
    params.expiry = static_cast<uint8_t>(std::min<uint32_t>(entry->expiry.period / 1000u, 255u));
    return true;
}

// Both ends count, so 5..8 gives 4. Unsigned arithmetic keeps this right across the wrap:
// 0xFFFFFFFF..1 gives 3.
uint32_t CSDTInboundChannel::MissingCount() const
{
    return m_missing.set ? m_missing.last - m_missing.first + 1 : 0;
}

int32_t CSDTInboundChannel::Backlog(int32_t member) const
{
    return HasMember(member) ? static_cast<int32_t>(MissingCount()) : -1;
}

void CSDTInboundChannel::SocketFailed(int32_t) { ReportSocketFailure(); }

void CSDTInboundChannel::ReportSocketFailure()
{
    std::vector<int32_t> handles;
    for (const auto& [handle, entry] : m_members)
        handles.push_back(handle);
    for (int32_t handle : handles)
        m_events->MemberExpired(*this, handle);
}

// ---- what a member sends ----

bool CSDTInboundChannel::SendSmall(int32_t member, const CIPAddr& to,
                                   const std::function<size_t(uint8_t*, size_t)>& pack, bool alsoDownstream)
{
    uint8_t datagram[SDT_DATAGRAM_SMALL];
    const size_t size = PackSdtDatagram(datagram, sizeof datagram, *m_registry, member, pack);
    if (size == 0)
        return false;
    m_sockets->SendTo(m_socket, to, datagram, static_cast<uint32_t>(size), true);
    // The downstream copy lets the channel's other members overhear the message, which for a NAK
    // can spare them asking for the same wrappers.
    if (alsoDownstream)
        m_sockets->SendTo(m_socket, Downstream(), datagram, static_cast<uint32_t>(size), true);
    return true;
}

bool CSDTInboundChannel::SendJoinAccept(int32_t member)
{
    const Member* entry = Find(member);
    if (entry == nullptr)
        return false;
    SdtJoinAccept accept;
    accept.leader = m_leader;
    accept.channel = Id().Number();
    accept.memberId = entry->mid;
    accept.reliableSequence = m_lastReliable;
    // SetReciprocal has to come before this call when the member has a reciprocal channel;
    // otherwise the accept carries 0 and names none.
    accept.reciprocalChannel = entry->reciprocal == nullptr ? 0 : entry->reciprocal->Id().Number();
    return SendSmall(member, m_leaderAddress,
                     [&](uint8_t* out, size_t room) { return PackJoinAccept(out, room, accept); }, false);
}

// The ACK travels on the member's reciprocal channel, so a member without one cannot acknowledge.
// The first ACK that succeeds makes the member active, and until then Deliver drops its protocol
// data. m_lastAcked belongs to the channel, so one member's ACK counts against the threshold for
// all.
bool CSDTInboundChannel::SendAck(int32_t member, bool checkLeaderState)
{
    Member* entry = Find(member);
    if (entry == nullptr || entry->reciprocal == nullptr)
        return false;
    if (!entry->reciprocal->SendAckTo(Id().Leader(), m_lastReliable, Id().Number(), checkLeaderState))
        return false;
    m_lastAcked = m_lastReliable;
    entry->active = true;
    return true;
}

bool CSDTInboundChannel::SendDisconnect(int32_t member, uint32_t protocol, uint8_t reason)
{
    Member* entry = Find(member);
    return entry != nullptr && entry->reciprocal != nullptr &&
           entry->reciprocal->SendDisconnectPDU(protocol, Id().Leader(), Id().Number(), reason);
}

// ---- receiving ----

void CSDTInboundChannel::LogMalformed()
{
    ACNLogMessage(m_log, m_logContext, ACN_LOG_LEVEL_PACKET, ACN_LOG_CATEGORY_LIBRARY, ACN_LOG_KIND_FAILURE,
                  "Malformed packet ignored");
}

void CSDTInboundChannel::LoseSequence(bool activeOnly)
{
    std::vector<int32_t> handles;
    for (const auto& [handle, entry] : m_members)
        if (!activeOnly || entry.active)
            handles.push_back(handle);
    for (int32_t handle : handles)
        m_events->SequenceLost(*this, handle);
}

void CSDTInboundChannel::ProcessWrapper(const Wrapper& wrapper, CSDTDeliveryList& list, bool fromQueue)
{
    if (m_members.empty())
        return;
    const SdtWrapperHeader& header = wrapper.header;
    const uint32_t now = Now();

    // ACK requests are judged on what was processed before this wrapper.
    if (m_lastReliable - m_lastAcked >= header.makThreshold) {
        // With 10 acknowledged, 14 processed and a threshold of 4, the request counts. The
        // threshold is judged once, before SendAck moves m_lastAcked, so each eligible member in
        // the id range gets to answer.
        std::vector<int32_t> asked;
        for (const auto& [handle, entry] : m_members)
            if (entry.makEligible && entry.mid >= header.firstMemberToAck && entry.mid <= header.lastMemberToAck)
                asked.push_back(handle);
        for (int32_t handle : asked) {
            // An asked-for ACK leaves now rather than with the reciprocal's
            // next tick: the leader paces its sending by it.
            if (SendAck(handle, true))
                if (CSDTOutboundChannel* reciprocal = GetReciprocal(handle))
                    reciprocal->FlushPacket(true);
        }
    }
    // Even a repeated wrapper shows that the leader is alive, so the expiry restarts before the
    // checks for old numbers below.
    for (auto& [handle, entry] : m_members)
        entry.expiry.Start(now);

    if (!SdtNewer(header.totalSequence, m_lastTotal))
        return;
    // A reliable number behind what was processed cannot start a gap.
    if (SdtOlder(header.reliableSequence, m_lastReliable))
        return;
    m_oldestAvailable = header.oldestAvailable;

    // A lost unreliable wrapper does not matter, a lost reliable one does. After total 10 and
    // reliable 4, an unreliable wrapper with 12 and 4 is processed, and so is a reliable one with
    // 12 and 5; a reliable one with 12 and 6 opens a gap. Until the first ACK is seen, gaps in
    // directly received wrappers are accepted as well.
    const bool inSequence =
        header.totalSequence == m_lastTotal + 1 || (!fromQueue && !m_ackSeen) ||
        (wrapper.reliable &&
         (header.reliableSequence == m_lastReliable || header.reliableSequence == m_lastReliable + 1)) ||
        (!wrapper.reliable && header.reliableSequence == m_lastReliable);
    if (!inSequence) {
        if (fromQueue)
            return;
        if (!m_missing.set)
            ScheduleNak(header.reliableSequence);
        // The range includes this wrapper's own number, even when it is kept below; SendNak stops
        // short of the first queued one.
        m_missing.Widen(m_lastReliable + 1, header.reliableSequence);
        if (SdtNewer(m_oldestAvailable, m_missing.first)) {
            LoseSequence(true);
            return;
        }
        // Only reliable wrappers are kept: an unreliable one is never sent
        // again, and its reliable number is that of a wrapper still missing.
        if (!wrapper.reliable || m_queue.size() >= m_queueLimit)
            return;
        const bool queued = std::any_of(m_queue.begin(), m_queue.end(), [&](const Queued& q) {
            return q.reliable() == header.reliableSequence;
        });
        if (queued)
            return;
        Queued copy;
        copy.copy.reset(CSDTPacket::NewOutOfSequenceCopy(wrapper.clientBlock,
                                                         static_cast<uint32_t>(wrapper.clientLength),
                                                         copy.storageLength));
        copy.header = header;
        m_queue.push_back(std::move(copy));
        return;
    }

    m_nakCount = 0;
    m_gapLimit.Start(now);
    m_lastReliable = header.reliableSequence;
    m_lastTotal = header.totalSequence;
    // A range of 5..8 becomes 6..8 once 5 is processed and ends with its last number. A jump to
    // the far end pulls that end in: 8 leaves 5..7, which the last check then clears as passed by.
    if (m_missing.set) {
        if (m_missing.first == m_lastReliable) {
            if (m_missing.last == m_lastReliable)
                m_missing.set = false;
            else
                ++m_missing.first;
        } else if (m_missing.last == m_lastReliable) {
            --m_missing.last;
        }
        // Processed past the whole range (before any ACK was seen).
        if (m_missing.set && SdtNewer(m_lastReliable, m_missing.last))
            m_missing.set = false;
    }
    WalkClientBlock(wrapper, list);
}

void CSDTInboundChannel::WalkClientBlock(const Wrapper& wrapper, CSDTDeliveryList& list)
{
    CPDUBlockWalker walker(wrapper.clientBlock, wrapper.clientLength, SDT_CLIENT_VECTOR_SIZE, SDT_CLIENT_HEADER_SIZE);
    for (;;) {
        const CPDUBlockWalker::Result result = walker.Next();
        if (result == CPDUBlockWalker::PDU_END)
            return;
        // PDUs before the malformed one have already been handled and stay so; the rest of the
        // block is dropped.
        if (result == CPDUBlockWalker::PDU_MALFORMED || walker.Header() == nullptr) {
            LogMalformed();
            return;
        }
        const uint16_t mid = static_cast<uint16_t>(walker.Vector());
        const uint32_t protocolId = UnpackUInt32(walker.Header());
        const uint16_t association = UnpackUInt16(walker.Header() + 4);
        std::vector<int32_t> addressed;
        if (mid == SDT_ALL_MEMBERS) {
            for (const auto& [handle, entry] : m_members)
                addressed.push_back(handle);
        } else if (mid != SDT_NO_MEMBER) {
            const auto found = m_mids.find(mid);
            if (found != m_mids.end())
                addressed.push_back(found->second);
        }
        for (int32_t handle : addressed) {
            Member* entry = Find(handle);  // a handler may have removed it
            if (entry == nullptr)
                continue;
            // SDT's own messages take effect during the walk, while protocol data is only listed
            // for the library to hand out.
            if (protocolId == SDT_CLIENT_PROTOCOL_SDT)
                WalkWrapped(*entry, association, walker.Data(), walker.DataLength());
            else
                Deliver(*entry, protocolId, association, walker.Data(), walker.DataLength(), wrapper, list);
        }
    }
}

void CSDTInboundChannel::Deliver(Member& member, uint32_t protocolId, uint16_t association, const uint8_t* data,
                                 uint32_t length, const Wrapper& wrapper, CSDTDeliveryList& list)
{
    uint16_t index = 0;
    if (!member.active || !SdtProtocolIndex(protocolId, index))
        return;
    const CSessionID session = SessionOf(member, index, association);
    if (!m_events->MayDeliver(*this, member.handle, session))
        return;
    // The entry refers to the data by a 16-bit offset from the start of its storage, the datagram
    // or the replayed copy; a block that starts beyond 65535 cannot be named and is dropped.
    const size_t offset = static_cast<size_t>(data - wrapper.datagram);
    if (offset > 0xFFFF)
        return;
    list.protocols[index] = true;
    CSDTPacketEntry entry;
    entry.sender = Id().Leader();
    entry.receiver = member.handle;
    entry.session = session;
    entry.offset = static_cast<uint16_t>(offset);
    entry.length = static_cast<uint16_t>(length);
    entry.flags = wrapper.reliable ? SDT_ENTRY_RELIABLE : 0;
    list.entries.push_back(entry);
}

void CSDTInboundChannel::WalkWrapped(Member& member, uint16_t association, const uint8_t* data, uint32_t length)
{
    // Copied because handling one PDU may remove the member and leave the reference dangling; the
    // entry is looked up again for each PDU.
    const int32_t handle = member.handle;
    CPDUBlockWalker walker(data, length, 1, 0);
    for (;;) {
        const CPDUBlockWalker::Result result = walker.Next();
        if (result == CPDUBlockWalker::PDU_END)
            return;
        if (result == CPDUBlockWalker::PDU_MALFORMED) {
            LogMalformed();
            return;
        }
        Member* entry = Find(handle);
        if (entry == nullptr)
            return;
        HandleWrapped(*entry, static_cast<uint8_t>(walker.Vector()), association, walker.Data(),
                      walker.DataLength());
    }
}

void CSDTInboundChannel::HandleWrapped(Member& member, uint8_t vector, uint16_t association, const uint8_t* data,
                                       uint32_t length)
{
    // The first ACK ends the lenient start in which ProcessWrapper accepts gaps; from now on
    // missing reliable wrappers are asked for.
    if (vector == SDT_VECTOR_ACK)
        m_ackSeen = true;
    SdtWrappedPdu pdu;
    if (!ParseWrappedSdtPdu(vector, data, length, association, pdu))
        return;
    // Worked out before the switch: the event calls below may remove the member, so nothing may
    // touch it after them.
    const CSessionID session = SessionOf(member, pdu.protocol, association);
    switch (vector) {
    case SDT_VECTOR_ACK:
        // The association names the channel acknowledged: the member's
        // reciprocal, which the leader joined.
        if (member.active && member.reciprocal != nullptr && member.reciprocal->Id().Number() == association)
            member.reciprocal->RecordAck(Id().Leader(), pdu.reliableSequence);
        break;
    case SDT_VECTOR_CHANNEL_PARAMS:
        if (member.active) {
            member.params = pdu.params;
            member.expiry.Start(Now(), pdu.params.expiry * 1000u);
        }
        break;
    case SDT_VECTOR_LEAVE:
        m_events->LeaveReceived(*this, member.handle);
        break;
    case SDT_VECTOR_CONNECT:
        m_events->ConnectReceived(*this, member.handle, session);
        break;
    case SDT_VECTOR_CONNECT_ACCEPT:
        m_events->ConnectAccepted(*this, member.handle, session);
        break;
    case SDT_VECTOR_CONNECT_REFUSE:
        m_events->ConnectRefused(*this, member.handle, session, pdu.code);
        break;
    case SDT_VECTOR_DISCONNECT:
        m_events->DisconnectReceived(*this, member.handle, session);
        break;
    case SDT_VECTOR_DISCONNECTING:
        m_events->DisconnectingReceived(*this, member.handle, session, pdu.code);
        break;
    default:
        break;
    }
}

// Discards copies that are already processed, then picks the one closest ahead of m_lastReliable.
// Comparing distances keeps the order right across the wrap: from 0xFFFFFFFE, 0xFFFFFFFF is 1 away
// and 1 is 3 away. The pointer is valid until the queue next changes.
CSDTInboundChannel::Queued* CSDTInboundChannel::FirstQueued()
{
    m_queue.erase(std::remove_if(m_queue.begin(), m_queue.end(),
                                 [&](const Queued& q) { return !SdtNewer(q.reliable(), m_lastReliable); }),
                  m_queue.end());
    Queued* first = nullptr;
    for (Queued& q : m_queue)
        if (first == nullptr || q.reliable() - m_lastReliable < first->reliable() - m_lastReliable)
            first = &q;
    return first;
}

// Replays at most one wrapper per call, so kept wrappers 5, 6 and 7 behind 4 take three calls. On
// true the caller owns the storage, and the new list entries hold offsets into it.
bool CSDTInboundChannel::ReplayQueued(CSDTDeliveryList& list, uint8_t*& storage, uint32_t& length)
{
    Queued* first = FirstQueued();
    if (first == nullptr || first->reliable() != m_lastReliable + 1)
        return false;
    Queued taken = std::move(*first);
    m_queue.erase(m_queue.begin() + (first - m_queue.data()));
    Wrapper wrapper;
    wrapper.reliable = true;
    wrapper.header = taken.header;
    // The ACK request was judged when the wrapper first arrived, so the replay must not raise it
    // again.
    wrapper.header.firstMemberToAck = SDT_NO_ACK;
    wrapper.header.lastMemberToAck = SDT_NO_ACK;
    wrapper.header.makThreshold = 0;
    wrapper.datagram = taken.copy.get();
    wrapper.clientBlock = taken.copy.get() + CSDTPacket::OUT_OF_SEQUENCE_MARK_SIZE;
    wrapper.clientLength = taken.storageLength - CSDTPacket::OUT_OF_SEQUENCE_MARK_SIZE;
    ProcessWrapper(wrapper, list, true);
    length = taken.storageLength;
    storage = taken.copy.release();
    return true;
}

// ---- NAKs ----

void CSDTInboundChannel::NoteOverheardNak(uint16_t mid, uint32_t first, uint32_t last)
{
    // A local member's own NAK may come back through the downstream address; counting it would
    // make SendNak hold back its own repeats. A reversed range is ignored.
    if (m_mids.count(mid) != 0 || SdtOlder(last, first))
        return;
    m_overheard.Widen(first, last);
}

void CSDTInboundChannel::ScheduleNak(uint32_t reliable)
{
    m_nakCount = 0;
    const Member& lowest = m_members.at(m_mids.begin()->second);
    // The wait spreads the NAKs of different components so that one can overhear another's. With
    // member id 3, reliable number 10, modulus 5 and hold-off 20 it is (13 % 5) * 20 = 60 ms,
    // capped by nakMaxWait.
    uint32_t wait = FIRST_NAK_WAIT_MS;
    if (lowest.params.nakModulus != 0)
        wait = ((lowest.mid + reliable) % lowest.params.nakModulus) * lowest.params.nakHoldoff;
    wait = std::min<uint32_t>(wait, lowest.params.nakMaxWait);
    m_nak.Start(Now(), wait);
    m_gapLimit.Start(Now(), std::max<uint32_t>(NAK_REPEAT_MS * MAX_NAKS, lowest.params.expiry * 1000u));
}

void CSDTInboundChannel::SendNak(uint32_t now)
{
    // Giving up takes both: enough NAK rounds and the gap limit run out.
    if (m_nakCount >= MAX_NAKS && m_gapLimit.RunOut(now)) {
        LoseSequence(false);
        return;
    }
    // One active member asks on behalf of all, as they share the sequence state. Without one the
    // gap is forgotten.
    const Member* asker = nullptr;
    for (const auto& [handle, entry] : m_members)
        if (entry.active) {
            asker = &entry;
            break;
        }
    if (asker == nullptr) {
        m_missing.set = false;
        m_overheard.set = false;
        return;
    }
    uint32_t first = m_missing.first;
    uint32_t last = m_missing.last;
    bool ask = true;
    // With 5..9 missing and 7 queued, only 5..6 is asked for.
    if (const Queued* queued = FirstQueued(); queued != nullptr && !SdtOlder(last, queued->reliable())) {
        last = queued->reliable() - 1;
        ask = !SdtNewer(first, last);
    }
    // What another member has asked for is left out: with 5..9 missing, an overheard 5..6 leaves
    // 7..9, 8..12 leaves 5..7, and 5..12 leaves nothing.
    if (ask && m_overheard.set) {
        if (!SdtNewer(m_overheard.first, first) && !SdtOlder(m_overheard.last, first))
            first = m_overheard.last + 1;
        else if (SdtNewer(m_overheard.first, first) && !SdtOlder(last, m_overheard.first))
            last = m_overheard.first - 1;
    }
    // With a limit of 3, 5..12 is cut to 5..7. The SdtNewer test keeps out an emptied range such
    // as 13..9, whose unsigned length would look huge.
    if (ask && last - first + 1 > m_nakSpanLimit && SdtNewer(last, first))
        last = first + m_nakSpanLimit - 1;
    if (SdtOlder(last, first))
        ask = false;
    if (ask) {
        if (SdtNewer(m_oldestAvailable, first)) {
            LoseSequence(false);
            return;
        }
        SdtNak nak;
        nak.leader = m_leader;
        nak.channel = Id().Number();
        nak.memberId = asker->mid;
        nak.reliableSequence = m_lastReliable;
        nak.firstMissed = first;
        nak.lastMissed = last;
        SendSmall(asker->handle, m_leaderAddress, [&](uint8_t* out, size_t room) { return PackNak(out, room, nak); },
                  asker->params.nakOutbound);
    }
    // Runs even when nothing was asked, so silent rounds count too. Clearing the overheard range
    // means that wrappers still missing in the next round are asked for by this channel.
    m_nak.Start(now, NAK_REPEAT_MS);
    ++m_nakCount;
    m_overheard.set = false;
}

void CSDTInboundChannel::Tick(uint32_t now)
{
    // Expired members are reported first; if that leaves no active one, SendNak finds no asker and
    // drops the gap.
    std::vector<int32_t> expired;
    for (const auto& [handle, entry] : m_members)
        if (entry.expiry.RunOut(now))
            expired.push_back(handle);
    for (int32_t handle : expired)
        m_events->MemberExpired(*this, handle);
    if (m_missing.set && m_nak.RunOut(now))
        SendNak(now);
}
