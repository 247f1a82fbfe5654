// The framework's show-control gateway services: the client of a gateway is
// made with the maker the framework was given when the gateway comes online
// (or the console creates its service), owned while the gateway stays, told
// of the gateway's session and handed the gateway's property values, every
// call with the framework lock held.
#include "BrenixFramework/BrenixFrameworkC.h"

#include <algorithm>

namespace {

// The entry of the list with the CID, or null.
ServiceDefC* GatewayEntryOf(ServiceDefListC& list, const CID& cid)
{
    // Null slots in the list are skipped, so a match is safe to dereference.
    const auto found =
        std::find_if(list.begin(), list.end(), [&cid](const ServiceDefC* d) { return d != nullptr && d->m_CID == cid; });
    return found != list.end() ? *found : nullptr;
}

// The entry of the list offered by the component that has a client, or null.
ServiceDefC* GatewayEntryOfComponent(ServiceDefListC& list, int component)
{
    // Entries without a client are passed over, so if two entries share a component handle, the
    // one that can take the call is found.
    const auto found = std::find_if(list.begin(), list.end(), [component](const ServiceDefC* d) {
        return d != nullptr && d->m_ComponentHandle == component && d->m_pObject != nullptr;
    });
    return found != list.end() ? *found : nullptr;
}

} // namespace

IShowControlGatewayClientC* BrenixFrameworkC::GatewayClient(const ServiceDefC& definition)
{
    // The kind is tested before the cast because m_pObject also serves services of other kinds. An
    // entry whose client is not made yet gives null as well, so callers need one test for both
    // cases.
    return definition.m_Kind == ServiceDefC::KIND_SHOW_CONTROL
               ? static_cast<IShowControlGatewayClientC*>(definition.m_pObject)
               : nullptr;
}

int BrenixFrameworkC::CreateShowControlClient(ServiceDefC& entry)
{
    // Calling this again for an entry that has its client changes nothing and returns the handle
    // it already has, so a repeated online event makes no second client.
    if (entry.m_pObject != nullptr) {
        return entry.m_Handle;
    }
    if (!m_ShowControlClientMaker || entry.m_ComponentHandle == -1) {
        return 0;
    }
    // The local pointer owns the client until the session is joined, so each early return below
    // destroys it and leaves the entry without an object.
    std::unique_ptr<IShowControlGatewayClientC> client = m_ShowControlClientMaker(*this, entry);
    if (!client) {
        return 0;
    }
    entry.m_ServiceClass = CUUID::CUUIDFromText(ServiceDefC::SHOW_CONTROL_CLASS);
    bool alreadyMember = false;
    // Joining comes before the entry is filled in: a failed join uses up no service handle and
    // leaves no pointer in the entry to a client about to be destroyed.
    if (!connectComponent(entry.m_ComponentHandle, 0, &alreadyMember)) {
        return 0;
    }
    // The raw pointer is taken first because the move into m_ShowControlClients empties the local
    // one. The entry merely refers to the client; that list owns it.
    IShowControlGatewayClientC* made = client.get();
    entry.m_pObject = made;
    entry.m_Handle = AllocateServiceHandle();
    m_ShowControlClients.push_back(std::move(client));
    if (alreadyMember) {
        // Already in the session: no connection report will come, so the
        // client hears it here.
        entry.setConnected(true);
        made->SetGatewayConnected(true);
    }
    return entry.m_Handle;
}

void BrenixFrameworkC::DestroyShowControlClient(ServiceDefC& entry)
{
    IShowControlGatewayClientC* client = GatewayClient(entry);
    if (client == nullptr) {
        return;
    }
    // An entry that was never marked connected skips this block, so its client hears no loss and
    // no disconnect is sent for it.
    if (entry.getConnected()) {
        // The engine hears the gateway's streams lost before the client goes.
        client->SetGatewayConnected(false);
        disconnectComponent(entry.m_ComponentHandle);
        entry.setConnected(false);
    }
    // Cleared before the erase below, so the entry does not point to a destroyed client. The entry
    // itself stays in its list and can get a new client later.
    entry.m_pObject = nullptr;
    // The owner is looked up by address, since the entry holds a plain pointer. Erasing it is what
    // destroys the client.
    const auto owned = std::find_if(m_ShowControlClients.begin(), m_ShowControlClients.end(),
                                    [client](const std::unique_ptr<IShowControlGatewayClientC>& c) {
                                        return c.get() == client;
                                    });
    if (owned != m_ShowControlClients.end()) {
        m_ShowControlClients.erase(owned);
    }
}

void BrenixFrameworkC::FollowGateway(ServiceDefC& entry, int event)
{
    // This flag stops just the automatic handling of gateway events; CreateShowControlService does
    // not consult it.
    if (!m_CreateShowControlClients) {
        return;
    }
    switch (event) {
    case EVENT_LOST:
    // Both events end the client, so a gateway that comes back online gets a new one with a new
    // service handle.
    case EVENT_OFFLINE: DestroyShowControlClient(entry); break;
    case EVENT_ONLINE: CreateShowControlClient(entry); break;
    case EVENT_DISCONNECTED:
    case EVENT_CONNECTED:
        // Session events reach an existing client and never make one; without a client they are
        // dropped here.
        if (IShowControlGatewayClientC* client = GatewayClient(entry)) {
            client->SetGatewayConnected(event == EVENT_CONNECTED);
        }
        break;
    default: break;
    }
}

int BrenixFrameworkC::CreateShowControlService(ServiceDefC& definition)
{
    // These tests need no list access, so they come before the lock. Without a component handle
    // there is nothing to connect to.
    if (!definition.m_Remote || definition.m_ComponentHandle == -1 || !m_ShowControlClientMaker) {
        return 0;
    }
    if (!LockFramework("BrenixFrameworkC createShowControlClient")) {
        return 0;
    }
    ServiceDefListC& list = m_ServiceLists[ServiceDefC::KIND_SHOW_CONTROL];
    // Looking up by CID keeps a gateway that is already listed from getting a second entry.
    ServiceDefC* entry = GatewayEntryOf(list, definition.m_CID);
    const bool appended = entry == nullptr;
    if (appended) {
        // Handle and object are reset in the copy because CreateShowControlClient takes a set
        // m_pObject as a finished client and would return early without making one.
        ServiceDefC copy = definition;
        copy.m_Handle = 0;
        copy.m_pObject = nullptr;
        list.push_back(new ServiceDefC(copy));
        entry = list.back();
    } else if (entry->m_pObject == nullptr) {
        // Without a client, the entry takes the caller's component handle. With one, it keeps the
        // handle its client was connected under.
        entry->m_ComponentHandle = definition.m_ComponentHandle;
    }
    const int handle = CreateShowControlClient(*entry);
    // Undoes the append when no client could be made. An entry that was listed before the call
    // stays, and its role is left as it was.
    if (handle == 0 && appended) {
        delete list.back();
        list.pop_back();
    } else if (handle != 0) {
        entry->m_Role = definition.m_Role;
    }
    // A copy is taken under the lock because the entry may change or go once it is released; the
    // listener calls below use this copy.
    const ServiceDefC stored = handle != 0 ? *entry : definition;
    m_FrameworkLock.Unlock();
    if (handle == 0) {
        return 0;
    }
    // The listener is told after the unlock, so its work does not run inside this function's hold
    // on the lock. The connected report is sent just when the gateway was already in the session.
    WithListener([&stored](IBrenixFrameworkNotifyC& listener) {
        listener.SetServiceListDirty(ServiceDefC::KIND_SHOW_CONTROL);
        if (stored.getConnected()) {
            listener.OnServiceConnected(stored);
        }
    });
    return handle;
}

int BrenixFrameworkC::DestroyShowControlService(ServiceDefC& definition, bool* removed)
{
    if (removed != nullptr) {
        *removed = false;
    }
    if (!definition.m_Remote || !LockFramework("destroyService")) {
        return -1;
    }
    ServiceDefC* entry = GatewayEntryOf(m_ServiceLists[ServiceDefC::KIND_SHOW_CONTROL], definition.m_CID);
    if (entry != nullptr) {
        DestroyShowControlClient(*entry);
    }
    // DestroyShowControlClient has already disconnected a connected client and cleared the flag,
    // so this does not repeat it. It catches an entry marked connected without a client, or a
    // connected definition with no entry at all.
    const bool connected = entry != nullptr ? entry->getConnected() : definition.getConnected();
    if (connected) {
        disconnectComponent(definition.m_ComponentHandle);
    }
    definition.setConnected(false);
    definition.m_pObject = nullptr;
    definition.m_Handle = 0;
    // The entry is overwritten with the cleared definition, not removed, so the gateway stays
    // listed and a later creation finds it by CID.
    if (entry != nullptr) {
        *entry = definition;
    }
    m_FrameworkLock.Unlock();
    WithListener([](IBrenixFrameworkNotifyC& listener) { listener.SetServiceListDirty(ServiceDefC::KIND_SHOW_CONTROL); });
    return 0;
}

void BrenixFrameworkC::ShowControlPropertyReceived(int component, const CDMPAddress& address, std::uint32_t length,
                                                   const std::uint8_t* values)
{
    if (!LockFramework("ShowControl PropertyReceived")) {
        return;
    }
    // A component with no client gives null, and the values are then dropped without a report.
    const ServiceDefC* entry = GatewayEntryOfComponent(m_ServiceLists[ServiceDefC::KIND_SHOW_CONTROL], component);
    if (IShowControlGatewayClientC* client = entry != nullptr ? GatewayClient(*entry) : nullptr) {
        // The client runs under the framework lock, which keeps it from being destroyed by another
        // thread during the call.
        client->PropertyReceived(address.address, length, values);
    }
    m_FrameworkLock.Unlock();
}

void BrenixFrameworkC::ShowControlResubscribe(int component)
{
    if (!LockFramework("ShowControl Resubscribe")) {
        return;
    }
    const ServiceDefC* entry = GatewayEntryOfComponent(m_ServiceLists[ServiceDefC::KIND_SHOW_CONTROL], component);
    if (IShowControlGatewayClientC* client = entry != nullptr ? GatewayClient(*entry) : nullptr) {
        // Called under the lock for the same reason as the property values.
        client->Resubscribe();
    }
    m_FrameworkLock.Unlock();
}
