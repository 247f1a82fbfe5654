#pragma once
// The framework's view (INodeStatusServiceC) of the node status service: it
// takes the framework's callback as the service's listener and starts on a
// node the line made.

#include "BrenixFramework/Output/INodeStatusServiceC.h"
#include "Wyre2/Node/NodeStatusService.h"

namespace Wyre2 {

class Wyre2LineC;

class Wyre2LineNodeStatusC final : public INodeStatusServiceC {
public:
    Wyre2LineNodeStatusC(Wyre2LineC& line, uint32_t topByte, uint16_t nodeType, const NodeStatusOptionsC& options);
    ~Wyre2LineNodeStatusC() override;

    bool Start(int flags, const char* name, INs2NodeC* node) override;
    void Stop() override { m_service.Stop(); }
    // The service's SetListener: false when a callback is set already.
    bool SetCallback(INodeStatusCallbackC* callback) override;
    void RemoveCallback(INodeStatusCallbackC* callback) override;

    NodeStatusService& Service() { return m_service; }

private:
    Wyre2LineC& m_line;
    NodeStatusService m_service;
};

} // namespace Wyre2
