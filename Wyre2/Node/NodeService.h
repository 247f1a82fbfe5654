#pragma once
// The base of a service of a node (one user of the network): node status,
// output levels. Started on a node, then added to it; the node polls its
// services from the framework's fade tick.

#include <cstdint>

namespace Wyre2 {

class Wyre2Node;

enum NodeServiceType : uint32_t {
    SERVICE_NODE_STATUS = 8,
    SERVICE_OUTPUT_LEVELS = 16,
};

class NodeService {
public:
    NodeService(const char* name, NodeServiceType type) : m_name(name), m_type(type) {}
    virtual ~NodeService() = default;
    NodeService(const NodeService&) = delete;
    NodeService& operator=(const NodeService&) = delete;

    // flags and name as the framework gives them (0, the console's name).
    virtual bool Start(uint8_t flags, const char* name, Wyre2Node& node) = 0;
    virtual void Stop() = 0;
    virtual void Rename(uint8_t, const char*) {}
    virtual void Poll() {}

    const char* Name() const { return m_name; }
    NodeServiceType Type() const { return m_type; }

private:
    const char* m_name; // not owned: a literal
    NodeServiceType m_type;
};

} // namespace Wyre2
