// The member side of CSDT's sessions: JOINs from remote leaders (with the
// rules for reciprocal joins), accepting and refusing them, the answers to
// CONNECT, leaving sessions, and what the inbound channels report about
// their local members. Everything here needs the exclusive lock held,
// except the ISDT entry points, which take it.

#include "Acn/ACNLog.h"
#include "Acn/Sdt/CSDT.h"
#include "Acn/Sdt/CSDTLockScope.h"
#include "Acn/Sdt/CSDTInboundChannel.h"
#include "Acn/Sdt/CSDTOutboundChannel.h"
#include "Acn/Sdt/SdtDatagram.h"

#include <climits>

namespace {

// The CID a refusal goes out with: the member named in the JOIN, which need
// not be a component of the library.
class RefusingMemberC : public IComponentRegistry {
public:
    explicit RefusingMemberC(const CID& cid) : m_cid(cid) {}
    bool GetComponentCID(int32_t, CID& cid) const override
    {
        cid = m_cid;
        return true;
    }

private:
    CID m_cid;
};

// The largest JOIN: the fixed fields, an IPv6 transport address, the
// channel parameters and the ad-hoc expiry.
constexpr uint32_t JOIN_MAX_LENGTH = 58;
const uint16_t JOIN_ADDRESS_PROTOCOLS[] = {SDT_PROTOCOL_DMP, SDT_PROTOCOL_TEST};

int32_t InboundLimit(uint32_t limit)
{
    return limit > static_cast<uint32_t>(INT32_MAX) ? -1 : static_cast<int32_t>(limit);
}

} // namespace

// ---- ISDT entry points ---------------------------------------------------------

bool CSDT::AcceptJoin(int32_t member, CSDTJoinRequest* request, uint32_t queueLimit, uint32_t nakSpanLimit,
                      CSessionID& responseSession)
{
    LockScope lock(*this, true);
    return lock.Granted() && AcceptJoinLocked(member, request, queueLimit, nakSpanLimit, responseSession);
}

void CSDT::RefuseJoin(int32_t member, CSDTJoinRequest* request, uint8_t code)
{
    LockScope lock(*this, true);
    if (!lock.Granted())
        return;
    const std::unique_ptr<CSDTJoinRequest> taken = TakeRequest(request);
    if (taken != nullptr)
        SendJoinRefuse(member, taken->remoteChannel, taken->memberId, taken->reliableSequence, taken->from, code);
}

bool CSDT::AcceptConnect(int32_t member, const CSessionID& session)
{
    LockScope lock(*this, true);
    return lock.Granted() && AcceptConnectLocked(member, session);
}

void CSDT::RefuseConnect(int32_t member, const CSessionID& session, uint8_t code)
{
    LockScope lock(*this, true);
    if (lock.Granted())
        RefuseConnectLocked(member, session, code);
}

void CSDT::LeaveSession(int32_t member, const CSessionID& session, uint8_t reason)
{
    LockScope lock(*this, true);
    if (lock.Granted())
        LeaveSessionLocked(member, session, reason);
}

// ---- JOIN -----------------------------------------------------------------------------

void CSDT::HandleJoin(int32_t sender, const uint8_t* data, uint32_t length, const CIPAddr& from)
{
    const int32_t interfaceIndex = from.GetInterface();
    SdtJoin join;
    // Read only when every field is there, the address as long as its
    // type says; anything else goes unanswered.
    if (length > JOIN_MAX_LENGTH || !ParseJoin(data, length, interfaceIndex, join))
        return;
    auto request = std::make_unique<CSDTJoinRequest>(CSDTJoinRequest::FromJoin(join, sender, from));
    if (request->nullDownstream) {
        if (!m_pool.GetStandardAddress(interfaceIndex, request->downstream))
            return;
        request->downstream.SetInterface(interfaceIndex);
    }
    int32_t member = -1;
    if (!m_discovery->FindHandle(join.member, member))
        return;
    const CSessionID& remote = request->remoteChannel;
    auto refuse = [&](uint8_t code) {
        SendJoinRefuse(member, remote, join.memberId, join.reliableSequence, from, code);
    };
    if (FindComponent(member) == nullptr) {
        refuse(2);
        return;
    }
    const CChannelID remoteId = CChannelID::OfSession(remote);
    if (CSDTInboundChannel* inbound = InboundOf(remoteId); inbound != nullptr && inbound->HasMember(member)) {
        if (inbound->GetMemberMID(member) != join.memberId) {
            refuse(4);
            return;
        }
        if (inbound->GetReciprocal(member) != nullptr) {
            inbound->SendJoinAccept(member);
            inbound->SendAck(member, false);
            return;
        }
    }
    CIPAddr known;
    if (!m_discovery->FindAddress(sender, interfaceIndex, JOIN_ADDRESS_PROTOCOLS, 2, known)) {
        refuse(1);
        return;
    }
    if (known != from) {
        CID cid;
        int32_t manual = -1;
        if (!m_discovery->GetCID(sender, cid) || !m_discovery->AddManual(cid, from, manual)) {
            refuse(1);
            return;
        }
    }
    CSDTOutboundChannel* reciprocal =
        join.reciprocalChannel == 0 ? nullptr : OutboundOf(CChannelID(member, interfaceIndex, join.reciprocalChannel));
    if (reciprocal != nullptr) {
        // The leader's answer to this component's own join.
        if (!reciprocal->HasPendingJoin(sender, remoteId)) {
            ACNLogMessage(m_log, m_logContext, ACN_LOG_LEVEL_PACKET, ACN_LOG_CATEGORY_LIBRARY, ACN_LOG_KIND_PROGRESS,
                          "0x%x Automatically rejecting Join, since it was for the wrong reciprocal (%d)",
                          static_cast<unsigned>(member), static_cast<int>(join.reciprocalChannel));
            refuse(6);
            return;
        }
        if (m_ignoreReciprocalJoins)
            return;
        if (m_refuseReciprocalJoins) {
            refuse(static_cast<uint8_t>(m_reciprocalRefuseCode));
            return;
        }
        LogInfo("0x%x Automatically accepting Join", member);
        CSDTJoinRequest* held = request.get();
        m_requests.emplace(held, std::move(request));
        AcceptJoinLocked(member, held, reciprocal->ReciprocalQueueLimit(), reciprocal->ReciprocalNakSpanLimit(),
                         reciprocal->Id().Session(CSessionID::NO_PROTOCOL));
        return;
    }
    if (m_listener == nullptr) {
        refuse(1);
        return;
    }
    CSDTJoinRequest* held = request.get();
    m_requests.emplace(held, std::move(request));
    m_listener->OnJoinRequest(m_listenerContext, member, held);
}

std::unique_ptr<CSDTJoinRequest> CSDT::TakeRequest(CSDTJoinRequest* request)
{
    const auto found = m_requests.find(request);
    if (found == m_requests.end())
        return nullptr;
    std::unique_ptr<CSDTJoinRequest> taken = std::move(found->second);
    m_requests.erase(found);
    return taken;
}

void CSDT::SendJoinRefuse(int32_t member, const CSessionID& remote, uint16_t memberId, uint32_t reliable,
                          const CIPAddr& to, uint8_t code)
{
    SdtJoinRefuse refuse;
    CID memberCid;
    if (!m_discovery->GetCID(remote.Leader(), refuse.leader) || !m_discovery->GetCID(member, memberCid))
        return;
    refuse.channel = remote.Number();
    refuse.memberId = memberId;
    refuse.reliableSequence = reliable;
    refuse.code = code;
    const int32_t socket = m_pool.GetStandardSocket(to.GetInterface());
    uint8_t datagram[SDT_DATAGRAM_SMALL];
    const size_t size = PackSdtDatagram(datagram, sizeof datagram, RefusingMemberC(memberCid), member,
                                        [&](uint8_t* out, size_t room) { return PackJoinRefuse(out, room, refuse); });
    if (socket != -1 && size != 0)
        m_sockets->SendTo(socket, to, datagram, static_cast<uint32_t>(size), true);
}

bool CSDT::AcceptJoinLocked(int32_t member, CSDTJoinRequest* request, uint32_t queueLimit, uint32_t nakSpanLimit,
                            const CSessionID& responseSession)
{
    if (request == nullptr || m_requests.count(request) == 0)
        return false;
    auto fail = [&](const char* why) {
        ACNLogMessage(m_log, m_logContext, ACN_LOG_LEVEL_FAILURE, ACN_LOG_CATEGORY_LIBRARY, ACN_LOG_KIND_FAILURE,
                      "SDT Couldn't Accept Join -- %s", why);
        return false;
    };
    if (responseSession.Leader() != member)
        return fail("the component joining didn't match the response session leader");
    CSDTOutboundChannel* response = OutboundOf(CChannelID::OfSession(responseSession));
    if (response == nullptr)
        return fail("the response session was not found");
    const std::unique_ptr<CSDTJoinRequest> taken = TakeRequest(request);
    const int32_t leader = taken->remoteChannel.Leader();
    const int32_t interfaceIndex = taken->remoteChannel.Interface();
    const CChannelID remote = CChannelID::OfSession(taken->remoteChannel);
    auto refuse = [&](uint8_t code) {
        SendJoinRefuse(member, taken->remoteChannel, taken->memberId, taken->reliableSequence, taken->from, code);
        return false;
    };
    const CSDTInboundChannel* partner = response->MemberPartner(leader);
    if (partner != nullptr && partner->Id() != remote) {
        fail("the response session already had the component as a member for a different channel pair");
        return refuse(1);
    }
    CSDTInboundChannel* inbound = InboundOf(remote);
    if (inbound == nullptr) {
        CSDTInboundOptions settings;
        if (!m_discovery->GetCID(leader, settings.leader))
            return refuse(1);
        CIPAddr receive = taken->downstream;
        const int32_t socket =
            taken->nullDownstream ? m_pool.GetStandardSocket(interfaceIndex) : m_pool.GetReceiveSocket(receive);
        if (socket == -1)
            return refuse(1);
        settings.registry = this;
        settings.events = this;
        settings.clock = &m_clock;
        settings.socket = socket;
        settings.leaderAddress = taken->from;
        settings.queueLimit = InboundLimit(queueLimit);
        settings.nakSpanLimit = InboundLimit(nakSpanLimit);
        auto made = std::make_unique<CSDTInboundChannel>(m_sockets, m_discovery, m_log, m_logContext, remote,
                                                         taken->downstream, settings);
        if (!taken->nullDownstream)
            made->SetReceiveAddress(receive);
        inbound = made.get();
        AddInboundChannel(std::move(made));
    }
    if (!inbound->AddLocalMember(member, taken->memberId, taken->params, taken->totalSequence,
                                 taken->reliableSequence))
        return refuse(4);
    inbound->SetReciprocal(member, response);
    inbound->SendJoinAccept(member);
    bool accepted = true;
    const int32_t state = response->MemberState(leader);
    if ((state == 1 || state == 2) && !m_alwaysReciprocalJoin) {
        inbound->SendAck(member, false);
    } else {
        CIPAddr address;
        if (m_discovery->FindAddress(leader, interfaceIndex, JOIN_ADDRESS_PROTOCOLS, 2, address)) {
            LogInfo("0x%x Triggering reciprocal join", member);
            SdtInviteOptions invite;
            invite.session = CSessionID(leader, interfaceIndex, SDT_PROTOCOL_INTERNAL, remote.Number());
            accepted = response->InviteMember(leader, address, invite, inbound);
        } else {
            accepted = false;
        }
    }
    return response->SetMemberPartner(leader, inbound) && accepted;
}

// ---- CONNECT and leaving ------------------------------------------------------------------

bool CSDT::SendOnReciprocal(int32_t member, const CSessionID& session, const SdtWrappedPdu& pdu)
{
    CSDTInboundChannel* inbound = InboundOf(CChannelID::OfSession(session));
    CSDTOutboundChannel* reciprocal = inbound == nullptr ? nullptr : inbound->GetReciprocal(member);
    return reciprocal != nullptr && reciprocal->SendSdtPDU(session.Leader(), session.Number(), pdu);
}

bool CSDT::AcceptConnectLocked(int32_t member, const CSessionID& session)
{
    const CSDTInboundChannel* inbound = InboundOf(CChannelID::OfSession(session));
    if (inbound == nullptr || !inbound->HasMember(member) || AddJoinedMember(member, session, true) == nullptr)
        return false;
    SdtWrappedPdu accept;
    accept.vector = SDT_VECTOR_CONNECT_ACCEPT;
    accept.protocol = static_cast<uint16_t>(session.Protocol());
    return SendOnReciprocal(member, session, accept);
}

void CSDT::RefuseConnectLocked(int32_t member, const CSessionID& session, uint8_t code)
{
    SdtWrappedPdu refuse;
    refuse.vector = SDT_VECTOR_CONNECT_REFUSE;
    refuse.protocol = static_cast<uint16_t>(session.Protocol());
    refuse.code = code;
    SendOnReciprocal(member, session, refuse);
}

void CSDT::LeaveSessionLocked(int32_t member, const CSessionID& session, uint8_t reason)
{
    CSDTInboundChannel* inbound = InboundOf(CChannelID::OfSession(session));
    const CSDTSession* record = FindJoinedSession(session);
    if (inbound == nullptr || record == nullptr || !record->IsConnected(member))
        return;
    inbound->SendDisconnect(member, session.Protocol(), reason);
    DropJoinedMember(member, session);
    for (uint32_t protocol = 0; protocol < SDT_PROTOCOL_COUNT; ++protocol) {
        const CSDTSession* other = inbound->Slot(protocol);
        if (other != nullptr && other->IsConnected(member))
            return;
    }
    if (const CSDTOutboundChannel* reciprocal = inbound->GetReciprocal(member)) {
        for (uint32_t protocol = 0; protocol < SDT_PROTOCOL_COUNT; ++protocol) {
            const CSDTSession* led = reciprocal->Slot(protocol);
            if (led != nullptr && led->IsConnected(session.Leader()))
                return;
        }
    }
    inbound->RemoveLocalMember(member, true, 6);
}

// ---- What the inbound channels report --------------------------------------------------

void CSDT::HandleMemberEvent(CSDTInboundChannel& channel, int32_t member, MemberEvent event)
{
    const std::vector<CSessionID> sessions = ConnectedSessions(channel, member);
    if (m_listener != nullptr && !sessions.empty()) {
        for (const CSessionID& session : sessions) {
            if (event == MemberEvent::LEAVE)
                m_listener->OnDisconnectRequest(m_listenerContext, member, session);
            else if (event == MemberEvent::EXPIRED)
                m_listener->OnSessionExpired(m_listenerContext, member, session);
            else
                m_listener->OnLostSequence(m_listenerContext, member, session);
        }
        return;
    }
    static const char* const lines[] = {"Leave command to 0x%x processed internally",
                                        "Session Expiry on 0x%x processed internally",
                                        "Lost sequence on 0x%x processed internally"};
    static const uint8_t reasons[] = {11, 7, 8};
    const size_t index = static_cast<size_t>(event);
    LogInfo(lines[index], member);
    channel.RemoveLocalMember(member, true, reasons[index]);
}

void CSDT::LeaveReceived(CSDTInboundChannel& channel, int32_t member)
{
    HandleMemberEvent(channel, member, MemberEvent::LEAVE);
}

void CSDT::MemberExpired(CSDTInboundChannel& channel, int32_t member)
{
    HandleMemberEvent(channel, member, MemberEvent::EXPIRED);
}

void CSDT::SequenceLost(CSDTInboundChannel& channel, int32_t member)
{
    HandleMemberEvent(channel, member, MemberEvent::LOST_SEQUENCE);
}

void CSDT::ConnectReceived(CSDTInboundChannel&, int32_t member, const CSessionID& session)
{
    const CSDTSession* record = FindJoinedSession(session);
    if (record != nullptr && record->IsConnected(member))
        AcceptConnectLocked(member, session);
    else if (m_listener != nullptr)
        m_listener->OnConnectRequest(m_listenerContext, member, session);
    else
        RefuseConnectLocked(member, session, 1);
}

void CSDT::DisconnectReceived(CSDTInboundChannel&, int32_t member, const CSessionID& session)
{
    if (m_listener != nullptr)
        m_listener->OnDisconnectRequest(m_listenerContext, member, session);
}

void CSDT::ReciprocalDetached(CSDTOutboundChannel& reciprocal)
{
    // Found by identity: the channel may be on its way out already.
    for (const auto& [id, channel] : m_outbound) {
        if (channel.get() == &reciprocal) {
            DestroyEmptyOutbound(id, false);
            return;
        }
    }
}

bool CSDT::MayDeliver(CSDTInboundChannel& channel, int32_t member, const CSessionID& session)
{
    // Data a member sent on its reciprocal channel to the local leader of
    // the session: the member (that channel's leader) must be connected.
    if (session.Leader() == member) {
        const CSDTSession* led = FindLedSession(session);
        return led != nullptr && led->IsConnected(channel.Id().Leader());
    }
    const CSDTSession* joined = FindJoinedSession(session);
    return joined != nullptr && joined->IsConnected(member);
}

// ---- What the reciprocal (outbound) channels report -----------------------------------------

void CSDT::JoinAccepted(CSDTOutboundChannel& channel, int32_t, const CSessionID& session)
{
    if (m_alwaysReciprocalJoin)
        return;
    if (CSDTInboundChannel* inbound = InboundOf(CChannelID::OfSession(session)))
        inbound->SendAck(channel.Id().Leader(), false);
}

void CSDT::MemberRemoved(int32_t member, const CSessionID& session)
{
    const CChannelID id = CChannelID::OfSession(session);
    CSDTInboundChannel* inbound = InboundOf(id);
    if (inbound == nullptr || !inbound->HasMember(member))
        return;
    SendJoinRefuse(member, session, inbound->GetMemberMID(member), inbound->LastReliable(), inbound->LeaderAddress(),
                   6);
    inbound->RemoveLocalMember(member, false, 1);
    if (!inbound->HasLocalMembers())
        DestroyInboundChannel(id);
}
