#pragma once
// The node-status service until the node status protocol exists: a type-8
// service that starts and does nothing else.

#include "Wyre2/Node/NodeService.h"

namespace Wyre2 {

class NodeStatusStandInC final : public NodeService {
public:
    NodeStatusStandInC() : NodeService("Node Status", SERVICE_NODE_STATUS) {}
    bool Start(uint8_t, const char*, Wyre2Node&) override { return true; }
    void Stop() override {}
};

} // namespace Wyre2
