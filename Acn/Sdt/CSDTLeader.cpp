// The leader side of CSDT's sessions: creating sessions on outbound
// channels, inviting members and the CONNECT handshake, removing members
// and destroying sessions, and what the outbound channels and the members'
// LEAVING, JOIN_ACCEPT and JOIN_REFUSE report. Everything here needs the
// exclusive lock held, except the ISDT entry points, which take it.

#include "Acn/ACNLog.h"
#include "Acn/Sdt/CSDT.h"
#include "Acn/Sdt/CSDTLockScope.h"
#include "Acn/Sdt/CSDTInboundChannel.h"
#include "Acn/Sdt/CSDTOutboundChannel.h"

// ---- ISDT entry points ---------------------------------------------------------

bool CSDT::CreateSession(int32_t leader, int32_t interfaceIndex, uint16_t protocol, CSessionID& session,
                         const SdtSessionOptions& options)
{
    // A refused lock short-circuits to false, and session is left as the caller passed it.
    LockScope lock(*this, true);
    return lock.Granted() && CreateSessionLocked(leader, interfaceIndex, protocol, session, options);
}

void CSDT::DestroySession(const CSessionID& session)
{
    LockScope lock(*this, true);
    // There is no result to return, so a refused lock leaves the session standing without any
    // notice to the caller.
    if (lock.Granted())
        DestroySessionLocked(session);
}

bool CSDT::AddMember(int32_t member, const CSessionID& session)
{
    LockScope lock(*this, true);
    return lock.Granted() && AddMemberLocked(member, session);
}

void CSDT::RemoveMember(int32_t member, const CSessionID& session)
{
    LockScope lock(*this, true);
    if (!lock.Granted())
        return;
    // Either lookup may come back null. RemoveMemberFrom accepts both as null and skips the steps
    // that need them.
    CSDTChannel* channel = FindOutbound(session);
    RemoveMemberFrom(member, FindLedSession(session), channel == nullptr ? nullptr : channel->AsOutbound());
}

// ---- Sessions ----------------------------------------------------------------------

bool CSDT::CreateSessionLocked(int32_t leader, int32_t interfaceIndex, uint16_t protocol, CSessionID& session,
                               const SdtSessionOptions& options)
{
    CSDTComponent* component = FindComponent(leader);
    // Protocols index the channel's slots, which the loops below walk from 0 to SDT_PROTOCOL_COUNT
    // - 1, so a larger value must stop here.
    if (!m_started || component == nullptr || protocol >= SDT_PROTOCOL_COUNT)
        return false;
    // A shareable session first looks for a channel of the same leader and interface with equal
    // parameters and room for this protocol. On a match it uses up no session number, address or
    // socket, and it takes the downstream address that channel already has, since the address
    // options are not compared.
    if (options.shareable) {
        for (const auto& [id, channel] : m_outbound) {
            const CSDTOutboundChannel* outbound = channel->AsOutbound();
            if (outbound != nullptr && id.Leader() == leader && id.Interface() == interfaceIndex &&
                outbound->ChannelParams() == options.params && outbound->CanTake(protocol, true)) {
                session = id.Session(protocol);
                return AddLedSession(session, true) != nullptr;
            }
        }
    }
    uint16_t number = 0;
    if (!component->AllocateSessionNumber(number))
        return false;
    // Mode 1 allocates a multicast address from the leader's CID, and mode 2 borrows the address
    // of an existing session. In any other mode the address stays unset.
    CIPAddr downstream;
    if (options.addressMode == 1) {
        CID cid;
        if (!m_discovery->GetCID(leader, cid) || !m_multicast->Allocate(downstream, cid, interfaceIndex))
            return false;
    } else if (options.addressMode == 2) {
        const CSessionID& source = options.sourceSession;
        // A session led by a local component lives among the outbound channels, one led by a
        // remote component among the inbound ones. Its address is borrowed only when both sessions
        // are on the same interface.
        const CSDTChannel* channel = IsLocalHandle(source.Leader()) ? FindOutbound(source) : FindInbound(source);
        if (channel == nullptr || source.Interface() != interfaceIndex)
            return false;
        downstream = channel->Downstream();
    }
    const int32_t standard = m_pool.GetStandardSocket(interfaceIndex);
    if (standard == -1)
        return false;
    // A separate copy, because the same value must go to the pool, to the channel and, on failure,
    // back to the pool when the socket is released.
    CIPAddr receive = downstream;
    int32_t receiveSocket = -1;
    if (options.receiveDownstream) {
        // Listening on the downstream address needs a multicast group, so this option fails when
        // the chosen mode left the address unset or gave a unicast one.
        if (!downstream.IsMulticast())
            return false;
        receiveSocket = m_pool.GetReceiveSocket(receive);
        if (receiveSocket == -1)
            return false;
    }
    CSDTOutboundOptions settings;
    // This object serves as both registry and event sink, so the channel's reports arrive in the
    // handlers further down, such as MemberLost and ChannelSocketFailed.
    settings.registry = this;
    settings.events = this;
    settings.clock = &m_clock;
    settings.sendSocket = standard;
    settings.secondSocket = receiveSocket;
    settings.startSequence = m_seed;
    settings.retransmissionLimit = static_cast<int32_t>(options.retransmissionLimit);
    settings.params = options.params;
    settings.reciprocalQueueLimit = options.reciprocalQueueLimit;
    settings.reciprocalNakSpanLimit = options.reciprocalNakSpanLimit;
    const CChannelID id(leader, interfaceIndex, number);
    auto channel =
        std::make_unique<CSDTOutboundChannel>(m_sockets, m_discovery, m_log, m_logContext, id, downstream, settings);
    if (receiveSocket != -1)
        channel->SetReceiveAddress(receive);
    // Last check before the channel is registered. Nothing else holds it yet, so the receive
    // socket has to be returned to the pool by hand here, while the channel object goes away with
    // its unique_ptr.
    if (!channel->CanTake(protocol, options.shareable) || m_outbound.count(id) != 0) {
        if (receiveSocket != -1)
            m_pool.ReleaseReceiveSocket(receive, false);
        return false;
    }
    // The move leaves the local pointer empty. From here on the channel is reached through id
    // only.
    AddOutboundChannel(std::move(channel));
    session = id.Session(protocol);
    if (AddLedSession(session, options.shareable) != nullptr)
        return true;
    // The channel is already in m_outbound, so undoing the creation goes through the regular
    // teardown instead of the manual release above.
    DestroyEmptyOutbound(id, true);
    return false;
}

void CSDT::DestroySessionLocked(const CSessionID& session)
{
    CSDTChannel* found = FindOutbound(session);
    CSDTOutboundChannel* channel = found == nullptr ? nullptr : found->AsOutbound();
    if (CSDTSession* record = FindLedSession(session)) {
        // Each pass asks for the first connected member again, because RemoveMemberFrom takes the
        // member out of the record and a kept position would go stale. The loop ends when
        // FirstConnected gives -1.
        for (int32_t member = record->FirstConnected(); member != -1; member = record->FirstConnected())
            RemoveMemberFrom(member, record, channel);
    }
    DropLedSession(session);
}

// ---- Members -----------------------------------------------------------------------

bool CSDT::AddMemberLocked(int32_t member, const CSessionID& session)
{
    if (member == session.Leader()) {
        ACNLogMessage(m_log, m_logContext, ACN_LOG_LEVEL_FAILURE, ACN_LOG_CATEGORY_LIBRARY, ACN_LOG_KIND_FAILURE,
                      "SDT Error: Leader 0x%x Attempted to join self to session %d",
                      static_cast<unsigned>(session.Leader()), static_cast<int>(session.Number()));
        return false;
    }
    const uint16_t protocol = static_cast<uint16_t>(session.Protocol());
    CIPAddr address;
    // The member must have a known address on the session's interface for this very protocol.
    // Without one nothing has been changed yet and the call simply fails.
    if (m_discovery == nullptr || !m_discovery->FindAddress(member, session.Interface(), &protocol, 1, address))
        return false;
    CSDTChannel* found = FindOutbound(session);
    CSDTOutboundChannel* channel = found == nullptr ? nullptr : found->AsOutbound();
    CSDTSession* record = channel == nullptr ? nullptr : channel->Slot(session.Protocol());
    // A slot is found by protocol alone, so the full id is compared to make sure that it holds the
    // session the caller named.
    if (record == nullptr || record->Id() != session)
        return false;
    // A connected member added again is asked to CONNECT again.
    record->AddJoined(member);
    SdtInviteOptions invite;
    // The CONNECT follows once the JOIN is accepted. The member had to be entered as joined before
    // that, because SendConnects and ConnectAccepted both pass over members that are not.
    invite.connectAfterJoin = true;
    return channel->InviteMember(member, address, invite, nullptr);
}

// Takes the member out of one session, then out of the channel only if nothing else needs it
// there. For example, a member connected to both the DMP and the TEST session of a shared channel
// and removed from DMP gets a DISCONNECT for DMP; the TEST slot still lists it, so no LEAVE is
// sent. A null record skips the DISCONNECT, a null channel ends the work after the record is
// updated.
void CSDT::RemoveMemberFrom(int32_t member, CSDTSession* record, CSDTOutboundChannel* channel)
{
    if (record != nullptr && record->IsConnected(member)) {
        if (channel != nullptr)
            channel->SendDisconnectPDU(record->Id().Protocol(), member, 0, 0);
        record->RemoveMember(member);
    }
    if (channel == nullptr)
        return;
    // The session just left needs no exception in this loop, since the member was removed from its
    // record above.
    for (uint32_t protocol = 0; protocol < SDT_PROTOCOL_COUNT; ++protocol) {
        const CSDTSession* other = channel->Slot(protocol);
        if (other != nullptr && other->IsConnected(member))
            return;
    }
    // The leader is itself connected to a session of the member's own
    // channel: the member stays, its acknowledgements travel on this one.
    if (const CSDTInboundChannel* partner = channel->MemberPartner(member)) {
        for (uint32_t protocol = 0; protocol < SDT_PROTOCOL_COUNT; ++protocol) {
            const CSDTSession* joined = partner->Slot(protocol);
            if (joined != nullptr && joined->IsConnected(channel->Id().Leader()))
                return;
        }
    }
    channel->SendLeave(member, true);
}

void CSDT::SendConnect(CSDTOutboundChannel& channel, CSDTSession& record, int32_t member)
{
    // The time of the request is noted with the pending entry, which also keeps SendConnects from
    // asking a second time while an answer is outstanding.
    record.AddPending(member, m_clock.Milliseconds());
    SdtWrappedPdu connect;
    connect.vector = SDT_VECTOR_CONNECT;
    connect.protocol = static_cast<uint16_t>(record.Id().Protocol());
    channel.SendSdtPDU(member, 0, connect);
}

// Sends one CONNECT for each session of the channel that the member has joined and that has no
// request outstanding. If DMP is already pending and TEST is not, only TEST is asked.
void CSDT::SendConnects(CSDTOutboundChannel& channel, int32_t member)
{
    for (uint32_t protocol = 0; protocol < SDT_PROTOCOL_COUNT; ++protocol) {
        CSDTSession* record = channel.Slot(protocol);
        if (record == nullptr || !record->IsJoined(member))
            continue;
        const bool pending = std::any_of(record->Pending().begin(), record->Pending().end(),
                                         [&](const CSDTSession::PendingConnect& entry) { return entry.member == member; });
        if (!pending)
            SendConnect(channel, *record, member);
    }
}

void CSDT::OnConnectTimeout(const CSessionID& session, int32_t member)
{
    // The listener hears of the timeout first, and the session and channel are looked up
    // afterwards, so changes it made are seen. A member that never connected gets no DISCONNECT
    // from RemoveMemberFrom, only a LEAVE if no other use holds it on the channel.
    if (m_listener != nullptr)
        m_listener->OnMemberDisconnected(m_listenerContext, member, session, 12, 1);
    CSDTChannel* channel = FindOutbound(session);
    RemoveMemberFrom(member, FindLedSession(session), channel == nullptr ? nullptr : channel->AsOutbound());
}

// ---- What members answer on their reciprocal channels ---------------------------------------
// The member is the leader of the reciprocal channel; the session is the one
// that the association names, led by the local component that received it.

void CSDT::ConnectAccepted(CSDTInboundChannel& channel, int32_t, const CSessionID& session)
{
    const int32_t member = channel.Id().Leader();
    CSDTSession* record = FindLedSession(session);
    // Only a member that was asked: a CONNECT_ACCEPT names its session
    // itself, and a stray one must not report a connection.
    if (record == nullptr || !(record->IsJoined(member) || record->IsConnected(member)))
        return;
    // The record changes before the listener is called, so a callback already finds the member
    // connected. A connected member that was asked again and accepts is reported again.
    record->MemberConnected(member);
    if (m_listener != nullptr)
        m_listener->OnMemberConnected(m_listenerContext, member, session);
}

void CSDT::ConnectRefused(CSDTInboundChannel& channel, int32_t, const CSessionID& session, uint8_t code)
{
    const int32_t member = channel.Id().Leader();
    CSDTSession* record = FindLedSession(session);
    // Unlike an accept, a refusal counts only for a member listed as joined. The member's own code
    // is handed on to the listener unchanged.
    if (record == nullptr || !record->IsJoined(member))
        return;
    record->MemberRefused(member);
    if (m_listener != nullptr)
        m_listener->OnMemberDisconnected(m_listenerContext, member, session, code, 1);
    CSDTChannel* outbound = FindOutbound(session);
    RemoveMemberFrom(member, record, outbound == nullptr ? nullptr : outbound->AsOutbound());
}

void CSDT::DisconnectingReceived(CSDTInboundChannel& channel, int32_t, const CSessionID& session, uint8_t reason)
{
    const int32_t member = channel.Id().Leader();
    const CSDTSession* record = FindLedSession(session);
    // Only a report for a connected member: neither the record nor the channel is changed here.
    if (m_listener != nullptr && record != nullptr && record->IsConnected(member))
        m_listener->OnMemberLeft(m_listenerContext, member, session, reason);
}

// ---- What the outbound channels report ------------------------------------------------

void CSDT::MemberLost(CSDTOutboundChannel& channel, int32_t member)
{
    if (m_listener != nullptr) {
        // One report for each session of this channel the member was connected to, made before the
        // LEAVE so that the sessions still list it.
        for (const CSessionID& session : ConnectedSessions(channel, member))
            m_listener->OnMemberLost(m_listenerContext, member, session);
    }
    channel.SendLeave(member, true);
}

void CSDT::JoinGivenUp(CSDTOutboundChannel&, int32_t member, const CSessionID& session, uint8_t reason)
{
    // Reports only and leaves the channel alone. The caller's reason travels in the last argument,
    // where the CONNECT paths pass 1.
    if (m_listener != nullptr)
        m_listener->OnMemberDisconnected(m_listenerContext, member, session, 42, reason);
}

void CSDT::ChannelSocketFailed(CSDTOutboundChannel& channel)
{
    bool raised = false;
    if (m_listener != nullptr) {
        for (uint16_t protocol : {SDT_PROTOCOL_DMP, SDT_PROTOCOL_TEST}) {
            const CSDTSession* record = channel.Slot(protocol);
            // A filled slot is not enough: the session must still be among the led ones to be
            // reported.
            if (record != nullptr && m_led.count(record->Id()) != 0) {
                m_listener->OnLeaderSocketFailure(m_listenerContext, record->Id());
                raised = true;
            }
        }
    }
    // With no listener, or no led session to report, the channel is torn down at once. After a
    // report it stays in place.
    if (!raised)
        DestroyEmptyOutbound(channel.Id(), true);
}

// ---- Base-layer messages from members --------------------------------------------------

CSDTOutboundChannel* CSDT::ChannelOfMember(int32_t sender, const SdtChannelRef& message, const CIPAddr& from) const
{
    // The message names the leader by CID, while channels are keyed by handle, interface and
    // number. The interface comes from where the message arrived, so the same number on another
    // interface is a different channel.
    int32_t leader = -1;
    if (!m_discovery->FindHandle(message.leader, leader))
        return nullptr;
    CSDTOutboundChannel* channel = OutboundOf(CChannelID(leader, from.GetInterface(), message.channel));
    // A member speaks for itself only: the member id must be the sender's.
    return channel != nullptr && channel->MemberMID(sender) == message.memberId ? channel : nullptr;
}

void CSDT::HandleLeaving(int32_t sender, const uint8_t* data, uint32_t length, const CIPAddr& from)
{
    SdtLeaving leaving;
    // A message that does not parse and one that matches no channel of the sender both end as null
    // and are dropped.
    CSDTOutboundChannel* channel = ParseLeaving(data, length, leaving) ? ChannelOfMember(sender, leaving, from) : nullptr;
    if (channel == nullptr)
        return;
    if (m_listener != nullptr) {
        for (const CSessionID& session : ConnectedSessions(*channel, sender))
            m_listener->OnMemberLeft(m_listenerContext, sender, session, leaving.reason);
    }
    channel->SendLeave(sender, false);
}

void CSDT::HandleJoinAccept(int32_t sender, const uint8_t* data, uint32_t length, const CIPAddr& from)
{
    SdtJoinAccept accept;
    // The length must be exact, so a message with trailing bytes is dropped as well as a short
    // one.
    if (length != 26 || !ParseJoinAccept(data, length, accept))
        return;
    if (CSDTOutboundChannel* channel = ChannelOfMember(sender, accept, from))
        channel->OnJoinAccept(accept.memberId, from, accept.reliableSequence, accept.reciprocalChannel);
}

void CSDT::HandleJoinRefuse(int32_t sender, const uint8_t* data, uint32_t length, const CIPAddr& from)
{
    SdtJoinRefuse refuse;
    if (length != 25 || !ParseJoinRefuse(data, length, refuse))
        return;
    // ChannelOfMember has already matched the member id to the sender, so one member cannot refuse
    // on behalf of another. The channel decides what follows; the listener is not called from
    // here.
    if (CSDTOutboundChannel* channel = ChannelOfMember(sender, refuse, from))
        channel->OnJoinRefuse(refuse.memberId, refuse.code);
}
