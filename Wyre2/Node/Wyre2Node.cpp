/*
 * Owns the transport, the bridge under it and the registry, and passes polls and renames on to a
 * list of services it does not own. The registry exists from Start to Stop and serves as the sign
 * that the node was started. Start fills it before opening the transport, and Stop closes the
 * transport before dropping it.
 */
#include "Wyre2/Node/Wyre2Node.h"

#include "Wyre2/Node/NodeService.h"
#include "Wyre2/Transport/XPortCodes.h"
#include "Wyre2/Transport/XPortKinds.h"

#include <algorithm>
#include <new>

namespace Wyre2 {

namespace {

// The protocol suite the node's transport and protocols belong to.
constexpr uint16_t SUITE_MAJOR = 4;
constexpr uint16_t SUITE_MINOR = 0;
constexpr uint16_t SUITE_PATCH = 13;
constexpr uint16_t SUITE_STAGE = 9;
constexpr const char* SUITE_DATE = "17 May 2006";
constexpr const char* SUITE_NOTICE = "Copyright the vek developers";
constexpr const char* SUITE_PRODUCT = "QelWyre2 Protocol Suite";

} // namespace

// The initialisers run in the order the members are declared: the transport takes references to
// the clock and the bridge, so both must stay declared before it.
Wyre2Node::Wyre2Node(uint16_t nodeKey, const VersionInfoC* record, const Wyre2NodeSetupC& setup)
    : m_clock(setup.clock != nullptr ? setup.clock : &Platform::SystemClockC::Instance()),
      m_bridge(std::make_unique<XPortBridge>(setup.server)),
      m_transport(std::make_unique<XPort>(*m_bridge, *m_clock, setup.transport)),
      m_nodeKey(nodeKey)
{
    m_identity.SetRecord(record);
    m_suiteRecord.Set(SUITE_MAJOR, SUITE_MINOR, SUITE_PATCH, SUITE_STAGE, 0, 0, SUITE_DATE, SUITE_NOTICE,
                      SUITE_PRODUCT);
}

Wyre2Node::~Wyre2Node()
{
    // Start leaves the registry in place even when the open fails, so this also cleans up after a
    // failed start.
    if (m_registry)
        Stop();
    // The transport holds a reference to the bridge and must go first.
    m_transport.reset();
    m_bridge.reset();
}

bool Wyre2Node::Start()
{
    m_registry = std::make_unique<NodeRegistry>();
    // The registry keeps deep copies: the caller's record is not used after this.
    m_registry->PutApplication(m_nodeKey, m_identity);
    // Skipped on a later Start, when the identity already owns its copy.
    if (m_identity.Record() != nullptr && !m_identity.OwnsRecord())
        m_identity.CopyRecord(*m_identity.Record());
    m_registry->SetCurrentIdentity(&m_identity);
    NodeIdentity suite;
    suite.SetRecord(&m_suiteRecord);
    m_registry->PutApplication(APPLICATION_PROTOCOL_SUITE, suite);

    m_applicationId = 0;
    XPortResult result =
        m_transport->Open(m_applicationId, TRANSPORT_KIND, XPORT_DEFAULT_PORT, TRANSPORT_VALUE_A, TRANSPORT_VALUE_B);
    // Closing clears the earlier registration; the id is reset because Open takes it anew. There
    // is one retry, and its result is final.
    if (result == XPORT_ALREADY_REGISTERED) {
        m_transport->Close();
        m_applicationId = 0;
        result = m_transport->Open(m_applicationId, TRANSPORT_KIND, XPORT_DEFAULT_PORT, TRANSPORT_VALUE_A,
                                   TRANSPORT_VALUE_B);
    }
    return !XPortFailed(result);
}

void Wyre2Node::Stop()
{
    m_transport->Close();
    // A second Stop finds no registry and only closes the transport again.
    if (m_registry) {
        m_registry->EraseApplication(APPLICATION_PROTOCOL_SUITE);
        m_registry.reset();
    }
}

bool Wyre2Node::AddService(NodeService* service)
{
    // A service listed twice would be polled and renamed twice each round. The list keeps bare
    // pointers, so a service must be removed before it is destroyed.
    if (service == nullptr || std::find(m_services.begin(), m_services.end(), service) != m_services.end())
        return false;
    m_services.push_back(service);
    return true;
}

bool Wyre2Node::RemoveService(NodeService* service)
{
    const auto found = std::find(m_services.begin(), m_services.end(), service);
    if (found == m_services.end())
        return false;
    m_services.erase(found);
    return true;
}

void Wyre2Node::Rename(uint8_t flags, const char* name)
{
    for (NodeService* service : m_services)
        service->Rename(flags, name);
}

void Wyre2Node::Poll()
{
    // A service must not add or remove services from within its Poll, since that would invalidate
    // this loop's iterators.
    for (NodeService* service : m_services)
        service->Poll();
}

std::unique_ptr<Wyre2Node> CreateWyre2Node(uint16_t nodeKey, const VersionInfoC* record,
                                           const Wyre2NodeSetupC& setup)
{
    // Only exhausted memory becomes null; other exceptions reach the caller.
    try {
        return std::make_unique<Wyre2Node>(nodeKey, record, setup);
    } catch (const std::bad_alloc&) {
        return nullptr;
    }
}

} // namespace Wyre2
