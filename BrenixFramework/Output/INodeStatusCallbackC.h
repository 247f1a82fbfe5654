#pragma once
// What the node-status service reports to its callback object: the status
// of a node of the older line changed, or a node went away.

#include <cstdint>

class INodeStatusCallbackC {
public:
    virtual ~INodeStatusCallbackC() = default;
    virtual void NodeStatusChanged(uint32_t node, int status) = 0;
    virtual void NodeStatusRemoved(uint32_t node) = 0;
};
