/*
 * Keeps the service definitions in one list per kind and tells a listener when they change.
 * Multi-console and show-control services go to their own create and destroy routines, and the
 * remaining kind is handled here: a component is made or connected, a handle allocated, the
 * definition stored, and the listener called once the framework lock is released. Lookups search
 * under that lock and take what they need before giving it up. DMX output calls are passed on to a
 * single output object. Teardown order matters, because other threads may still be calling in
 * while the destructor runs.
 */
#include "BrenixFramework/BrenixFrameworkC.h"

#include "BrenixFramework/Interface/IMultiConsoleServerC.h"

#include "Acn/Discovery/DiscoveryRecords.h"
#include "BrenixFramework/OrderedLockC.h"

#include <algorithm>
#include <cstring>

namespace {

constexpr std::uint32_t ONE_BYTE_PROPERTY_TYPE = 5;

} // namespace

// A null text is copied as an empty one. The text is cut to DISCOVERY_TEXT_SIZE - 1 characters, so
// one of exactly DISCOVERY_TEXT_SIZE characters loses its last.
void BrenixFrameworkC::CopyText(char (&target)[DISCOVERY_TEXT_SIZE], const char* text)
{
    std::strncpy(target, text != nullptr ? text : "", DISCOVERY_TEXT_SIZE - 1);
    // strncpy writes no terminator when the text fills the count it was given, so the last byte is
    // set by hand.
    target[DISCOVERY_TEXT_SIZE - 1] = '\0';
}

BrenixFrameworkC::BrenixFrameworkC(IBrenixFrameworkNotifyC* listener, const char* cidText,
                                   bool createShowControlClients, ACNLibraryMakers makers,
                                   std::pmr::memory_resource* interfaceMemory)
    : IBrenixACNFrameworkC(listener, cidText, createShowControlClients),
      m_ACN(std::move(makers)),
      m_LogSink(*this),
      m_Callbacks(*this),
      m_Output(&m_LogSink),
      m_Interfaces(interfaceMemory),
      m_InterfaceIds(interfaceMemory)
{
    // Each descriptor describes a single one-byte property, so type and size have to be changed
    // together.
    for (DMPDataDescriptor& descriptor : m_PropertyDescriptors) {
        descriptor.type = ONE_BYTE_PROPERTY_TYPE;
        descriptor.size = 1;
    }
    // The ranks are given here, before the constructed framework can be used. Guards that take the
    // framework lock name the same rank again, so both places must agree.
    OrderedLockC::Rank(m_FrameworkLock, FrameworkLockRankE::FRAMEWORK);
    OrderedLockC::Rank(m_SubscriptionLock, FrameworkLockRankE::SUBSCRIPTIONS);
    OrderedLockC::Rank(m_SessionLock, FrameworkLockRankE::SESSIONS);
}

// Gives a lock owned by the caller its place in the lock order. The pointer is not kept here, and
// null is ignored.
void BrenixFrameworkC::setContextLock(TrackedMutexC* lock)
{
    if (lock != nullptr) {
        OrderedLockC::Rank(*lock, FrameworkLockRankE::CONTEXT);
    }
}

BrenixFrameworkC::~BrenixFrameworkC()
{
    // Multi-console objects still here leave their roles while the
    // framework is whole (their definitions go with the lists). No DMP
    // delivery reaches them meanwhile: the proxy's thread stops first.
    if (m_pDMPProxy != nullptr) {
        m_pDMPProxy->StopDelivery();
    }
    m_PendingRequests.Close();
    // Calls of the discovery and connection-manager threads running in them
    // end first.
    std::vector<std::shared_ptr<MultiConsoleHoldC>> objects;
    // The holds are swapped into a local vector so that Close runs on them after the framework
    // lock is released. The swap is done even when the lock cannot be had, so the objects are
    // closed in either case.
    if (LockFramework("~BrenixFrameworkC")) {
        objects.swap(m_MultiConsoles);
        m_FrameworkLock.Unlock();
    } else {
        objects.swap(m_MultiConsoles);
    }
    for (const std::shared_ptr<MultiConsoleHoldC>& hold : objects) {
        hold->Close(nullptr);
    }
    // So do the clients of gateways still online (the shut-down destroyed
    // the connected ones).
    for (ServiceDefC* definition : m_ServiceLists[ServiceDefC::KIND_SHOW_CONTROL]) {
        if (definition != nullptr && GatewayClient(*definition) != nullptr) {
            // The definitions outlive the clients destroyed just below, so their pointers are
            // cleared first and none is left pointing at a destroyed client.
            definition->m_pObject = nullptr;
        }
    }
    m_ShowControlClients.clear();
    // Returns once no listener call is running. The libraries are stopped after that, when the
    // listener pointer is already null.
    CloseListener();
    if (m_pDMPProxy != nullptr || m_pDiscoveryAdapter != nullptr) {
        StopACNLibraries();
    }
}

void BrenixFrameworkC::logMessage(int, int, std::uint32_t category, std::uint32_t severity, const char* text)
{
    WithListener([&](IBrenixFrameworkNotifyC& listener) {
        listener.LogRecord(category, severity, LOG_SOURCE, m_CIDText.get(), text);
    });
}

// Puts next in place only if current is still the listener; otherwise the pointer stays as it is.
// In both cases it then waits until no running call is listed for current, so on return the caller
// can let go of that listener.
void BrenixFrameworkC::ReplaceListener(IBrenixFrameworkNotifyC* current, IBrenixFrameworkNotifyC* next)
{
    std::unique_lock<std::mutex> gate(m_NotifyGate);
    // A failed compare-exchange overwrites its expected argument with the value it found. The copy
    // keeps current intact for the wait below.
    IBrenixFrameworkNotifyC* expected = current;
    m_pNotify.compare_exchange_strong(expected, next);
    m_NotifyIdle.wait(gate, [this, current] {
        return std::find(m_NotifyCallsIn.begin(), m_NotifyCallsIn.end(), current) == m_NotifyCallsIn.end();
    });
}

// Unlike ReplaceListener, this waits for the calls into every listener to end, not just those into
// one.
void BrenixFrameworkC::CloseListener()
{
    std::unique_lock<std::mutex> gate(m_NotifyGate);
    m_pNotify = nullptr;
    m_NotifyIdle.wait(gate, [this] { return m_NotifyCalls == 0; });
}

// ---- service operations ---------------------------------------------------------------

int BrenixFrameworkC::createService(ServiceDefC definition)
{
    if (definition.m_Kind == ServiceDefC::KIND_MULTI_CONSOLE) {
        return CreateMultiConsoleService(definition);
    }
    if (definition.m_Kind == ServiceDefC::KIND_SHOW_CONTROL) {
        return CreateShowControlService(definition);
    }
    // An offline console offers nothing.
    if (definition.m_Kind != ServiceDefC::KIND_OTHER || definition.m_Role == ServiceDefC::ROLE_OFFLINE) {
        return 0;
    }
    int handle = 0;
    if (definition.m_Remote) {
        handle = createRemoteService(definition);
    } else {
        // The component gets the fixed name and the user's name; a definition without a name is
        // announced as "Unknown". A result of -1 means no component was made, which leaves the
        // handle at 0.
        const int component = createComponent(definition.m_CID, definition.m_ServiceClass, FIXED_NAME,
                                               definition.getName() != nullptr ? definition.getName() : "Unknown");
        if (component != -1) {
            definition.m_ComponentHandle = component;
            definition.setConnected(true);
            OrderedLockC guard(&m_FrameworkLock, FrameworkLockRankE::FRAMEWORK, "BrenixFrameworkC createService");
            if (guard.IsLocked()) {
                handle = AllocateServiceHandle();
            }
        }
    }
    if (handle == 0) {
        return 0;
    }
    definition.m_Handle = handle;
    if (!LockFramework("BrenixFrameworkC createService")) {
        return 0;
    }
    // StoreDefinition takes the framework lock again through lockServiceList, so the lock is held
    // twice here and needs both unlocks. The returned copy lets the listener be called later
    // without touching the list.
    const ServiceDefC stored = StoreDefinition(definition, "BrenixFrameworkC createService");
    m_FrameworkLock.Unlock();
    std::vector<NoticeC> notices;
    // Tests the stored copy rather than the argument. A remote service that was already a session
    // member was marked connected in the list by createRemoteService, and that shows up only in
    // the copy.
    if (stored.getConnected()) {
        notices.push_back({EVENT_CONNECTED, stored});
    }
    // The list change first, then the connection.
    WithListener([&](IBrenixFrameworkNotifyC& listener) {
        listener.SetServiceListDirty(definition.m_Kind);
        if (!notices.empty()) {
            listener.OnServiceConnected(stored);
        }
    });
    return handle;
}

// Entries are matched by CID, so a service has one entry however often it is created. A known
// entry takes over only the handle and the role and keeps its status and other fields; an unknown
// one is added as a heap object owned by the list. Returns the state as listed, or the argument
// unchanged when the list cannot be locked.
ServiceDefC BrenixFrameworkC::StoreDefinition(const ServiceDefC& definition, const char* label)
{
    ServiceDefListC* list = lockServiceList(definition.m_Kind, label);
    if (list == nullptr) {
        return definition;
    }
    ServiceDefC copy = definition;
    auto found = std::find_if(list->begin(), list->end(),
                              [&](const ServiceDefC* d) { return d != nullptr && d->m_CID == definition.m_CID; });
    if (found != list->end()) {
        (*found)->m_Handle = definition.m_Handle;
        (*found)->m_Role = definition.m_Role;
        copy = **found;
    } else {
        list->push_back(new ServiceDefC(definition));
    }
    lockServiceList(UNLOCK_SERVICE_LIST, label);
    return copy;
}

// Connects to the remote component and returns a new handle, or 0 on failure. For a component that
// is not yet a member, the list is left alone and the entry is not marked connected here.
int BrenixFrameworkC::createRemoteService(ServiceDefC& definition)
{
    bool alreadyMember = false;
    if (!connectComponent(definition.m_ComponentHandle, 0, &alreadyMember)) {
        return 0;
    }
    ServiceDefListC* list = lockServiceList(definition.m_Kind, "BrenixFrameworkC createRemoteService");
    if (list == nullptr) {
        return 0;
    }
    const int handle = AllocateServiceHandle();
    if (alreadyMember) {
        // Already in the session: no connection report will come.
        for (ServiceDefC* d : *list) {
            if (d != nullptr && d->m_CID == definition.m_CID) {
                d->m_Handle = handle;
                d->setConnected(true);
                // Carries the connected status back to createService, so that the definition
                // agrees with the entry if StoreDefinition has to add or return it.
                definition.m_Status = d->m_Status;
                break;
            }
        }
    }
    lockServiceList(UNLOCK_SERVICE_LIST, "BrenixFrameworkC createRemoteService");
    return handle;
}

// Returns 0 when done, even if no entry had the CID, and -1 when the kind is not handled or a lock
// fails. removed turns true only when an entry was deleted. Whether there is a component to take
// down is decided by the connected state in the caller's definition, not by the list.
int BrenixFrameworkC::destroyService(ServiceDefC definition, bool* removed)
{
    if (removed != nullptr) {
        *removed = false;
    }
    if (definition.m_Kind == ServiceDefC::KIND_MULTI_CONSOLE) {
        return DestroyMultiConsoleService(definition, removed);
    }
    if (definition.m_Kind == ServiceDefC::KIND_SHOW_CONTROL) {
        return DestroyShowControlService(definition, removed);
    }
    if (definition.m_Kind != ServiceDefC::KIND_OTHER || !LockFramework("destroyService")) {
        return -1;
    }
    if (definition.getConnected()) {
        if (definition.m_Remote) {
            disconnectComponent(definition.m_ComponentHandle);
        } else {
            destroyComponent(definition.m_ComponentHandle);
        }
        definition.setConnected(false);
    }
    definition.m_Handle = 0;
    m_FrameworkLock.Unlock();

    ServiceDefListC* list = lockServiceList(definition.m_Kind, "BrenixFrameworkC destroyService");
    if (list == nullptr) {
        return -1;
    }
    for (auto it = list->begin(); it != list->end(); ++it) {
        if (*it == nullptr || (*it)->m_CID != definition.m_CID) {
            continue;
        }
        // A remote service stays listed, now with handle 0 and not connected, so it can be created
        // again. A local one is deleted, and since the list holds plain pointers the object has to
        // be freed before its slot is erased.
        if (definition.m_Remote) {
            **it = definition;
        } else {
            delete *it;
            list->erase(it);
            if (removed != nullptr) {
                *removed = true;
            }
        }
        // Erasing invalidates the iterator, so the loop must not go round again.
        break;
    }
    lockServiceList(UNLOCK_SERVICE_LIST, "BrenixFrameworkC destroyService");
    WithListener([&](IBrenixFrameworkNotifyC& listener) { listener.SetServiceListDirty(definition.m_Kind); });
    return 0;
}

// Both locks and unlocks. A non-null result means the framework lock is held, and the caller must
// call again with UNLOCK_SERVICE_LIST when finished with the list. Null for a real kind means that
// nothing was locked: the kind is outside 0 to KIND_COUNT - 1 or the lock could not be had.
ServiceDefListC* BrenixFrameworkC::lockServiceList(int kind, const char* ownerLabel)
{
    if (kind == UNLOCK_SERVICE_LIST) {
        m_FrameworkLock.Unlock();
        return nullptr;
    }
    if (kind < 0 || kind >= ServiceDefC::KIND_COUNT || !LockFramework(ownerLabel)) {
        return nullptr;
    }
    return &m_ServiceLists[static_cast<std::size_t>(kind)];
}

std::optional<ServiceDefC> BrenixFrameworkC::getDefinition3(int component)
{
    // When LockedFind returns a definition, the framework lock is still held and must be released
    // on each path that follows. After a null result there is nothing to unlock.
    const ServiceDefC* found = LockedFind(ServiceDefC::KIND_MULTI_CONSOLE, ServiceDefC::KIND_OTHER, "getDefinition3",
                                          [component](const ServiceDefC& d) { return d.m_ComponentHandle == component; });
    if (found == nullptr) {
        return std::nullopt;
    }
    ServiceDefC copy = *found;
    m_FrameworkLock.Unlock();
    return copy;
}

// The same lookup as getDefinition3, but definition keeps its old contents when false is returned.
bool BrenixFrameworkC::getDefinition1(int component, ServiceDefC& definition)
{
    const ServiceDefC* found = LockedFind(ServiceDefC::KIND_MULTI_CONSOLE, ServiceDefC::KIND_OTHER, "getDefinition1",
                                          [component](const ServiceDefC& d) { return d.m_ComponentHandle == component; });
    if (found == nullptr) {
        return false;
    }
    definition = *found;
    m_FrameworkLock.Unlock();
    return true;
}

// The result is inverted from what one might expect: true means no service has this component,
// false means the name was set. A null name is stored as an empty one.
bool BrenixFrameworkC::setServiceName(int component, const char* name)
{
    ServiceDefC* found = LockedFind(ServiceDefC::KIND_MULTI_CONSOLE, ServiceDefC::KIND_OTHER, "getDefinition3",
                                    [component](const ServiceDefC& d) { return d.m_ComponentHandle == component; });
    if (found == nullptr) {
        return true;
    }
    found->setName(name != nullptr ? name : "");
    // Once the lock is released another thread may delete the entry, so the registration works
    // from a copy.
    const ServiceDefC renamed = *found;
    m_FrameworkLock.Unlock();
    if (!renamed.m_Remote) {
        RegisterRenamed(renamed);
    }
    return false;
}

// Registers a local service again under its new name on each interface where discovery knows its
// address. If several succeed, the last one counts: with two interfaces that both register, the
// second one's address is stored. If none does, the lists stay unchanged.
void BrenixFrameworkC::RegisterRenamed(const ServiceDefC& definition)
{
    IDiscovery* discovery = ACNRunning() ? m_ACN.GetDiscovery() : nullptr;
    if (discovery == nullptr) {
        return;
    }
    DmpDiscoveryRecord record;
    record.dcid = definition.m_ServiceClass;
    record.controller = 1;
    CopyText(record.fctn, FIXED_NAME);
    CopyText(record.uacn, definition.getName());
    int32_t handle = definition.m_ComponentHandle;
    CIPAddr address;
    bool registered = false;
    for (const int32_t id : m_InterfaceIds) {
        CIPAddr found;
        // The address is looked up with the component handle the service had before, while handle
        // is the variable whose final value goes into the lists.
        if (discovery->GetAddress(definition.m_ComponentHandle, id, DISCOVERY_PROTOCOL_DMP, found) &&
            discovery->RegisterLocal(definition.m_CID, found, DISCOVERY_PROTOCOL_DMP, &record, handle)) {
            address = found;
            registered = true;
        }
    }
    if (!registered || !LockFramework("getDefinition3")) {
        return;
    }
    for (ServiceDefListC& list : m_ServiceLists) {
        for (ServiceDefC* d : list) {
            // Matched by CID because the component handle is the very value being replaced. Remote
            // entries with the same CID are left alone.
            if (d != nullptr && d->m_CID == definition.m_CID && !d->m_Remote) {
                d->m_Address = address;
                d->m_ComponentHandle = handle;
            }
        }
    }
    m_FrameworkLock.Unlock();
}

IMultiConsoleC* BrenixFrameworkC::getMultiConsole(int serviceHandle)
{
    const ServiceDefC* found =
        LockedFind(ServiceDefC::KIND_MULTI_CONSOLE, ServiceDefC::KIND_MULTI_CONSOLE, "getMultiConsole",
                   [serviceHandle](const ServiceDefC& d) { return d.m_Handle == serviceHandle; });
    if (found == nullptr) {
        return nullptr;
    }
    // Only an object still held here is alive.
    auto* server = static_cast<IMultiConsoleServerC*>(found->m_pObject);
    // The stored pointer is only compared here, not followed, since its object may be gone.
    // consoleSide is called only after a hold with the same identity was found.
    const bool held = std::any_of(m_MultiConsoles.begin(), m_MultiConsoles.end(),
                                  [server](const std::shared_ptr<MultiConsoleHoldC>& h) { return h->identity() == server; });
    IMultiConsoleC* object = server != nullptr && held ? server->consoleSide() : nullptr;
    m_FrameworkLock.Unlock();
    return object;
}

// Null when the handle is unknown, and also when the definition is listed but has no gateway
// client at the moment.
ShowControlClientC* BrenixFrameworkC::getShowControl(int serviceHandle)
{
    const ServiceDefC* found =
        LockedFind(ServiceDefC::KIND_SHOW_CONTROL, ServiceDefC::KIND_SHOW_CONTROL, "BrenixFrameworkC getShowControl",
                   [serviceHandle](const ServiceDefC& d) { return d.m_Handle == serviceHandle; });
    if (found == nullptr) {
        return nullptr;
    }
    IShowControlGatewayClientC* server = GatewayClient(*found);
    ShowControlClientC* client = server != nullptr ? server->clientSide() : nullptr;
    m_FrameworkLock.Unlock();
    return client;
}

// Services of this kind have no object to hand out, so the result is the component handle, or -1
// when the handle is unknown.
int BrenixFrameworkC::getOtherService(int serviceHandle)
{
    const ServiceDefC* found =
        LockedFind(ServiceDefC::KIND_OTHER, ServiceDefC::KIND_OTHER, "getOtherService",
                   [serviceHandle](const ServiceDefC& d) { return d.m_Handle == serviceHandle; });
    if (found == nullptr) {
        return -1;
    }
    const int component = found->m_ComponentHandle;
    m_FrameworkLock.Unlock();
    return component;
}

bool BrenixFrameworkC::isConnected(int component)
{
    // createComponent uses -1 for failure, so this value must not be matched against a definition
    // that happens to hold it.
    if (component == -1) {
        return false;
    }
    const ServiceDefC* found = LockedFind(ServiceDefC::KIND_MULTI_CONSOLE, ServiceDefC::KIND_OTHER, "isConnected",
                                          [component](const ServiceDefC& d) { return d.m_ComponentHandle == component; });
    if (found == nullptr) {
        return false;
    }
    const bool connected = found->getConnected();
    m_FrameworkLock.Unlock();
    return connected;
}

// ---- DMX output ------------------------------------------------------------------------------

void BrenixFrameworkC::sendChangedUniverses()
{
    OrderedLockC guard(&m_FrameworkLock, FrameworkLockRankE::FRAMEWORK, "sendChangedUniverses");
    if (guard.IsLocked()) {
        m_Output.sendChangedUniverses();
    }
}

// This and the calls below go straight to the output object without taking the framework lock
// here, unlike sendChangedUniverses.
std::uint8_t BrenixFrameworkC::getACNPriority(bool inControl)
{
    return m_Output.getACNPriority(inControl);
}

void BrenixFrameworkC::setACNPriority(std::uint8_t priority)
{
    m_Output.setACNPriority(priority);
}

bool BrenixFrameworkC::setStreamingPatch(const DataBufferC* patch, std::uint8_t priority)
{
    return m_Output.setStreamingPatch(patch, priority);
}

const DataBufferC* BrenixFrameworkC::getStreamingPatch()
{
    return m_Output.getStreamingPatch();
}

int BrenixFrameworkC::setStreamingLevels(int firstSlot, int count, const std::uint8_t* levels)
{
    return m_Output.setStreamingLevels(firstSlot, count, levels);
}

// The Wyre2 calls mirror the streaming ones above, but the output object has separate entry points
// for their priority, patch and levels.
std::uint8_t BrenixFrameworkC::getWyre2Priority(bool inControl)
{
    return m_Output.getWyre2Priority(inControl);
}

void BrenixFrameworkC::setWyre2Priority(std::uint8_t priority)
{
    m_Output.setWyre2Priority(priority);
}

bool BrenixFrameworkC::setWyre2Patch(const DataBufferC* patch, std::uint8_t priority)
{
    return m_Output.setWyre2Patch(patch, priority);
}

const DataBufferC* BrenixFrameworkC::getWyre2Patch()
{
    return m_Output.getWyre2Patch();
}

int BrenixFrameworkC::setWyre2Levels(int firstSlot, int count, const std::uint8_t* levels)
{
    return m_Output.setWyre2Levels(firstSlot, count, levels);
}
