// The connection manager's handling of the SDT session events, its retry
// decisions and its tick. Events may name a member, session or connection
// that is gone by the time they are handled: each is looked up again under
// the lock, and a stale event does nothing.

#include "Acn/Connection/CACNConnect.h"

#include "Acn/ACNLog.h"
#include "Acn/AcnTimer.h"
#include "Acn/Connection/CACNConnectLockScope.h"

#include <algorithm>

namespace {

// A due time is reached once now is at or past it (across the clock's wrap).
bool ConnectTimeReached(uint32_t now, uint32_t due)
{
    // The unsigned difference read as signed survives the wrap: with due 0xFFFFFFFB and now 5 it
    // is 10, so the time is reached. This holds as long as the two times lie less than 2^31 ms
    // apart.
    return static_cast<int32_t>(now - due) >= 0;
}

// Address states of discovery that let a retry go ahead: manually added
// and discovered.
bool AddressStateValid(int32_t state)
{
    return state == 0 || state == 1;
}

// Attempt counts of the unlimited kind stop rising here.
constexpr int32_t UNLIMITED_COUNT_CAP = 5;

} // namespace

void CACNConnect::OnInterfaceDown(uint32_t, int32_t interfaceIndex)
{
    // The event names no component, so the handler is looked up under -1. The lookup takes and
    // releases the lock, so the handler runs without it.
    if (CACNConnectNotify* handler = HandlerFor(-1))
        handler->InterfaceDown(interfaceIndex);
}

void CACNConnect::OnSessionsOwnerInfo(uint32_t, const CID& sender, uint16_t channel, uint32_t protocol,
                                      const CIPAddr& source, const CIPAddr& downstream)
{
    // The addresses go on in the reverse of the listener's order, downstream first. Both are
    // CIPAddr, so the compiler would not notice a swap.
    if (CACNConnectNotify* handler = HandlerFor(-1))
        handler->SessionsOwnerInfo(sender, channel, protocol, downstream, source);
}

void CACNConnect::OnSessionsMemberInfo(uint32_t, const CID& sender, const CID& leader, uint16_t channel,
                                       uint16_t memberId, uint16_t reciprocalChannel, uint32_t protocol,
                                       const CIPAddr& source, const CIPAddr& downstream)
{
    // Leader and sender change places here as well as the two addresses; each pair shares one
    // type, so keep the order by hand.
    if (CACNConnectNotify* handler = HandlerFor(-1))
        handler->SessionsMemberInfo(leader, sender, channel, memberId, reciprocalChannel, protocol, downstream,
                                    source);
}

void CACNConnect::OnLeaderSocketFailure(uint32_t, const CSessionID& session)
{
    if (CACNConnectNotify* handler = HandlerFor(session.Leader()))
        handler->LeaderSocketFailure(session);
}

// Tells a first connect, a reconnect, a repeated event and an unknown connection apart under the
// lock, then acts on the result once the lock is released, because SDT, DMP and the handlers must
// not be called with it held.
void CACNConnect::OnMemberConnected(uint32_t, int32_t member, const CSessionID& session)
{
    CACNConnectNotify* handler = nullptr;
    bool exists = false;
    bool wasLost = false;
    ACNRetryOption retry;
    {
        LockScope lock(*this);
        handler = HandlerLocked(session.Leader());
        retry = m_connectRetry;
        if (Connection* connection = FindLocked(session)) {
            const auto state = connection->connected.find(member);
            const bool pending = connection->pending.erase(member) != 0;
            // In neither map, the member was removed; already at -1 in connected, it has been
            // reported. Both returns leave the handler uncalled.
            if (!pending && state == connection->connected.end())
                return;  // removed meanwhile: SDT was told to drop it
            if (!pending && state->second == -1)
                return;  // a repeated event
            exists = true;
            // Must be read before the next line resets the same entry to -1. A count of 0 or more,
            // say 2 after several retries, means the member was connected before and dropped out.
            wasLost = state != connection->connected.end() && state->second >= 0;
            connection->connected[member] = -1;
            // A retry still waiting would make Tick add a member that is already connected.
            CancelRetriesLocked(session, member);
        }
    }
    // No connection holds this session, so the member is removed again. RemoveMember takes the
    // lock itself, hence the call out here.
    if (!exists) {
        RemoveMember(session, member);
        if (handler != nullptr)
            handler->ConnectFailed(member, session, retry.kind, retry.value);
        return;
    }
    // Returns before the DMP step: a member that comes back is not added to DMP a second time.
    if (wasLost) {
        if (handler != nullptr)
            handler->Reconnected(member, session);
        return;
    }
    // Read once into a local, so that the test and the call use the same pointer even if Stop
    // clears the field in between.
    IDMPLibrary* dmp = m_dmp;
    if (session.Protocol() == PROTOCOL_DMP && dmp != nullptr)
        dmp->AddMember(session, member);
    if (handler != nullptr)
        handler->ConnectSucceeded(member, session);
}

void CACNConnect::OnMemberDisconnected(uint32_t, int32_t member, const CSessionID& session, uint32_t reason,
                                       uint32_t flag)
{
    MemberFailed(member, session, true, reason, flag);
}

void CACNConnect::OnReserved6(uint32_t, int32_t member, const CSessionID& session)
{
    MemberFailed(member, session, false, 0, 0);
}

void CACNConnect::OnMemberLeft(uint32_t, int32_t member, const CSessionID& session, uint32_t reason)
{
    MemberGone(member, session, true, reason);
}

void CACNConnect::OnMemberLost(uint32_t, int32_t member, const CSessionID& session)
{
    MemberGone(member, session, false, 0);
}

void CACNConnect::PassOn(void (CACNConnectNotify::*slot)(int32_t, const CSessionID&), int32_t member,
                         const CSessionID& session)
{
    // The handler belongs to the component named as member, not to the session's leader as in the
    // connect and failure events.
    if (CACNConnectNotify* handler = HandlerFor(member))
        (handler->*slot)(member, session);
}

void CACNConnect::OnReserved9(uint32_t, int32_t member, const CSessionID& session)
{
    PassOn(&CACNConnectNotify::SocketFailed, member, session);
}

void CACNConnect::OnLostSequence(uint32_t, int32_t member, const CSessionID& session)
{
    PassOn(&CACNConnectNotify::LostSequence, member, session);
}

void CACNConnect::OnSessionExpired(uint32_t, int32_t member, const CSessionID& session)
{
    PassOn(&CACNConnectNotify::SessionExpired, member, session);
}

void CACNConnect::OnConnectRequest(uint32_t, int32_t member, const CSessionID& session)
{
    PassOn(&CACNConnectNotify::JoinQueried, member, session);
}

void CACNConnect::OnDisconnectRequest(uint32_t, int32_t member, const CSessionID& session)
{
    PassOn(&CACNConnectNotify::AskedToLeave, member, session);
}

void CACNConnect::OnJoinRequest(uint32_t, int32_t component, CSDTJoinRequest* request)
{
    ISDT* sdt = m_sdt;
    if (sdt == nullptr || request == nullptr)
        return;
    const CSessionID& channel = request->remoteChannel;
    const int32_t leader = channel.Leader();
    // Protocol 0 gives the form in which reciprocal sessions are keyed, whatever protocol the
    // request's channel carries.
    const CSessionID remote(leader, channel.Interface(), 0, channel.Number());
    // Asked before any lock is taken, since discovery must not be called with it held.
    const bool stranger = !KnownToDiscovery(leader, channel.Interface());
    if (stranger) {
        size_t held = 0;
        {
            LockScope lock(*this);
            held = StrangerSessionsLocked();
        }
        // With 31 sessions held a stranger still gets one; with 32 it is refused. The count is
        // taken here and the new session marked only after Connect, so the bound counts on JOIN
        // requests being handled one at a time.
        if (held >= MAX_STRANGER_SESSIONS) {
            // The exchange sets the flag and returns its old value in one step, so just the first
            // refusal finds it false and logs.
            if (!m_strangerRefusalLogged.exchange(true))
                ACNLogMessage(m_log, m_logContext, ACN_LOG_LEVEL_FAILURE, ACN_LOG_CATEGORY_LIBRARY,
                              ACN_LOG_KIND_FAILURE,
                              "ACNConnect: JOIN of an unknown component refused, already %u sessions answer "
                              "components discovery does not know",
                              static_cast<unsigned>(held));
            sdt->RefuseJoin(component, request, REFUSE_NO_RECIPROCAL);
            return;
        }
    }
    CSessionID local;
    // The roles turn round: the local component leads the new session and the remote leader
    // becomes its member.
    if (!Connect(component, leader, 0, channel.Interface(), local, &remote)) {
        sdt->RefuseJoin(component, request, REFUSE_NO_RECIPROCAL);
        return;
    }
    // The connection exists only after Connect, and may be gone again by now, so it is looked up
    // anew. The mark is what makes it count towards the bound.
    if (stranger) {
        LockScope lock(*this);
        if (Connection* connection = FindLocked(local))
            connection->stranger = true;
    }
    int32_t queueLimit = 0;
    int32_t nakSpanLimit = 0;
    // The getter takes the NAK span limit first, while AcceptJoin below is given the queue limit
    // first; both are plain integers, so a mix-up would compile.
    GetReciprocalLimits(nakSpanLimit, queueLimit);
    if (!sdt->AcceptJoin(component, request, static_cast<uint32_t>(queueLimit), static_cast<uint32_t>(nakSpanLimit),
                         local)) {
        // Nothing answers the remote session: the reciprocal one goes too.
        ReciprocalMemberGone(local, leader);
        return;
    }
    LockScope lock(*this);
    if (Connection* connection = FindLocked(local)) {
        // The accepted leader counts as connected at once. A later OnMemberConnected for it then
        // looks like a repeated event and is dropped.
        connection->pending.erase(leader);
        connection->connected[leader] = -1;
    }
}

void CACNConnect::MemberFailed(int32_t member, const CSessionID& session, bool hasReason, uint32_t reason,
                               uint32_t flag)
{
    // Reciprocal sessions are never retried. The check takes the lock itself, so it has to come
    // before the scope below.
    if (IsReciprocal(session)) {
        ReciprocalMemberGone(session, member);
        return;
    }
    bool pending = false;
    {
        LockScope lock(*this);
        const Connection* connection = FindLocked(session);
        if (connection == nullptr)
            return;
        // Being in pending decides which count and which retry option apply: pending members use
        // the connect retry, the others the connection's reconnect option.
        pending = connection->pending.count(member) != 0;
        if (!pending && connection->connected.count(member) == 0)
            return;
    }
    const Decision decision = DecideRetry(!pending, member, session);
    // Only the failure that finds the count at -1 is reported as a failed attempt; later ones just
    // use up retries. If no retry is allowed at all, DecideRetry has already raised ConnectFailed
    // or ReconnectFailed, and this report follows it.
    if (!decision.known || !decision.firstAttempt)
        return;
    ACNConnectFailure failure = ACNConnectFailure::NO_REASON;
    if (hasReason)
        failure = reason == REASON_JOIN_GIVEN_UP ? ACNConnectFailure::JOIN_GIVEN_UP : ACNConnectFailure::OTHER_REASON;
    if (CACNConnectNotify* handler = HandlerFor(session.Leader()))
        handler->ConnectAttemptFailed(member, session, decision.option.kind, decision.option.value, failure, reason,
                                      flag);
}

void CACNConnect::MemberGone(int32_t member, const CSessionID& session, bool hasReason, uint32_t reason)
{
    ACNRetryOption reconnect;
    CACNConnectNotify* handler = nullptr;
    bool reciprocal = false;
    {
        LockScope lock(*this);
        const Connection* connection = FindLocked(session);
        // A member that is still pending is ignored here; its failures come through MemberFailed.
        if (connection == nullptr || connection->connected.count(member) == 0)
            return;  // gone already, or never connected
        reciprocal = connection->reciprocal;
        reconnect = connection->reconnect;
        handler = HandlerLocked(session.Leader());
    }
    // SDT drops the member before a retry can add it again.
    if (ISDT* sdt = m_sdt)
        sdt->RemoveMember(member, session);
    if (reciprocal) {
        ReciprocalMemberGone(session, member);
        return;
    }
    // Raised before the retry decision, so the handler hears that the member left before it can
    // hear ReconnectFailed.
    if (handler != nullptr)
        handler->MemberLeft(member, session, reconnect.kind, reconnect.value, hasReason, reason);
    DecideRetry(true, member, session);
}

// Chooses between another try and giving up, and keeps the count that both the limit and the delay
// depend on. Giving up leaves the entry in its map, so a late connect event is still accepted.
CACNConnect::Decision CACNConnect::DecideRetry(bool reconnect, int32_t member, const CSessionID& session)
{
    int32_t state = 3;
    // Discovery is asked before the lock is taken. Without discovery or without an answer the
    // address counts as not valid.
    IDiscovery* discovery = m_discovery;
    const bool answered = discovery != nullptr &&
                          discovery->GetAddressState(member, static_cast<uint16_t>(session.Protocol()),
                                                     session.Interface(), state);
    const bool valid = answered && AddressStateValid(state);

    Decision decision;
    bool retry = false;
    CACNConnectNotify* handler = nullptr;
    {
        LockScope lock(*this);
        Connection* connection = FindLocked(session);
        if (connection == nullptr || connection->reciprocal)
            return decision;
        auto& counts = reconnect ? connection->connected : connection->pending;
        const auto entry = counts.find(member);
        if (entry == counts.end())
            return decision;
        decision.known = true;
        decision.option = reconnect ? connection->reconnect : m_connectRetry;
        const int32_t count = entry->second;
        decision.firstAttempt = count == -1;
        // The unlimited kind goes on only while discovery has a valid address. The counted kind
        // ignores discovery: with value 2 the counts -1, 0 and 1 each bring a retry, and 2 ends
        // them. Any other kind gives up at once.
        if (decision.option.kind == ACNRetryOption::UNLIMITED)
            retry = valid;
        else if (decision.option.kind == ACNRetryOption::COUNTED)
            retry = count < decision.option.value;
        if (retry) {
            // The delay is taken from the count before it rises, so the first retry asks with -1.
            const uint32_t delay = ACNConnect::GetDelay(count, connection->delays, m_random, m_log, m_logContext);
            entry->second = decision.option.kind == ACNRetryOption::UNLIMITED
                                ? std::min(count + 1, UNLIMITED_COUNT_CAP)
                                : count + 1;
            // Removing the old entry first keeps one waiting retry per member and session.
            CancelRetriesLocked(session, member);
            const uint32_t now = m_clock.Milliseconds();
            // The sum may wrap; the due test allows for that. The decision time is kept so that
            // TakeReappeared can tell a later reappearance from an earlier one.
            m_retries.push_back(Retry{reconnect, now + delay, member, session, now});
            if (m_tickWake)
                m_tickWake();
        } else {
            handler = HandlerLocked(session.Leader());
        }
    }
    if (!retry && handler != nullptr) {
        if (reconnect)
            handler->ReconnectFailed(member, session, decision.option.kind, decision.option.value);
        else
            handler->ConnectFailed(member, session, decision.option.kind, decision.option.value);
    }
    return decision;
}

void CACNConnect::TakeReappeared(std::vector<Retry>& due)
{
    // The retry delays grow while a member stays away; a member that comes
    // back is tried at once instead of after the rest of its delay.
    IDiscovery* discovery = m_discovery;
    if (discovery == nullptr)
        return;
    std::vector<Retry> waiting;
    {
        LockScope lock(*this);
        // Works on a copy, because discovery has to be asked without the lock.
        waiting = m_retries;
    }
    std::vector<Retry> back;
    for (const Retry& retry : waiting) {
        uint32_t at = 0;
        // Only a reappearance after the decision counts: decided at 5000, one at 5200 gives 200
        // and is taken, one at 4900 gives -100 and waits on. Both times must come from the same
        // clock.
        if (discovery->GetReappearedAt(retry.member, static_cast<uint16_t>(retry.session.Protocol()),
                                       retry.session.Interface(), at) &&
            static_cast<int32_t>(at - retry.decided) > 0)
            back.push_back(retry);
    }
    if (back.empty())
        return;
    LockScope lock(*this);
    for (const Retry& retry : back) {
        // The list may have changed while the lock was free. Matching the decision time too leaves
        // alone a retry that has since been replaced by a newer one.
        const auto found = std::find_if(m_retries.begin(), m_retries.end(), [&](const Retry& entry) {
            return entry.member == retry.member && entry.session == retry.session && entry.decided == retry.decided;
        });
        if (found == m_retries.end())
            continue;
        ACNLogMessage(m_log, m_logContext, ACN_LOG_LEVEL_RETRY, ACN_LOG_CATEGORY_CONNECT_RETRY, ACN_LOG_KIND_PROGRESS,
                      "ACNConnect: member 0x%x found again, retried now", static_cast<unsigned>(retry.member));
        // Copied before the erase, which invalidates the iterator.
        due.push_back(*found);
        m_retries.erase(found);
    }
}

std::optional<uint32_t> CACNConnect::TickDueInMs()
{
    LockScope lock(*this);
    if (!m_retries.empty())
        return 0;
    const uint32_t now = m_clock.Milliseconds();
    std::optional<uint32_t> soonest;
    for (const auto& entry : m_connections) {
        const Connection& connection = *entry.second;
        if (connection.ackPeriodMs == 0)
            continue;
        // An overdue period must give 0, as the subtraction would wrap: with now 1000, due 1250
        // gives 250, but due 990 would give 4294967286.
        const uint32_t dueIn = ConnectTimeReached(now, connection.ackDue) ? 0 : connection.ackDue - now;
        soonest = std::min(soonest.value_or(dueIn), dueIn);
    }
    return soonest;
}

void CACNConnect::SetTickWake(std::function<void()> wake)
{
    // The wake is called under this same lock, so the old one is no longer running once this
    // returns.
    LockScope lock(*this);
    m_tickWake = std::move(wake);
}

// Collects the due work under the lock and carries it out after release, so that SDT, discovery
// and the handlers are called without it.
void CACNConnect::Tick()
{
    std::vector<CSessionID> asks;
    std::vector<Retry> due;
    {
        LockScope lock(*this);
        const uint32_t now = m_clock.Milliseconds();
        for (auto& [id, connection] : m_connections) {
            if (connection->ackPeriodMs != 0 && ConnectTimeReached(now, connection->ackDue)) {
                asks.push_back(id);
                // Counted from now, not from the old due time, so a late tick asks once instead of
                // catching up: period 1000, due 5000, now 7300 gives 8300.
                connection->ackDue = now + connection->ackPeriodMs;
            }
        }
        for (auto retry = m_retries.begin(); retry != m_retries.end();) {
            if (ConnectTimeReached(now, retry->due)) {
                // Leaves the list as it is taken, so each retry runs once.
                due.push_back(*retry);
                retry = m_retries.erase(retry);
            } else {
                ++retry;
            }
        }
    }
    // Takes the lock itself, so it must follow the scope above. The due retries are off the list
    // by then and cannot be taken twice.
    TakeReappeared(due);
    ISDT* sdt = m_sdt;
    if (sdt == nullptr)
        return;
    for (const CSessionID& session : asks)
        sdt->RequestAcks(nullptr, 0, session);
    for (const Retry& retry : due) {
        // A refusal by SDT ends the retries: nothing new is scheduled, and the handler is told
        // below.
        if (sdt->AddMember(retry.member, retry.session))
            continue;
        ACNRetryOption option;
        CACNConnectNotify* handler = nullptr;
        {
            LockScope lock(*this);
            // The connection may have been closed since the retry was taken; then there is nothing
            // to report.
            const Connection* connection = FindLocked(retry.session);
            if (connection == nullptr)
                continue;
            option = retry.reconnect ? connection->reconnect : m_connectRetry;
            handler = HandlerLocked(retry.session.Leader());
        }
        if (handler == nullptr)
            continue;
        if (retry.reconnect)
            handler->ReconnectFailed(retry.member, retry.session, option.kind, option.value);
        else
            handler->ConnectFailed(retry.member, retry.session, option.kind, option.value);
    }
}
