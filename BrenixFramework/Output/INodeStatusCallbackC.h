#pragma once
// What the node-status service reports to its callback object: a node of the
// older line was found (or its status changed), or a node went away. Called
// on the service's work thread.

#include "BrenixFramework/Output/NodeStatusReportC.h"

class INodeStatusCallbackC {
public:
    virtual ~INodeStatusCallbackC() = default;
    virtual void NodeStatusChanged(const NodeStatusReportC& node) = 0;
    virtual void NodeStatusRemoved(const NodeStatusReportC& node) = 0;
};
