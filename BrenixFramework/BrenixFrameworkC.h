#pragma once
// The console's one service framework: the only object through which the
// rest of the program reaches the lighting network. It owns the ACN stack
// (CDefaultACN by value), the console's component, the DMP proxy, its
// sessions and subscriptions, the service definitions of the consoles and
// gateways it knows, and the DMX output. The context wrapper creates one,
// starts it during its initialisation and reaches it only through the
// virtual operations of IBrenixFrameworkC and IBrenixACNFrameworkC, in the
// order of the framework's table of operations.
//
// Life: constructed (listener, identity from [ACN] CID, priorities 100 and
// 10, nothing started, empty lists, next service handle 1, the locks made)
// -> Startup -> running -> Shutdown (services, then the network, then the
// framework lock is closed; no notification after it) -> destroyed (the
// framework lock, the service lists with their definitions, the session
// table and its lock, the ACN stack).
//
// Locks, always taken in this order and never the other way round (after
// the console's context lock when that is held; OrderedLockC checks it):
// "BrenixFramework" (the three service lists and the next service handle;
// the patch manager also holds it around its output calls of a fade tick),
// "SubscriptionList" (the subscription list), "SessionDefList" (the session
// table). Every operation that reads or changes a service list takes the
// framework lock with its own owner label; lockServiceList hands it to the
// caller.
//
// The output operations forward to the framework's DMX output
// (FrameworkOutputC); the caller holds the framework lock around them (the
// patch manager does, after each fade tick), except sendChangedUniverses,
// which takes it itself.

#include "BrenixFramework/FrameworkCallbacksC.h"
#include "BrenixFramework/FrameworkLogSinkC.h"
#include "BrenixFramework/Interface/IBrenixACNFrameworkC.h"
#include "BrenixFramework/Interface/IMultiConsoleServerC.h"
#include "BrenixFramework/Interface/IShowControlGatewayClientC.h"
#include "BrenixFramework/MultiConsoleHoldC.h"
#include "BrenixFramework/Output/FrameworkOutputC.h"
#include "BrenixFramework/OrderedLockC.h"
#include "BrenixFramework/Output/Wyre2LineFactoryC.h"
#include "BrenixFramework/PendingPeerRequestsC.h"
#include "BrenixFramework/SessionDefC.h"
#include "BrenixFramework/SubscriptionListC.h"

#include "Acn/CNetworkInterfaceInfo.h"
#include "Acn/Connection/CDefaultACN.h"
#include "Acn/Discovery/DiscoveryRecords.h"
#include "Acn/Dmp/DmpWire.h"
#include "Common/TrackedMutexC.h"

#include <algorithm>
#include <array>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <memory>
#include <memory_resource>
#include <optional>
#include <span>
#include <thread>
#include <vector>


class BrenixFrameworkC : public IBrenixACNFrameworkC {
public:
    // Descriptors of a run of one-byte properties (SetPropertyValue).
    static constexpr std::size_t PROPERTY_DESCRIPTOR_COUNT = 1024;
    // The fixed name of the console's components.
    static constexpr const char* FIXED_NAME = "Qel";

    // listener: not owned (may be null); cidText: the CID as text, or null
    // to take it from [ACN] CID. makers: the ACN libraries and what their
    // owner's factories allocate (tests inject their own). interfaceMemory:
    // where the start-up allocates the interface records and ids (not
    // owned; tests give one that fails).
    BrenixFrameworkC(IBrenixFrameworkNotifyC* listener, const char* cidText, bool createShowControlClients,
                     ACNLibraryMakers makers = ACNLibraryMakers::Defaults(),
                     std::pmr::memory_resource* interfaceMemory = std::pmr::new_delete_resource());
    ~BrenixFrameworkC() override;

    // Passes (category, severity, "BrenixFramework", CID text, text) to the
    // listener; nothing once the shut-down closed it.
    void logMessage(int unused1, int unused2, std::uint32_t category, std::uint32_t severity,
                    const char* text) override;

    // Makes the multi-console object of a multi-console service (the
    // application passes MultiConsoleC::Make).
    using MultiConsoleMakerT = std::function<std::unique_ptr<IMultiConsoleServerC>(IBrenixACNFrameworkC&)>;
    // Makes the client of a show-control gateway for the framework and the
    // gateway's definition in the framework's list (the application passes
    // ShowControlClientC::Make).
    using ShowControlClientMakerT =
        std::function<std::unique_ptr<IShowControlGatewayClientC>(IBrenixACNFrameworkC&, ServiceDefC&)>;

    // ---- service operations -----------------------------------------------------------
    // Kind 0: the multi-console object is made (with the maker set) and put
    // in the role of the definition; 0 when there is no maker, the role
    // fails or is none (FrameworkMultiConsole.cpp). Kind 1 remote: the
    // gateway's client is made with the maker set (FrameworkShowControl.cpp);
    // a local one, no maker or no component give 0. Kind 2: a remote service
    // connects to its component, a local one creates a component. An offline
    // role (0) gives 0. The listener is told after the framework lock is
    // released.
    int createService(ServiceDefC definition) override;
    int adoptMultiConsoleService(const ServiceDefC& definition, std::unique_ptr<IMultiConsoleServerC> object) override;
    // Kind 0: the object goes when it is the definition's own; kind 2
    // (remote: disconnects; local: destroys the component and removes the
    // definition); kind 1 remote: its client goes; -1 for the other kinds.
    int destroyService(ServiceDefC definition, bool* removed = nullptr) override;
    // The maker of multi-console objects (none: no multi-console service).
    void setMultiConsoleMaker(MultiConsoleMakerT maker) { m_MultiConsoleMaker = std::move(maker); }
    // The maker of show-control gateway clients (none: no client is made).
    // Set before the start-up.
    void setShowControlClientMaker(ShowControlClientMakerT maker) { m_ShowControlClientMaker = std::move(maker); }
    ServiceDefListC* lockServiceList(int kind, const char* ownerLabel) override;
    // Label "getDefinition1".
    bool getDefinition1(int component, ServiceDefC& definition) override;
    // Renames the definition offered by the component (label
    // "getDefinition3"); true when there is none. A local definition is
    // registered with discovery again under the new name.
    bool setServiceName(int component, const char* name) override;
    // Label "getMultiConsole".
    IMultiConsoleC* getMultiConsole(int serviceHandle) override;
    // Label "BrenixFrameworkC getShowControl".
    ShowControlClientC* getShowControl(int serviceHandle) override;
    // Label "getOtherService".
    int getOtherService(int serviceHandle) override;
    // Label "isConnected"; false for -1.
    bool isConnected(int component) override;

    // ---- start-up and shut-down -----------------------------------------------------
    // Reads [ACN] and [Wyre2] (written back), starts the ACN stack, the
    // console's component, the universe output and the older line's node.
    // True when ACN or the older line runs.
    bool Startup(const VersionInfoC* version, const char* consoleName, const StartupOptionsC& options) override;
    // The services marked connected are destroyed (framework lock, label
    // "Shutdown"), then the network goes down; the framework lock is closed
    // afterwards. Always false.
    bool Shutdown(IBrenixFrameworkNotifyC* progress) override;

    // ---- components, sessions and properties (need started and ACN) --------------
    int createComponent(const CID& cid, const CUUID& deviceClass, const char* fixedName,
                        const char* userName) override;
    bool destroyComponent(int component) override;
    void reserveComponentCID(const CID& cid) override;
    bool connectComponent(int component, int reserved, bool* alreadyMember = nullptr) override;
    bool disconnectComponent(int component) override;
    int Commit() override;
    // Takes the listener gate (waits on it for calls in the old listener).
    void ReplaceListener(IBrenixFrameworkNotifyC* current, IBrenixFrameworkNotifyC* next) override;
    int GetPropertyValue(int component, const CDMPAddress& address) override;
    // A data type outside 1 to 12 is refused with 1 (logged).
    int SetPropertyValue(int component, const CDMPAddress& address, int dataType, std::uint32_t length,
                         const std::uint8_t* data, int flags) override;
    bool Notification(int component, int reserved, const CDMPAddress& address, bool subscribe) override;
    int Backedup(int owner, int reserved, bool side, int remote) override;
    // A single target is matched as the subscriber of an entry of owner.
    bool Trigger(int owner, int target, const CDMPAddress& address, int dataType, std::uint32_t length,
                 const std::uint8_t* data, int flag) override;
    CID getComponentCID(int component) override;
    int findComponent(const CID& cid) override;

    // ---- the registry's input (discovery and connection-manager threads) -------------
    enum ServiceEventE {
        EVENT_LOST = 0,
        EVENT_OFFLINE = 1,
        EVENT_ONLINE = 2,
        EVENT_DISCONNECTED = 3,
        EVENT_CONNECTED = 4,
    };
    // Takes "SubscriptionList" (events 0 and 3), then the framework lock;
    // the listener is told after both are released.
    void updateServiceLists(int event, int component, const CID& cid, const DmpDiscoveryRecord* record,
                            const CIPAddr* address);
    // A copy of the first definition (kinds 0, 1, 2) the component offers,
    // taken under the framework lock (label "getDefinition3").
    std::optional<ServiceDefC> getDefinition3(int component);

    // ---- session events (connection-manager thread) --------------------------------
    // Event 4 for the component, then the pending subscriptions of it are
    // accepted; Commit's result when any was, else 0.
    int ConnectSucceeded(int component, const CSessionID& session);
    void Reconnected(int component, const CSessionID& session);
    void ReconnectFailed(int component, const CSessionID& session);
    void JoinQueried(int owner, const CSessionID& session);
    void removedFromSession(int owner, const CSessionID& session);

    void AskedToLeave(int owner, const CSessionID& session);
    void SocketFailed(int owner, const CSessionID& session);
    void LostSequence(int owner, const CSessionID& session);
    void SessionExpired(int owner, const CSessionID& session);
    void LeaderSocketFailure(const CSessionID& session);

    // ---- the framework as a DMP device (DMP proxy thread) ------------------------------
    void SubscribeRequest(const CSessionID& session, int owner, const CDMPAddress& address);
    void UnsubscribeRequest(const CSessionID& session, int owner, const CDMPAddress& address);
    void GetPropertyRequest(const CSessionID& session, int component, const CDMPAddress& address);
    void SetPropertyRequest(const CSessionID& session, int component, const CDMPAddress& address,
                            std::uint32_t length, const std::uint8_t* values);
    // A request to a multi-console service from a component whose discovery
    // record the registry does not have yet waits for it (see
    // PendingPeerRequestsC), and so does every later request of that
    // component until the held ones ran: the four requests above hand it
    // to the hold first.
    PendingPeerRequestsC& PendingRequests() { return m_PendingRequests; }
    // Whether a definition of the registry names the component with a name
    // from its discovery record (takes the framework lock).
    bool HasDiscoveryRecord(int component);
    // The remote property operation of the listener for a reply (1) or an
    // event (0) from a component whose service the registry lists.
    void RemoteProperty(const CSessionID& session, int sender, const CDMPAddress& address, std::uint32_t length,
                        const std::uint8_t* values, int reply);
    // The size of the property of the component's service (type out); 0
    // when undescribed or the component is unknown.
    std::uint32_t PropertyType(int component, std::uint32_t address, std::uint32_t& type);

    // ---- multi-console services (FrameworkMultiConsole.cpp) -------------------------------
    // Every call of the framework on a multi-console object runs inside a use
    // (MultiConsoleUseC), begun under the framework lock while the object is
    // still owned here, so destroying its service waits for it.
    // A use of the object the entry names (its m_pObject). Needs the
    // framework lock held.
    MultiConsoleUseC UseLocked(const void* object);
    // A use of the object of the multi-console service the component offers,
    // or an empty one; the definition (when asked for) is copied in the same
    // hold of the framework lock (label "getDefinition3").
    MultiConsoleUseC UseMultiConsoleOf(int component, std::optional<ServiceDefC>* definition = nullptr);
    // A use of every object owned here. Needs the framework lock held.
    std::vector<MultiConsoleUseC> UseAllLocked();
    // A read or write of this console to the component failed.
    void MultiConsolePropertyFailed(int component, const CDMPAddress& address);
    // The component answered a subscription of this console.
    void MultiConsoleSubscription(int component, const CDMPAddress& address, bool accepted);

    // ---- show-control gateway clients (FrameworkShowControl.cpp) ------------------------
    // A property value from the component: the client of the gateway it
    // offers gets it, under the framework lock (label "ShowControl
    // PropertyReceived"); nothing for other components.
    void ShowControlPropertyReceived(int component, const CDMPAddress& address, std::uint32_t length,
                                     const std::uint8_t* values);
    // The gateway's session came up again: its client subscribes again
    // (framework lock, label "ShowControl Resubscribe").
    void ShowControlResubscribe(int component);

    // The older line's factory the start-up uses (tests give their own; not
    // owned). Default: this platform's, which makes no node. Before Startup.
    void SetWyre2Line(IWyre2LineFactoryC* line) { m_pWyre2Line = line; }
    // The same with a factory the framework keeps: it outlives the node and
    // services it made (the console's line, handed in by its assembly).
    void SetWyre2Line(std::unique_ptr<IWyre2LineFactoryC> line)
    {
        m_OwnedWyre2Line = std::move(line);
        m_pWyre2Line = m_OwnedWyre2Line ? m_OwnedWyre2Line.get() : &m_NoWyre2Line;
    }
    // The subscription list (null unless started with ACN). Needs
    // "SubscriptionList" held.
    SubscriptionListC* Subscriptions() { return m_pSubscriptions.get(); }
    // A copy of the session table (takes "SessionDefList").
    std::vector<SessionDefC> Sessions();
    std::span<const int32_t> InterfaceIds() const { return m_InterfaceIds; }
    // The DMP proxy and the discovery callback adapter (null unless started
    // with ACN).
    const CDMPProxy* DMPProxy() const { return m_pDMPProxy; }
    const CQueuedDiscoveryListener* DiscoveryAdapter() const { return m_pDiscoveryAdapter; }

    // ---- DMX output (forwarded to the output; framework lock held) ----------------------
    // Takes the framework lock ("sendChangedUniverses"); nothing after the
    // shut-down.
    void sendChangedUniverses() override;
    std::uint8_t getACNPriority(bool inControl) override;
    void setACNPriority(std::uint8_t priority) override;
    bool setStreamingPatch(const DataBufferC* patch, std::uint8_t priority) override;
    const DataBufferC* getStreamingPatch() override;
    int setStreamingLevels(int firstSlot, int count, const std::uint8_t* levels) override;
    std::uint8_t getWyre2Priority(bool inControl) override;
    void setWyre2Priority(std::uint8_t priority) override;
    bool setWyre2Patch(const DataBufferC* patch, std::uint8_t priority) override;
    const DataBufferC* getWyre2Patch() override;
    int setWyre2Levels(int firstSlot, int count, const std::uint8_t* levels) override;

    // Ranks the console's context lock first of the lock order (OrderedLockC).
    void setContextLock(TrackedMutexC* lock) override;

    // The DMX output: start-up starts its roads, the shut-down stops them.
    FrameworkOutputC& Output() { return m_Output; }

    // The lock guarding the service lists (the patch manager holds it around
    // its output calls).
    TrackedMutexC& FrameworkLock() { return m_FrameworkLock; }
    // The locks of the subscription list and the session table.
    TrackedMutexC& SubscriptionLock() { return m_SubscriptionLock; }
    TrackedMutexC& SessionLock() { return m_SessionLock; }
    // The log sink handed to the ACN libraries.
    FrameworkLogSinkC& LogSink() { return m_LogSink; }
    // The callbacks handed to the ACN libraries.
    FrameworkCallbacksC& Callbacks() { return m_Callbacks; }
    // The ACN stack.
    CDefaultACN& ACN() { return m_ACN; }

private:
    // Takes the framework lock and returns the first definition of the
    // three lists (kinds 0, 1, 2 in turn) matching; null when none (the
    // lock is then released). A found definition is returned with the lock
    // held.
    template <typename MatchT>
    ServiceDefC* LockedFind(int firstKind, int lastKind, const char* ownerLabel, MatchT match);
    // Under the framework lock ("Shutdown"): destroys every connected
    // definition of each kind, removing it here when destroyService did not.
    void DestroyConnectedServices();
    // The next service handle (counted from 1, never reused). Needs the
    // framework lock held.
    int AllocateServiceHandle() { return m_NextServiceHandle++; }
    // createService and destroyService of kind 0 (framework lock taken
    // inside, labels "BrenixFrameworkC createService", "destroyService",
    // "destroyMultiConsoleServer").
    int CreateMultiConsoleService(ServiceDefC& definition);
    // The service of a made object (null, or a role other than master,
    // backup or client: none, and the object is deleted).
    int AdoptMultiConsole(ServiceDefC& definition, std::unique_ptr<IMultiConsoleServerC> object);
    int DestroyMultiConsoleService(ServiceDefC& definition, bool* removed);
    // createService and destroyService of kind 1 (framework lock taken
    // inside, labels "BrenixFrameworkC createShowControlClient" and
    // "destroyService").
    int CreateShowControlService(ServiceDefC& definition);
    int DestroyShowControlService(ServiceDefC& definition, bool* removed);
    // The registry's part for a gateway entry (framework lock held): event
    // 0 and 1 destroy its client, 2 makes one, 3 and 4 tell it the session
    // went down or came up.
    void FollowGateway(ServiceDefC& entry, int event);
    // Makes the client of the list's gateway entry (framework lock held)
    // and connects to the gateway's component; the new service handle, or 0
    // (no maker, no component, the connection failed). An entry that has a
    // client keeps it and its handle.
    int CreateShowControlClient(ServiceDefC& entry);
    // Tells a client of a connected gateway that it is lost, disconnects
    // the component and deletes the client (framework lock held).
    void DestroyShowControlClient(ServiceDefC& entry);
    // The client of a gateway entry, or null.
    static IShowControlGatewayClientC* GatewayClient(const ServiceDefC& definition);
    static constexpr const char* LOG_SOURCE = "BrenixFramework";
    // Runs call with the listener unless it is cleared; the shut-down waits
    // for running calls (CloseListener). Takes no framework lock.
    template <typename CallT>
    void WithListener(CallT call)
    {
        IBrenixFrameworkNotifyC* listener = nullptr;
        {
            std::lock_guard<std::mutex> gate(m_NotifyGate);
            listener = m_pNotify;
            if (listener == nullptr) {
                return;
            }
            ++m_NotifyCalls;
            m_NotifyCallsIn.push_back(listener);
        }
        call(*listener);
        std::lock_guard<std::mutex> gate(m_NotifyGate);
        --m_NotifyCalls;
        // One entry per running call; the vector keeps its room (no
        // allocation per call once the calls overlapped a few times).
        m_NotifyCallsIn.erase(std::find(m_NotifyCallsIn.begin(), m_NotifyCallsIn.end(), listener));
        m_NotifyIdle.notify_all();
    }
    // Takes the framework lock (its watch checks the order).
    bool LockFramework(const char* ownerLabel) { return m_FrameworkLock.Lock(ownerLabel); }
    // Clears the listener and waits until no listener call runs.
    void CloseListener();
    // The network part of the shut-down.
    void ShutdownACN(IBrenixFrameworkNotifyC* progress);
    // Streaming output, the local component, the sessions, the ACN stack
    // and the subscription list.
    void ShutdownNetwork(IBrenixFrameworkNotifyC* progress);
    // removedFromSession, then the connection manager leaves the session.
    void LeaveRemoteSession(int owner, const CSessionID& session, std::uint8_t reason);
    // Logs and refuses a subscription beyond the list's bounds.
    void RefuseFull(const CSessionID& session, int owner, const CDMPAddress& address, int subscriber);
    static void Progress(IBrenixFrameworkNotifyC* progress, const char* text);
    // The ACN part of the start-up; false when it failed (what it made is
    // released again).
    bool StartACN();
    // The interface records and their ids from the socket library; false
    // when either could not be allocated (ReleaseInterfaces frees the rest).
    bool ReadInterfaces();
    void StopACNLibraries();
    void ReleaseInterfaces();
    // True when started with ACN.
    bool ACNRunning() const { return m_Started && m_ACNEnabled; }
    // Logs with the listener's log operation (category 8, severity 4).
    void LogStartup(const char* source, const char* text);

    // The position of the interface id in the interface list, or -1.
    int InterfaceIndexOf(int32_t interfaceId) const;
    // Session table; need "SessionDefList" held (recursive: they take it
    // again with the labels "find" and "add").
    std::optional<CSessionID> FindSession(int type, int index, int remote, int owner);
    void AddSession(const SessionDefC& record);
    // The first record whose session has the component as member.
    std::optional<SessionDefC> FindMemberSession(int component, const char* label);

    // Registry helpers.
    static void CopyText(char (&target)[DISCOVERY_TEXT_SIZE], const char* text);
    // Registers the renamed local definition with discovery again on every
    // interface that reaches its component (no lock held; takes the
    // framework lock to store the address).
    void RegisterRenamed(const ServiceDefC& definition);
    int createRemoteService(ServiceDefC& definition);
    // Under the framework lock (label): the entry with the CID takes the
    // handle (and role); else a copy is appended. Returns a copy of the entry.
    ServiceDefC StoreDefinition(const ServiceDefC& definition, const char* label);
    // A notification decided under the framework lock and raised after it.
    struct NoticeC {
        int m_Event;
        ServiceDefC m_Definition;
    };
    void Notify(const std::vector<NoticeC>& notices, int kind);
    static void Raise(IBrenixFrameworkNotifyC& listener, const std::vector<NoticeC>& notices, int kind);
    // Event 3 or 4 for a component whose CID discovery knows.
    void ConnectionEvent(int event, int component);

    // DMP device helpers.
    void Reject(const CSessionID& session, int owner, const CDMPAddress& address, std::uint8_t reason);
    // The requests themselves, once no longer held for discovery.
    void HandleSubscribe(const CSessionID& session, int owner, const CDMPAddress& address);
    void HandleUnsubscribe(const CSessionID& session, int owner, const CDMPAddress& address);
    void HandleGet(const CSessionID& session, int component, const CDMPAddress& address);
    void HandleSet(const CSessionID& session, int component, const CDMPAddress& address, std::uint32_t length,
                   const std::uint8_t* values);
    // True when the request went to the hold (a multi-console service's
    // request from a component discovery has not told of, or queued behind
    // that component's held ones).
    bool HeldForDiscovery(PendingPeerRequestsC::KindE kind, const CSessionID& session, int owner,
                          const CDMPAddress& address, std::uint32_t length = 0, const std::uint8_t* values = nullptr);
    // The hold's handler: runs a held request.
    void RunHeld(const PendingPeerRequestsC::RequestC& request);
    bool SendEvent(int owner, int target, const CDMPAddress& address, int dataType, std::uint32_t length,
                   const std::uint8_t* data, const char* label);

    // The ACN stack and what the framework made with it.
    CDefaultACN m_ACN;
    FrameworkLogSinkC m_LogSink;
    FrameworkCallbacksC m_Callbacks;
    // The older line's factory when the framework keeps it: declared before
    // the output, so that the node and services it made go first.
    std::unique_ptr<IWyre2LineFactoryC> m_OwnedWyre2Line;
    // The universe output, the older line's node and the last patch maps.
    FrameworkOutputC m_Output;
    CDMPProxy* m_pDMPProxy = nullptr;
    CQueuedDiscoveryListener* m_pDiscoveryAdapter = nullptr;
    int m_InterfaceCount = 0;
    std::pmr::vector<CNetworkInterfaceInfo> m_Interfaces;
    std::pmr::vector<int32_t> m_InterfaceIds;
    Wyre2LineFactoryC m_NoWyre2Line;
    IWyre2LineFactoryC* m_pWyre2Line = &m_NoWyre2Line;
    // The session table and its lock.
    TrackedMutexC m_SessionLock{"SessionDefList"};
    std::vector<SessionDefC> m_Sessions;
    std::array<DMPDataDescriptor, PROPERTY_DESCRIPTOR_COUNT> m_PropertyDescriptors;
    // The subscription list and its lock.
    TrackedMutexC m_SubscriptionLock{"SubscriptionList"};
    std::unique_ptr<SubscriptionListC> m_pSubscriptions;

    // The listener gate: calls running (in all, and in each listener), and
    // their end.
    std::mutex m_NotifyGate;
    std::condition_variable m_NotifyIdle;
    int m_NotifyCalls = 0;
    std::vector<IBrenixFrameworkNotifyC*> m_NotifyCallsIn;


    // The service registry.
    int m_NextServiceHandle = 1;
    // The multi-console objects the framework made, owned until their
    // service is destroyed.
    MultiConsoleMakerT m_MultiConsoleMaker;
    std::vector<std::shared_ptr<MultiConsoleHoldC>> m_MultiConsoles;
    // The gateway clients the framework made, owned while their gateway is
    // online (framework lock).
    ShowControlClientMakerT m_ShowControlClientMaker;
    std::vector<std::unique_ptr<IShowControlGatewayClientC>> m_ShowControlClients;
    std::array<ServiceDefListC, ServiceDefC::KIND_COUNT> m_ServiceLists;
    TrackedMutexC m_FrameworkLock{"BrenixFramework"};
    // Requests waiting for a discovery record (declared after what its
    // handler uses; closed by the shut-down and the destructor first).
    PendingPeerRequestsC m_PendingRequests{
        [this](const PendingPeerRequestsC::RequestC& request) { RunHeld(request); },
        [this](int peer) { return HasDiscoveryRecord(peer); },
        [this](const char* text) { logMessage(0, 0, 3, 2, text); }};
};

// Defined here, not in the .cpp: every file that calls it instantiates it with a lambda of its own.
template <typename MatchT>
ServiceDefC* BrenixFrameworkC::LockedFind(int firstKind, int lastKind, const char* ownerLabel, MatchT match)
{
    if (!LockFramework(ownerLabel)) {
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

