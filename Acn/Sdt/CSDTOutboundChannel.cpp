/*
 * Runs the sending side of one channel: it invites members, packs their messages into numbered
 * wrappers and resends the ones they missed. A message goes through SendData or SendNow into the
 * one packet under construction, and FlushPacket closes its wrapper, keeps a copy if it is
 * reliable, and transmits. JOIN_ACCEPT, ACK and NAK come back in through OnJoinAccept, RecordAck
 * and ServiceNak, which move a member's state and last acknowledged number forward. Tick drives
 * what depends on time: JOIN repeats, ACK requests, trimming of kept copies, the flush of a
 * waiting packet and the keep-alive. Members live in slots indexed by MID, with a map from
 * component key to MID beside them, and the two must change together.
 */
#include "Acn/Sdt/CSDTOutboundChannel.h"

#include "Acn/ACNLog.h"
#include "Acn/Ids/ByteOrder.h"
#include "Acn/PduEncoding.h"
#include "Acn/RootLayer.h"
#include "Acn/Sdt/CSDTInboundChannel.h"
#include "Acn/Sdt/SdtDatagram.h"

#include <algorithm>
#include <cstring>

namespace {

// Room for the largest datagram: the root layer, one wrapper and a client
// PDU of the largest data.
constexpr size_t PACKET_CAPACITY = 1500;
// Offsets inside a wrapper from its first byte.
constexpr size_t WRAPPER_OLDEST_OFFSET = 13;
// Flags and length 2, vector 1, channel 2, total 4 and reliable 4 put the oldest available number
// at 13; its own 4 bytes put the MAK fields at 17. AssureWrapper writes the fields in this order,
// so a change there must be matched here.
constexpr size_t WRAPPER_MAK_OFFSET = 17;
// Offset of the oldest available number in a retransmitted copy.
constexpr size_t COPY_OLDEST_OFFSET = ROOT_DATA_OFFSET + WRAPPER_OLDEST_OFFSET;
constexpr size_t COPY_MAK_OFFSET = ROOT_DATA_OFFSET + WRAPPER_MAK_OFFSET;

} // namespace

// Both counters start at startSequence, the number before the first wrapper, because AssureWrapper
// increments before it writes: a start of 100 makes the first reliable wrapper 101 in both
// sequences.
CSDTOutboundChannel::CSDTOutboundChannel(CSocketLib* sockets, ISDTDiscovery* discovery, CACNLog* log,
                                         void* logContext, const CChannelID& id, const CIPAddr& downstream,
                                         const CSDTOutboundOptions& options)
    : CSDTChannel(sockets, discovery, log, logContext, id, downstream), m_registry(options.registry),
      m_events(options.events), m_clock(options.clock), m_sendSocket(options.sendSocket),
      m_secondSocket(options.secondSocket), m_packet(PACKET_CAPACITY), m_reliable(options.startSequence),
      m_total(options.startSequence), m_retransmissionLimit(options.retransmissionLimit), m_params(options.params),
      m_reciprocalQueueLimit(options.reciprocalQueueLimit), m_reciprocalNakSpanLimit(options.reciprocalNakSpanLimit)
{
    m_slots.reserve(20);
    // Slot numbers are used directly as MIDs, so the empty slot 0 keeps real members at 1 and up
    // and leaves 0 free to mean "no MID".
    m_slots.emplace_back();  // MID 0 is never used
    m_ackScan.Start(Now());
    m_keepAlive.Start(Now(), KeepAliveMs());
}

CSDTOutboundChannel::~CSDTOutboundChannel()
{
    // Sends LEAVE while the packet, socket and slots still exist. It also reaches into each linked
    // inbound channel through ReleaseMID, so a partner that is destroyed earlier must have been
    // unlinked with ForgetPartner.
    LeaveAll();
    m_joins.clear();
}

// ---- members and MIDs ----

CSDTOutboundChannel::Member* CSDTOutboundChannel::FindMember(int32_t key) const
{
    const auto found = m_members.find(key);
    return found == m_members.end() ? nullptr : MemberOfMid(found->second);
}

CSDTOutboundChannel::Member* CSDTOutboundChannel::MemberOfMid(uint16_t mid) const
{
    // Yields null for MID 0, for a number beyond the table and for a slot whose member is gone, so
    // MIDs taken from received messages can be passed in unchecked.
    return mid != 0 && mid < m_slots.size() ? m_slots[mid].member.get() : nullptr;
}

// Takes the lowest free slot and grows the table only when there is none. A known member keeps its
// MID and gets its present state back, which is how InviteMember tells a new invitation from a
// repeated one.
bool CSDTOutboundChannel::AllocateMID(int32_t member, uint16_t& mid, int32_t& state)
{
    if (const Member* existing = FindMember(member)) {
        mid = m_members.at(member);
        state = existing->state;
        return true;
    }
    const uint32_t now = Now();
    size_t index = 1;
    // A released slot is passed over until its hold of 5000 ms has run out, so that a MID does not
    // change owner while messages for the former one may still be under way.
    while (index < m_slots.size() &&
           (m_slots[index].member != nullptr || (m_slots[index].held && !m_slots[index].hold.RunOut(now))))
        ++index;
    if (index == m_slots.size()) {
        // The last slot that can be added has index 65534. 0xFFFF is thus never given to a member
        // and stays free for its special meaning in the MAK fields.
        if (m_slots.size() > 65534)
            return false;
        m_slots.emplace_back();
    }
    MidSlot& slot = m_slots[index];
    slot.held = false;
    slot.member = std::make_unique<Member>();
    slot.member->key = member;
    // Acknowledgements count from the wrappers this member can still get:
    // an older starting point would hold the retransmission buffer back
    // until the sequence numbers wrap.
    slot.member->lastAcked = m_reliable;
    mid = static_cast<uint16_t>(index);
    state = 0;
    m_members[member] = mid;
    return true;
}

// Clears the partner's link back to this channel before the member is freed, then starts the hold
// on the slot. The key map is left alone: DropMember erases the entry first and is the way to
// remove a member completely.
void CSDTOutboundChannel::ReleaseMID(uint16_t mid)
{
    if (mid == 0 || mid >= m_slots.size() || m_slots[mid].member == nullptr)
        return;
    MidSlot& slot = m_slots[mid];
    if (CSDTInboundChannel* inbound = slot.member->inbound)
        inbound->SetReciprocal(Id().Leader(), nullptr);
    slot.member.reset();
    slot.held = true;
    slot.hold.Start(Now());
}

void CSDTOutboundChannel::DropMember(int32_t member)
{
    const auto found = m_members.find(member);
    if (found == m_members.end())
        return;
    // The MID is copied out because erasing the map entry invalidates the iterator.
    const uint16_t mid = found->second;
    m_members.erase(found);
    ReleaseMID(mid);
}

int32_t CSDTOutboundChannel::MemberState(int32_t member) const
{
    const Member* record = FindMember(member);
    return record == nullptr ? -1 : record->state;
}

uint16_t CSDTOutboundChannel::MemberMID(int32_t member) const
{
    const auto found = m_members.find(member);
    return found == m_members.end() ? 0 : found->second;
}

uint32_t CSDTOutboundChannel::MemberLastAcked(int32_t member) const
{
    const Member* record = FindMember(member);
    return record == nullptr ? 0 : record->lastAcked;
}

bool CSDTOutboundChannel::HasMember(int32_t member) const { return m_members.count(member) != 0; }

// Walks the slots rather than the map, since the map is ordered by component key and the result is
// to be in MID order.
std::vector<int32_t> CSDTOutboundChannel::MemberKeys() const
{
    std::vector<int32_t> keys;
    for (const MidSlot& slot : m_slots)
        if (slot.member != nullptr)
            keys.push_back(slot.member->key);
    return keys;
}

bool CSDTOutboundChannel::SetMemberPartner(int32_t member, CSDTInboundChannel* inbound)
{
    Member* record = FindMember(member);
    if (record == nullptr)
        return false;
    record->inbound = inbound;
    return true;
}

CSDTInboundChannel* CSDTOutboundChannel::MemberPartner(int32_t member) const
{
    const Member* record = FindMember(member);
    return record == nullptr ? nullptr : record->inbound;
}

// The member records hold plain pointers to inbound channels and do not own them. This has to run
// before such a channel is destroyed, or ReleaseMID, Tick and the socket failure report would
// follow a dangling pointer.
void CSDTOutboundChannel::ForgetPartner(const CSDTInboundChannel* inbound)
{
    for (MidSlot& slot : m_slots)
        if (slot.member != nullptr && slot.member->inbound == inbound)
            slot.member->inbound = nullptr;
}

bool CSDTOutboundChannel::HasPendingJoin(int32_t member, const CChannelID& remote) const
{
    if (remote.Number() == 0)
        return false;
    return std::any_of(m_joins.begin(), m_joins.end(), [&](const JoinRecord& join) {
        // The session compared here is either the one given with the invitation or the one
        // OnJoinAccept built from the reciprocal channel number, so a join without either does not
        // match.
        return join.key == member && !join.removing && join.session.Valid() &&
               CChannelID::OfSession(join.session) == remote;
    });
}

bool CSDTOutboundChannel::GetParams(int32_t, SDTChannelParams& params) const
{
    params = m_params;
    return true;
}

// One buffer of kept wrappers serves the whole channel, so the count is the same whichever member
// is asked about.
int32_t CSDTOutboundChannel::Backlog(int32_t) const { return static_cast<int32_t>(m_retained.size()); }

int32_t CSDTOutboundChannel::Unacknowledged(int32_t member) const
{
    if (member != -1) {
        const Member* record = FindMember(member);
        return record == nullptr ? -1 : KeptAfter(record->lastAcked);
    }
    // Members that have not reached state 2 are left out, as they have not acknowledged anything
    // yet and would distort the maximum.
    bool any = false;
    int32_t most = 0;
    for (const MidSlot& slot : m_slots) {
        if (slot.member != nullptr && slot.member->state == 2) {
            most = std::max(most, KeptAfter(slot.member->lastAcked));
            any = true;
        }
    }
    return any ? most : static_cast<int32_t>(m_retained.size());
}

uint32_t CSDTOutboundChannel::KeepAliveMs() const
{
    // An expiry of 10 gives 3333 ms, and the ACK scan interval is the lower bound. The result 0
    // for an expiry of 0 is what Tick reads as "no keep-alive".
    return m_params.expiry == 0 ? 0 : std::max<uint32_t>(ACK_SCAN_MS, m_params.expiry * 1000u / 3);
}

bool CSDTOutboundChannel::HasJoinedMember() const
{
    return std::any_of(m_slots.begin(), m_slots.end(),
                       [](const MidSlot& slot) { return slot.member != nullptr && slot.member->state == 2; });
}

int32_t CSDTOutboundChannel::KeptAfter(uint32_t number) const
{
    // Kept wrappers are in sending order: count from the newest back.
    int32_t count = 0;
    // With 5, 6, 7 and 8 kept and number 6, the walk counts 8 and 7, stops at 6 and returns 2.
    // SdtNewer does the comparison instead of a plain greater-than because sequence numbers wrap.
    for (auto copy = m_retained.rbegin(); copy != m_retained.rend() && SdtNewer(copy->reliable, number); ++copy)
        ++count;
    return count;
}

bool CSDTOutboundChannel::UsesSocket(int32_t socketId) const
{
    // Unset sockets are stored as -1, so without the first test a query for -1 would match a
    // channel that has no socket.
    return socketId != -1 && (socketId == m_sendSocket || socketId == m_secondSocket);
}

void CSDTOutboundChannel::SocketFailed(int32_t) { ReportChannelSocketFailure(); }

void CSDTOutboundChannel::ReportChannelSocketFailure()
{
    for (const MidSlot& slot : m_slots)
        if (slot.member != nullptr && slot.member->inbound != nullptr)
            slot.member->inbound->ReportSocketFailure();
    m_events->ChannelSocketFailed(*this);
}

// ---- joins ----

bool CSDTOutboundChannel::InviteMember(int32_t member, const CIPAddr& address, const SdtInviteOptions& options,
                                       CSDTInboundChannel* reciprocal)
{
    // A member can be invited only through the interface this channel is bound to. The test comes
    // before anything is changed, so a refusal leaves the channel as it was.
    if (address.GetInterface() != Id().Interface())
        return false;
    // A unicast downstream address reaches one member only, so a new member replaces the present
    // one. LeaveAll comes first because the LEAVE must still go to the old address; the blank
    // address is then filled in by OnJoinAccept from the new member's source.
    if (!Downstream().IsMulticast() && !HasMember(member)) {
        LeaveAll();
        SetDownstream(CIPAddr());
    }
    uint16_t mid = 0;
    int32_t state = 0;
    if (!AllocateMID(member, mid, state))
        return false;
    Member* record = FindMember(member);
    if (reciprocal != nullptr)
        record->inbound = reciprocal;
    // The member has already accepted, so no JOIN is sent. Clearing the pending request and its
    // retries gives it a fresh start before AckScan can count it as silent, and a joined member
    // gets its connects at once since no first ACK is to come.
    if (state != 0) {
        record->ackPending = false;
        record->retries = 0;
        if (reciprocal != nullptr)
            reciprocal->SendAck(Id().Leader(), false);
        if (state == 2 && options.connectAfterJoin)
            m_events->SendConnects(*this, member);
        return true;
    }
    // A member invited again while still in state 0 gets a second record with the same MID, so the
    // handlers for accept, refuse and ACK go through the whole list instead of stopping at the
    // first match.
    JoinRecord join;
    join.connectAfter = options.connectAfterJoin;
    join.session = options.session;
    join.key = member;
    join.mid = mid;
    join.address = address;
    join.due.Start(Now());
    m_joins.push_back(join);
    const uint16_t reciprocalNumber =
        options.connectAfterJoin || reciprocal == nullptr ? 0 : reciprocal->Id().Number();
    // If this first JOIN cannot be sent, the record stays in the list; Tick tries again when it
    // falls due and gives up if that fails as well.
    return SendJoin(member, address, mid, reciprocalNumber);
}

bool CSDTOutboundChannel::SendJoin(int32_t member, const CIPAddr& address, uint16_t mid, uint16_t reciprocalChannel)
{
    SdtJoin join;
    if (!m_discovery->GetCID(member, join.member))
        return false;
    join.memberId = mid;
    join.channel = Id().Number();
    join.reciprocalChannel = reciprocalChannel;
    // These are the numbers of the last wrappers opened, so the member's reception starts with the
    // next one. AllocateMID sets lastAcked to the same reliable number.
    join.totalSequence = m_total;
    join.reliableSequence = m_reliable;
    join.destination = Downstream();
    join.params = m_params;
    uint8_t datagram[SDT_DATAGRAM_SMALL];
    const size_t size = PackSdtDatagram(datagram, sizeof datagram, *m_registry, Id().Leader(),
                                        [&](uint8_t* out, size_t room) { return PackJoin(out, room, join); });
    if (size == 0)
        return false;
    // The JOIN goes to the member's own address, while the channel's downstream address travels
    // inside it as the destination to listen on.
    m_sockets->SendTo(m_sendSocket, address, datagram, static_cast<uint32_t>(size), true);
    return true;
}

void CSDTOutboundChannel::OnJoinAccept(uint16_t mid, const CIPAddr& source, uint32_t reliable,
                                       uint16_t reciprocalChannel)
{
    // The downstream address is blank after InviteMember has replaced a unicast member; the source
    // of the first accept then becomes the address for all later wrappers.
    if (IsNullTransportAddress(Downstream()))
        SetDownstream(source);
    for (auto join = m_joins.begin(); join != m_joins.end();) {
        if (join->mid != mid || join->removing) {
            ++join;
            continue;
        }
        if (Member* record = MemberOfMid(mid)) {
            // A repeated JOIN_ACCEPT can arrive after the first ACK and must not take a joined
            // member back to state 1.
            if (record->state != 2)
                record->state = 1;
            if (SdtNewer(reliable, record->lastAcked))
                record->lastAcked = reliable;
        }
        if (join->session.Valid())
            m_events->JoinAccepted(*this, join->key, join->session);
        // Remembers the member's own channel so that HasPendingJoin can recognise it. This comes
        // after the event above, so that this accept reports only a session that the invitation
        // itself named.
        if (reciprocalChannel != 0 && !join->session.Valid())
            join->session = CSessionID(join->key, Id().Interface(), SDT_PROTOCOL_INTERNAL, reciprocalChannel);
        // A record that still has connects to send must survive until RecordAck sees the first
        // ACK. Turning resend off stops further JOINs, but Tick goes on counting its time-outs, so
        // a member that accepts and then stays silent is still given up.
        if (join->connectAfter) {
            join->resend = false;
            ++join;
        } else {
            join = m_joins.erase(join);
        }
    }
}

void CSDTOutboundChannel::OnJoinRefuse(uint16_t mid, uint8_t code)
{
    // GiveUp only marks the records, which keeps this loop valid; ProcessRemovals erases them
    // afterwards.
    for (JoinRecord& join : m_joins)
        if (join.mid == mid && !join.removing)
            GiveUp(join, code);
    ProcessRemovals();
}

// Any ACK from a known member makes it joined, even one with an old number; the number itself can
// only move forward. The first ACK also ends the member's pending joins.
void CSDTOutboundChannel::RecordAck(int32_t member, uint32_t number)
{
    Member* record = FindMember(member);
    if (record == nullptr)
        return;
    if (SdtNewer(number, record->lastAcked))
        record->lastAcked = number;
    record->ackPending = false;
    record->state = 2;
    for (auto join = m_joins.begin(); join != m_joins.end();) {
        if (join->key != member || join->removing) {
            ++join;
            continue;
        }
        // The flag is read before the record is erased, and the event is raised after, so the
        // handler no longer finds this join among the pending ones.
        const bool connect = join->connectAfter;
        join = m_joins.erase(join);
        if (connect)
            m_events->SendConnects(*this, member);
    }
}

// Takes the member out of each session that holds it and reports every such session with the
// reason. It neither erases the record nor drops the member, because its callers are iterating
// over m_joins; a call to ProcessRemovals has to follow.
void CSDTOutboundChannel::GiveUp(JoinRecord& record, uint8_t reason)
{
    for (uint32_t protocol = 0; protocol < SDT_PROTOCOL_COUNT; ++protocol) {
        CSDTSession* session = Slot(protocol);
        if (session == nullptr)
            continue;
        // A member counts as held when it is joined, connected or merely waiting for a connect,
        // and this must be worked out before RemoveMember clears it.
        const bool holds = session->IsJoined(record.key) || session->IsConnected(record.key) ||
                           std::any_of(session->Pending().begin(), session->Pending().end(),
                                       [&](const CSDTSession::PendingConnect& p) { return p.member == record.key; });
        if (!holds)
            continue;
        session->RemoveMember(record.key);
        m_events->JoinGivenUp(*this, record.key, session->Id(), reason);
    }
    // The report is queued here and raised by ProcessRemovals, once the caller has finished its
    // loop over the joins.
    if (!record.connectAfter && record.session.Valid())
        m_removedReports.push_back(record.session);
    record.removing = true;
}

void CSDTOutboundChannel::ProcessRemovals()
{
    // Swapping the list out first means a handler that causes new reports adds them to an empty
    // list, not to the one being walked.
    std::vector<CSessionID> reports;
    reports.swap(m_removedReports);
    for (const CSessionID& session : reports)
        m_events->MemberRemoved(Id().Leader(), session);
    for (auto join = m_joins.begin(); join != m_joins.end();) {
        if (!join->removing) {
            ++join;
            continue;
        }
        // The key is saved because erasing destroys the record. When two marked records name the
        // same member, the second DropMember finds nothing and returns.
        const int32_t key = join->key;
        join = m_joins.erase(join);
        DropMember(key);
    }
}

// ---- packing ----

uint32_t CSDTOutboundChannel::OldestAvailable() const
{
    // With nothing kept this is the latest reliable number. AssureWrapper calls it after
    // incrementing, so the first reliable wrapper names itself as the oldest one available.
    return m_retained.empty() ? m_reliable : m_retained.front().reliable;
}

void CSDTOutboundChannel::LogGone(const char* format)
{
    ACNLogMessage(m_log, m_logContext, ACN_LOG_LEVEL_FAILURE, ACN_LOG_CATEGORY_LIBRARY, ACN_LOG_KIND_LOST_LEADER,
                  format, static_cast<unsigned>(Id().Leader()));
}

// A cursor of 0 is the sign that no packet is under construction. Sequence numbers already used by
// the discarded packet are not taken back.
void CSDTOutboundChannel::ResetPacket()
{
    m_cursor = 0;
    m_wrapperOpen = false;
    m_haveLast = false;
}

bool CSDTOutboundChannel::OpenPacket()
{
    uint8_t* cursor = m_packet.data();
    uint8_t* rootPdu = nullptr;
    uint8_t* rootData = nullptr;
    if (!PackRoot(cursor, rootPdu, rootData, *m_registry, Id().Leader(), false))
        return false;
    // The cursor now stands right behind the root layer. The root's length is filled in by
    // CompleteSdtRoot when the packet is flushed, as it is not known yet.
    m_cursor = static_cast<size_t>(cursor - m_packet.data());
    return true;
}

// Makes sure the open wrapper has the wanted reliability. One of the other kind is closed and a
// new one is started behind it in the same packet.
bool CSDTOutboundChannel::AssureWrapper(bool reliable)
{
    if (m_wrapperOpen) {
        if (m_wrapperReliable == reliable)
            return true;
        if (!CloseWrapper())
            return false;
    }
    uint8_t* start = m_packet.data() + m_cursor;
    start[0] = 0;
    PackPDUFlags(start, false, false, false);
    m_wrapperStart = m_cursor;
    // The total counts every wrapper and the reliable number only reliable ones. From total 10 and
    // reliable 4, an unreliable wrapper carries 11 and 4, and a reliable one after it 12 and 5. An
    // unreliable wrapper therefore still tells members which reliable one they should have.
    ++m_total;
    if (reliable)
        ++m_reliable;
    uint8_t* p = start + 2;
    *p++ = reliable ? SDT_VECTOR_REL_WRAP : SDT_VECTOR_UNREL_WRAP;
    p = PackUInt16(p, Id().Number());
    p = PackUInt32(p, m_total);
    p = PackUInt32(p, m_reliable);
    p = PackUInt32(p, OldestAvailable());
    // The MAK fields get placeholders now and their final values in CloseWrapper, because ACK
    // requests may be added while the wrapper is open.
    m_makPosition = static_cast<size_t>(p - m_packet.data());
    p = PackUInt16(p, SDT_NO_ACK);
    p = PackUInt16(p, SDT_NO_ACK);
    p = PackUInt16(p, m_makThreshold);
    m_cursor = static_cast<size_t>(p - m_packet.data());
    m_wrapperOpen = true;
    m_wrapperReliable = reliable;
    // Inheritance refers to the previous PDU of the same wrapper, so the first PDU of a new one
    // must be written in full.
    m_haveLast = false;
    return true;
}

// Completes the open wrapper's length and MAK fields and, for a reliable one, stores a copy to
// resend. It returns false only when the root layer of that copy cannot be packed.
bool CSDTOutboundChannel::CloseWrapper()
{
    if (!m_wrapperOpen)
        return true;
    uint8_t* start = m_packet.data() + m_wrapperStart;
    const size_t length = m_cursor - m_wrapperStart;
    PackPDULength(start, static_cast<uint32_t>(length));
    uint8_t* mak = m_packet.data() + m_makPosition;
    if (m_firstMak == SDT_NO_ACK && m_lastMak == SDT_NO_ACK && m_wrapperReliable && HasJoinedMember()) {
        // Nobody asked: every member acknowledges once it has taken
        // FLOW_ACK_EVERY wrappers since its last ACK.
        PackUInt16(PackUInt16(PackUInt16(mak, 1), 0xFFFF), FLOW_ACK_EVERY);
    } else {
        PackUInt16(PackUInt16(PackUInt16(mak, m_firstMak), m_lastMak), m_makThreshold);
    }
    // The requested range applies to one wrapper; left in place, it would ask the same members
    // again in the next.
    m_firstMak = SDT_NO_ACK;
    m_lastMak = SDT_NO_ACK;
    m_wrapperOpen = false;
    m_haveLast = false;
    if (!m_wrapperReliable || m_retransmissionLimit == 0)
        return true;
    Retained copy;
    // m_reliable is still this wrapper's number, since AssureWrapper closes the old wrapper before
    // it increments for a new one.
    copy.reliable = m_reliable;
    copy.datagram.resize(ROOT_DATA_OFFSET + length);
    uint8_t* cursor = copy.datagram.data();
    uint8_t* rootPdu = nullptr;
    uint8_t* rootData = nullptr;
    if (!PackRoot(cursor, rootPdu, rootData, *m_registry, Id().Leader(), false)) {
        LogGone("Couldn't Pack Root into packet, session leader 0x%x already gone");
        return false;
    }
    std::memcpy(cursor, start, length);
    // A copy must not repeat the ACK request of the original, or each resend would draw answers
    // from the whole range.
    PackUInt16(PackUInt16(copy.datagram.data() + COPY_MAK_OFFSET, SDT_NO_ACK), SDT_NO_ACK);
    CompleteSdtRoot(copy.datagram.data(), copy.datagram.size());
    // A period of 0 marks a copy that has not been resent yet, so ServiceNak serves its first NAK
    // without a hold-off.
    copy.resend.Start(Now(), 0);
    m_retained.push_back(std::move(copy));
    // A limit of 4 with a fifth copy drops the oldest even if a member still lacks it.
    // OldestAvailable then moves up and tells members that it is gone. A limit of -1 skips the
    // trimming.
    if (m_retransmissionLimit > 0 && m_retained.size() > static_cast<size_t>(m_retransmissionLimit))
        m_retained.pop_front();
    return true;
}

// Adds one client PDU to the packet, opening the packet and wrapper as needed and leaving out the
// fields that equal those of the PDU before. Nothing is transmitted unless the packet is too full
// to take the PDU.
bool CSDTOutboundChannel::PackProtocolPDU(bool reliable, uint16_t mid, uint32_t protocolId, uint16_t association,
                                          const uint8_t* data, uint32_t length)
{
    if (length > MAX_DATA || (length > 0 && data == nullptr))
        return false;
    // Runs at most twice: after a flush the new packet holds only its root layer, and then the
    // size test below does not apply.
    for (;;) {
        if (m_cursor == 0 && !OpenPacket()) {
            LogGone("Couldn't Pack Root into packet, session leader 0x%x already gone");
            return false;
        }
        // Fields can be inherited only when this PDU continues the open wrapper and follows
        // another one in it.
        const bool sameWrapper = m_wrapperOpen && m_wrapperReliable == reliable && m_haveLast;
        const bool vectorInherited = sameWrapper && mid == m_lastMid;
        const bool headerInherited =
            sameWrapper && protocolId == m_lastProtocol && association == m_lastAssociation;
        // Empty data is not inherited. Otherwise the bytes are compared with those already in the
        // packet, so no separate copy of the last data is needed.
        const bool dataInherited = sameWrapper && length != 0 && length == m_lastDataLength &&
                                   std::memcmp(data, m_packet.data() + m_lastDataPosition, length) == 0;
        // The MID takes 2 bytes, and protocol and association 6. Ten bytes of new data make 20 in
        // full, 12 when MID and header are inherited, and 2 when the data is as well.
        const uint32_t pduLength = 2 + (vectorInherited ? 0 : SDT_CLIENT_VECTOR_SIZE) +
                                   (headerInherited ? 0 : SDT_CLIENT_HEADER_SIZE) + (dataInherited ? 0 : length);
        const bool newWrapper = !(m_wrapperOpen && m_wrapperReliable == reliable);
        // A PDU that brings the datagram to exactly 1410 bytes still fits. A packet with only its
        // 38 bytes of root layer takes any PDU: at 1400 bytes of data that is 38 + 23 + 10 + 1400
        // = 1471, above the limit but within the buffer's 1500.
        if (m_cursor > EMPTY_DATAGRAM_LIMIT &&
            m_cursor + pduLength + (newWrapper ? WRAPPER_OVERHEAD : 0) > MAX_DATAGRAM) {
            FlushPacket(true);
            // The flush has closed the wrapper, so the inheritance flags and the length have to be
            // worked out again.
            continue;
        }
        if (newWrapper && !AssureWrapper(reliable)) {
            LogGone("Couldn't AssureWrapper in PackProtocol PDU, session leader 0x%x already gone");
            return false;
        }
        uint8_t* pdu = m_packet.data() + m_cursor;
        pdu[0] = 0;
        PackPDUFlags(pdu, vectorInherited, headerInherited, dataInherited);
        uint8_t* p = PackPDULength(pdu, pduLength);
        if (!vectorInherited)
            p = PackUInt16(p, mid);
        if (!headerInherited) {
            p = PackUInt32(p, protocolId);
            p = PackUInt16(p, association);
        }
        if (!dataInherited) {
            if (length > 0)
                std::memcpy(p, data, length);
            // Updated only when data is written, so that after a run of inherited PDUs it still
            // points to the bytes they share.
            m_lastDataPosition = static_cast<size_t>(p - m_packet.data());
            m_lastDataLength = length;
            p += length;
        }
        m_lastMid = mid;
        m_lastProtocol = protocolId;
        m_lastAssociation = association;
        m_haveLast = true;
        m_cursor = static_cast<size_t>(p - m_packet.data());
        return true;
    }
}

void CSDTOutboundChannel::Transmit(const uint8_t* datagram, size_t length)
{
    // Without a socket or a usable downstream address the datagram is dropped here. Reliable
    // wrappers are already kept by then, and the keep-alive is not restarted as nothing was sent.
    if (m_sendSocket == -1 || Downstream().GetInterface() < 0)
        return;
    m_sockets->SendTo(m_sendSocket, Downstream(), datagram, static_cast<uint32_t>(length), true);
    m_keepAlive.Start(Now(), KeepAliveMs());
}

// Ends the packet under construction. With transmit false its wrapper is still closed and kept if
// reliable, but not sent; a packet without an open wrapper is simply discarded.
void CSDTOutboundChannel::FlushPacket(bool transmit)
{
    if (m_cursor == 0)
        return;
    const bool hadWrapper = m_wrapperOpen;
    // The wrapper must be closed first: that writes its length and MAK fields, and only then is
    // the whole datagram ready for the root's length.
    if (hadWrapper && CloseWrapper()) {
        CompleteSdtRoot(m_packet.data(), m_cursor);
        if (transmit)
            Transmit(m_packet.data(), m_cursor);
    }
    ResetPacket();
}

void CSDTOutboundChannel::SendEmptyUnreliable()
{
    // A packet already under construction makes an empty one needless: its open wrapper takes the
    // pending MAK range when it closes.
    if (m_cursor != 0)
        return;
    if (!OpenPacket()) {
        LogGone("In sending unreliable, couldn't Pack Root into packet, session leader 0x%x already gone");
        return;
    }
    if (!AssureWrapper(false)) {
        LogGone("In sending unreliable, couldn't AssureWrapper, session leader 0x%x already gone");
        ResetPacket();
        return;
    }
    FlushPacket(true);
}

// ---- send paths ----

bool CSDTOutboundChannel::DestinationMid(int32_t member, uint16_t& mid) const
{
    if (member == -1) {
        mid = SDT_ALL_MEMBERS;
        return true;
    }
    mid = MemberMID(member);
    return mid != 0;
}

bool CSDTOutboundChannel::SendData(uint32_t protocol, int32_t member, uint16_t association, const uint8_t* data,
                                   uint32_t length, bool reliable, bool queue)
{
    return SendData(protocol, member, association, data, length, reliable, queue, false);
}

// With queue set, the data is copied and the MID fixed now, and packing waits for FlushQueue.
// Without it the PDU goes into the packet ahead of messages still queued.
bool CSDTOutboundChannel::SendData(uint32_t protocol, int32_t member, uint16_t association, const uint8_t* data,
                                   uint32_t length, bool reliable, bool queue, bool flush)
{
    uint16_t mid = 0;
    uint32_t protocolId = 0;
    if (!DestinationMid(member, mid) || !SdtProtocolIdentifier(protocol, protocolId) || length > MAX_DATA)
        return false;
    bool packed = true;
    if (queue)
        m_queue.push_back({reliable, mid, protocolId, association, std::vector<uint8_t>(data, data + length)});
    else
        packed = PackProtocolPDU(reliable, mid, protocolId, association, data, length);
    if (flush)
        FlushQueue();
    return packed;
}

bool CSDTOutboundChannel::SendNow(uint32_t protocol, int32_t member, uint16_t association, const uint8_t* data,
                                  uint32_t length, bool reliable)
{
    uint16_t mid = 0;
    uint32_t protocolId = 0;
    if (!DestinationMid(member, mid) || !SdtProtocolIdentifier(protocol, protocolId) || length > MAX_DATA)
        return false;
    // Queued messages are packed first so that this one does not overtake them.
    FlushQueue();
    const bool packed = PackProtocolPDU(reliable, mid, protocolId, association, data, length);
    // The message leaves now: kept back, it would reach the members only
    // as a retransmission once a later wrapper showed them the gap.
    FlushPacket(true);
    return packed;
}

bool CSDTOutboundChannel::FlushQueue()
{
    while (!m_queue.empty()) {
        const Queued queued = std::move(m_queue.front());
        // The message is moved out and removed before packing, and the packet is flushed once at
        // the end, so that small messages share a datagram.
        m_queue.pop_front();
        PackProtocolPDU(queued.reliable, queued.mid, queued.protocolId, queued.association, queued.data.data(),
                        static_cast<uint32_t>(queued.data.size()));
    }
    FlushPacket(true);
    return true;
}

bool CSDTOutboundChannel::SendWrapped(bool reliable, uint16_t mid, uint16_t association, const uint8_t* pdu,
                                      size_t length)
{
    // A length of 0 counts as failure, which lets callers pass the size from the PDU packer
    // straight in.
    return length != 0 &&
           PackProtocolPDU(reliable, mid, SDT_CLIENT_PROTOCOL_SDT, association, pdu, static_cast<uint32_t>(length));
}

void CSDTOutboundChannel::SendChannelParams(const SDTChannelParams* params, int32_t member)
{
    uint16_t mid = SDT_ALL_MEMBERS;
    // New parameters are stored before sending, so later JOINs and time limits use them too; a
    // running keep-alive keeps its old period until the next transmission. The PDU waits in the
    // packet for a later flush.
    if (params != nullptr)
        m_params = *params;
    else if (!DestinationMid(member, mid) || member == -1)
        return;
    SdtWrappedPdu wrapped;
    wrapped.vector = SDT_VECTOR_CHANNEL_PARAMS;
    wrapped.params = m_params;
    uint8_t pdu[32];
    SendWrapped(true, params != nullptr ? SDT_ALL_MEMBERS : mid, 0, pdu,
                PackWrappedSdtPdu(pdu, sizeof pdu, wrapped));
}

void CSDTOutboundChannel::SendLeave(int32_t member, bool send)
{
    const uint16_t mid = MemberMID(member);
    // LEAVE has to be packed and sent before DropMember, which gives up the MID it is addressed
    // to. With send false the member is dropped without being told.
    if (send && mid != 0) {
        SdtWrappedPdu wrapped;
        wrapped.vector = SDT_VECTOR_LEAVE;
        uint8_t pdu[8];
        SendWrapped(true, mid, 0, pdu, PackWrappedSdtPdu(pdu, sizeof pdu, wrapped));
        FlushPacket(true);
    }
    DropMember(member);
}

void CSDTOutboundChannel::LeaveAll()
{
    // Takes the first entry afresh each time because SendLeave erases it. DropMember runs even
    // when no LEAVE could be sent, so the loop comes to an end.
    while (!m_members.empty())
        SendLeave(m_members.begin()->first, true);
}

bool CSDTOutboundChannel::SendAckTo(int32_t member, uint32_t number, uint16_t association, bool checkState)
{
    const Member* record = FindMember(member);
    if (record == nullptr)
        return false;
    if (checkState && record->state != 1 && record->state != 2)
        return false;
    SdtWrappedPdu wrapped;
    wrapped.vector = SDT_VECTOR_ACK;
    wrapped.reliableSequence = number;
    uint8_t pdu[8];
    // The ACK joins an open wrapper of either kind. With none open it goes unreliable, so that a
    // mere ACK does not use up a reliable number or a kept copy.
    const bool reliable = m_wrapperOpen && m_wrapperReliable;
    return SendWrapped(reliable, MemberMID(member), association, pdu, PackWrappedSdtPdu(pdu, sizeof pdu, wrapped));
}

bool CSDTOutboundChannel::SendDisconnectPDU(uint32_t protocol, int32_t member, uint16_t association, uint8_t reason)
{
    SdtWrappedPdu wrapped;
    // A DISCONNECT starts the exchange and has no association, while DISCONNECTING answers on one;
    // the association alone decides which is sent.
    wrapped.vector = association == 0 ? SDT_VECTOR_DISCONNECT : SDT_VECTOR_DISCONNECTING;
    wrapped.protocol = static_cast<uint16_t>(protocol);
    wrapped.code = reason;
    return SendSdtPDU(member, association, wrapped);
}

bool CSDTOutboundChannel::SendSdtPDU(int32_t member, uint16_t association, const SdtWrappedPdu& wrapped)
{
    const uint16_t mid = MemberMID(member);
    if (mid == 0)
        return false;
    uint8_t pdu[32];
    const bool packed = SendWrapped(true, mid, association, pdu, PackWrappedSdtPdu(pdu, sizeof pdu, wrapped));
    FlushPacket(true);
    return packed;
}

// ---- acknowledgements and NAKs ----

void CSDTOutboundChannel::WidenMak(uint16_t mid)
{
    if (m_firstMak == SDT_NO_ACK && m_lastMak == SDT_NO_ACK) {
        m_firstMak = mid;
        m_lastMak = mid;
        return;
    }
    // One wrapper holds a single range, so asking MIDs 3 and 7 gives 3..7, and the members between
    // them are asked along with them.
    m_firstMak = std::min(m_firstMak, mid);
    m_lastMak = std::max(m_lastMak, mid);
}

uint32_t CSDTOutboundChannel::SilenceLimit() const
{
    // The lower bound is 200 * (2 + 2) = 800 ms. An expiry of 10 raises the limit to 10000 ms.
    return std::max<uint32_t>(ACK_WAIT_MS * (MAX_RETRIES + 2), m_params.expiry * 1000u);
}

// Starts a new request. The silence countdown is started only here, so repeats in AckScan restart
// the short wait but not the total time allowed.
void CSDTOutboundChannel::AskMember(Member& record, uint32_t now)
{
    record.ackPending = true;
    record.ack.Start(now);
    record.silence.Start(now, SilenceLimit());
    record.retries = 0;
}

void CSDTOutboundChannel::AskForAcks(const int32_t* members, int32_t count)
{
    const uint32_t now = Now();
    bool marked = false;
    auto ask = [&](Member& record, uint16_t mid) {
        // A member with a request already open is skipped, as starting over would reset its
        // retries and put off finding it lost.
        if (record.state != 2 || record.ackPending)
            return;
        AskMember(record, now);
        if (members != nullptr)
            WidenMak(mid);
        marked = true;
    };
    if (members != nullptr) {
        for (int32_t i = 0; i < count; ++i)
            if (Member* record = FindMember(members[i]))
                ask(*record, MemberMID(members[i]));
    } else {
        for (size_t mid = 1; mid < m_slots.size(); ++mid)
            if (m_slots[mid].member != nullptr)
                ask(*m_slots[mid].member, static_cast<uint16_t>(mid));
        // For all members the range is set as a whole once at least one needed asking; this is why
        // the lambda widens it only for a given list.
        if (marked) {
            m_firstMak = 1;
            m_lastMak = 0xFFFF;
        }
    }
    if (marked)
        SendEmptyUnreliable();
}

void CSDTOutboundChannel::ServiceNak(uint16_t mid, uint32_t reliable, uint32_t first, uint32_t last)
{
    if (Member* record = MemberOfMid(mid)) {
        // The NAK also says how far the member has come, so it counts as an ACK and ends an open
        // request.
        if (SdtNewer(reliable, record->lastAcked))
            record->lastAcked = reliable;
        record->ackPending = false;
    }
    auto from = std::find_if(m_retained.begin(), m_retained.end(),
                             [&](const Retained& copy) { return !SdtOlder(copy.reliable, first); });
    if (from == m_retained.end() || SdtNewer(from->reliable, last)) {
        // Nothing asked for is kept: the oldest available number of an
        // empty wrapper tells the member so.
        SendEmptyUnreliable();
        // If a packet was already under construction, the call above did nothing, and this flush
        // sends that packet, whose wrapper carries an oldest available number as well.
        FlushPacket(true);
        return;
    }
    const uint32_t now = Now();
    const uint32_t oldest = OldestAvailable();
    for (auto copy = from; copy != m_retained.end() && !SdtNewer(copy->reliable, last); ++copy) {
        // A copy resent within the last three hold-offs is skipped, so NAKs from several members
        // for one wrapper lead to one resend: with a nakHoldoff of 100 the next can follow after
        // 300.
        if (!copy->resend.RunOut(now) && copy->resend.period != 0)
            continue;
        copy->resend.Start(now, 3u * m_params.nakHoldoff);
        // Older copies may have been released since this one was stored, so its oldest available
        // number is refreshed. The field takes bytes 51 to 54, hence the size must exceed 54.
        if (copy->datagram.size() > COPY_OLDEST_OFFSET + 3)
            PackUInt32(copy->datagram.data() + COPY_OLDEST_OFFSET, oldest);
        if (m_sendSocket != -1)
            m_sockets->SendTo(m_sendSocket, Downstream(), copy->datagram.data(),
                              static_cast<uint32_t>(copy->datagram.size()), true);
    }
}

void CSDTOutboundChannel::PurgeRetransmissions() { m_retained.clear(); }

// Asks members that are behind, repeats unanswered requests and reports silent members as lost.
// The result is the lowest number that the joined members have acknowledged, up to which Tick may
// release copies.
uint32_t CSDTOutboundChannel::AckScan(uint32_t now)
{
    bool asked = false;
    bool any = false;
    uint32_t lowest = 0;
    for (size_t mid = 1; mid < m_slots.size(); ++mid) {
        Member* record = m_slots[mid].member.get();
        if (record == nullptr || record->state != 2)
            continue;
        if (!record->ackPending && KeptAfter(record->lastAcked) > 0) {
            // Behind: its answer shows how far it has come.
            AskMember(*record, now);
            WidenMak(static_cast<uint16_t>(mid));
            asked = true;
        } else if (record->ackPending && record->ack.RunOut(now)) {
            // Both limits must be passed. Asked at 0 ms, a member is asked again at about 200, 400
            // and 600 and can be lost from 800 on; with an expiry of 10 the repeats go on until 10
            // seconds are over.
            if (record->retries > MAX_RETRIES && record->silence.RunOut(now)) {
                record->ackPending = false;
                m_events->MemberLost(*this, record->key);
                // The library may have sent the member LEAVE and freed it.
                record = m_slots[mid].member.get();
                if (record == nullptr)
                    continue;
            } else {
                ++record->retries;
                record->ack.Start(now);
                WidenMak(static_cast<uint16_t>(mid));
                asked = true;
            }
        }
        if (!any || SdtOlder(record->lastAcked, lowest))
            lowest = record->lastAcked;
        any = true;
    }
    if (asked)
        SendEmptyUnreliable();
    // Without a joined member nothing may be released: one less than the oldest kept number makes
    // the trimming in Tick stop at its first copy.
    return any ? lowest : OldestAvailable() - 1;
}

void CSDTOutboundChannel::Tick(uint32_t now)
{
    for (JoinRecord& join : m_joins) {
        if (join.removing || !join.due.RunOut(now))
            continue;
        // The JOIN from InviteMember is followed by repeats at about 200, 400 and 600 ms, and the
        // time-out at 800 ms gives up. GiveUp only marks the record, which keeps this loop valid.
        if (join.retries > MAX_RETRIES) {
            GiveUp(join, SDT_JOIN_TIMED_OUT);
            continue;
        }
        ++join.retries;
        join.due.Start(now);
        if (join.resend) {
            // The partner is looked up at each repeat, as it may have been set or unlinked since
            // the last JOIN.
            const Member* record = MemberOfMid(join.mid);
            const uint16_t reciprocal =
                join.connectAfter || record == nullptr || record->inbound == nullptr ? 0
                                                                                     : record->inbound->Id().Number();
            if (!SendJoin(join.key, join.address, join.mid, reciprocal))
                GiveUp(join, SDT_JOIN_TIMED_OUT);
        }
    }
    ProcessRemovals();
    if (m_sendSocket == -1)
        return;
    if (m_ackScan.RunOut(now)) {
        const uint32_t lowest = AckScan(now);
        // Copies are released from the old end: with 41, 42 and 43 kept and 42 the lowest
        // acknowledged, only 43 stays.
        while (!m_retained.empty() && !SdtNewer(m_retained.front().reliable, lowest))
            m_retained.pop_front();
        m_ackScan.Start(now);
    }
    // Sends whatever was packed without a flush of its own. A transmission restarts the
    // keep-alive, so the test below can succeed only on a channel that has been quiet.
    FlushPacket(true);
    if (m_keepAlive.period != 0 && m_keepAlive.RunOut(now) && HasJoinedMember())
        SendEmptyUnreliable();
}
