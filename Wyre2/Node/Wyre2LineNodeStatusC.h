#pragma once
// The framework's view (INodeStatusServiceC) of the node-status stand-in:
// it takes a callback and starts on a node the line made.

#include "BrenixFramework/Output/INodeStatusServiceC.h"
#include "Wyre2/Node/NodeStatusStandInC.h"

namespace Wyre2 {

class Wyre2LineC;

class Wyre2LineNodeStatusC final : public INodeStatusServiceC {
public:
    explicit Wyre2LineNodeStatusC(Wyre2LineC& line);
    ~Wyre2LineNodeStatusC() override;

    bool Start(int flags, const char* name, INs2NodeC* node) override;
    void Stop() override { m_service.Stop(); }
    bool SetCallback(INodeStatusCallbackC* callback) override;
    void RemoveCallback(INodeStatusCallbackC* callback) override;

private:
    Wyre2LineC& m_line;
    NodeStatusStandInC m_service;
    INodeStatusCallbackC* m_callback = nullptr; // not called: the stand-in reports nothing
};

} // namespace Wyre2
