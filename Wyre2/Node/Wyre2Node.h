#pragma once
// The console's node on the older network line: its transport (bridge and
// XPort), its registry (who the node is: its applications and protocols)
// and the services added to it.
//
// Start, Stop, AddService, RemoveService, Rename and Poll run on the
// framework's threads, one at a time (the framework serialises them); the
// service list is not locked. The registry has its own lock.

#include "Wyre2/Node/NodeIdentity.h"
#include "Wyre2/Node/NodeRegistry.h"
#include "Wyre2/Transport/XPort.h"
#include "Wyre2/Transport/XPortStartFailureC.h"

#include "Platform/Clock.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace Wyre2 {

class NodeService;

// How the node reaches the network and keeps time.
struct Wyre2NodeSetupC {
    XPortServerFactory server;
    // Where the server factory writes why it failed (null: not known).
    std::shared_ptr<const XPortStartFailureC> serverFailure;
    Platform::IClockC* clock = &Platform::SystemClockC::Instance();
    XPortOptionsC transport;
};

class Wyre2Node {
public:
    // Values the node's transport is opened with.
    static constexpr uint8_t TRANSPORT_KIND = 1;
    static constexpr uint32_t TRANSPORT_VALUE_A = 100;
    static constexpr uint32_t TRANSPORT_VALUE_B = 100;

    // The transport is built closed; record: clamped by VersionInfoC,
    // referred to until Start returns (Start registers deep copies).
    Wyre2Node(uint16_t nodeKey, const VersionInfoC* record, const Wyre2NodeSetupC& setup);
    virtual ~Wyre2Node();
    Wyre2Node(const Wyre2Node&) = delete;
    Wyre2Node& operator=(const Wyre2Node&) = delete;

    // Makes the registry, registers the node's identity under its key and the
    // protocol suite under key 11, then opens the transport (kind 1, port
    // 6107, 100, 100); an open refused with XPORT_ALREADY_REGISTERED closes
    // and opens once more. True when the (last) open succeeded.
    virtual bool Start();
    // Closes the transport, erases key 11 and deletes the registry.
    virtual void Stop();
    // False when the service is already in the list (or null).
    virtual bool AddService(NodeService* service);
    // False when it is not in the list.
    virtual bool RemoveService(NodeService* service);
    virtual void Rename(uint8_t flags, const char* name);
    // Polls every service in list order.
    virtual void Poll();

    XPort& Transport() { return *m_transport; }
    Platform::IClockC& Clock() { return *m_clock; }
    // The registry while started, else null.
    NodeRegistry* Registry() { return m_registry.get(); }
    uint16_t NodeKey() const { return m_nodeKey; }
    uint8_t ApplicationId() const { return m_applicationId; }
    const NodeIdentity& Identity() const { return m_identity; }
    size_t ServiceCount() const { return m_services.size(); }

private:
    std::vector<NodeService*> m_services;
    Platform::IClockC* m_clock;
    std::unique_ptr<XPortBridge> m_bridge;
    std::unique_ptr<XPort> m_transport;
    NodeIdentity m_identity;
    uint16_t m_nodeKey;
    uint8_t m_applicationId = 0;
    std::unique_ptr<NodeRegistry> m_registry;
    // The protocol suite's record, registered under key 11.
    VersionInfoC m_suiteRecord;
};

// The node, or null when it cannot be made.
std::unique_ptr<Wyre2Node> CreateWyre2Node(uint16_t nodeKey, const VersionInfoC* record,
                                           const Wyre2NodeSetupC& setup);

} // namespace Wyre2
