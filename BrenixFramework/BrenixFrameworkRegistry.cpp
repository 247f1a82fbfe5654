// The service registry's input from the network: discovery events and the
// connection manager's connection reports. A show-control gateway's client
// (FrameworkShowControl.cpp) follows its entry under the framework lock.

#include "BrenixFramework/BrenixFrameworkC.h"

#include "Common/AssertHandler.h"
#include "BrenixFramework/OrderedLockC.h"

#include <cstring>
#include <string>

namespace {

// A text of a discovery record, never read past its field.
std::string RecordText(const char (&field)[DISCOVERY_TEXT_SIZE])
{
    return std::string(field, strnlen(field, DISCOVERY_TEXT_SIZE));
}

constexpr std::uint32_t REGISTRY_LOG_CATEGORY = 3;
constexpr std::uint32_t REGISTRY_LOG_SEVERITY = 2;

} // namespace

void BrenixFrameworkC::updateServiceLists(int event, int component, const CID& cid, const DmpDiscoveryRecord* record,
                                          const CIPAddr* address)
{
    // Network events come only from the libraries a start made.
    if (!ACNRunning()) {
        return;
    }
    // 1. Class and name from the record, else from discovery.
    CUUID serviceClass;
    std::string name;
    const DmpDiscoveryRecord* source = record;
    void* fetched = nullptr;
    IDiscovery* discovery = m_ACN.GetDiscovery();
    if (source == nullptr && discovery != nullptr &&
        discovery->GetProtocolData(component, DISCOVERY_PROTOCOL_DMP, fetched) && fetched != nullptr) {
        source = static_cast<const DmpDiscoveryRecord*>(fetched);
    }
    if (source != nullptr) {
        serviceClass = source->dcid;
        name = RecordText(source->fctn) + " " + RecordText(source->uacn);
    } else {
        logMessage(0, 0, REGISTRY_LOG_CATEGORY, REGISTRY_LOG_SEVERITY, "Unable to get protocol data!");
    }
    const bool hasRecord = source != nullptr;
    if (fetched != nullptr) {
        discovery->FreeProtocolData(DISCOVERY_PROTOCOL_DMP, fetched);
    }

    // 2. A lost or disconnected component keeps no subscription.
    if (event == EVENT_LOST || event == EVENT_DISCONNECTED) {
        OrderedLockC guard(&m_SubscriptionLock, FrameworkLockRankE::SUBSCRIPTIONS, "updateServiceLists");
        if (guard.IsLocked() && m_pSubscriptions != nullptr) {
            m_pSubscriptions->RemoveIf([component](const SubscriptionC& e) { return e.m_Subscriber == component; });
        }
    }

    // 3. and 4. Under the framework lock; the listener hears it afterwards.
    if (!LockFramework("updateServiceLists")) {
        return;
    }
    if (serviceClass.IsNull()) {
        for (ServiceDefListC& list : m_ServiceLists) {
            for (const ServiceDefC* d : list) {
                if (d != nullptr && d->m_ComponentHandle == component && component != -1) {
                    serviceClass = d->m_ServiceClass;
                }
            }
        }
    }
    const int kind = ServiceDefC::KindOfClass(serviceClass);
    ServiceDefListC& list = m_ServiceLists[static_cast<std::size_t>(kind)];
    ServiceDefC* entry = nullptr;
    for (ServiceDefC* d : list) {
        if (d != nullptr && d->m_CID == cid) {
            entry = d;
            break;
        }
    }
    std::vector<NoticeC> notices;
    // A gateway that goes lets go of its client while its component and
    // connection are still known (the engine hears its streams lost).
    const bool gateway = kind == ServiceDefC::KIND_SHOW_CONTROL;
    if (gateway && entry != nullptr && (event == EVENT_LOST || event == EVENT_OFFLINE)) {
        FollowGateway(*entry, event);
    }
    // The entry a gateway's client follows for the other events.
    ServiceDefC* followed = nullptr;
    if (entry != nullptr && event == EVENT_LOST) {
        if (address != nullptr) {
            entry->m_Address = *address;
        }
        entry->m_ComponentHandle = -1;
        if (!name.empty()) {
            entry->setName(name.c_str());
        }
        entry->m_Status = 0;
        notices.push_back({EVENT_OFFLINE, *entry});
    } else if (entry != nullptr) {
        entry->m_ComponentHandle = component;
        if (!name.empty()) {
            entry->setName(name.c_str());
        }
        if (address != nullptr) {
            entry->m_Address = *address;
        }
        if (event == EVENT_CONNECTED) {
            VEK_ASSERT_TEXT(entry->getOnline(), "c->getOnline() && \"Error: offline, connected device added!\"");
        }
        if (event >= EVENT_OFFLINE && event <= EVENT_CONNECTED) {
            if (event <= EVENT_ONLINE) {
                entry->setOnline(event == EVENT_ONLINE);
            } else {
                entry->setConnected(event == EVENT_CONNECTED);
            }
            notices.push_back({event, *entry});
            followed = entry;
        }
    } else if (event >= EVENT_OFFLINE && event <= EVENT_CONNECTED) {
        // 5. A component not listed yet.
        auto* added = new ServiceDefC;
        added->m_Remote = true;
        added->m_ComponentHandle = component;
        added->m_CID = cid;
        added->m_ServiceClass = serviceClass;
        added->m_Kind = kind;
        added->setName(name.c_str());
        if (address != nullptr) {
            added->m_Address = *address;
        }
        if (event == EVENT_ONLINE) {
            added->setOnline(true);
        } else if (event == EVENT_CONNECTED) {
            VEK_ASSERT_TEXT(added->getOnline(), "def.getOnline() && \"Error: offline, connected device added!\"");
            added->setConnected(true);
        }
        list.push_back(added);
        notices.push_back({event, *added});
        followed = added;
    }
    // A gateway's client is made when it comes online and hears its session
    // come and go; the listener sees the entry as the client left it.
    if (gateway && followed != nullptr && event != EVENT_OFFLINE) {
        FollowGateway(*followed, event);
        notices.back().m_Definition = *followed;
    }
    // The multi-console object of the entry follows its master's component;
    // every object forgets what a component that went away half sent.
    // A master that discovery forgot (lost) is no longer known under its
    // handle; found again, it may have another, which the object of the
    // remote master's entry takes on.
    MultiConsoleUseC follower;
    int masterEvent = -1;
    if (kind == ServiceDefC::KIND_MULTI_CONSOLE && entry != nullptr && (follower = UseLocked(entry->m_pObject))) {
        const int master = follower->getMasterHandle();
        if (event == EVENT_LOST) {
            if (entry->m_Remote && component != -1 && master == component) {
                follower->setMasterHandle(-1);
                masterEvent = EVENT_OFFLINE;
            }
        } else {
            if (master == -1 || (entry->m_Remote && master != component)) {
                follower->setMasterHandle(component);
            }
            if (component == follower->getMasterHandle()) {
                masterEvent = event;
            }
        }
    }
    std::vector<MultiConsoleUseC> objects;
    if (event == EVENT_LOST || event == EVENT_DISCONNECTED) {
        objects = UseAllLocked();
    }
    // 6.
    m_FrameworkLock.Unlock();
    Notify(notices, kind);
    for (const MultiConsoleUseC& object : objects) {
        object->connectionLost(component);
    }
    // Requests the component made before discovery told of it run now (a
    // component that went no longer waits: discovery not knowing it, its
    // requests are refused).
    if (event == EVENT_LOST || event == EVENT_DISCONNECTED) {
        m_PendingRequests.Gone(component);
    } else if (hasRecord) {
        m_PendingRequests.Known(component);
    }
    if (follower) {
        switch (masterEvent) {
        case EVENT_OFFLINE: follower->onMasterPresence(false); break;
        case EVENT_ONLINE: follower->onMasterPresence(true); break;
        case EVENT_DISCONNECTED: follower->setTalking(false); break;
        case EVENT_CONNECTED: follower->setTalking(true); break;
        default: break;
        }
    }
}

void BrenixFrameworkC::Notify(const std::vector<NoticeC>& notices, int kind)
{
    if (notices.empty()) {
        return;
    }
    WithListener([&](IBrenixFrameworkNotifyC& listener) { Raise(listener, notices, kind); });
}

void BrenixFrameworkC::Raise(IBrenixFrameworkNotifyC& listener, const std::vector<NoticeC>& notices, int kind)
{
    for (const NoticeC& notice : notices) {
        switch (notice.m_Event) {
        case EVENT_OFFLINE:
            listener.OnServiceOffline(notice.m_Definition);
            break;
        case EVENT_ONLINE:
            listener.OnServiceOnline(notice.m_Definition);
            break;
        case EVENT_DISCONNECTED:
            listener.OnServiceDisconnected(notice.m_Definition);
            break;
        case EVENT_CONNECTED:
            listener.OnServiceConnected(notice.m_Definition);
            break;
        default:
            break;
        }
    }
    listener.SetServiceListDirty(kind);
}

void BrenixFrameworkC::ConnectionEvent(int event, int component)
{
    updateServiceLists(event, component, getComponentCID(component), nullptr, nullptr);
}

// ---- connection reports -------------------------------------------------------------------

void BrenixFrameworkC::Reconnected(int component, const CSessionID&)
{
    std::optional<ServiceDefC> definition;
    const MultiConsoleUseC object = UseMultiConsoleOf(component, &definition);
    if (!definition.has_value()) {
        return;
    }
    ConnectionEvent(EVENT_CONNECTED, component);
    if (object) {
        object->resubscribe();
    } else if (definition->m_Kind == ServiceDefC::KIND_SHOW_CONTROL) {
        ShowControlResubscribe(component);
    }
}

void BrenixFrameworkC::ReconnectFailed(int component, const CSessionID& session)
{
    if (CThreadedACNConnect* connect = m_ACN.GetConnect(); connect != nullptr) {
        connect->RemoveMember(session, component);
    }
    ConnectionEvent(EVENT_DISCONNECTED, component);
    if (const MultiConsoleUseC object = UseMultiConsoleOf(session.Leader())) {
        object->onBackupLost(getComponentCID(component));
    }
}
