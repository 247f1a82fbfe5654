/*
 * Turns the ACN libraries' callbacks into calls on the framework, keeping no state of its own
 * between them. Discovery reports and lost connections both end in updateServiceLists, told apart
 * by the event code, so one registry follows a component from online to lost. DMP answers about
 * failures and subscriptions are first traced to the remote component and then go to its
 * multi-console object, while property values and requests pass with their session and component
 * unchanged. Discovery and DMP callbacks register their thread before anything else, because the
 * framework call that follows may wait for a lock.
 */
#include "BrenixFramework/FrameworkCallbacksC.h"

#include "BrenixFramework/BrenixFrameworkC.h"

#include "Acn/Discovery/DiscoveryRecords.h"
#include "Common/LockThreadTableC.h"

namespace {

// The reason of a refused map request.
constexpr uint8_t MAP_REFUSED_REASON = 2;

} // namespace

// Only binds the reference and calls nothing on it: this object is embedded in the framework, so
// the framework's own constructor is still running at this point.
FrameworkCallbacksC::FrameworkCallbacksC(BrenixFrameworkC& framework)
    : m_framework(framework)
{
}

FrameworkCallbacksC::~FrameworkCallbacksC() = default;

void FrameworkCallbacksC::DiscoveryThread()
{
    RegisterLockThread(DISCOVERY_LOCK_THREAD, false);
}

void FrameworkCallbacksC::DmpThread()
{
    RegisterLockThread(DMP_LOCK_THREAD, false);
}

// ---- discovery ----------------------------------------------------------------------------

void FrameworkCallbacksC::Discovered(int event, uint16_t protocol, int32_t handle, const CID& cid,
                                     const CIPAddr& address, const void* record)
{
    // Comes before the protocol test, so the thread is registered even when the event is for
    // another protocol and goes no further.
    DiscoveryThread();
    // The cast below depends on this test: the record is an untyped pointer and is read as a
    // DmpDiscoveryRecord only for the DMP protocol.
    if (protocol == DISCOVERY_PROTOCOL_DMP) {
        m_framework.updateServiceLists(event, handle, cid, static_cast<const DmpDiscoveryRecord*>(record), &address);
    }
}

void FrameworkCallbacksC::OnManuallyAdded(uint32_t, uint16_t protocol, int32_t handle, const CID& cid,
                                          const CIPAddr& address, const void* record)
{
    Discovered(BrenixFrameworkC::EVENT_ONLINE, protocol, handle, cid, address, record);
}

void FrameworkCallbacksC::OnDiscovered(uint32_t, uint16_t protocol, int32_t handle, const CID& cid,
                                       const CIPAddr& address, const void* record)
{
    Discovered(BrenixFrameworkC::EVENT_ONLINE, protocol, handle, cid, address, record);
}

void FrameworkCallbacksC::OnInactive(uint32_t, uint16_t protocol, int32_t handle, const CID& cid,
                                     const CIPAddr& address, const void* record, bool)
{
    // An inactive component is reported as offline, not as lost; the registry gets EVENT_LOST only
    // from OnExpired and OnRemoved.
    Discovered(BrenixFrameworkC::EVENT_OFFLINE, protocol, handle, cid, address, record);
}

void FrameworkCallbacksC::OnExpired(uint32_t, uint16_t protocol, int32_t handle, const CID& cid,
                                    const CIPAddr& address, const void* record, bool)
{
    Discovered(BrenixFrameworkC::EVENT_LOST, protocol, handle, cid, address, record);
}

void FrameworkCallbacksC::OnRemoved(uint32_t, uint16_t protocol, int32_t handle, const CID& cid,
                                    const CIPAddr& address, const void* record, bool)
{
    // Removal and expiry give the registry the same event, and the wasDiscovered flag is dropped
    // in both, so updateServiceLists cannot tell the two apart.
    Discovered(BrenixFrameworkC::EVENT_LOST, protocol, handle, cid, address, record);
}

// ---- connection manager ----------------------------------------------------------------

void FrameworkCallbacksC::InterfaceDown(int32_t) {}

void FrameworkCallbacksC::SessionsOwnerInfo(const CID&, uint16_t, uint32_t, const CIPAddr&, const CIPAddr&) {}

void FrameworkCallbacksC::SessionsMemberInfo(const CID&, const CID&, uint16_t, uint16_t, uint16_t, uint32_t,
                                             const CIPAddr&, const CIPAddr&)
{
}

void FrameworkCallbacksC::ConnectSucceeded(int32_t member, const CSessionID& session)
{
    m_framework.ConnectSucceeded(member, session);
}

void FrameworkCallbacksC::ConnectAttemptFailed(int32_t member, const CSessionID&, int32_t, int32_t, ACNConnectFailure,
                                               uint32_t, uint32_t)
{
    // The report names the member by handle only, so its CID is looked up first. Record and
    // address are null because a connection report has neither; updateServiceLists must accept
    // that for this event, while discovery events bring both arguments along.
    m_framework.updateServiceLists(BrenixFrameworkC::EVENT_DISCONNECTED, member, m_framework.getComponentCID(member),
                                   nullptr, nullptr);
}

void FrameworkCallbacksC::ConnectFailed(int32_t member, const CSessionID&, int32_t, int32_t)
{
    // Handled as ConnectAttemptFailed is: the retry kind and value are dropped, and the registry
    // only learns that the member is disconnected.
    m_framework.updateServiceLists(BrenixFrameworkC::EVENT_DISCONNECTED, member, m_framework.getComponentCID(member),
                                   nullptr, nullptr);
}

void FrameworkCallbacksC::MemberLeft(int32_t member, const CSessionID&, int32_t, int32_t, bool, uint32_t)
{
    // A member that leaves an established session ends in the same event as one that never
    // connected; the reason, if there is one, is not passed on.
    m_framework.updateServiceLists(BrenixFrameworkC::EVENT_DISCONNECTED, member, m_framework.getComponentCID(member),
                                   nullptr, nullptr);
}

void FrameworkCallbacksC::Reconnected(int32_t member, const CSessionID& session)
{
    m_framework.Reconnected(member, session);
}

void FrameworkCallbacksC::ReconnectFailed(int32_t member, const CSessionID& session, int32_t, int32_t)
{
    // Unlike the failures of a first connection, this does not touch the registry from here: the
    // framework's own operation gets the session as well and decides what follows.
    m_framework.ReconnectFailed(member, session);
}

void FrameworkCallbacksC::LeaderSocketFailure(const CSessionID& session)
{
    m_framework.LeaderSocketFailure(session);
}

void FrameworkCallbacksC::JoinQueried(int32_t localMember, const CSessionID& session)
{
    m_framework.JoinQueried(localMember, session);
}

void FrameworkCallbacksC::AskedToLeave(int32_t localMember, const CSessionID& session)
{
    m_framework.AskedToLeave(localMember, session);
}

void FrameworkCallbacksC::SocketFailed(int32_t member, const CSessionID& session)
{
    m_framework.SocketFailed(member, session);
}

void FrameworkCallbacksC::LostSequence(int32_t member, const CSessionID& session)
{
    m_framework.LostSequence(member, session);
}

void FrameworkCallbacksC::SessionExpired(int32_t member, const CSessionID& session)
{
    m_framework.SessionExpired(member, session);
}

// ---- DMP ---------------------------------------------------------------------------------

void FrameworkCallbacksC::OnGetPropertyFail(const CSessionID& session, int32_t sender, const CDMPAddress& address,
                                            uint32_t, const uint8_t*)
{
    DmpThread();
    // Failed gets and failed sets take this same path, so the multi-console object is not told
    // which of them failed. The reason octets are dropped, and of the address only its first
    // property reaches the object.
    m_framework.MultiConsolePropertyFailed(RemoteOf(session, sender), address);
}

void FrameworkCallbacksC::OnGetPropertyReply(const CSessionID& session, int32_t sender, const CDMPAddress& address,
                                             uint32_t length, const uint8_t* values)
{
    DmpThread();
    // The closing 1 marks a reply to a get; OnEvent makes the same call with 0. The sender is
    // passed as it came, without RemoteOf.
    m_framework.RemoteProperty(session, sender, address, length, values, 1);
}

void FrameworkCallbacksC::OnSetPropertyFail(const CSessionID& session, int32_t sender, const CDMPAddress& address,
                                            uint32_t, const uint8_t*)
{
    DmpThread();
    m_framework.MultiConsolePropertyFailed(RemoteOf(session, sender), address);
}

void FrameworkCallbacksC::OnAcceptSubscription(const CSessionID& session, int32_t sender,
                                               const CDMPAddress& address)
{
    DmpThread();
    // Acceptance and rejection differ only in the final flag. RemoteOf is needed because the
    // framework finds the object by its component handle, and a local receiver's handle would not
    // lead to the remote service.
    m_framework.MultiConsoleSubscription(RemoteOf(session, sender), address, true);
}

void FrameworkCallbacksC::OnRejectSubscription(const CSessionID& session, int32_t sender, const CDMPAddress& address,
                                               uint32_t, const uint8_t*)
{
    DmpThread();
    m_framework.MultiConsoleSubscription(RemoteOf(session, sender), address, false);
}

// For example, component 0x00000005 is returned unchanged, while 0x80000005 has bit 31 set and
// gives session.Leader(). The test is made on the unsigned value, as such a handle is negative in
// an int32_t; -1 has the bit too and also gives the leader.
int32_t FrameworkCallbacksC::RemoteOf(const CSessionID& session, int32_t component)
{
    // A local component (bit 31) is the receiver: the answer came from the
    // session's leader.
    return (static_cast<uint32_t>(component) & 0x80000000u) != 0 ? session.Leader() : component;
}

void FrameworkCallbacksC::OnEvent(const CSessionID& session, int32_t sender, const CDMPAddress& address,
                                  uint32_t length, const uint8_t* values)
{
    DmpThread();
    m_framework.RemoteProperty(session, sender, address, length, values, 0);
}

void FrameworkCallbacksC::OnAllocateMapReply(const CSessionID&, int32_t, uint32_t, const uint8_t*)
{
    DmpThread();
}

void FrameworkCallbacksC::OnMapPropertyFail(const CSessionID&, int32_t, const CDMPAddress&, uint32_t,
                                            const uint8_t*)
{
    DmpThread();
}

void FrameworkCallbacksC::OnDMPPackets(CSDTPacket* packet)
{
    DmpThread();
    // The packet goes back unread: property values reach the framework through OnGetPropertyReply
    // and OnEvent instead.
    if (IDMPLibrary* dmp = m_framework.ACN().GetDMP(); dmp != nullptr && packet != nullptr) {
        dmp->ReleasePacket(packet);
    }
}

void FrameworkCallbacksC::GetPropertyRequest(const CSessionID& session, int32_t receiver, const CDMPAddress& address,
                                             uint8_t)
{
    DmpThread();
    // The receiver is the component being asked, so it is passed on without RemoteOf; the block
    // flag is dropped here and in SetPropertyRequest.
    m_framework.GetPropertyRequest(session, receiver, address);
}

void FrameworkCallbacksC::SetPropertyRequest(const CSessionID& session, int32_t receiver, const CDMPAddress& address,
                                             uint32_t length, const uint8_t* values, uint8_t)
{
    DmpThread();
    m_framework.SetPropertyRequest(session, receiver, address, length, values);
}

void FrameworkCallbacksC::SubscribeRequest(const CSessionID& session, int32_t receiver, const CDMPAddress& address)
{
    DmpThread();
    m_framework.SubscribeRequest(session, receiver, address);
}

void FrameworkCallbacksC::UnsubscribeRequest(const CSessionID& session, int32_t receiver, const CDMPAddress& address)
{
    DmpThread();
    m_framework.UnsubscribeRequest(session, receiver, address);
}

void FrameworkCallbacksC::AllocateMapRequest(const CSessionID&, int32_t, int32_t)
{
    DmpThread();
}

void FrameworkCallbacksC::DeallocateMapRequest(const CSessionID&, int32_t)
{
    DmpThread();
}

void FrameworkCallbacksC::MapPropertyRequest(const CSessionID& session, int32_t sender, int32_t,
                                             const CDMPAddress& address, uint32_t, const uint8_t*)
{
    DmpThread();
    if (IDMPLibrary* dmp = m_framework.ACN().GetDMP(); dmp != nullptr) {
        const uint8_t reason = MAP_REFUSED_REASON;
        // The length 1 must match the single octet behind &reason, a local that is gone once this
        // method returns. Session, sender and address are handed back as they came, so that the
        // refusal matches its request.
        dmp->MapPropertyFail(session, sender, address, 1, &reason, true);
    }
}

void FrameworkCallbacksC::UnMapPropertyRequest(const CSessionID&, int32_t, const CDMPAddress&)
{
    DmpThread();
}

// ---- DMP proxy protocol ----------------------------------------------------------------

uint32_t FrameworkCallbacksC::GetMaxTranslations(int32_t)
{
    return 0;
}

uint32_t FrameworkCallbacksC::GetPropertyType(int32_t component, uint32_t address, uint32_t& type)
{
    // The return value is the property's size, with 0 for unknown; the type comes back through the
    // reference.
    return m_framework.PropertyType(component, address, type);
}

// On entry count is the number of addresses asked about, on return the length of the leading run
// that shares one type and size. With address 100, increment 2 and count 5, if 100, 102 and 104
// are alike and 106 differs, the loop stops at same = 3 and count becomes 3.
uint32_t FrameworkCallbacksC::GetRangeType(int32_t component, const CDMPAddress& address, uint32_t& type,
                                           uint32_t& count)
{
    const uint32_t size = m_framework.PropertyType(component, address.address, type);
    // The run of the first address's type, looked at no further than one
    // value buffer of one-octet values could hold.
    const uint32_t limit = count < RANGE_LOOK_AHEAD ? count : RANGE_LOOK_AHEAD;
    // Starts at 1 because the first address always matches itself; its type and size were read
    // above.
    uint32_t same = 1;
    for (; same < limit; ++same) {
        uint32_t next = 0;
        const uint32_t nextSize = m_framework.PropertyType(component, address.address + same * address.increment, next);
        // The size is compared as well as the type, since the one size returned has to hold for
        // every address in the run.
        if (next != type || nextSize != size) {
            break;
        }
    }
    // Never raises count: a count of 0 skips the loop with same still 1, and stays 0. A count of
    // 2000 over equal properties comes back as 1440, the look-ahead limit, so a caller must read
    // count again and not assume its whole range was covered.
    count = same < count ? same : count;
    return size;
}

void FrameworkCallbacksC::EndOfPackets(const CSessionID&, int32_t)
{
    // Session and component are dropped: the commit is for the whole framework, whichever of them
    // the packets belonged to.
    m_framework.Commit();
}
