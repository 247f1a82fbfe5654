/*
 * Runs the node status machine on behalf of the node and passes its findings to one listener.
 * Start creates the nested machine on the node's transport, and the machine's overrides lead back
 * into Found and Lost, which turn a record into a report under the listener mutex. Found also
 * compares the suite version and sets a latch that Poll later moves on. Start must come before
 * Rename has an effect, while a top byte set earlier is kept and applied by Start.
 */
#include "Wyre2/Node/NodeStatusService.h"

#include "Wyre2/Node/Wyre2Node.h"

#include <new>

namespace Wyre2 {

// The machine of the service: reports go to the service.
class NodeStatusService::MachineC final : public NodeStatus2 {
public:
    MachineC(NodeStatusService& service, const char* name, uint8_t flags, Wyre2Node& node,
             const NodeStatusOptionsC& options)
        : NodeStatus2(name, flags, service.m_nodeType, node.Clock(), node.Registry(), options), m_service(service)
    {
    }
    // Stops here and not in the base class, because once this destructor has ended, virtual calls
    // no longer reach the overrides above.
    ~MachineC() override { Stop(); }

protected:
    void NodeFound(const NodeStatusRecord& record) override { m_service.Found(record); }
    void NodeLost(const NodeStatusRecord& record) override { m_service.Lost(record); }

private:
    NodeStatusService& m_service;
};

NodeStatusService::NodeStatusService(uint32_t topByte, uint16_t nodeType, NodeStatusOptionsC options)
    : NodeService("Node Status", SERVICE_NODE_STATUS), m_topByte(topByte), m_nodeType(nodeType),
      m_options(std::move(options))
{
}

NodeStatusService::~NodeStatusService()
{
    // The machine is declared before the mutex and listener, so by default it would be destroyed
    // after them, and a report during its stop would lock a dead mutex.
    m_machine.reset();
}

bool NodeStatusService::Start(uint8_t flags, const char* name, Wyre2Node& node)
{
    m_transport = &node.Transport();
    m_machine.reset(new (std::nothrow) MachineC(*this, name, flags, node, m_options));
    if (!m_machine)
        return false;
    m_machine->Start(m_transport);
    m_machine->SetTopByte(uint8_t(m_topByte));
    m_machine->SetFlagsWord(1, 0);
    return true;
}

void NodeStatusService::Stop()
{
    INodeStatusCallbackC* listener = nullptr;
    {
        std::lock_guard<std::mutex> lock(m_listenerMutex);
        listener = m_listener;
    }
    // The mutex is released before this call, as ClearListener takes the same non-recursive mutex
    // again and would otherwise deadlock.
    ClearListener(listener);
    m_machine.reset();
    m_transport = nullptr;
}

void NodeStatusService::Rename(uint8_t flags, const char* name)
{
    if (m_machine)
        m_machine->Rename(flags, name);
}

void NodeStatusService::Poll()
{
    // The reported latch is not cleared here, so after one report a later mismatch stays in
    // m_mismatch.
    if (m_mismatch.load() && !m_reported.load()) {
        m_reported.store(true);
        m_mismatch.store(false);
    }
}

bool NodeStatusService::SetListener(INodeStatusCallbackC* listener)
{
    std::lock_guard<std::mutex> lock(m_listenerMutex);
    if (m_listener != nullptr || listener == nullptr)
        return false;
    m_listener = listener;
    return true;
}

bool NodeStatusService::ClearListener(INodeStatusCallbackC* listener)
{
    std::lock_guard<std::mutex> lock(m_listenerMutex);
    if (listener == nullptr || listener != m_listener)
        return false;
    m_listener = nullptr;
    return true;
}

void NodeStatusService::SetTopByte(uint32_t value)
{
    if (value == m_topByte)
        return;
    m_topByte = value;
    if (m_machine)
        m_machine->SetTopByte(uint8_t(value));
}

NodeStatusReportC NodeStatusService::ReportOf(const NodeStatusRecord& record)
{
    NodeStatusReportC report;
    report.name = record.fields.name.data();
    report.nameLength = record.fields.nameLength;
    report.nodeType = record.fields.nodeType;
    std::copy(record.fields.mac.begin(), record.fields.mac.end(), report.mac);
    report.ipAddress = record.fields.ipAddress;
    // For flags word 0xAB001234 the report holds 0x12 in flagsByte1 and 0xAB in flagsByte3.
    report.flagsByte1 = uint8_t(record.fields.flags[0] >> NODE_FLAGS_BYTE_SHIFT);
    report.flagsByte3 = uint8_t(record.fields.flags[0] >> NODE_TOP_BYTE_SHIFT);
    return report;
}

void NodeStatusService::Found(const NodeStatusRecord& record)
{
    std::lock_guard<std::mutex> lock(m_listenerMutex);
    if (m_listener == nullptr)
        return;
    if (!m_mismatch.load()) {
        // A node whose status names no suite leaves the latch alone.
        const auto suite = record.fields.applications.find(SUITE_KEY);
        if (suite != record.fields.applications.end() && suite->second.major != SUITE_MAJOR)
            m_mismatch.store(true);
    }
    m_listener->NodeStatusChanged(ReportOf(record));
}

void NodeStatusService::Lost(const NodeStatusRecord& record)
{
    std::lock_guard<std::mutex> lock(m_listenerMutex);
    if (m_listener != nullptr)
        m_listener->NodeStatusRemoved(ReportOf(record));
}

} // namespace Wyre2
