#include "BrenixFramework/BrenixFrameworkC.h"

#include "BrenixFramework/Interface/IMultiConsoleServerC.h"

#include "Common/ScopedTrackedLockC.h"

namespace {

constexpr const char* SHUTDOWN_SOURCE = "IBrenixACNFramework";
constexpr std::uint32_t ONE_BYTE_PROPERTY_TYPE = 5;

} // namespace

BrenixFrameworkC::BrenixFrameworkC(IBrenixFrameworkNotifyC* listener, const char* cidText,
                                   bool createShowControlClients, ACNLibraryMakers makers)
    : IBrenixACNFrameworkC(listener, cidText, createShowControlClients),
      m_ACN(std::move(makers)),
      m_LogSink(*this),
      m_Callbacks(*this),
      m_Output(&m_LogSink)
{
    for (DMPDataDescriptor& descriptor : m_PropertyDescriptors) {
        descriptor.type = ONE_BYTE_PROPERTY_TYPE;
        descriptor.size = 1;
    }
}

BrenixFrameworkC::~BrenixFrameworkC()
{
    // Multi-console objects still here leave their roles while the
    // framework is whole (their definitions go with the lists).
    for (auto& object : m_MultiConsoles) {
        object->setDefinition(nullptr);
    }
    m_MultiConsoles.clear();
    ReleaseACNObject(m_pDMPProxy);
    ReleaseACNObject(m_pDiscoveryAdapter);
}

// ---- service operations ---------------------------------------------------------------

int BrenixFrameworkC::createService(ServiceDefC definition)
{
    if (definition.m_Kind == ServiceDefC::KIND_MULTI_CONSOLE) {
        return CreateMultiConsoleService(definition);
    }
    return 0;
}

int BrenixFrameworkC::destroyService(ServiceDefC definition, bool* removed)
{
    if (removed != nullptr) {
        *removed = false;
    }
    if (definition.m_Kind == ServiceDefC::KIND_MULTI_CONSOLE) {
        return DestroyMultiConsoleService(definition, removed);
    }
    return -1;
}

ServiceDefListC* BrenixFrameworkC::lockServiceList(int kind, const char* ownerLabel)
{
    if (kind == UNLOCK_SERVICE_LIST) {
        m_FrameworkLock.Unlock();
        return nullptr;
    }
    if (kind < 0 || kind >= ServiceDefC::KIND_COUNT || !m_FrameworkLock.Lock(ownerLabel)) {
        return nullptr;
    }
    return &m_ServiceLists[static_cast<std::size_t>(kind)];
}

template <typename MatchT>
ServiceDefC* BrenixFrameworkC::LockedFind(int firstKind, int lastKind, const char* ownerLabel, MatchT match)
{
    if (!m_FrameworkLock.Lock(ownerLabel)) {
        return nullptr;
    }
    for (int kind = firstKind; kind <= lastKind; ++kind) {
        for (ServiceDefC* definition : m_ServiceLists[static_cast<std::size_t>(kind)]) {
            if (definition != nullptr && match(*definition)) {
                return definition;
            }
        }
    }
    m_FrameworkLock.Unlock();
    return nullptr;
}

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

bool BrenixFrameworkC::setServiceName(int component, const char* name)
{
    ServiceDefC* found = LockedFind(ServiceDefC::KIND_MULTI_CONSOLE, ServiceDefC::KIND_OTHER, "getDefinition3",
                                    [component](const ServiceDefC& d) { return d.m_ComponentHandle == component; });
    if (found == nullptr) {
        return true;
    }
    found->setName(name != nullptr ? name : "");
    m_FrameworkLock.Unlock();
    return false;
}

IMultiConsoleC* BrenixFrameworkC::getMultiConsole(int serviceHandle)
{
    const ServiceDefC* found =
        LockedFind(ServiceDefC::KIND_MULTI_CONSOLE, ServiceDefC::KIND_MULTI_CONSOLE, "getMultiConsole",
                   [serviceHandle](const ServiceDefC& d) { return d.m_Handle == serviceHandle; });
    if (found == nullptr) {
        return nullptr;
    }
    auto* server = static_cast<IMultiConsoleServerC*>(found->m_pObject);
    IMultiConsoleC* object = server != nullptr ? server->consoleSide() : nullptr;
    m_FrameworkLock.Unlock();
    return object;
}

ShowControlClientC* BrenixFrameworkC::getShowControl(int serviceHandle)
{
    const ServiceDefC* found =
        LockedFind(ServiceDefC::KIND_SHOW_CONTROL, ServiceDefC::KIND_SHOW_CONTROL, "BrenixFrameworkC getShowControl",
                   [serviceHandle](const ServiceDefC& d) { return d.m_Handle == serviceHandle; });
    if (found == nullptr) {
        return nullptr;
    }
    auto* client = static_cast<ShowControlClientC*>(found->m_pObject);
    m_FrameworkLock.Unlock();
    return client;
}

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

// ---- shut-down ---------------------------------------------------------------------------

void BrenixFrameworkC::Progress(IBrenixFrameworkNotifyC* progress, const char* text)
{
    if (progress != nullptr) {
        progress->LogRecord(LOG_CATEGORY, LOG_SEVERITY, SHUTDOWN_SOURCE, "", text);
    }
}

bool BrenixFrameworkC::Shutdown(IBrenixFrameworkNotifyC* progress)
{
    if (m_FrameworkLock.Lock("Shutdown")) {
        Progress(progress, "Services Shutdown...");
        DestroyConnectedServices();
        Progress(progress, "Services Shutdown Complete");
        m_FrameworkLock.Unlock();
    }
    ShutdownACN(progress);
    m_FrameworkLock.Close();
    return false;
}

void BrenixFrameworkC::DestroyConnectedServices()
{
    for (ServiceDefListC& list : m_ServiceLists) {
        bool restart = true;
        while (restart) {
            restart = false;
            for (auto it = list.begin(); it != list.end(); ++it) {
                if (*it == nullptr || !(*it)->getConnected()) {
                    continue;
                }
                bool removed = false;
                const ServiceDefC copy = **it;
                destroyService(copy, &removed);
                if (!removed) {
                    // destroyService may have changed the list: find the
                    // definition again by its CID.
                    for (auto left = list.begin(); left != list.end(); ++left) {
                        if (*left != nullptr && (*left)->m_CID == copy.m_CID) {
                            delete *left;
                            list.erase(left);
                            break;
                        }
                    }
                }
                restart = true;
                break;
            }
        }
    }
}

void BrenixFrameworkC::ShutdownACN(IBrenixFrameworkNotifyC* progress)
{
    m_LogSink.Silence();
    ReleaseIdentity();
    if (m_Started) {
        ScopedTrackedLockC guard(&m_FrameworkLock, "Shutdown");
        if (m_Wyre2Enabled && m_Output.hasWyre2Node()) {
            Progress(progress, "Wyre2 Shutdown...");
            m_Output.stopWyre2();
            Progress(progress, "Wyre2 Shutdown Complete");
        }
        if (m_ACNEnabled && m_Output.hasStreamingOutput()) {
            Progress(progress, "Streaming ACN Shutdown...");
            m_Output.stopStreaming();
            Progress(progress, "Streaming ACN Shutdown Complete");
        }
    }
    // Nothing of the network runs before the framework started; what the
    // ACN start made is released all the same when it exists.
    ReleaseACNObject(m_pDMPProxy);
    m_pDMPProxy = nullptr;
    ReleaseACNObject(m_pDiscoveryAdapter);
    m_pDiscoveryAdapter = nullptr;
    m_pInterfaceIds.reset();
    m_pInterfaces.reset();
    m_InterfaceCount = 0;
    m_Output.freePatchMaps();
    m_Started = false;
}

// ---- DMX output ------------------------------------------------------------------------------

void BrenixFrameworkC::sendChangedUniverses()
{
    ScopedTrackedLockC guard(&m_FrameworkLock, "sendChangedUniverses");
    if (guard.IsLocked()) {
        m_Output.sendChangedUniverses();
    }
}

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
