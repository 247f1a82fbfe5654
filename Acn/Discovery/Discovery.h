#pragma once
// The discovery library: finds the ACN components on the network and
// announces the console's own over SLP, each component one service of type
// "service:acn.esta". It owns the engine (table, handlers, SLP handle,
// cycle), the table lock, the SLP lock and a work queue whose thread asks
// found services for their attributes, adds what they answer and
// re-registers local components after a change.
//
// Lifecycle: created -> Start -> Stop -> destroyed (the destructor stops).
// A second Start while started gives false and changes nothing. Local
// registrations are not withdrawn at Stop; they lapse with their lifetime.
//
// Locking: see DiscoveryEngine.h. SLP callbacks run inside the SLP calls on
// the calling thread with the SLP lock held; they only queue a copy of
// their text. Listener calls run with the table lock held.
//
// Time comes from the clock given at construction (cycle, renewal and
// entry timers); the SLP layer's own waits for replies run on real time.

#include "Acn/CSemaphore.h"
#include "Acn/CWorkQueue.h"
#include "Acn/Discovery/AttributeAsksC.h"
#include "Acn/Discovery/DiscoveryEngine.h"
#include "Acn/Discovery/DiscoveryServices.h"
#include "Acn/Discovery/DiscoveryWorkItem.h"
#include "Acn/Discovery/IDiscovery.h"

#include <atomic>
#include <memory>

class Discovery : public IDiscovery, private DiscoveryServices, private CWorkQueue {
public:
    // slp: the SLP client (null: Platform/Slp's).
    explicit Discovery(Platform::IClockC& clock = Platform::SystemClockC::Instance(), IDiscoverySlpC* slp = nullptr);
    ~Discovery() override;

    bool GetComponentsOnInterface(DiscoveryKind kind, uint16_t protocol, int32_t interfaceIndex,
                                  DiscoveryComponentCopy*& components, uint32_t& count) override;
    bool GetComponents(DiscoveryKind kind, uint16_t protocol, DiscoveryComponentCopy*& components,
                       uint32_t& count) override;
    void FreeComponents(DiscoveryComponentCopy* components, uint32_t count) override;
    bool CountComponentsOnInterface(DiscoveryKind kind, uint16_t protocol, int32_t interfaceIndex,
                                    uint32_t& count) override;
    bool CountComponents(DiscoveryKind kind, uint16_t protocol, uint32_t& count) override;
    void Tick() override;
    std::optional<uint32_t> TickDueInMs() override;
    void SetTickWake(std::function<void()> wake) override;
    bool FindHandle(const CID& cid, int32_t& handle) override;
    bool GetCID(int32_t handle, CID& cid) override;
    bool HasProtocol(int32_t handle, uint16_t protocol) override;
    bool HasAddress(int32_t handle, uint16_t protocol, int32_t interfaceIndex) override;
    bool GetAddressState(int32_t handle, uint16_t protocol, int32_t interfaceIndex, int32_t& state) override;
    bool GetReappearedAt(int32_t handle, uint16_t protocol, int32_t interfaceIndex, uint32_t& at) override;
    bool GetProtocolData(int32_t handle, uint16_t protocol, void*& record) override;
    void FreeProtocolData(uint16_t protocol, void* record) override;
    bool GetAddress(int32_t handle, int32_t interfaceIndex, uint16_t protocol, CIPAddr& address) override;
    bool RegisterLocal(const CID& cid, const CIPAddr& address, uint16_t protocol, const void* record,
                       int32_t& handle) override;
    bool SetInactive(int32_t handle, int32_t interfaceIndex, uint16_t protocol, bool notify) override;
    bool AddPermanent(const CID& cid, const CIPAddr& address, uint16_t protocol, const void* record,
                      int32_t& handle) override;
    bool AddListener(IDiscoveryListener* listener, uint16_t protocol, uint32_t context) override;
    void ReplayToListener(IDiscoveryListener* listener, uint16_t protocol, uint32_t context) override;
    void RemoveListener(IDiscoveryListener* listener, uint16_t protocol) override;
    bool Remove(int32_t handle, uint16_t protocol, int32_t interfaceIndex, bool notify) override;
    bool Heard(const CID& cid, const CIPAddr& from, int32_t& handle) override;
    bool FindAddress(int32_t handle, int32_t interfaceIndex, const uint16_t* protocols, uint32_t count,
                     CIPAddr& address) override;
    bool AddManual(const CID& cid, const CIPAddr& address, int32_t& handle) override;
    void ReserveLocal(const CID& cid) override;
    bool Start(CACNLog* log, void* logContext, CSocketLib* sockets, const int32_t* interfaces, uint32_t interfaceCount,
               const char* scopes, DiscoverySearchMode mode, bool localAgent, int32_t threadPriority,
               int32_t lockTimeoutMs) override;
    void Stop() override;
    bool WriteSlpConf(bool writeScopes, bool writeInterfaces) override;

    // Work items waiting (for tests and diagnostics).
    size_t PendingWork() { return QueuedCount(); }

private:
    // DiscoveryServices
    void PostReregister(int32_t handle) override;
    void DeregisterNow(const CID& cid) override;
    void PostAskAttributes(const CID& cid, AttributeAsksC::OriginE origin) override;
    void PostUrlFound(void* slpHandle, const char* url) override;
    void PostAttributesReceived(void* slpHandle, const char* text) override;
    void LockTableShared() override { m_tableLock.ReadLock(-1); }
    void UnlockTableShared() override { m_tableLock.ReadUnlock(); }
    void LockTableExclusive() override { m_tableLock.WriteLock(-1); }
    void UnlockTableExclusive() override { m_tableLock.Release(); }
    void LockSlp() override { m_slpLock.WriteLock(-1); }
    void UnlockSlp() override { m_slpLock.Release(); }

    // CWorkQueue
    void Process(void* record) override;
    void Discard(void* record) override;

    // Queues a work item; one that cannot be queued (stopping) is freed.
    void PostItem(DiscoveryWorkKind kind, int32_t handle, const CID& cid, void* slpHandle, const char* text);

    // The CIDs whose attributes are to be asked for, one work item at a
    // time, bounded (AttributeAsksC); the first drop is logged.
    AttributeAsksC m_asks;
    std::atomic<bool> m_askDropLogged{false};
    std::unique_ptr<IDiscoverySlpC> m_ownSlp;
    CSemaphore m_tableLock;
    CSemaphore m_slpLock;
    DiscoveryEngine m_engine;
};
