#pragma once
// The older network line's factory for the framework's node (Wyre2NodeC):
// makes the real node (Wyre2Node with its transport on the given server),
// the node status service and the WDMX output service, each behind the
// framework's seam. The line keeps which seam object stands for which node
// and service, so that attaching and starting find them without casts; it
// must outlive everything it made.
//
// Creation and lookups take the line's mutex; the objects made are driven
// as the framework drives its node (one thread at a time).

#include "BrenixFramework/Output/INs2NodeC.h"
#include "BrenixFramework/Output/INs2ServiceC.h"
#include "BrenixFramework/Output/IWyre2LineFactoryC.h"
#include "Wyre2/Node/NodeStatus2.h"
#include "Wyre2/Node/WdmxOutputService.h"
#include "Wyre2/Node/Wyre2Node.h"

#include <map>
#include <mutex>

namespace Wyre2 {

class NodeService;

class Wyre2LineC final : public IWyre2LineFactoryC {
public:
    explicit Wyre2LineC(Wyre2NodeSetupC setup, WdmxOutputOptionsC outputOptions = {},
                        NodeStatusOptionsC statusOptions = {});
    ~Wyre2LineC() override;

    std::unique_ptr<INs2NodeC> CreateNode(uint16_t nodeType, const VersionInfoC& version) override;
    // topByte: the flags word's top byte; identifier: the node type announced.
    std::unique_ptr<INodeStatusServiceC> CreateNodeStatus(int topByte, uint16_t identifier) override;
    // kind: the service's first priority.
    std::unique_ptr<IServiceOutputLevelsC> CreateOutputLevels(int kind) override;
    // What the setup's server factory said when it failed last.
    std::string StartFailure() const override;

    // What the seam objects stand for (null when unknown or gone).
    Wyre2Node* NodeOf(const INs2NodeC* node) const;
    NodeService* ServiceOf(const INs2ServiceC* service) const;
    // The output service made last while it exists (diagnostics and tests).
    WdmxOutputService* OutputService() const;

    // The seam objects enter and leave the tables.
    void Enter(const INs2NodeC* seam, Wyre2Node* node);
    void Enter(const INs2ServiceC* seam, NodeService* service);
    void Leave(const INs2NodeC* seam);
    void Leave(const INs2ServiceC* seam);

private:
    Wyre2NodeSetupC m_setup;
    WdmxOutputOptionsC m_outputOptions;
    NodeStatusOptionsC m_statusOptions;
    mutable std::mutex m_mutex;
    std::map<const INs2NodeC*, Wyre2Node*> m_nodes;
    std::map<const INs2ServiceC*, NodeService*> m_services;
    const INs2ServiceC* m_lastOutput = nullptr;
    WdmxOutputService* m_lastOutputService = nullptr;
};

} // namespace Wyre2
