// The framework as a DMP controller: the console's components, the session
// table and the property operations on remote components, and the session
// events of the connection manager that change the table.

#include "BrenixFramework/BrenixFrameworkC.h"

#include "Common/AssertHandler.h"
#include "BrenixFramework/OrderedLockC.h"

#include <algorithm>
#include <string>

namespace {

// SDT leave reasons of the session events.
constexpr std::uint8_t LEAVE_ASKED = 11;
constexpr std::uint8_t LEAVE_SOCKET = 1;
constexpr std::uint8_t LEAVE_SEQUENCE = 8;
constexpr std::uint8_t LEAVE_EXPIRED = 7;
// It has the same value as LEAVE_SOCKET, so the number alone does not tell the two causes apart.
constexpr std::uint8_t LEAVE_SHUTDOWN = 1;
constexpr std::uint32_t SESSION_LOG_CATEGORY = 3;
constexpr std::uint32_t SESSION_LOG_SEVERITY = 2;

// The size of one value of a DMP data type (1 to 12); 0 outside.
std::uint32_t DataTypeSize(int dataType, std::uint32_t length)
{
    // The range is checked first so that an unknown type never reaches DmpTypeWidth. The 0
    // returned here makes SetPropertyValue refuse the write.
    if (dataType < 1 || dataType > static_cast<int>(DMP_TYPE_STRING)) {
        return 0;
    }
    // Types from DMP_TYPE_OCTETS up to DMP_TYPE_STRING have no fixed width, so the caller's length
    // is the size. A length of 0 therefore gives 0 as well and is refused like an unknown type.
    if (dataType >= static_cast<int>(DMP_TYPE_OCTETS)) {
        return length;
    }
    return DmpTypeWidth(static_cast<std::uint32_t>(dataType));
}

} // namespace

// The session table stores positions in m_InterfaceIds, not the ids themselves, and this turns one
// into the other. With ids {4, 7}, id 7 gives 1 and id 9 gives -1.
int BrenixFrameworkC::InterfaceIndexOf(int32_t interfaceId) const
{
    const auto found = std::find(m_InterfaceIds.begin(), m_InterfaceIds.end(), interfaceId);
    return found == m_InterfaceIds.end() ? -1 : static_cast<int>(found - m_InterfaceIds.begin());
}

// Scans the table for the first record in which all four keys match and returns a copy of its
// session, which stays usable after the lock is released. Control sessions are stored with owner
// -1, so callers must ask for them with -1. Some callers, such as connectComponent, already hold
// m_SessionLock, so the same thread must be able to take it again.
std::optional<CSessionID> BrenixFrameworkC::FindSession(int type, int index, int remote, int owner)
{
    OrderedLockC guard(&m_SessionLock, FrameworkLockRankE::SESSIONS, "find");
    for (const SessionDefC& record : m_Sessions) {
        if (record.m_Type == type && record.m_Interface == index && record.m_Remote == remote &&
            record.m_Owner == owner) {
            return record.m_Session;
        }
    }
    return std::nullopt;
}

// Appends without looking for a duplicate. Callers must search first, as connectComponent and
// JoinQueried do, because FindSession would return only the first of two equal records.
void BrenixFrameworkC::AddSession(const SessionDefC& record)
{
    OrderedLockC guard(&m_SessionLock, FrameworkLockRankE::SESSIONS, "add");
    m_Sessions.push_back(record);
}

// Returns a copy taken under the lock, so the caller can walk it freely while the table changes.
// It may be out of date by the time it is read.
std::vector<SessionDefC> BrenixFrameworkC::Sessions()
{
    OrderedLockC guard(&m_SessionLock, FrameworkLockRankE::SESSIONS, "Sessions");
    return m_Sessions;
}

// Returns a copy of the first record, of whatever type, whose session SDT reports the component as
// connected to. When the component is in several sessions, the table order decides, so callers
// that need a control session must check m_Type themselves. The label only names the lock holder.
std::optional<SessionDefC> BrenixFrameworkC::FindMemberSession(int component, const char* label)
{
    ISDT* sdt = m_ACN.GetSDT();
    OrderedLockC guard(&m_SessionLock, FrameworkLockRankE::SESSIONS, label);
    for (const SessionDefC& record : m_Sessions) {
        if (sdt != nullptr && sdt->IsConnected(component, record.m_Session)) {
            return record;
        }
    }
    return std::nullopt;
}

// ---- components ----------------------------------------------------------------------------

int BrenixFrameworkC::createComponent(const CID& cid, const CUUID& deviceClass, const char* fixedName,
                                      const char* userName)
{
    if (!ACNRunning() || m_pDMPProxy == nullptr) {
        return -1;
    }
    // A null CID gets a fresh identity. It is made once, before the loop, so that the component
    // has the same identity on every interface.
    const CID identity = cid.IsNull() ? CID::NewCID() : cid;
    DMPComponentInfo info;
    info.deviceClass = deviceClass;
    info.controller = true;
    info.fctn = fixedName != nullptr ? fixedName : "";
    info.uacn = userName != nullptr ? userName : "";
    int32_t handle = -1;
    int result = -1;
    // The component is registered once per interface, and one success is enough: a failure on one
    // interface neither stops the loop nor undoes the others. The handle of the last success is
    // returned. With no interfaces the loop does not run and the result stays -1.
    for (const int32_t id : m_InterfaceIds) {
        if (m_pDMPProxy->CreateComponent(identity, info, handle, &id, 1) == 0) {
            result = handle;
        }
    }
    return result;
}

void BrenixFrameworkC::reserveComponentCID(const CID& cid)
{
    if (ACNRunning() && !cid.IsNull()) {
        m_ACN.GetDiscovery()->ReserveLocal(cid);
    }
}

// Takes the component out of its sessions first, then out of the DMP proxy, and last out of the
// subscription list. The session lock is released before the subscription lock is taken. The
// result is true even when the component had no sessions.
bool BrenixFrameworkC::destroyComponent(int component)
{
    if (component == -1 || !ACNRunning()) {
        return false;
    }
    CThreadedACNConnect* connect = m_ACN.GetConnect();
    ISDT* sdt = m_ACN.GetSDT();
    {
        OrderedLockC guard(&m_SessionLock, FrameworkLockRankE::SESSIONS, "destroyComponent");
        // Erasing invalidates the iterator, so the scan starts again after each removal and ends
        // with a pass that removes nothing. With records A (led by the component), B (unrelated)
        // and C (joined by it), the first pass drops A, the second skips B and drops C, and the
        // third ends the loop.
        bool restart = true;
        while (restart) {
            restart = false;
            for (auto it = m_Sessions.begin(); it != m_Sessions.end(); ++it) {
                const CSessionID session = it->m_Session;
                // A session that the component leads is closed as a whole. In a session led by
                // another component it only gives up its own membership, and the other members
                // stay.
                if (session.Leader() == component) {
                    connect->CloseConnection(session);
                } else if (sdt->IsConnected(component, session)) {
                    connect->LeaveSession(component, session, LEAVE_SHUTDOWN);
                } else {
                    continue;
                }
                m_Sessions.erase(it);
                restart = true;
                break;
            }
        }
    }
    if (m_pDMPProxy != nullptr) {
        m_pDMPProxy->DestroyComponent(component, m_InterfaceIds.data(), static_cast<int32_t>(m_InterfaceIds.size()));
    }
    OrderedLockC guard(&m_SubscriptionLock, FrameworkLockRankE::SUBSCRIPTIONS, "destroyComponent");
    // The list exists only from step 7.7 of StartACN until ShutdownNetwork resets it. Entries go
    // when the component is on either side, as subscriber or as owner.
    if (m_pSubscriptions != nullptr) {
        m_pSubscriptions->RemoveIf([component](const SubscriptionC& e) {
            return e.m_Subscriber == component || e.m_Owner == component;
        });
    }
    return true;
}

// Makes the component a member of a control session led by the console, creating and recording
// that session on first use. Later calls find the record and reuse it, also after
// disconnectComponent, which leaves the record in the table.
bool BrenixFrameworkC::connectComponent(int component, int, bool* alreadyMember)
{
    if (alreadyMember != nullptr) {
        *alreadyMember = false;
    }
    if (component == -1 || !ACNRunning()) {
        return false;
    }
    IDiscovery* discovery = m_ACN.GetDiscovery();
    int index = -1;
    // The first interface on which discovery has a DMP address for the component is used. If none
    // has one, the component cannot be reached and nothing is created.
    for (std::size_t i = 0; i < m_InterfaceIds.size(); ++i) {
        CIPAddr address;
        if (discovery->GetAddress(component, m_InterfaceIds[i], DISCOVERY_PROTOCOL_DMP, address)) {
            index = static_cast<int>(i);
            break;
        }
    }
    if (index == -1) {
        return false;
    }
    CThreadedACNConnect* connect = m_ACN.GetConnect();
    std::optional<CSessionID> session;
    {
        // The search and the creation share one hold of the lock. Otherwise two threads connecting
        // the same component could both find nothing and each create a session. FindSession and
        // AddSession take the lock again inside it.
        OrderedLockC guard(&m_SessionLock, FrameworkLockRankE::SESSIONS, "connectComponent");
        session = FindSession(SessionDefC::SESSION_CONTROL, index, component, -1);
        if (!session.has_value()) {
            CSessionID made;
            if (!connect->CreateConnection(m_LocalComponent, CACNConnect::PROTOCOL_DMP,
                                           m_InterfaceIds[static_cast<std::size_t>(index)], made)) {
                return false;
            }
            AddSession({SessionDefC::SESSION_CONTROL, index, component, made, -1});
            session = FindSession(SessionDefC::SESSION_CONTROL, index, component, -1);
            if (!session.has_value()) {
                return false;
            }
        }
    }
    // A component that is already a member is not added again; the flag lets the caller tell this
    // case from a newly started join.
    if (m_ACN.GetSDT()->IsConnected(component, *session)) {
        if (alreadyMember != nullptr) {
            *alreadyMember = true;
        }
        return true;
    }
    return connect->AddMember(*session, component);
}

// Removes the component from the control and event sessions, without checking first whether it is
// a member. Joined sessions are left alone because a remote component leads them. The result says
// that at least one such session was in the table, not that the component was in it.
bool BrenixFrameworkC::disconnectComponent(int component)
{
    if (component == -1 || !ACNRunning()) {
        return false;
    }
    CThreadedACNConnect* connect = m_ACN.GetConnect();
    bool any = false;
    OrderedLockC guard(&m_SessionLock, FrameworkLockRankE::SESSIONS, "disconnectComponent");
    for (const SessionDefC& record : m_Sessions) {
        if (record.m_Type == SessionDefC::SESSION_CONTROL || record.m_Type == SessionDefC::SESSION_EVENT) {
            connect->RemoveMember(record.m_Session, component);
            any = true;
        }
    }
    return any;
}

// ---- properties ------------------------------------------------------------------------------

int BrenixFrameworkC::Commit()
{
    if (!ACNRunning()) {
        return 1;
    }
    IDMPLibrary* dmp = m_ACN.GetDMP();
    int result = 1;
    OrderedLockC guard(&m_SessionLock, FrameworkLockRankE::SESSIONS, "Commit");
    bool restart = true;
    while (restart) {
        restart = false;
        for (auto it = m_Sessions.begin(); it != m_Sessions.end(); ++it) {
            // A control record has owner -1, so its session is flushed as the console's own
            // component. Event and joined records name the local component that takes part, and
            // are flushed as that one.
            const int component = it->m_Type == SessionDefC::SESSION_CONTROL ? m_LocalComponent : it->m_Owner;
            const int flushed = dmp->Flush(it->m_Session, component);
            if (flushed != 0) {
                result = flushed;
            }
            if (flushed == 3 && it->m_Type == SessionDefC::SESSION_JOINED) {
                // The remote leader's session is gone.
                m_Sessions.erase(it);
                // The iterator is invalid after the erase, so the walk starts again from the
                // beginning. Sessions before the erased one are flushed a second time.
                restart = true;
                break;
            }
        }
    }
    return result;
}

int BrenixFrameworkC::GetPropertyValue(int component, const CDMPAddress& address)
{
    if (component == -1 || !ACNRunning()) {
        return 1;
    }
    // This is a copy, so the table lock is no longer held while the request goes to the DMP
    // library.
    const std::optional<SessionDefC> record = FindMemberSession(component, "GetPropertyValue");
    if (!record.has_value()) {
        return 1;
    }
    // The search above accepts a session of any type, so the assertion checks that the one found
    // is a control session.
    VEK_ASSERT_TEXT(record->m_Type == SessionDefC::SESSION_CONTROL,
                    "(session.m_Type == SessionDefC::SESSION_CONTROL) && \"GetProp on a non-Control session\"");
    return m_ACN.GetDMP()->GetProperty(record->m_Session, component, address, false, true);
}

int BrenixFrameworkC::SetPropertyValue(int component, const CDMPAddress& address, int dataType, std::uint32_t length,
                                       const std::uint8_t* data, int)
{
    const std::uint32_t size = DataTypeSize(dataType, length);
    // For DMP_TYPE_REASON the length is also the number of descriptors taken from
    // m_PropertyDescriptors below, so a larger length would read past that array. The check comes
    // before any session is looked up, so a refused call is logged even when ACN is not running.
    if (size == 0 || (dataType == static_cast<int>(DMP_TYPE_REASON) && length > PROPERTY_DESCRIPTOR_COUNT)) {
        logMessage(0, 0, SESSION_LOG_CATEGORY, SESSION_LOG_SEVERITY,
                   ("SetPropertyValue refused: data type " + std::to_string(dataType) + ", length " +
                    std::to_string(length))
                       .c_str());
        return 1;
    }
    if (component == -1 || !ACNRunning()) {
        return 1;
    }
    ISDT* sdt = m_ACN.GetSDT();
    // Held until the property has been handed over, because record points into the table itself
    // and not to a copy.
    OrderedLockC guard(&m_SessionLock, FrameworkLockRankE::SESSIONS, "SetPropertyValue");
    const auto record = std::find_if(m_Sessions.begin(), m_Sessions.end(), [&](const SessionDefC& r) {
        return sdt->IsConnected(component, r.m_Session);
    });
    if (record == m_Sessions.end()) {
        return 1;
    }
    if (dataType == static_cast<int>(DMP_TYPE_REASON)) {
        VEK_ASSERT_TEXT(record->m_Type == SessionDefC::SESSION_CONTROL,
                        "(session.m_Type == SessionDefC::SESSION_CONTROL) && \"SetProp on a non-Control session\"");
        return m_ACN.GetDMP()->SetProperty(record->m_Session, component, address, length, data,
                                           DMPDescriptors(m_PropertyDescriptors.data(), length), false, true);
    }
    // Every other type describes its data with a single descriptor. A fixed type with a width of
    // 2, for example, gives size 2 whatever length the caller passed, while a variable type gives
    // the length itself.
    const DMPDataDescriptor descriptor{static_cast<std::uint32_t>(dataType), size, false};
    return m_ACN.GetDMP()->SetProperty(record->m_Session, component, address, length, data,
                                       DMPDescriptors(&descriptor, 1), false, true);
}

bool BrenixFrameworkC::Notification(int component, int, const CDMPAddress& address, bool subscribe)
{
    if (component == -1 || !ACNRunning()) {
        return false;
    }
    bool sent = false;
    // The component may have a control session on more than one interface, so each is tried. One
    // accepted request is enough for a true result.
    for (std::size_t i = 0; i < m_InterfaceIds.size(); ++i) {
        std::optional<CSessionID> session;
        {
            OrderedLockC guard(&m_SessionLock, FrameworkLockRankE::SESSIONS, "Notification");
            session = FindSession(SessionDefC::SESSION_CONTROL, static_cast<int>(i), component, -1);
        }
        // A recorded session is not proof of membership: the join may be unfinished or the member
        // removed. Such a session is skipped.
        if (!session.has_value() || !m_ACN.GetSDT()->IsConnected(component, *session)) {
            continue;
        }
        IDMPLibrary* dmp = m_ACN.GetDMP();
        const int result = subscribe ? dmp->Subscribe(*session, component, address, false)
                                     : dmp->Unsubscribe(*session, component, address, false);
        sent = sent || result == 0;
    }
    return sent;
}

int BrenixFrameworkC::Backedup(int owner, int, bool side, int remote)
{
    if (!ACNRunning()) {
        return -1;
    }
    // The side's session as the table records it: the owner's event session
    // (recorded with remote component 0; remote -1 asks about every
    // subscriber, another about that one), or the console's control session
    // to the component it writes to (remote, or the owner when remote is -1).
    // The count is what that session's channel keeps for retransmission and
    // the member has not acknowledged.
    const int written = remote != -1 ? remote : owner;
    // With owner 5 and remote -1, side true asks the event session of 5 about member -1, which
    // stands for all subscribers; side false asks the control session to 5 about member 5. With
    // remote 9, side false uses 9 for both the session and the member.
    const int member = side ? remote : written;
    for (std::size_t i = 0; i < m_InterfaceIds.size(); ++i) {
        std::optional<CSessionID> session;
        {
            OrderedLockC guard(&m_SessionLock, FrameworkLockRankE::SESSIONS, "Backedup");
            session = side ? FindSession(SessionDefC::SESSION_EVENT, static_cast<int>(i), 0, owner)
                           : FindSession(SessionDefC::SESSION_CONTROL, static_cast<int>(i), written, -1);
        }
        // The first interface with a matching session gives the answer; counts are not added up
        // over interfaces.
        if (session.has_value()) {
            return m_ACN.GetSDT()->GetLeaderBacklogTo(*session, member);
        }
    }
    return -1;
}

CID BrenixFrameworkC::getComponentCID(int component)
{
    CID cid;
    // A failed lookup puts back a default CID, so nothing the call may have written to it gets
    // out.
    if (component != -1 && ACNRunning() && !m_ACN.GetDiscovery()->GetCID(component, cid)) {
        cid = CID();
    }
    return cid;
}

int BrenixFrameworkC::findComponent(const CID& cid)
{
    int32_t handle = -1;
    if (!ACNRunning() || !m_ACN.GetDiscovery()->FindHandle(cid, handle)) {
        return -1;
    }
    return handle;
}

// ---- session events ------------------------------------------------------------------------------

void BrenixFrameworkC::JoinQueried(int owner, const CSessionID& session)
{
    // A session on an interface not in the list is not recorded, but the join is still accepted
    // below.
    const int index = InterfaceIndexOf(session.Interface());
    if (index != -1) {
        OrderedLockC guard(&m_SessionLock, FrameworkLockRankE::SESSIONS, "JoinQueried");
        // There is at most one joined record for each interface, leader and owner. A repeated
        // query for the same session changes nothing, while a new session from the same leader
        // replaces the old record.
        const auto found = std::find_if(m_Sessions.begin(), m_Sessions.end(), [&](const SessionDefC& r) {
            return r.m_Type == SessionDefC::SESSION_JOINED && r.m_Interface == index &&
                   r.m_Remote == session.Leader() && r.m_Owner == owner;
        });
        const bool same = found != m_Sessions.end() && found->m_Session == session;
        if (!same) {
            if (found != m_Sessions.end()) {
                m_Sessions.erase(found);
            }
            AddSession({SessionDefC::SESSION_JOINED, index, session.Leader(), session, owner});
        }
    }
    if (CThreadedACNConnect* connect = m_ACN.GetConnect(); connect != nullptr) {
        connect->AcceptConnect(owner, session);
    }
}

void BrenixFrameworkC::removedFromSession(int owner, const CSessionID& session)
{
    const int index = InterfaceIndexOf(session.Interface());
    const int leader = session.Leader();
    std::vector<CSessionID> eventSessions;
    {
        OrderedLockC guard(&m_SessionLock, FrameworkLockRankE::SESSIONS, "removedFromSession");
        if (index != -1) {
            // The session itself must match too. Without that, a late event about an old session
            // would drop the record of the newer one that replaced it.
            std::erase_if(m_Sessions, [&](const SessionDefC& r) {
                return r.m_Type == SessionDefC::SESSION_JOINED && r.m_Interface == index && r.m_Remote == leader &&
                       r.m_Owner == owner && r.m_Session == session;
            });
        }
        // The sessions are copied here so that the RemoveMember calls below run after the lock is
        // released. The leader that is gone is then removed from every event session in the table,
        // whichever component owns it.
        for (const SessionDefC& r : m_Sessions) {
            if (r.m_Type == SessionDefC::SESSION_EVENT) {
                eventSessions.push_back(r.m_Session);
            }
        }
    }
    if (CThreadedACNConnect* connect = m_ACN.GetConnect(); connect != nullptr) {
        for (const CSessionID& s : eventSessions) {
            connect->RemoveMember(s, leader);
        }
    }
    // Every multi-console object hears that the leader left.
    std::vector<MultiConsoleUseC> objects;
    if (ServiceDefListC* list = lockServiceList(ServiceDefC::KIND_MULTI_CONSOLE, "removedFromSession")) {
        for (const ServiceDefC* d : *list) {
            if (d != nullptr) {
                // The uses are gathered under the list lock and called only after it is released,
                // so onBackupLost does not run with the list locked. Objects that give no use are
                // skipped.
                if (MultiConsoleUseC use = UseLocked(d->m_pObject)) {
                    objects.push_back(std::move(use));
                }
            }
        }
        lockServiceList(UNLOCK_SERVICE_LIST, "removedFromSession");
    }
    const CID leaderCid = getComponentCID(leader);
    for (const MultiConsoleUseC& object : objects) {
        object->onBackupLost(leaderCid);
    }
    ConnectionEvent(EVENT_DISCONNECTED, leader);
}

// Cleans up this side first and then sends the leave with its reason. The four events below share
// this path and differ only in the reason.
void BrenixFrameworkC::LeaveRemoteSession(int owner, const CSessionID& session, std::uint8_t reason)
{
    removedFromSession(owner, session);
    if (CThreadedACNConnect* connect = m_ACN.GetConnect(); connect != nullptr) {
        connect->LeaveSession(owner, session, reason);
    }
}

void BrenixFrameworkC::AskedToLeave(int owner, const CSessionID& session)
{
    LeaveRemoteSession(owner, session, LEAVE_ASKED);
}

void BrenixFrameworkC::SocketFailed(int owner, const CSessionID& session)
{
    LeaveRemoteSession(owner, session, LEAVE_SOCKET);
}

void BrenixFrameworkC::LostSequence(int owner, const CSessionID& session)
{
    LeaveRemoteSession(owner, session, LEAVE_SEQUENCE);
}

void BrenixFrameworkC::SessionExpired(int owner, const CSessionID& session)
{
    LeaveRemoteSession(owner, session, LEAVE_EXPIRED);
}

void BrenixFrameworkC::LeaderSocketFailure(const CSessionID& session)
{
    // Here the whole session is closed, unlike LeaveRemoteSession, where a single owner leaves a
    // session led elsewhere.
    if (CThreadedACNConnect* connect = m_ACN.GetConnect(); connect != nullptr) {
        connect->CloseConnection(session);
    }
}
