/*
 * Keeps a node's protocols and applications in two maps behind one mutex, so services may register
 * while another thread reads. Every change to a map, even one that stores the same value, raises
 * that map's flag; a reader takes the flag first and copies the map afterwards. Getters hand out
 * copies, apart from the current identity, which is a bare pointer.
 */
#include "Wyre2/Node/NodeRegistry.h"

namespace Wyre2 {

void NodeRegistry::PutProtocol(uint8_t protocolId, const ProtocolDescriptor& descriptor)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    // emplace leaves an existing entry as it is, so the old one must go first.
    m_protocols.erase(protocolId);
    m_protocols.emplace(protocolId, descriptor);
    m_protocolsChanged = true;
}

void NodeRegistry::PutApplication(uint16_t key, const NodeIdentity& identity)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_applications.erase(key);
    // The map's entry is a copy owning its own record, so the caller's may go away afterwards.
    m_applications.emplace(key, identity);
    m_applicationsChanged = true;
}

void NodeRegistry::EraseProtocol(uint8_t protocolId)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_protocols.erase(protocolId);
    m_protocolsChanged = true;
}

void NodeRegistry::EraseApplication(uint16_t key)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_applications.erase(key);
    m_applicationsChanged = true;
}

void NodeRegistry::SetCurrentIdentity(const NodeIdentity* identity)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    // Only the pointer is kept: the caller keeps the identity alive, and no changed flag is
    // raised.
    m_current = identity;
}

const NodeIdentity* NodeRegistry::CurrentIdentity() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_current;
}

std::optional<ProtocolDescriptor> NodeRegistry::Protocol(uint8_t protocolId) const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    const auto found = m_protocols.find(protocolId);
    if (found == m_protocols.end())
        return std::nullopt;
    return found->second;
}

std::optional<NodeIdentity> NodeRegistry::Application(uint16_t key) const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    const auto found = m_applications.find(key);
    if (found == m_applications.end())
        return std::nullopt;
    return found->second;
}

std::map<uint8_t, ProtocolDescriptor> NodeRegistry::Protocols() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_protocols;
}

std::map<uint16_t, NodeIdentity> NodeRegistry::Applications() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_applications;
}

size_t NodeRegistry::ApplicationCount() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_applications.size();
}

bool NodeRegistry::ProtocolsChanged() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_protocolsChanged;
}

bool NodeRegistry::ApplicationsChanged() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_applicationsChanged;
}

bool NodeRegistry::TakeProtocolsChanged()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    // Read and cleared under one lock, so a change made by another thread cannot slip in between
    // and be lost.
    const bool changed = m_protocolsChanged;
    m_protocolsChanged = false;
    return changed;
}

bool NodeRegistry::TakeApplicationsChanged()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    const bool changed = m_applicationsChanged;
    m_applicationsChanged = false;
    return changed;
}

} // namespace Wyre2
