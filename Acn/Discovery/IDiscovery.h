#pragma once
// The discovery library as the other ACN libraries and the framework see
// it. Operations 0 to 23 are the table's (lock column: shared or exclusive
// table lock, taken inside); Start, Stop and WriteSlpConf are the object's.
// A handle that names no component, protocol 0xFFFF where one protocol is
// needed, or a missing record or entry gives false and changes nothing.

#include "Acn/CACNLog.h"
#include "Acn/CSocketLib.h"
#include "Acn/Discovery/DiscoveryComponent.h"
#include "Acn/Discovery/IDiscoveryListener.h"

#include <cstdint>
#include <functional>
#include <optional>

// Search modes of Start.
enum class DiscoverySearchMode : int32_t {
    FULL = 0,        // every cycle searches the network for the service type
    KNOWN_ONLY = 1,  // every cycle asks each known remote component for its attributes
    NONE = 2,
};

class IDiscovery {
public:
    virtual ~IDiscovery() = default;

    virtual bool GetComponentsOnInterface(DiscoveryKind kind, uint16_t protocol, int32_t interfaceIndex,
                                          DiscoveryComponentCopy*& components, uint32_t& count) = 0;
    virtual bool GetComponents(DiscoveryKind kind, uint16_t protocol, DiscoveryComponentCopy*& components,
                               uint32_t& count) = 0;
    virtual void FreeComponents(DiscoveryComponentCopy* components, uint32_t count) = 0;
    virtual bool CountComponentsOnInterface(DiscoveryKind kind, uint16_t protocol, int32_t interfaceIndex,
                                            uint32_t& count) = 0;
    virtual bool CountComponents(DiscoveryKind kind, uint16_t protocol, uint32_t& count) = 0;
    // Runs the discovery cycle when it is due; called every 100 ms.
    virtual void Tick() = 0;
    // When Tick next has something to act on: 0 when it has work now (it
    // is then called every 100 ms), else the milliseconds until its next
    // due time, or none while it has nothing until new work arrives. Takes
    // the library's lock. The default: always work (a plain periodic tick).
    virtual std::optional<uint32_t> TickDueInMs() { return 0; }
    // wake is called whenever Tick gets new work (a new session, channel,
    // timer...), possibly with the library's lock held; it must only take a
    // lock of its own. Empty: no wake. Takes the library's lock.
    virtual void SetTickWake(std::function<void()> /*wake*/) {}
    virtual bool FindHandle(const CID& cid, int32_t& handle) = 0;
    virtual bool GetCID(int32_t handle, CID& cid) = 0;
    virtual bool HasProtocol(int32_t handle, uint16_t protocol) = 0;
    virtual bool HasAddress(int32_t handle, uint16_t protocol, int32_t interfaceIndex) = 0;
    virtual bool GetAddressState(int32_t handle, uint16_t protocol, int32_t interfaceIndex, int32_t& state) = 0;
    // When a search last found the address again after it had missed at
    // least one search (the clock's milliseconds): the component came back
    // (a link that was cut returned). False when that never happened.
    virtual bool GetReappearedAt(int32_t /*handle*/, uint16_t /*protocol*/, int32_t /*interfaceIndex*/,
                                 uint32_t& /*at*/)
    {
        return false;
    }
    // A new copy of the record, freed with FreeProtocolData.
    virtual bool GetProtocolData(int32_t handle, uint16_t protocol, void*& record) = 0;
    virtual void FreeProtocolData(uint16_t protocol, void* record) = 0;
    virtual bool GetAddress(int32_t handle, int32_t interfaceIndex, uint16_t protocol, CIPAddr& address) = 0;
    // Adds a local component's entry and registers its service (takes the
    // table lock, then the SLP lock, never both at once).
    virtual bool RegisterLocal(const CID& cid, const CIPAddr& address, uint16_t protocol, const void* record,
                               int32_t& handle) = 0;
    virtual bool SetInactive(int32_t handle, int32_t interfaceIndex, uint16_t protocol, bool notify) = 0;
    virtual bool AddPermanent(const CID& cid, const CIPAddr& address, uint16_t protocol, const void* record,
                              int32_t& handle) = 0;
    virtual bool AddListener(IDiscoveryListener* listener, uint16_t protocol, uint32_t context) = 0;
    virtual void ReplayToListener(IDiscoveryListener* listener, uint16_t protocol, uint32_t context) = 0;
    virtual void RemoveListener(IDiscoveryListener* listener, uint16_t protocol) = 0;
    virtual bool Remove(int32_t handle, uint16_t protocol, int32_t interfaceIndex, bool notify) = 0;
    // A datagram of the component came from the address (its interface set):
    // the entries at that host are alive. False for an unknown CID and for
    // a remote one known on that interface at another host (not its
    // datagram).
    virtual bool Heard(const CID& cid, const CIPAddr& from, int32_t& handle) = 0;
    virtual bool FindAddress(int32_t handle, int32_t interfaceIndex, const uint16_t* protocols, uint32_t count,
                             CIPAddr& address) = 0;
    virtual bool AddManual(const CID& cid, const CIPAddr& address, int32_t& handle) = 0;
    // A CID this console holds or may take later: never a remote component
    // (DiscoveryTable::ReserveLocal). Takes the exclusive table lock.
    virtual void ReserveLocal(const CID& cid) { (void)cid; }

    // interfaces: indexes of the socket library (none: every interface with
    // an IPv4 address). localAgent: ask "net.slp.isDA" whether to send
    // requests to the local agent.
    virtual bool Start(CACNLog* log, void* logContext, CSocketLib* sockets, const int32_t* interfaces,
                       uint32_t interfaceCount, const char* scopes, DiscoverySearchMode mode, bool localAgent,
                       int32_t threadPriority, int32_t lockTimeoutMs) = 0;
    virtual void Stop() = 0;
    virtual bool WriteSlpConf(bool writeScopes, bool writeInterfaces) = 0;
};
