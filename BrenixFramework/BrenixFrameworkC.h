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
// Locks, always taken in this order and never the other way round:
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
#include "BrenixFramework/Output/FrameworkOutputC.h"
#include "BrenixFramework/SessionDefC.h"

#include "Acn/CNetworkInterfaceInfo.h"
#include "Acn/Connection/CDefaultACN.h"
#include "Acn/Dmp/DmpWire.h"
#include "Common/TrackedMutexC.h"

#include <array>
#include <functional>
#include <memory>
#include <vector>

class BrenixFrameworkC : public IBrenixACNFrameworkC {
public:
    // Descriptors of a run of one-byte properties (SetPropertyValue).
    static constexpr std::size_t PROPERTY_DESCRIPTOR_COUNT = 1024;

    // listener: not owned (may be null); cidText: the CID as text, or null
    // to take it from [ACN] CID. makers: the ACN libraries (tests inject
    // their own).
    BrenixFrameworkC(IBrenixFrameworkNotifyC* listener, const char* cidText, bool createShowControlClients,
                     ACNLibraryMakers makers = ACNLibraryMakers::Defaults());
    ~BrenixFrameworkC() override;

    // Makes the multi-console object of a multi-console service (the
    // application passes MultiConsoleC::Make).
    using MultiConsoleMakerT = std::function<std::unique_ptr<IMultiConsoleServerC>(IBrenixACNFrameworkC&)>;

    // ---- service operations -----------------------------------------------------------
    // Kind 0: the multi-console object is made (with the maker set) and put
    // in the role of the definition; 0 when there is no maker, the role
    // fails or is none. Other kinds: 0 until the framework runs a service
    // registry.
    int createService(ServiceDefC definition) override;
    // Kind 0: the object goes when it is the definition's own (see
    // DestroyMultiConsoleService); other kinds -1 until the framework runs a
    // service registry; removed stays false.
    int destroyService(ServiceDefC definition, bool* removed = nullptr) override;
    // The maker of multi-console objects (none: no multi-console service).
    void setMultiConsoleMaker(MultiConsoleMakerT maker) { m_MultiConsoleMaker = std::move(maker); }
    ServiceDefListC* lockServiceList(int kind, const char* ownerLabel) override;
    // Label "getDefinition1".
    bool getDefinition1(int component, ServiceDefC& definition) override;
    // Renames the definition offered by the component (label
    // "getDefinition3"); true when there is none.
    bool setServiceName(int component, const char* name) override;
    // Label "getMultiConsole".
    IMultiConsoleC* getMultiConsole(int serviceHandle) override;
    // Label "BrenixFrameworkC getShowControl".
    ShowControlClientC* getShowControl(int serviceHandle) override;
    // Label "getOtherService".
    int getOtherService(int serviceHandle) override;
    // Label "isConnected"; false for -1.
    bool isConnected(int component) override;

    // The services marked connected are destroyed (framework lock, label
    // "Shutdown"), then the network goes down; the framework lock is closed
    // afterwards. Always false.
    bool Shutdown(IBrenixFrameworkNotifyC* progress) override;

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
    int DestroyMultiConsoleService(ServiceDefC& definition, bool* removed);
    // The network part of the shut-down.
    void ShutdownACN(IBrenixFrameworkNotifyC* progress);
    static void Progress(IBrenixFrameworkNotifyC* progress, const char* text);

    // The ACN stack and what the framework made with it.
    CDefaultACN m_ACN;
    FrameworkLogSinkC m_LogSink;
    FrameworkCallbacksC m_Callbacks;
    // The universe output, the older line's node and the last patch maps.
    FrameworkOutputC m_Output;
    CDMPProxy* m_pDMPProxy = nullptr;
    CQueuedDiscoveryListener* m_pDiscoveryAdapter = nullptr;
    int m_InterfaceCount = 0;
    std::unique_ptr<CNetworkInterfaceInfo[]> m_pInterfaces;
    std::unique_ptr<int[]> m_pInterfaceIds;
    // The session table and its lock.
    TrackedMutexC m_SessionLock{"SessionDefList"};
    std::vector<SessionDefC> m_Sessions;
    std::array<DMPDataDescriptor, PROPERTY_DESCRIPTOR_COUNT> m_PropertyDescriptors;
    // The subscription list's lock.
    TrackedMutexC m_SubscriptionLock{"SubscriptionList"};

    // The service registry.
    int m_NextServiceHandle = 1;
    // The multi-console objects the framework made, owned until their
    // service is destroyed.
    MultiConsoleMakerT m_MultiConsoleMaker;
    std::vector<std::unique_ptr<IMultiConsoleServerC>> m_MultiConsoles;
    std::array<ServiceDefListC, ServiceDefC::KIND_COUNT> m_ServiceLists;
    TrackedMutexC m_FrameworkLock{"BrenixFramework"};
};
