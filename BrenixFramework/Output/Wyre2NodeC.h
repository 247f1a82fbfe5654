#pragma once
// The framework's presence on the older network line: the line's node with
// the node-status service and the output-level service attached, fed with
// the console's output priority, patch and levels. The line's components
// come from a factory (IWyre2LineFactoryC); on Linux it makes none.
//
// No lock of its own: the caller serialises every call (the framework holds
// its lock "BrenixFramework" around them). Status reports are ignored.

#include "BrenixFramework/Output/INodeStatusCallbackC.h"

#include <cstdint>
#include <memory>

class DataBufferC;
class INodeStatusServiceC;
class INs2NodeC;
class IServiceOutputLevelsC;
class IWyre2LineFactoryC;
class VersionInfoC;

class Wyre2NodeC : public INodeStatusCallbackC {
public:
    // What the framework's start-up hands to Start.
    static constexpr uint16_t CONSOLE_NODE_TYPE = 22;
    static constexpr uint16_t CONSOLE_IDENTIFIER = 0x1302;
    static constexpr int OUTPUT_LEVELS_KIND = 10;

    // All components null. line: not owned; must outlive the node.
    explicit Wyre2NodeC(IWyre2LineFactoryC& line);
    // Stops what still exists.
    ~Wyre2NodeC() override;
    Wyre2NodeC(const Wyre2NodeC&) = delete;
    Wyre2NodeC& operator=(const Wyre2NodeC&) = delete;

    // Creates and starts the node (with a copy of version), then the
    // node-status service (identifier; this object as its callback) and the
    // output-level service, each started with name and attached to the node.
    // A failure at any step stops what was made and gives false.
    bool Start(uint16_t nodeType, const VersionInfoC& version, uint16_t identifier, const char* name);
    // Detaches, stops and releases the output-level service, then the
    // node-status service (removing the callback), then stops and releases
    // the node. Safe on a partly started node and when nothing exists.
    void Stop();

    void SetPriority(uint8_t priority);
    // Levels of slots firstSlot (from 1) on: the service counts from 0.
    void Levels(int firstSlot, int count, const uint8_t* levels);
    // Clears the service's patch of slots 0 to 32767, adds every slot whose
    // byte of map (null: none) is non-zero, then applies the patch.
    void Patch(const DataBufferC* map);
    // The node's periodic work.
    void Poll();

    uint16_t NodeType() const { return m_nodeType; }

    // INodeStatusCallbackC: ignored.
    void NodeStatusChanged(const NodeStatusReportC& node) override;
    void NodeStatusRemoved(const NodeStatusReportC& node) override;

private:
    // Stops and gives false (a step of Start failed).
    bool Fail();

    IWyre2LineFactoryC& m_line;
    std::unique_ptr<INs2NodeC> m_node;
    std::unique_ptr<INodeStatusServiceC> m_nodeStatus;
    std::unique_ptr<IServiceOutputLevelsC> m_outputLevels;
    uint16_t m_nodeType = 0;
};
