// Start-up and shut-down of the framework: the settings of [ACN] and
// [Wyre2], the ACN stack, the console's component, the universe output and
// the older line's node, and their release in a fixed order.

#include "BrenixFramework/BrenixFrameworkC.h"

#include "BrenixFramework/OrderedLockC.h"
#include "BrenixFramework/Output/StreamLayoutSetting.h"
#include "Common/VersionRegistrations.h"
#include "Platform/PrivateProfile.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <new>
#include <string>

namespace {

constexpr const char* STARTUP_INI_FILE = "vek.ini";
constexpr const char* SHUTDOWN_SOURCE = "IBrenixACNFramework";
constexpr const char* DEFAULT_COMPONENT_NAME = "Console";
constexpr std::uint8_t MAX_WYRE2_PRIORITY = 20;
constexpr std::int32_t UNLIMITED_RECIPROCAL = -1;
constexpr const char* WYRE2_FAILED_TEXT = "Wyre2 Startup Failed - Wyre2 Disabled";
constexpr std::uint32_t WARNING_SEVERITY = 2;

void WriteInt(const char* section, const char* key, int value)
{
    Platform::WritePrivateProfileString(section, key, std::to_string(value).c_str(), STARTUP_INI_FILE);
}

// A switch read and written back as 0 or 1.
bool ReadSwitch(const char* section, const char* key)
{
    // A missing key counts as on. The value is written back, so the key is in the file after the
    // first start, and any other non-zero number, such as 5, becomes 1.
    const bool on = Platform::GetPrivateProfileInt(section, key, 1, STARTUP_INI_FILE) != 0;
    WriteInt(section, key, on ? 1 : 0);
    return on;
}

// A priority: its low 8 bits, at most highest, at least 1; written back.
std::uint8_t ReadPriority(const char* section, int defaultValue, std::uint8_t highest)
{
    const int value = Platform::GetPrivateProfileInt(section, "Priority", defaultValue, STARTUP_INI_FILE);
    // The low 8 bits are taken before the limits apply. With a highest of 20, 300 becomes 44 and
    // then 20, 256 becomes 0 and then 1, and -1 becomes 255 and then 20.
    std::uint8_t priority = static_cast<std::uint8_t>(value & 0xFF);
    if (priority > highest) {
        priority = highest;
    }
    if (priority == 0) {
        priority = 1;
    }
    WriteInt(section, "Priority", priority);
    return priority;
}

// The layout of the streaming output: Draft when the key is missing or its
// text unknown (the second said in unknown); written back by its name.
StreamLayoutE ReadStreamLayout(std::string& unknown)
{
    const std::string text =
        Platform::GetPrivateProfileString(StreamLayoutSetting::SECTION, StreamLayoutSetting::KEY,
                                          StreamLayoutSetting::Name(StreamLayoutSetting::MISSING), STARTUP_INI_FILE);
    // Holds the default for the case that FromName does not know the text.
    StreamLayoutE layout = StreamLayoutSetting::MISSING;
    if (!StreamLayoutSetting::FromName(text, layout))
        unknown = text;
    // The name of the layout in use replaces an unknown text in the file, so the warning in
    // StartACN normally appears only on the first start after such an entry.
    Platform::WritePrivateProfileString(StreamLayoutSetting::SECTION, StreamLayoutSetting::KEY,
                                        StreamLayoutSetting::Name(layout), STARTUP_INI_FILE);
    return layout;
}

} // namespace

void BrenixFrameworkC::LogStartup(const char* source, const char* text)
{
    WithListener([&](IBrenixFrameworkNotifyC& listener) {
        listener.LogRecord(LOG_CATEGORY, LOG_SEVERITY, source, m_CIDText.get(), text);
    });
}

// Reads the settings, starts ACN and then Wyre2, and succeeds if at least one of them runs. The
// two fail differently: an ACN failure ends the start-up at once, while a Wyre2 failure only
// switches that line off.
bool BrenixFrameworkC::Startup(const VersionInfoC* version, const char* consoleName, const StartupOptionsC& options)
{
    // 1. and 2.
    if (consoleName != nullptr) {
        // The extra byte is the terminating zero. The name is copied, so the caller's buffer need
        // not outlive the call; with a null name, DEFAULT_COMPONENT_NAME is used below unless an
        // earlier name is held.
        const std::size_t size = std::strlen(consoleName) + 1;
        m_ComponentName = std::make_unique<char[]>(size);
        std::memcpy(m_ComponentName.get(), consoleName, size);
    }
    using Register = int (*)(VersionInfoC&);
    // Each function is paired with the log format for its version. The format is given one string
    // and nothing else, so it must contain exactly one %s.
    const std::pair<Register, const char*> libraries[] = {
        {RegisterTambCommonVersion, TAMB_COMMON_VERSION_LOG},
        {RegisterNetworkCommonVersion, NETWORK_COMMON_VERSION_LOG},
        {RegisterNetworkIpCfgVersion, NETWORK_IPCFG_VERSION_LOG},
        {RegisterAcnVersion, ACN_VERSION_LOG},
    };
    for (const auto& [fill, format] : libraries) {
        VersionInfoC info;
        fill(info);
        std::string number;
        info.Format(6, number);
        char line[128];
        std::snprintf(line, sizeof line, format, number.c_str());
        LogStartup("Libraries", line);
    }

    // 3. to 6.
    m_ACNEnabled = ReadSwitch("ACN", "Enable");
    // The order sets the precedence: forceAcn overrides the file, and acnAllowed overrides both.
    // With 0 in the file, forceAcn true and acnAllowed false, ACN stays off. The options are not
    // written back, so the file keeps its own setting.
    if (options.forceAcn) {
        m_ACNEnabled = true;
    }
    if (!options.acnAllowed) {
        m_ACNEnabled = false;
    }
    m_ACNPriority = ReadPriority("ACN", DEFAULT_ACN_PRIORITY, MAX_ACN_PRIORITY);
    // ReadSwitch stands on the left so that it runs, and writes the key back, even when the
    // options forbid Wyre2. With the operands swapped, the short circuit would skip it.
    m_Wyre2Enabled = ReadSwitch("Wyre2", "Enable") && options.wyre2Allowed;
    m_Wyre2Priority = ReadPriority("Wyre2", DEFAULT_WYRE2_PRIORITY, MAX_WYRE2_PRIORITY);
    {
        // Both priorities are set before either output is started, so they are in place for the
        // first start.
        OrderedLockC guard(&m_FrameworkLock, FrameworkLockRankE::FRAMEWORK, "Startup");
        m_Output.setACNPriority(m_ACNPriority);
        m_Output.setWyre2Priority(m_Wyre2Priority);
    }

    // 7.
    m_PendingRequests.Open();
    if (m_ACNEnabled && !StartACN()) {
        m_ACNEnabled = false;
        return false;
    }

    // 8.
    if (m_Wyre2Enabled) {
        const VersionInfoC none;
        OrderedLockC guard(&m_FrameworkLock, FrameworkLockRankE::FRAMEWORK, "Startup");
        if (!m_Output.startWyre2(*m_pWyre2Line, version != nullptr ? *version : none,
                                 m_ComponentName ? m_ComponentName.get() : DEFAULT_COMPONENT_NAME)) {
            m_Wyre2Enabled = false;
            // Released early so that the listener below is not called with the framework lock
            // held.
            guard.Release();
            // A warning that says why: the console runs on without the line.
            const std::string why = m_pWyre2Line->StartFailure();
            const std::string text = std::string(WYRE2_FAILED_TEXT) + (why.empty() ? "" : ": " + why);
            WithListener([&](IBrenixFrameworkNotifyC& listener) {
                listener.LogRecord(LOG_CATEGORY, WARNING_SEVERITY, "Wyre2", m_CIDText.get(), text.c_str());
            });
        }
    }

    // 9.
    m_Started = m_ACNEnabled || m_Wyre2Enabled;
    return m_Started;
}

// Brings up the ACN stack step by step: libraries, proxy, interfaces, component, discovery,
// subscriptions and streaming. Each step relies on those before it. A failure up to the creation
// of the component undoes what was made and returns false; a streaming failure is only logged.
bool BrenixFrameworkC::StartACN()
{
    // 7.1
    m_pDiscoveryAdapter = m_ACN.CreateDiscoveryListener(m_Callbacks, 0);
    if (m_pDiscoveryAdapter == nullptr) {
        return false;
    }
    // 7.2
    ACNStartOptions start;
    start.log = &m_LogSink;
    start.connectionHandler = &m_Callbacks;
    // No listener is given at the start. The adapter is added in step 7.6, when the console's own
    // component exists.
    start.discoveryListener = nullptr;
    start.listenerContext = 0;
    start.startStreamingServer = true;
    start.discoveryScopes = "ACN-DEFAULT";
    start.threadPriority = 0;
    if (!m_ACN.Start(start)) {
        // The stack did not start, so the adapter is the only thing to release. Failures after
        // this point go through StopACNLibraries instead.
        ReleaseACNObject(m_pDiscoveryAdapter);
        m_pDiscoveryAdapter = nullptr;
        LogStartup("ACN", "ACN Startup Failed");
        return false;
    }
    // 7.3
    m_pDMPProxy = m_ACN.CreateDMPProxy(&m_Callbacks, &m_Callbacks, 0, true);
    if (m_pDMPProxy == nullptr) {
        StopACNLibraries();
        return false;
    }
    // 7.4
    if (!ReadInterfaces()) {
        StopACNLibraries();
        return false;
    }
    // 7.5
    m_Started = true;
    // The CID is reserved before the component is created with the same CID.
    reserveComponentCID(m_CID);
    const int component = createComponent(m_CID, CUUID(), FIXED_NAME,
                                          m_ComponentName ? m_ComponentName.get() : DEFAULT_COMPONENT_NAME);
    // m_Started was set ahead of the calls above and has to be taken back when no interface
    // accepted the component.
    if (component == -1) {
        m_Started = false;
        StopACNLibraries();
        return false;
    }
    m_LocalComponent = component;
    // 7.6
    if (IDiscovery* discovery = m_ACN.GetDiscovery(); discovery != nullptr) {
        discovery->AddListener(m_pDiscoveryAdapter, DISCOVERY_PROTOCOL_DMP, 0);
        // Replays what discovery found before the adapter was added. Adding first and replaying
        // second leaves no gap in which a component could be missed.
        discovery->ReplayToListener(m_pDiscoveryAdapter, DISCOVERY_PROTOCOL_DMP, 0);
    }
    // 7.7
    {
        OrderedLockC guard(&m_SubscriptionLock, FrameworkLockRankE::SUBSCRIPTIONS, "Startup");
        m_pSubscriptions = std::make_unique<SubscriptionListC>();
    }
    // 7.8
    if (ReadSwitch("ACN", "Streaming")) {
        std::string unknown;
        const StreamLayoutE layout = ReadStreamLayout(unknown);
        // Logged before the framework lock is taken, so the listener is not called under it.
        if (!unknown.empty()) {
            const std::string text =
                "Streaming ACN layout \"" + unknown + "\" unknown - " + StreamLayoutSetting::Name(layout) + " used";
            LogStartup("Streaming ACN", text.c_str());
        }
        OrderedLockC guard(&m_FrameworkLock, FrameworkLockRankE::FRAMEWORK, "Startup");
        if (!m_Output.startStreaming(m_ACN.GetStreamingServer(), m_CID, m_InterfaceIds.data(),
                                     static_cast<int32_t>(m_InterfaceIds.size()), layout)) {
            // The lock is released before logging, as in Startup. The start-up goes on without
            // streaming, so ACN control still works.
            guard.Release();
            LogStartup("Streaming ACN", "Streaming ACN Startup Failed - Streaming ACN Disabled");
        }
    }
    // 7.9
    m_ACN.GetConnect()->SetReciprocalLimits(UNLIMITED_RECIPROCAL, UNLIMITED_RECIPROCAL);
    return true;
}

// Fills m_Interfaces and m_InterfaceIds with the same order and length, so one index is valid in
// both and can be stored in the session table. No interfaces is not an error here, but StartACN
// then fails because createComponent returns -1.
bool BrenixFrameworkC::ReadInterfaces()
{
    CSocketLib* sockets = m_ACN.GetSocketLib();
    // A negative count is treated as none; cast to std::size_t it would ask for a huge vector.
    const int32_t count = std::max<int32_t>(sockets->GetInterfaceCount(), 0);
    try {
        m_Interfaces.resize(static_cast<std::size_t>(count));
        if (count > 0) {
            sockets->GetInterfaces(m_Interfaces.data());
        }
        // Sized inside the try block together with the other vector, because std::transform below
        // writes into elements that must already exist.
        m_InterfaceIds.resize(static_cast<std::size_t>(count));
    } catch (const std::bad_alloc&) {
        return false;
    }
    std::transform(m_Interfaces.begin(), m_Interfaces.end(), m_InterfaceIds.begin(),
                   [](const CNetworkInterfaceInfo& entry) { return entry.index; });
    m_InterfaceCount = count;
    return true;
}

// Stops the stack from whatever state it has reached: after a failed start the proxy may be null,
// and that step is then skipped. The pointers are cleared, so the check in ShutdownACN does not
// run it a second time.
void BrenixFrameworkC::StopACNLibraries()
{
    // The proxy stays the DMP library's callback of the components until
    // the library is shut down, and hands its packets back to the library:
    // it goes between the two. Its deliveries stop first: a delivery calls
    // into the library, which must not be inside it while it shuts down.
    if (m_pDMPProxy != nullptr) {
        m_pDMPProxy->StopDelivery();
    }
    // The connection manager's events stop next: a peer's leave handled on
    // its event thread goes on into the DMP library (the session's removal),
    // which must not meet the library's shut-down. The manager sends nothing
    // the DMP library's shut-down needs (our own leaves went out with the
    // sessions before).
    m_ACN.StopConnections();
    if (IDMPLibrary* dmp = m_ACN.GetDMP(); dmp != nullptr) {
        dmp->Shutdown();
    }
    ReleaseACNObject(m_pDMPProxy);
    m_pDMPProxy = nullptr;
    m_ACN.Stop();
    ReleaseInterfaces();
    // The adapter is released last, after the stack whose discovery may call it has stopped.
    ReleaseACNObject(m_pDiscoveryAdapter);
    m_pDiscoveryAdapter = nullptr;
}

void BrenixFrameworkC::ReleaseInterfaces()
{
    // Emptied and freed (an empty vector of the same memory takes the
    // storage).
    std::pmr::vector<CNetworkInterfaceInfo>(m_Interfaces.get_allocator()).swap(m_Interfaces);
    // The temporary takes over the old storage and frees it at the end of the statement, whereas
    // clear() would keep the capacity. It uses the vector's own allocator because swapping pmr
    // vectors with unequal allocators is undefined.
    std::pmr::vector<int32_t>(m_InterfaceIds.get_allocator()).swap(m_InterfaceIds);
    m_InterfaceCount = 0;
}

// ---- shut-down ---------------------------------------------------------------------------

void BrenixFrameworkC::Progress(IBrenixFrameworkNotifyC* progress, const char* text)
{
    // Progress goes to the object passed to Shutdown, not to the registered listener, which
    // ShutdownACN closes early. A null pointer means that no reports are wanted.
    if (progress != nullptr) {
        progress->LogRecord(LOG_CATEGORY, LOG_SEVERITY, SHUTDOWN_SOURCE, "", text);
    }
}

// Services go first, while ACN and the listener are still up. The framework lock is closed last
// because the steps before it still take it.
bool BrenixFrameworkC::Shutdown(IBrenixFrameworkNotifyC* progress)
{
    Progress(progress, "Services Shutdown...");
    DestroyConnectedServices();
    Progress(progress, "Services Shutdown Complete");
    ShutdownACN(progress);
    m_FrameworkLock.Close();
    return false;
}

void BrenixFrameworkC::DestroyConnectedServices()
{
    for (int kind = 0; kind < ServiceDefC::KIND_COUNT; ++kind) {
        ServiceDefListC& list = m_ServiceLists[static_cast<std::size_t>(kind)];
        // Each round looks for a connected service from the start of the list, since the list may
        // have changed while the lock was released. The loop moves to the next kind when none is
        // left.
        for (;;) {
            // The definition is copied under the lock; destroyService runs
            // without it (it tells the listener).
            if (!LockFramework("Shutdown")) {
                // When the lock cannot be taken, the list must not be touched, so the whole pass
                // ends here.
                return;
            }
            const auto connected = std::find_if(list.begin(), list.end(), [](const ServiceDefC* d) {
                return d != nullptr && d->getConnected();
            });
            if (connected == list.end()) {
                m_FrameworkLock.Unlock();
                break;
            }
            // A copy is needed because the listed definition may be deleted as soon as the lock is
            // released.
            const ServiceDefC copy = **connected;
            m_FrameworkLock.Unlock();
            bool removed = false;
            destroyService(copy, &removed);
            // If destroyService did not remove the entry, it is deleted here. Otherwise the next
            // round would find the same connected service again and the loop would never end. It
            // is searched anew by CID because the earlier iterator is no longer reliable after the
            // unlock.
            if (!removed && LockFramework("Shutdown")) {
                const auto left = std::find_if(list.begin(), list.end(), [&](const ServiceDefC* d) {
                    return d != nullptr && d->m_CID == copy.m_CID;
                });
                if (left != list.end()) {
                    delete *left;
                    list.erase(left);
                }
                m_FrameworkLock.Unlock();
            }
        }
    }
}

// First cuts off the listener and the held requests, then stops Wyre2 and the network, and last
// frees the patch maps, when both outputs have stopped. It can follow a failed or missing start:
// the parts that depend on m_Started are then skipped.
void BrenixFrameworkC::ShutdownACN(IBrenixFrameworkNotifyC* progress)
{
    // 1.
    m_LogSink.Silence();
    CloseListener();
    // No held request runs again from here on.
    m_PendingRequests.Close();
    {
        // Under the listener gate: a library thread's call still arriving
        // reads the cleared listener there and stops.
        std::lock_guard<std::mutex> gate(m_NotifyGate);
        ReleaseIdentity();
    }
    // 2.
    if (m_Started) {
        // Both are tested because Wyre2 may be enabled in the settings without a node ever having
        // been made.
        if (m_Wyre2Enabled && m_Output.hasWyre2Node()) {
            Progress(progress, "Wyre2 Shutdown...");
            {
                OrderedLockC guard(&m_FrameworkLock, FrameworkLockRankE::FRAMEWORK, "Shutdown");
                m_Output.stopWyre2();
            }
            Progress(progress, "Wyre2 Shutdown Complete");
        }
        if (m_ACNEnabled) {
            ShutdownNetwork(progress);
        }
    }
    // Whatever a start-up made is gone in any case.
    if (m_pDMPProxy != nullptr || m_pDiscoveryAdapter != nullptr) {
        StopACNLibraries();
    }
    // 3.
    m_Output.freePatchMaps();
    m_Started = false;
}

// Works from the outputs inwards: streaming, discovery, the console's component, the remaining
// sessions, the libraries and finally the subscriptions. The sessions must be ended while the
// connection manager is still running, since StopACNLibraries stops it.
void BrenixFrameworkC::ShutdownNetwork(IBrenixFrameworkNotifyC* progress)
{
    if (m_Output.hasStreamingOutput()) {
        Progress(progress, "Streaming ACN Shutdown...");
        {
            OrderedLockC guard(&m_FrameworkLock, FrameworkLockRankE::FRAMEWORK, "Shutdown");
            m_Output.stopStreaming();
        }
        Progress(progress, "Streaming ACN Shutdown Complete");
    }
    if (IDiscovery* discovery = m_ACN.GetDiscovery(); discovery != nullptr) {
        // Discovery must let go of the adapter before StopACNLibraries releases it.
        discovery->RemoveListener(m_pDiscoveryAdapter, DISCOVERY_PROTOCOL_DMP);
    }
    // This already ends the sessions that the console's component leads or has joined and drops
    // their records, so the loop below deals only with those of other components.
    destroyComponent(m_LocalComponent);

    Progress(progress, "Sessions Shutdown...");
    {
        CThreadedACNConnect* connect = m_ACN.GetConnect();
        OrderedLockC guard(&m_SessionLock, FrameworkLockRankE::SESSIONS, "Shutdown");
        for (const SessionDefC& record : m_Sessions) {
            // A joined session belongs to a remote leader, so the recorded owner only leaves it.
            // The others are led from this side and are closed.
            if (record.m_Type == SessionDefC::SESSION_JOINED) {
                connect->LeaveSession(record.m_Owner, record.m_Session, 1);
            } else {
                connect->CloseConnection(record.m_Session);
            }
        }
        // The table is cleared in one go after the loop, so no iterator is invalidated during the
        // walk.
        m_Sessions.clear();
    }
    Progress(progress, "Sessions Shutdown Complete");

    Progress(progress, "ACN Shutdown...");
    StopACNLibraries();
    Progress(progress, "ACN Shutdown Complete");

    if (m_pSubscriptions != nullptr) {
        Progress(progress, "Subscriptions Shutdown...");
        {
            // The list is dropped only now, as destroyComponent above still removes entries from
            // it and the libraries have stopped by this point.
            OrderedLockC guard(&m_SubscriptionLock, FrameworkLockRankE::SUBSCRIPTIONS, "Shutdown");
            m_pSubscriptions.reset();
        }
        Progress(progress, "Subscriptions Shutdown Complete");
    }
    // -1 is the value that destroyComponent and the property calls reject, so the old handle
    // cannot be used again after the shut-down.
    m_LocalComponent = -1;
}
