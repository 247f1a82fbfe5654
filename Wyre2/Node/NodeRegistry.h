#pragma once
// Who a node is: the protocols it speaks (by protocol id) and its
// applications (by application key), each table with a changed flag that
// the node status protocol clears when it has copied the table. One per
// node (the console runs one node; tests run several in one process): made
// by the node's Start, deleted by its Stop.
//
// Every operation takes the registry's own mutex (the node status work
// thread reads it while services register).

#include "Wyre2/Node/NodeIdentity.h"
#include "Wyre2/Node/ProtocolDescriptor.h"

#include <cstdint>
#include <map>
#include <mutex>
#include <optional>

namespace Wyre2 {

class NodeRegistry {
public:
    // Replaces an entry of the same key and sets the table's changed flag.
    void PutProtocol(uint8_t protocolId, const ProtocolDescriptor& descriptor);
    void PutApplication(uint16_t key, const NodeIdentity& identity);
    // Erases the entry and sets the flag (also when there was none).
    void EraseProtocol(uint8_t protocolId);
    void EraseApplication(uint16_t key);

    void SetCurrentIdentity(const NodeIdentity* identity);
    const NodeIdentity* CurrentIdentity() const;

    std::optional<ProtocolDescriptor> Protocol(uint8_t protocolId) const;
    // A deep copy of the application's identity, or none.
    std::optional<NodeIdentity> Application(uint16_t key) const;
    std::map<uint8_t, ProtocolDescriptor> Protocols() const;
    // Deep copies of every application's identity, by key.
    std::map<uint16_t, NodeIdentity> Applications() const;
    size_t ApplicationCount() const;

    // The flags; Take... returns it and clears it (the status protocol's copy).
    bool ProtocolsChanged() const;
    bool ApplicationsChanged() const;
    bool TakeProtocolsChanged();
    bool TakeApplicationsChanged();

private:
    mutable std::mutex m_mutex;
    std::map<uint8_t, ProtocolDescriptor> m_protocols;
    std::map<uint16_t, NodeIdentity> m_applications;
    bool m_protocolsChanged = false;
    bool m_applicationsChanged = false;
    const NodeIdentity* m_current = nullptr;
};

} // namespace Wyre2
