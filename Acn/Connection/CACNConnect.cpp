/*
 * Keeps the records of the sessions this side leads and drives SDT and DMP to match them. Connect
 * finds a session to share or has MakeSession create one, then AddMember enters the member as
 * pending and asks SDT to join it. A session made in answer to a remote one is reciprocal:
 * m_reciprocals ties the remote session to the local one and notes which protocols were accepted,
 * and the local one is closed when none is left. State is changed under LockScope, while sessions
 * and members are created and removed in the libraries after the lock is released. Methods ending
 * in Locked expect the caller to hold it.
 */
#include "Acn/Connection/CACNConnect.h"

#include "Acn/Connection/CACNConnectLockScope.h"

#include "Acn/ACNLog.h"
#include "Acn/AcnTimer.h"
#include "Acn/Discovery/DiscoveryRecords.h"

#include <algorithm>
#include <random>

namespace {

// A seed of 0 asks for one from the system, so that consoles started
// together do not retry in step.
uint32_t ConnectSeed(uint32_t seed)
{
    // A loop, since the system's random source may itself return 0.
    while (seed == 0)
        seed = std::random_device()();
    return seed;
}

} // namespace

CACNConnect::CACNConnect(Platform::IClockC& clock, uint32_t seed) : m_clock(clock), m_random(ConnectSeed(seed)) {}

CACNConnect::~CACNConnect() = default;

// The pointer is good only while the lock is held: CloseConnection on another thread may take the
// record out of the map and free it.
CACNConnect::Connection* CACNConnect::FindLocked(const CSessionID& session)
{
    const auto found = m_connections.find(session);
    return found == m_connections.end() ? nullptr : found->second.get();
}

CACNConnectNotify* CACNConnect::HandlerLocked(int32_t component)
{
    const auto found = m_handlers.find(component);
    // A component without an entry, or with a null one, falls back to the default handler, which
    // may itself be null.
    return found == m_handlers.end() || found->second == nullptr ? m_defaultHandler : found->second;
}

CACNConnectNotify* CACNConnect::HandlerFor(int32_t component)
{
    LockScope lock(*this);
    return HandlerLocked(component);
}

void CACNConnect::CancelRetriesLocked(const CSessionID& session, int32_t member)
{
    std::erase_if(m_retries, [&](const Retry& retry) { return retry.member == member && retry.session == session; });
}

// Counts a full period from now: 4 seconds set at clock 10000 are due at 14000. An option that
// never asks gives period 0 and a due time of now, so the due time means nothing without the
// period. m_tickWake runs with the caller's lock held.
void CACNConnect::StartAckTimerLocked(Connection& connection)
{
    connection.ackPeriodMs = connection.ack.PeriodMs();
    connection.ackDue = m_clock.Milliseconds() + connection.ackPeriodMs;
    if (m_tickWake)
        m_tickWake();
}

void CACNConnect::SetDefaultHandler(CACNConnectNotify* handler)
{
    LockScope lock(*this);
    m_defaultHandler = handler;
}

void CACNConnect::SetComponentHandler(int32_t component, CACNConnectNotify* handler)
{
    LockScope lock(*this);
    if (handler == nullptr)
        m_handlers.erase(component);
    else
        m_handlers[component] = handler;
}

void CACNConnect::SetReciprocalLimits(int32_t nakSpanLimit, int32_t queueLimit)
{
    LockScope lock(*this);
    m_nakSpanLimit = nakSpanLimit;
    m_queueLimit = queueLimit;
}

void CACNConnect::GetReciprocalLimits(int32_t& nakSpanLimit, int32_t& queueLimit)
{
    LockScope lock(*this);
    nakSpanLimit = m_nakSpanLimit;
    queueLimit = m_queueLimit;
}

// Unlike the reconnect, delay and ack options, this one is not copied into a connection by
// MakeSession.
void CACNConnect::SetConnectRetry(const ACNRetryOption& option)
{
    LockScope lock(*this);
    m_connectRetry = Normalised(option);
}

ACNRetryOption CACNConnect::GetConnectRetry()
{
    LockScope lock(*this);
    return m_connectRetry;
}

void CACNConnect::SetSessionSharing(const ACNSharingOption& option)
{
    LockScope lock(*this);
    m_sharing = Normalised(option);
}

ACNSharingOption CACNConnect::GetSessionSharing()
{
    LockScope lock(*this);
    return m_sharing;
}

// Affects sessions made from now on; existing ones keep the copy MakeSession gave them. Since
// SharedSessionLocked compares those copies with the current options, a change here also ends the
// sharing of older sessions that differ.
void CACNConnect::SetReconnect(const ACNRetryOption& option)
{
    LockScope lock(*this);
    m_reconnect = Normalised(option);
}

ACNRetryOption CACNConnect::GetReconnect()
{
    LockScope lock(*this);
    return m_reconnect;
}

void CACNConnect::SetDelayTable(const ACNDelayTable& table)
{
    LockScope lock(*this);
    m_delays = table;
}

ACNDelayTable CACNConnect::GetDelayTable()
{
    LockScope lock(*this);
    return m_delays;
}

void CACNConnect::SetAckRequest(const ACNAckOption& option)
{
    LockScope lock(*this);
    m_ack = Normalised(option);
}

ACNAckOption CACNConnect::GetAckRequest()
{
    LockScope lock(*this);
    return m_ack;
}

// False for an unknown session, and the caller's option is then left untouched.
bool CACNConnect::GetConnectionReconnect(const CSessionID& session, ACNRetryOption& option)
{
    LockScope lock(*this);
    const Connection* connection = FindLocked(session);
    if (connection != nullptr)
        option = connection->reconnect;
    return connection != nullptr;
}

// A connection whose option now differs from the manager's is passed over by SharedSessionLocked,
// so it gains no further members through sharing. An unknown session is ignored.
void CACNConnect::SetConnectionReconnect(const CSessionID& session, const ACNRetryOption& option)
{
    LockScope lock(*this);
    if (Connection* connection = FindLocked(session))
        connection->reconnect = Normalised(option);
}

bool CACNConnect::GetConnectionDelayTable(const CSessionID& session, ACNDelayTable& table)
{
    LockScope lock(*this);
    const Connection* connection = FindLocked(session);
    if (connection != nullptr)
        table = connection->delays;
    return connection != nullptr;
}

void CACNConnect::SetConnectionDelayTable(const CSessionID& session, const ACNDelayTable& table)
{
    LockScope lock(*this);
    if (Connection* connection = FindLocked(session))
        connection->delays = table;
}

bool CACNConnect::GetConnectionAckRequest(const CSessionID& session, ACNAckOption& option)
{
    LockScope lock(*this);
    const Connection* connection = FindLocked(session);
    if (connection != nullptr)
        option = connection->ack;
    return connection != nullptr;
}

void CACNConnect::SetConnectionAckRequest(const CSessionID& session, const ACNAckOption& option)
{
    LockScope lock(*this);
    if (Connection* connection = FindLocked(session)) {
        connection->ack = Normalised(option);
        // Restarts the wait, so the new period counts from this call and not from the last
        // request.
        StartAckTimerLocked(*connection);
    }
}

// Works in three steps: copy the options under the lock, create the SDT session without it, then
// lock again to enter the record. The record carries its own option copies, so later changes to
// the defaults do not reach it.
bool CACNConnect::MakeSession(int32_t component, uint16_t protocol, int32_t interfaceIndex, bool reciprocal,
                              CSessionID& session)
{
    // Read once into a local, so that the null test and the later calls use the same pointer even
    // when Stop clears the member in between.
    ISDT* sdt = m_sdt;
    if (sdt == nullptr)
        return false;
    auto record = std::make_unique<Connection>();
    ACNSessionParams params;
    SdtSessionOptions options;
    {
        LockScope lock(*this);
        record->sharing = m_sharing;
        record->reconnect = m_reconnect;
        record->delays = m_delays;
        record->ack = m_ack;
        options.reciprocalQueueLimit = static_cast<uint32_t>(m_queueLimit);
        options.reciprocalNakSpanLimit = static_cast<uint32_t>(m_nakSpanLimit);
    }
    // A copy: a reciprocal session must not change the sharing option's own record.
    if (record->sharing.kind == ACNSharingOption::PARAMETERS)
        params = record->sharing.params;
    // Mode 0 means no downstream address. For the other sharing kinds params still holds its
    // defaults, with mode 1.
    if (record->sharing.kind == ACNSharingOption::NEW_SESSION_NO_GROUP || reciprocal)
        params.addressMode = 0;
    options.addressMode = params.addressMode;
    options.sourceSession = params.sourceSession;
    options.params = params.channel;
    // The default limit of -1 becomes 4294967295 in the unsigned field.
    options.retransmissionLimit = static_cast<uint32_t>(params.retransmissionLimit);
    options.shareable = params.shareable;
    options.receiveDownstream = params.receiveDownstream;
    if (!sdt->CreateSession(component, interfaceIndex, protocol, session, options))
        return false;

    record->session = session;
    record->reciprocal = reciprocal;
    {
        LockScope lock(*this);
        if (m_connections.count(session) != 0)
            return false;
        // Has to precede the emplace, which moves the record away; the record then enters the map
        // with its ack time already set.
        StartAckTimerLocked(*record);
        m_connections.emplace(session, std::move(record));
    }
    IDMPLibrary* dmp = m_dmp;
    // DMP is told once the connection can be found in the map. A missing DMP library does not make
    // the call fail.
    if (protocol == PROTOCOL_DMP && dmp != nullptr)
        dmp->AddLeaderSession(session);
    return true;
}

// Makes a new session without looking for one to share and without adding a member.
bool CACNConnect::CreateConnection(int32_t component, uint16_t protocol, int32_t interfaceIndex,
                                   CSessionID& session)
{
    return MakeSession(component, protocol, interfaceIndex, false, session);
}

// Registers the member as pending before SDT is asked, so that an answer arriving during the SDT
// call finds the entry. Adding a member again restarts its attempt count at -1.
bool CACNConnect::AddMember(const CSessionID& session, int32_t member)
{
    // -1 is the value Connect uses for "no member", so it can never be added as one.
    if (member == -1)
        return false;
    bool reciprocal = false;
    {
        LockScope lock(*this);
        Connection* connection = FindLocked(session);
        if (connection == nullptr)
            return false;
        // A retry still queued for this member would otherwise start a second attempt beside this
        // one.
        CancelRetriesLocked(session, member);
        const auto state = connection->connected.find(member);
        // An entry whose state is -1 is kept; one with another state is dropped, as the member is
        // being joined anew.
        if (state != connection->connected.end() && state->second != -1)
            connection->connected.erase(state);
        connection->pending[member] = -1;
        reciprocal = connection->reciprocal;
    }
    if (reciprocal)
        return true;  // SDT answers the remote JOIN itself
    ISDT* sdt = m_sdt;
    return sdt != nullptr && sdt->AddMember(member, session);
}

// Picks the first session in map order that fits. It must have the same leader, interface and
// protocol, not be reciprocal, and hold options equal to the manager's current ones. The SDT
// queries are made with the manager's lock held.
bool CACNConnect::SharedSessionLocked(int32_t component, int32_t member, uint16_t protocol, int32_t interfaceIndex,
                                      CSessionID& session)
{
    ISDT* sdt = m_sdt;
    if (sdt == nullptr)
        return false;
    for (const auto& [id, connection] : m_connections) {
        if (id.Leader() != component || id.Interface() != interfaceIndex || id.Protocol() != protocol ||
            connection->reciprocal)
            continue;
        if (!(connection->sharing == m_sharing) || !(connection->reconnect == m_reconnect) ||
            connection->delays != m_delays || !(connection->ack == m_ack))
            continue;
        // A session that already has this member connected cannot serve a second connection to it,
        // so the search goes on.
        if (member != -1 && sdt->IsConnected(member, id))
            continue;
        if (m_sharing.kind == ACNSharingOption::PARAMETERS) {
            SDTChannelParams params;
            // Compares the channel parameters SDT reports for the session, not just the options
            // stored in the record.
            if (!sdt->GetChannelParams(id, component, params) || !(params == m_sharing.params.channel))
                continue;
        } else {
            const int32_t members = sdt->GetConnectedCount(id) + sdt->GetMemberCount(id);
            // Tested before the new member is added: with a limit of 20, a sum of 19 still leaves
            // a place and 20 does not.
            if (members >= m_sharing.maxMembers)
                continue;
        }
        session = id;
        return true;
    }
    return false;
}

// Without reciprocalTo it tries to share a session first; with it, a new session is made each time
// and recorded as the answer to that remote session. A member of -1 yields a session with nobody
// added to it.
bool CACNConnect::Connect(int32_t component, int32_t member, uint16_t protocol, int32_t interfaceIndex,
                          CSessionID& session, const CSessionID* reciprocalTo)
{
    const bool reciprocal = reciprocalTo != nullptr;
    if (!reciprocal) {
        bool shared = false;
        {
            LockScope lock(*this);
            // The two kinds that ask for a session of their own skip the search and go straight to
            // MakeSession.
            if (m_sharing.kind == ACNSharingOption::MEMBER_COUNT || m_sharing.kind == ACNSharingOption::PARAMETERS)
                shared = SharedSessionLocked(component, member, protocol, interfaceIndex, session);
        }
        if (shared)
            return member == -1 || AddMember(session, member);
    }
    if (!MakeSession(component, protocol, interfaceIndex, reciprocal, session))
        return false;
    const bool added = member == -1 || AddMember(session, member);
    if (!reciprocal)
        return added;
    if (!added) {
        // Nobody is connected in the new session yet, so this also closes it.
        ReciprocalMemberGone(session, member);
        return false;
    }
    // A copy, not a reference into m_reciprocals: the entry is overwritten below, and the old
    // session is closed after the lock is released.
    std::optional<CSessionID> replaced;
    {
        LockScope lock(*this);
        if (Connection* connection = FindLocked(session))
            connection->remoteLeader = *reciprocalTo;
        const auto old = m_reciprocals.find(*reciprocalTo);
        if (old != m_reciprocals.end() && old->second.local != session)
            replaced = old->second.local;
        // Entered before the old session is closed. CloseConnection removes an entry only when it
        // still names the session being closed, so this new one survives. No protocol counts as
        // accepted until AcceptConnect says so.
        m_reciprocals[*reciprocalTo] = Reciprocal{session, {false, false, false}};
    }
    // A new JOIN from the same remote session supersedes the old answer.
    if (replaced)
        CloseConnection(*replaced);
    return true;
}

// Forgets the member and its retries first, then tells DMP, then SDT. DMP is told even for a
// session without a record, SDT only for a known one.
void CACNConnect::RemoveMember(const CSessionID& session, int32_t member)
{
    bool exists = false;
    {
        LockScope lock(*this);
        if (Connection* connection = FindLocked(session)) {
            exists = true;
            connection->connected.erase(member);
            connection->pending.erase(member);
        }
        CancelRetriesLocked(session, member);
    }
    IDMPLibrary* dmp = m_dmp;
    if (session.Protocol() == PROTOCOL_DMP && dmp != nullptr)
        dmp->RemoveMember(session, member);
    ISDT* sdt = m_sdt;
    if (exists && sdt != nullptr)
        sdt->RemoveMember(member, session);
}

void CACNConnect::CloseConnection(const CSessionID& session)
{
    std::unique_ptr<Connection> record;
    {
        LockScope lock(*this);
        const auto found = m_connections.find(session);
        if (found != m_connections.end()) {
            // Ownership moves out of the map, so a second close of the same session finds no
            // record and does not destroy the SDT session again. The record itself is freed on
            // return, after the lock is gone.
            record = std::move(found->second);
            m_connections.erase(found);
            std::erase_if(m_retries, [&](const Retry& retry) { return retry.session == session; });
            if (record->reciprocal) {
                const auto entry = m_reciprocals.find(record->remoteLeader);
                // The entry may already name a newer answer to the same remote session, which must
                // stay.
                if (entry != m_reciprocals.end() && entry->second.local == session)
                    m_reciprocals.erase(entry);
            }
        }
    }
    IDMPLibrary* dmp = m_dmp;
    if (session.Protocol() == PROTOCOL_DMP && dmp != nullptr)
        dmp->RemoveLeaderSession(session);
    ISDT* sdt = m_sdt;
    if (record != nullptr && sdt != nullptr)
        sdt->DestroySession(session);
}

void CACNConnect::ReciprocalMemberGone(const CSessionID& session, int32_t member)
{
    bool close = false;
    {
        LockScope lock(*this);
        Connection* connection = FindLocked(session);
        if (connection == nullptr)
            return;
        connection->connected.erase(member);
        connection->pending.erase(member);
        // Members still pending do not keep the session open; a connected one does.
        close = connection->connected.empty();
    }
    if (close)
        CloseConnection(session);  // also drops the reciprocal entry
}

// Without a discovery library there is nothing to check against, so the component counts as known.
// The reported state is not used, just whether there is one.
bool CACNConnect::KnownToDiscovery(int32_t component, int32_t interfaceIndex)
{
    IDiscovery* discovery = m_discovery;
    int32_t state = 0;
    return discovery == nullptr ||
           discovery->GetAddressState(component, DISCOVERY_PROTOCOL_DMP, interfaceIndex, state);
}

size_t CACNConnect::StrangerSessionsLocked() const
{
    size_t count = 0;
    for (const auto& [session, connection] : m_connections)
        count += connection->reciprocal && connection->stranger ? 1 : 0;
    return count;
}

// False for an unknown session too.
bool CACNConnect::IsReciprocal(const CSessionID& session)
{
    LockScope lock(*this);
    const Connection* connection = FindLocked(session);
    return connection != nullptr && connection->reciprocal;
}

// Builds the key for m_reciprocals. Sessions that differ only in protocol share one entry there,
// so what is passed to Connect as reciprocalTo needs protocol 0 to be found again.
static CSessionID WithProtocolZero(const CSessionID& session)
{
    return CSessionID(session.Leader(), session.Interface(), 0, session.Number());
}

bool CACNConnect::AcceptConnect(int32_t localMember, const CSessionID& session)
{
    ISDT* sdt = m_sdt;
    IDMPLibrary* dmp = m_dmp;
    const bool isDmp = session.Protocol() == PROTOCOL_DMP && dmp != nullptr;
    // Done before SDT accepts, so DMP already knows the session when its data can start to arrive;
    // the step is undone when SDT does not accept.
    if (isDmp)
        dmp->AddMemberSession(session, localMember);
    if (sdt == nullptr || !sdt->AcceptConnect(localMember, session)) {
        if (isDmp)
            dmp->RemoveMemberSession(session, localMember);
        return false;
    }
    LockScope lock(*this);
    const auto entry = m_reciprocals.find(WithProtocolZero(session));
    // The protocol number is the index into the array, hence the range test; a number beyond it is
    // accepted but not recorded.
    if (entry != m_reciprocals.end() && session.Protocol() < entry->second.accepted.size())
        entry->second.accepted[session.Protocol()] = true;
    return true;
}

// Withdraws one protocol, or all of them for NO_PROTOCOL, and drops the answering session once
// none is left. With 1 and 2 accepted, clearing 1 changes only the flag, while clearing 2
// afterwards lets the session go.
void CACNConnect::ClearAccepted(const CSessionID& session, uint32_t protocol)
{
    CSessionID local;
    {
        LockScope lock(*this);
        const auto entry = m_reciprocals.find(WithProtocolZero(session));
        if (entry == m_reciprocals.end())
            return;
        auto& accepted = entry->second.accepted;
        if (protocol == CSessionID::NO_PROTOCOL)
            accepted.fill(false);
        else if (protocol < accepted.size())
            accepted[protocol] = false;
        if (std::find(accepted.begin(), accepted.end(), true) != accepted.end())
            return;
        // Copied because the lock ends here and the close that may follow erases the entry.
        local = entry->second.local;
    }
    // The leader of the remote session is the member of the local answering one.
    ReciprocalMemberGone(local, session.Leader());
}

bool CACNConnect::RefuseConnect(int32_t localMember, const CSessionID& session, uint8_t code)
{
    ISDT* sdt = m_sdt;
    if (sdt == nullptr)
        return false;
    sdt->RefuseConnect(localMember, session, code);
    // Refusing the sole protocol asked for leaves no accepted flag, so the answering session is
    // given up as well.
    ClearAccepted(session, session.Protocol());
    return true;
}

bool CACNConnect::LeaveSession(int32_t localMember, const CSessionID& session, uint8_t reason)
{
    ISDT* sdt = m_sdt;
    IDMPLibrary* dmp = m_dmp;
    if (sdt == nullptr)
        return false;
    // The reverse of AcceptConnect: DMP lets go of the session before SDT leaves it.
    if (session.Protocol() == PROTOCOL_DMP && dmp != nullptr)
        dmp->RemoveMemberSession(session, localMember);
    sdt->LeaveSession(localMember, session, reason);
    ClearAccepted(session, session.Protocol());
    return true;
}

bool CACNConnect::Start(CACNLog* log, void* logContext, IDiscovery* discovery, ISDT* sdt, IDMPLibrary* dmp)
{
    m_log = log;
    m_logContext = logContext;
    m_discovery = discovery;
    m_dmp = dmp;
    m_sdt = sdt;
    if (sdt != nullptr)
        sdt->SetSessionListener(this, 0);
    ACNLogMessage(log, logContext, ACN_LOG_LEVEL_VERBOSE, ACN_LOG_CATEGORY_LIBRARY, ACN_LOG_KIND_PROGRESS,
                  "CACNConnect Started");
    return true;
}

void CACNConnect::Stop()
{
    // Unhooked before the records are cleared, so that SDT is no longer given this object to
    // report to while they go.
    if (ISDT* sdt = m_sdt)
        sdt->SetSessionListener(nullptr, 0);
    {
        LockScope lock(*this);
        // Handlers have to be set again after a Stop, whereas the option defaults and limits are
        // kept. The connection records are dropped without a call to DestroySession or DMP.
        m_defaultHandler = nullptr;
        m_handlers.clear();
        m_connections.clear();
        m_reciprocals.clear();
        m_retries.clear();
    }
    ACNLogMessage(m_log, m_logContext, ACN_LOG_LEVEL_VERBOSE, ACN_LOG_CATEGORY_LIBRARY, ACN_LOG_KIND_PROGRESS,
                  "CACNConnect Stopped");
    // Cleared after the message above, which still needs the log.
    m_log = nullptr;
    m_sdt = nullptr;
    m_dmp = nullptr;
    m_discovery = nullptr;
}

size_t CACNConnect::ConnectionCount()
{
    LockScope lock(*this);
    return m_connections.size();
}

size_t CACNConnect::PendingRetryCount()
{
    LockScope lock(*this);
    return m_retries.size();
}

// An empty result means that the session or member is unknown; -1 is a stored state and not a sign
// of absence.
std::optional<int32_t> CACNConnect::ConnectedState(const CSessionID& session, int32_t member)
{
    LockScope lock(*this);
    const Connection* connection = FindLocked(session);
    if (connection == nullptr || connection->connected.count(member) == 0)
        return std::nullopt;
    return connection->connected.at(member);
}

// Here -1 is the count of a member just added by AddMember, while an empty result means that it is
// not pending at all.
std::optional<int32_t> CACNConnect::PendingCount(const CSessionID& session, int32_t member)
{
    LockScope lock(*this);
    const Connection* connection = FindLocked(session);
    if (connection == nullptr || connection->pending.count(member) == 0)
        return std::nullopt;
    return connection->pending.at(member);
}
