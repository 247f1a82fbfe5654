#pragma once
// The node service of the node status protocol ("Node Status", service type
// 8): owns the protocol machine (NodeStatus2) from Start to Stop and reports
// the nodes it finds and loses to one listener, the framework. It also
// watches the protocol suite (application 11) of every node found: a major
// version other than 4 sets the mismatch latch, which the next Poll moves to
// the reported latch.
//
// Start, Stop, Rename, Poll, SetTopByte and the listener calls run on the
// framework's threads (one at a time); the reports come from the machine's
// work thread. The listener is guarded by the service's listener mutex,
// held during a report (so a listener is never called after
// ClearListener returned); the latches are atomic.

#include "BrenixFramework/Output/INodeStatusCallbackC.h"
#include "Wyre2/Node/NodeService.h"
#include "Wyre2/Node/NodeStatus2.h"

#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>

namespace Wyre2 {

class XPort;

class NodeStatusService final : public NodeService {
public:
    static constexpr uint16_t SUITE_KEY = 11;
    static constexpr uint8_t SUITE_MAJOR = 4;

    // topByte: bits 24 to 31 of the flags word; nodeType: the node type the
    // machine announces. options: the machine's.
    NodeStatusService(uint32_t topByte, uint16_t nodeType, NodeStatusOptionsC options = {});
    ~NodeStatusService() override;

    // Makes and starts the machine on the node's transport (its result is
    // not checked). False only when the machine cannot be made.
    bool Start(uint8_t flags, const char* name, Wyre2Node& node) override;
    // Clears the listener and deletes the machine (which stops it).
    void Stop() override;
    void Rename(uint8_t flags, const char* name) override;
    // Moves a set mismatch latch to the reported latch.
    void Poll() override;

    // Only when none is set and listener is not null.
    bool SetListener(INodeStatusCallbackC* listener);
    // Only when listener is the current one.
    bool ClearListener(INodeStatusCallbackC* listener);
    void SetTopByte(uint32_t value);

    // The machine while started (tests drive its steps), else null.
    NodeStatus2* Machine() { return m_machine.get(); }
    bool MismatchLatched() const { return m_mismatch.load(); }
    bool MismatchReported() const { return m_reported.load(); }
    uint16_t NodeType() const { return m_nodeType; }

private:
    class MachineC;

    void Found(const NodeStatusRecord& record);
    void Lost(const NodeStatusRecord& record);
    static NodeStatusReportC ReportOf(const NodeStatusRecord& record);

    std::unique_ptr<NodeStatus2> m_machine;
    uint32_t m_topByte;
    uint16_t m_nodeType;
    std::atomic<bool> m_reported{false};
    std::atomic<bool> m_mismatch{false};
    std::mutex m_listenerMutex;
    INodeStatusCallbackC* m_listener = nullptr;
    XPort* m_transport = nullptr;
    NodeStatusOptionsC m_options;
};

} // namespace Wyre2
