// The framework as a DMP device: subscriptions to the properties of the
// console's services, requests from other components, and the events sent
// to the subscribers.

#include "BrenixFramework/BrenixFrameworkC.h"

#include "BrenixFramework/OrderedLockC.h"

#include <algorithm>
#include <cstdio>
#include <thread>
#include <string>

namespace {

constexpr std::uint8_t REASON_UNKNOWN_INTERFACE = 1;
// The same code 2 serves two answers: a subscription refused because the property has no
// description, and a failed read. The peer tells them apart by the kind of message, not by the
// number.
constexpr std::uint8_t REASON_UNDESCRIBED = 2;
constexpr std::uint8_t REASON_NO_VALUE = 2;
constexpr std::uint32_t DEVICE_LOG_CATEGORY = 3;
constexpr std::uint32_t DEVICE_LOG_SEVERITY = 2;
// The reconnect option of an event session: never reconnect.
constexpr std::int32_t EVENT_RECONNECT_KIND = 2;

// The show-control gateway's described properties.
struct GatewayPropertyC {
    std::uint32_t address;
    std::uint32_t type;
    // UINT32_MAX is also what PropertyType returns for a negative size from the multi-console
    // service, so both sources report such properties alike.
    std::uint32_t size;
};
// Searched from front to back by PropertyType. An address that is not listed gives size 0, and
// HandleSubscribe then refuses it, so a gateway property must have a row here before anyone can
// subscribe to it.
constexpr GatewayPropertyC GATEWAY_PROPERTIES[] = {
    {0x00AE000A, 5, 1}, {0x00AE0010, 5, 1}, {0x00AE0011, 5, 1},          {0x023C0005, 7, 4},
    {0x023C000B, 7, 4}, {0x20120013, 12, UINT32_MAX}, {0x201C0012, 12, UINT32_MAX},
};
// The four-octet properties of any other service.
constexpr std::uint32_t OTHER_WIDE_FIRST = 0x1000000F;
// Both bounds belong to the range, which makes four addresses: 0x1000000F, 0x10000010, 0x10000011
// and 0x10000012.
constexpr std::uint32_t OTHER_WIDE_LAST = 0x10000012;

} // namespace

// Returns the size of a property and sets its type; size 0 means the component is unknown or does
// not describe the property. Callers must test the size, since the type is 0 in those cases too.
std::uint32_t BrenixFrameworkC::PropertyType(int component, std::uint32_t address, std::uint32_t& type)
{
    type = 0;
    std::optional<ServiceDefC> definition;
    // One lookup gives both the object and the definition. A gateway or another service has a
    // definition but no multi-console object, so the two are tested separately.
    const MultiConsoleUseC object = UseMultiConsoleOf(component, &definition);
    if (!definition.has_value()) {
        return 0;
    }
    switch (definition->m_Kind) {
    case ServiceDefC::KIND_SHOW_CONTROL:
        for (const GatewayPropertyC& p : GATEWAY_PROPERTIES) {
            if (p.address == address) {
                type = p.type;
                return p.size;
            }
        }
        return 0;
    case ServiceDefC::KIND_OTHER:
        // For example, 0x10000010 lies inside the range and gives type 7 with size 4, while
        // 0x10000013 falls through to type 5 with size 1. No address gives 0 here, so a
        // subscription to such a service is never refused as undescribed.
        if (address >= OTHER_WIDE_FIRST && address <= OTHER_WIDE_LAST) {
            type = 7;
            return 4;
        }
        type = 5;
        return 1;
    default: {
        // The multi-console service describes its own properties.
        int dataType = 0;
        int propertyClass = 0;
        const int size = object
                             ? object->propertyDescription(static_cast<int>(address), dataType, propertyClass)
                             : 0;
        if (size == 0) {
            return 0;
        }
        type = static_cast<std::uint32_t>(dataType);
        // A negative size must not be cast as it stands: -1 would happen to become UINT32_MAX, but
        // -4 would become 4294967292. Every negative size is mapped to the one marker value
        // instead.
        return size < 0 ? UINT32_MAX : static_cast<std::uint32_t>(size);
    }
    }
}

void BrenixFrameworkC::Reject(const CSessionID& session, int owner, const CDMPAddress& address, std::uint8_t reason)
{
    // The reason is passed as an array of one element that lives in this call's own parameter. The
    // DMP library is used without a check, so the callers test ACNRunning first.
    m_ACN.GetDMP()->RejectSubscription(session, owner, address, 1, &reason, false);
}

void BrenixFrameworkC::SubscribeRequest(const CSessionID& session, int owner, const CDMPAddress& address)
{
    // The order of the tests matters: while the network is stopped nothing is put on hold. A
    // request that is held is not handled now; RunHeld passes it to HandleSubscribe later.
    if (ACNRunning() && !HeldForDiscovery(PendingPeerRequestsC::KindE::SUBSCRIBE, session, owner, address)) {
        HandleSubscribe(session, owner, address);
    }
}

// Takes one of two ways. A subscriber already connected to an event session of the owner is
// recorded and accepted at once; otherwise the subscription is recorded as requested, the
// subscriber is invited into an event session, and ConnectSucceeded sends the acceptance.
void BrenixFrameworkC::HandleSubscribe(const CSessionID& session, int owner, const CDMPAddress& address)
{
    // Tested again although SubscribeRequest did so, because RunHeld calls this directly, possibly
    // long after the request came in.
    if (!ACNRunning()) {
        return;
    }
    // The request travels on a session the subscriber leads. The events go the other way, on a
    // session led by the owner, which is why the two sessions are kept apart below.
    const int subscriber = session.Leader();
    const std::uint32_t property = address.address;
    std::uint32_t type = 0;
    // This comes before the admission test, so a peer that would not be admitted still gets reason
    // 2 for an undescribed property, and reason 1 only for a described one.
    if (PropertyType(owner, property, type) == 0) {
        Reject(session, owner, address, REASON_UNDESCRIBED);
        return;
    }
    // The multi-console service takes subscribers it admits only (decided
    // on what discovery told the registry about the subscriber).
    if (MultiConsoleUseC object = UseMultiConsoleOf(owner)) {
        if (!object->admitsPeer(subscriber)) {
            Reject(session, owner, address, REASON_UNKNOWN_INTERFACE);
            return;
        }
    }
    IDMPLibrary* dmp = m_ACN.GetDMP();
    ISDT* sdt = m_ACN.GetSDT();
    // Already a member of an event session of the owner: accepted at once.
    for (std::size_t i = 0; i < m_InterfaceIds.size(); ++i) {
        // Copied out under the session lock and used after it is released, so the connection test
        // and the subscription lock below do not run inside it.
        std::optional<CSessionID> events;
        {
            OrderedLockC guard(&m_SessionLock, FrameworkLockRankE::SESSIONS, "SubscribeRequest");
            events = FindSession(SessionDefC::SESSION_EVENT, static_cast<int>(i), 0, owner);
        }
        if (!events.has_value() || !sdt->IsConnected(subscriber, *events)) {
            continue;
        }
        {
            OrderedLockC guard(&m_SubscriptionLock, FrameworkLockRankE::SUBSCRIPTIONS, "SubscribeRequest Accept Subscription");
            if (m_pSubscriptions == nullptr) {
                return;
            }
            // Find and Add share one hold of the lock, so a repeated request updates the entry it
            // already has instead of adding a second one for the same owner, property and
            // subscriber.
            if (SubscriptionC* entry = m_pSubscriptions->Find(owner, property, subscriber); entry != nullptr) {
                entry->m_State = SubscriptionC::STATE_ACCEPTED;
            } else if (!m_pSubscriptions->Add({owner, property, subscriber, SubscriptionC::STATE_ACCEPTED, 0})) {
                // The lock goes before RefuseFull, which logs and sends the refusal and needs
                // nothing from the table.
                guard.Release();
                RefuseFull(session, owner, address, subscriber);
                return;
            }
        }
        // The acceptance goes out on the event session the owner leads.
        dmp->AcceptSubscription(*events, subscriber, address, false);
        return;
    }

    const int index = InterfaceIndexOf(session.Interface());
    if (index == -1) {
        Reject(session, owner, address, REASON_UNKNOWN_INTERFACE);
        return;
    }
    CThreadedACNConnect* connect = m_ACN.GetConnect();
    std::optional<CSessionID> events;
    {
        OrderedLockC guard(&m_SessionLock, FrameworkLockRankE::SESSIONS, "SubscribeRequest 1");
        // The search and the creation happen under one hold of the session lock. Otherwise two
        // requests for the same owner and interface could both find nothing and each create an
        // event session.
        if (!FindSession(SessionDefC::SESSION_EVENT, index, 0, owner).has_value()) {
            CSessionID made;
            if (connect->CreateConnection(owner, CACNConnect::PROTOCOL_DMP,
                                          m_InterfaceIds[static_cast<std::size_t>(index)], made)) {
                connect->SetConnectionReconnect(made, ACNRetryOption{EVENT_RECONNECT_KIND, 0});
                // Taken while the outer guard still holds the same lock, so this relies on a lock
                // that its holder can take again.
                OrderedLockC add(&m_SessionLock, FrameworkLockRankE::SESSIONS, "SubscribeRequest 2");
                AddSession({SessionDefC::SESSION_EVENT, index, 0, made, owner});
            }
        }
        OrderedLockC again(&m_SessionLock, FrameworkLockRankE::SESSIONS, "SubscribeRequest 3");
        // Read back from the list so that a session found and one just made go the same way. If
        // the creation failed the result stays empty and the request is refused below.
        events = FindSession(SessionDefC::SESSION_EVENT, index, 0, owner);
    }
    if (!events.has_value()) {
        Reject(session, owner, address, REASON_UNKNOWN_INTERFACE);
        return;
    }

    bool addToSession = true;
    bool requested = false;
    {
        // The entry must be in the table before AddMember is called: ConnectSucceeded accepts only
        // entries in the requested state and would find nothing if the connection were reported
        // first.
        OrderedLockC guard(&m_SubscriptionLock, FrameworkLockRankE::SUBSCRIPTIONS, "SubscribeRequest Add");
        if (m_pSubscriptions == nullptr) {
            return;
        }
        for (SubscriptionC& e : m_pSubscriptions->Entries()) {
            if (e.m_Owner != owner || e.m_Subscriber != subscriber) {
                continue;
            }
            // An entry of this pair for another property means the subscriber was already asked to
            // join. If 0x10000010 is waiting and 0x10000011 is requested, the second is only
            // recorded, and one ConnectSucceeded accepts both.
            addToSession = false;
            if (e.m_Property == property && e.m_Flag == 0) {
                // A repeat of the same property goes back to the requested state and asks the
                // subscriber to join again, as it is not connected at this point.
                e.m_State = SubscriptionC::STATE_REQUESTED;
                addToSession = true;
                requested = true;
            }
        }
        if (!requested) {
            OrderedLockC add(&m_SubscriptionLock, FrameworkLockRankE::SUBSCRIPTIONS, "SubscribeRequest New");
            if (!m_pSubscriptions->Add({owner, property, subscriber, SubscriptionC::STATE_REQUESTED, 0})) {
                // Both guards hold the same lock, so both have to be released before the refusal
                // is logged and sent.
                add.Release();
                guard.Release();
                RefuseFull(session, owner, address, subscriber);
                return;
            }
        }
    }
    if (addToSession && !connect->AddMember(*events, subscriber)) {
        {
            OrderedLockC guard(&m_SubscriptionLock, FrameworkLockRankE::SUBSCRIPTIONS, "SubscribeRequest Add");
            m_pSubscriptions->RemoveIf([&](const SubscriptionC& e) {
                // Only the entry added by this call is taken back. When the request repeated an
                // earlier one, requested is true and the older entry stays.
                return e.m_Owner == owner && e.m_Property == property && e.m_Subscriber == subscriber &&
                       e.m_State == SubscriptionC::STATE_REQUESTED && !requested;
            });
        }
        Reject(session, owner, address, REASON_UNKNOWN_INTERFACE);
    }
    // Answered by ConnectSucceeded.
}

void BrenixFrameworkC::RefuseFull(const CSessionID& session, int owner, const CDMPAddress& address, int subscriber)
{
    logMessage(0, 0, DEVICE_LOG_CATEGORY, DEVICE_LOG_SEVERITY,
               ("Subscription refused: too many subscriptions (subscriber " + std::to_string(subscriber) + ")")
                   .c_str());
    Reject(session, owner, address, REASON_UNKNOWN_INTERFACE);
}

// Second half of HandleSubscribe: the component has joined a session, and every subscription it
// was waiting for from that session's leader is accepted. The registry hears of the connection
// first, even if no subscription is waiting.
int BrenixFrameworkC::ConnectSucceeded(int component, const CSessionID& session)
{
    ConnectionEvent(EVENT_CONNECTED, component);
    const int index = InterfaceIndexOf(session.Interface());
    if (index == -1 || !ACNRunning()) {
        return 0;
    }
    // Collected under the subscription lock and sent after its release, so the session lock is
    // never taken here while the subscription lock is held.
    std::vector<std::uint32_t> accepted;
    {
        OrderedLockC guard(&m_SubscriptionLock, FrameworkLockRankE::SUBSCRIPTIONS, "ConnectSucceeded");
        if (m_pSubscriptions == nullptr) {
            return 0;
        }
        for (SubscriptionC& e : m_pSubscriptions->Entries()) {
            // Only the subscriptions this session carries: the session's
            // leader owns them.
            if (e.m_Subscriber == component && e.m_Owner == session.Leader() &&
                e.m_State == SubscriptionC::STATE_REQUESTED && e.m_Flag == 0) {
                e.m_State = SubscriptionC::STATE_ACCEPTED;
                accepted.push_back(e.m_Property);
            }
        }
    }
    bool sent = false;
    for (const std::uint32_t property : accepted) {
        std::optional<CSessionID> events;
        {
            OrderedLockC guard(&m_SessionLock, FrameworkLockRankE::SESSIONS, "ConnectSucceeded");
            events = FindSession(SessionDefC::SESSION_EVENT, index, 0, session.Leader());
        }
        if (events.has_value()) {
            m_ACN.GetDMP()->AcceptSubscription(session, component, CDMPAddress(property), false);
            sent = true;
        }
    }
    // Flushes only when an acceptance was packed; with none the result is 0.
    return sent ? Commit() : 0;
}

void BrenixFrameworkC::UnsubscribeRequest(const CSessionID& session, int owner, const CDMPAddress& address)
{
    // Held in the same way as a subscribe. Were it handled at once, it would find no entry, and
    // the held subscribe replayed later would leave the peer subscribed.
    if (ACNRunning() && !HeldForDiscovery(PendingPeerRequestsC::KindE::UNSUBSCRIBE, session, owner, address)) {
        HandleUnsubscribe(session, owner, address);
    }
}

// Removes the subscription and, if it was the subscriber's last one with this owner, takes the
// subscriber out of the event session. No reply is sent.
void BrenixFrameworkC::HandleUnsubscribe(const CSessionID& session, int owner, const CDMPAddress& address)
{
    if (!ACNRunning()) {
        return;
    }
    const int subscriber = session.Leader();
    {
        OrderedLockC guard(&m_SubscriptionLock, FrameworkLockRankE::SUBSCRIPTIONS, "UnsubscribeRequest");
        if (m_pSubscriptions == nullptr) {
            return;
        }
        // State and flag are not compared, so a subscription still waiting for its connection is
        // removed as well.
        m_pSubscriptions->RemoveIf([&](const SubscriptionC& e) {
            return e.m_Property == address.address && e.m_Subscriber == subscriber && e.m_Owner == owner;
        });
        for (const SubscriptionC& e : m_pSubscriptions->Entries()) {
            if (e.m_Subscriber == subscriber && e.m_Owner == owner) {
                // Another property still needs the session. With 0x10000010 and 0x10000011
                // subscribed, dropping the first ends here, and dropping the second goes on to
                // RemoveMember.
                return;
            }
        }
    }
    const int index = InterfaceIndexOf(session.Interface());
    std::optional<CSessionID> events;
    {
        OrderedLockC guard(&m_SessionLock, FrameworkLockRankE::SESSIONS, "UnsubscribeRequest");
        events = FindSession(SessionDefC::SESSION_EVENT, index, 0, owner);
    }
    if (events.has_value()) {
        m_ACN.GetConnect()->RemoveMember(*events, subscriber);
    }
}

// Sends a changed value if at least one accepted subscription matches. A target of -1 stands for
// all subscribers. True means that nothing was sent or that sending failed, false that the event
// went out.
bool BrenixFrameworkC::Trigger(int owner, int target, const CDMPAddress& address, int dataType, std::uint32_t length,
                               const std::uint8_t* data, int)
{
    if (!ACNRunning()) {
        return true;
    }
    bool found = false;
    {
        OrderedLockC guard(&m_SubscriptionLock, FrameworkLockRankE::SUBSCRIPTIONS,
                                 target == -1 ? "Trigger Find All Subscriptions" : "Trigger Find Subscriptions");
        if (m_pSubscriptions == nullptr) {
            return true;
        }
        for (const SubscriptionC& e : m_pSubscriptions->Entries()) {
            if (e.m_Owner == owner && e.m_Property == address.address && e.m_Flag == 0 &&
                e.m_State == SubscriptionC::STATE_ACCEPTED && (target == -1 || e.m_Subscriber == target)) {
                found = true;
                // One match is enough, as the table only decides whether to send; SendEvent passes
                // the target on and does not look at the subscriptions.
                break;
            }
        }
    }
    if (!found) {
        return true;
    }
    return SendEvent(owner, target, address, dataType, length, data,
                     target == -1 ? "Trigger Send Event All" : "Trigger Send Event");
}

// Sends the event once on each interface where the owner has an event session. The session lock is
// held only for the lookup, not during the send.
bool BrenixFrameworkC::SendEvent(int owner, int target, const CDMPAddress& address, int dataType, std::uint32_t length,
                                 const std::uint8_t* data, const char* label)
{
    const DMPDataDescriptor descriptor{static_cast<std::uint32_t>(dataType), length, false};
    bool anySession = false;
    bool failed = false;
    for (std::size_t i = 0; i < m_InterfaceIds.size(); ++i) {
        std::optional<CSessionID> events;
        {
            OrderedLockC guard(&m_SessionLock, FrameworkLockRankE::SESSIONS, label);
            events = FindSession(SessionDefC::SESSION_EVENT, static_cast<int>(i), 0, owner);
        }
        if (!events.has_value()) {
            continue;
        }
        anySession = true;
        // The call stands to the left of the "or" on purpose: after a failure on one interface the
        // others still get the event. With failed first, the call would be skipped.
        failed = m_ACN.GetDMP()->Event(*events, target, address, length, data, DMPDescriptors(&descriptor, 1), false,
                                       true) != 0 ||
                 failed;
    }
    // Having no session counts as failure. Results of 0 and 5 on two interfaces also give true;
    // two results of 0 give false.
    return !anySession || failed;
}

// ---- requests and replies --------------------------------------------------------------------

void BrenixFrameworkC::GetPropertyRequest(const CSessionID& session, int component, const CDMPAddress& address)
{
    if (ACNRunning() && !HeldForDiscovery(PendingPeerRequestsC::KindE::READ, session, component, address)) {
        HandleGet(session, component, address);
    }
}

void BrenixFrameworkC::HandleGet(const CSessionID& session, int component, const CDMPAddress& address)
{
    if (!ACNRunning()) {
        return;
    }
    // Only the multi-console service answers reads (the asker leads the
    // session). A reply goes out as the component that was asked, a member
    // of the asker's session.
    std::uint8_t reason = REASON_NO_VALUE;
    if (MultiConsoleUseC object = UseMultiConsoleOf(component)) {
        std::uint32_t length = 0;
        // The buffer belongs to this block and is freed when it ends, after the reply call has
        // returned.
        std::unique_ptr<std::uint8_t[]> value =
            object->getProp(session.Leader(), static_cast<int>(address.address), length);
        if (value) {
            int dataType = 0;
            int propertyClass = 0;
            object->propertyDescription(static_cast<int>(address.address), dataType, propertyClass);
            DMPDataDescriptor descriptor;
            descriptor.type = static_cast<std::uint32_t>(dataType);
            // The size is the length actually read, not the one from propertyDescription, which
            // can be negative.
            descriptor.size = length;
            m_ACN.GetDMP()->GetPropertyReply(session, component, address, length, value.get(),
                                             DMPDescriptors(&descriptor, 1), false, true);
            return;
        }
        // The object exists but gave no value, for which the asker gets 1; a component without a
        // multi-console object leaves the reason at 2.
        reason = 1;
    }
    m_ACN.GetDMP()->GetPropertyFail(session, component, address, 1, &reason, false, true);
}

void BrenixFrameworkC::SetPropertyRequest(const CSessionID& session, int component, const CDMPAddress& address,
                                          std::uint32_t length, const std::uint8_t* values)
{
    if (ACNRunning() &&
        !HeldForDiscovery(PendingPeerRequestsC::KindE::WRITE, session, component, address, length, values)) {
        HandleSet(session, component, address, length, values);
    }
}

// A write goes to the listener directly if the component is a gateway offered here, otherwise to
// the multi-console object first. The listener hears of the latter only once the object has taken
// the value.
void BrenixFrameworkC::HandleSet(const CSessionID& session, int component, const CDMPAddress& address,
                                 std::uint32_t length, const std::uint8_t* values)
{
    if (!ACNRunning()) {
        return;
    }
    // Only the multi-console service takes writes (the writer leads the
    // session); a refusal is answered as the component that was asked.
    {
        // A gateway this framework offers itself (a gateway program over the
        // framework) hears the writes to its properties through the listener.
        const std::optional<ServiceDefC> own = getDefinition3(component);
        // The m_Remote test matters: updateServiceLists marks the gateways it finds on the network
        // as remote, and their entries must not take this path.
        if (own.has_value() && own->m_Kind == ServiceDefC::KIND_SHOW_CONTROL && !own->m_Remote) {
            WithListener([&](IBrenixFrameworkNotifyC& listener) {
                listener.OnRemoteProperty(*own, session, session.Leader(), address, length, values, 0);
            });
            return;
        }
    }
    std::optional<ServiceDefC> definition;
    {
        // The use of the object ends with this block, so it is not held while the listener runs,
        // which may destroy the service.
        MultiConsoleUseC object = UseMultiConsoleOf(component, &definition);
        if (!object) {
            return;
        }
        // A true result means the object refused the value; the writer is then told and the
        // listener is not.
        if (object->setProp(session.Leader(), static_cast<int>(address.address), length, values)) {
            const std::uint8_t reason = 1;
            m_ACN.GetDMP()->SetPropertyFail(session, component, address, 1, &reason, false, true);
            return;
        }
    }
    WithListener([&](IBrenixFrameworkNotifyC& listener) {
        listener.OnRemoteProperty(*definition, session, session.Leader(), address, length, values, 0);
    });
}

void BrenixFrameworkC::RemoteProperty(const CSessionID& session, int sender, const CDMPAddress& address,
                                      std::uint32_t length, const std::uint8_t* values, int reply)
{
    // A value held by this call, so its kind can still be read after the listener has run.
    const std::optional<ServiceDefC> definition = getDefinition3(sender);
    if (!definition.has_value()) {
        return;
    }
    WithListener([&](IBrenixFrameworkNotifyC& listener) {
        listener.OnRemoteProperty(*definition, session, sender, address, length, values, reply);
    });
    // Looked up again: the listener may have destroyed the service.
    if (const MultiConsoleUseC object = UseMultiConsoleOf(sender)) {
        object->PropertyChanged(sender, static_cast<int>(address.address), length, values);
    } else if (definition->m_Kind == ServiceDefC::KIND_SHOW_CONTROL) {
        ShowControlPropertyReceived(sender, address, length, values);
    }
}

// ---- requests of components discovery has not told of yet ------------------------------

bool BrenixFrameworkC::HasDiscoveryRecord(int component)
{
    // A lost entry keeps its place in the list with the handle -1, so a search for -1 would match
    // services that are gone.
    if (component == -1 || !LockFramework("HasDiscoveryRecord")) {
        return false;
    }
    // A record always gives a name ("<fixed name> <user name>"); a
    // connection report without one leaves it empty.
    bool found = false;
    for (const ServiceDefListC& list : m_ServiceLists) {
        found = std::any_of(list.begin(), list.end(), [component](const ServiceDefC* d) {
            return d != nullptr && d->m_ComponentHandle == component && d->getName() != nullptr &&
                   d->getName()[0] != '\0';
        });
        if (found) {
            break;
        }
    }
    // The lock is released by hand, which is why the loop above leaves with break; a return from
    // inside it would keep the framework locked.
    m_FrameworkLock.Unlock();
    return found;
}

// True means the request was kept and the caller must not handle it now. Length and values matter
// for writes only; the other requests leave them out.
bool BrenixFrameworkC::HeldForDiscovery(PendingPeerRequestsC::KindE kind, const CSessionID& session, int owner,
                                        const CDMPAddress& address, std::uint32_t length,
                                        const std::uint8_t* values)
{
    // Only the multi-console service admits by what discovery says.
    if (!UseMultiConsoleOf(owner)) {
        return false;
    }
    return m_PendingRequests.Hold(kind, session, owner, address, length, values);
}

// Replays a kept request through the Handle methods. Going through the Request methods would test
// it for holding again.
void BrenixFrameworkC::RunHeld(const PendingPeerRequestsC::RequestC& request)
{
    using KindE = PendingPeerRequestsC::KindE;
    switch (request.kind) {
    case KindE::READ: HandleGet(request.session, request.owner, request.address); break;
    case KindE::WRITE:
        HandleSet(request.session, request.owner, request.address, static_cast<std::uint32_t>(request.value.size()),
                  request.value.data());
        break;
    case KindE::SUBSCRIBE: HandleSubscribe(request.session, request.owner, request.address); break;
    case KindE::UNSUBSCRIBE: HandleUnsubscribe(request.session, request.owner, request.address); break;
    }
    // The answer was only packed: a request that arrived on the network is
    // flushed at the end of its packets (EndOfPackets), a replayed one here,
    // or its answer waits for the next packet from anyone. Takes the
    // session lock; called without framework locks held.
    Commit();
}
