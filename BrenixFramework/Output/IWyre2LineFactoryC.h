#pragma once
// Creates the older network line's own components for the framework's node:
// its NS2 node, the node-status service and the output-level service. Each
// create gives null when the component cannot be made.

#include <cstdint>
#include <memory>
#include <string>

class INodeStatusServiceC;
class INs2NodeC;
class IServiceOutputLevelsC;
class VersionInfoC;

class IWyre2LineFactoryC {
public:
    virtual ~IWyre2LineFactoryC() = default;
    virtual std::unique_ptr<INs2NodeC> CreateNode(uint16_t nodeType, const VersionInfoC& version) = 0;
    virtual std::unique_ptr<INodeStatusServiceC> CreateNodeStatus(int flags, uint16_t identifier) = 0;
    virtual std::unique_ptr<IServiceOutputLevelsC> CreateOutputLevels(int kind) = 0;
    // Why the last node could not start, for the start's warning ("" when
    // the line does not know).
    virtual std::string StartFailure() const { return {}; }
};
