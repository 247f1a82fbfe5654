#pragma once
// The older line's node-status service ("Node Status").

#include "BrenixFramework/Output/INs2ServiceC.h"

class INodeStatusCallbackC;

class INodeStatusServiceC : public INs2ServiceC {
public:
    static constexpr const char* NAME = "Node Status";

    // True when the callback object was registered.
    virtual bool SetCallback(INodeStatusCallbackC* callback) = 0;
    virtual void RemoveCallback(INodeStatusCallbackC* callback) = 0;
};
