/*
 * Builds the objects the framework drives and keeps two tables from seam pointers to the nodes and
 * services behind them. The wrappers enter themselves on construction and leave on destruction;
 * their Attach, Detach and Start look up here what they were handed, so an unknown pointer yields
 * null instead of a bad cast. One mutex guards both tables and the record of the newest output
 * service.
 */
#include "Wyre2/Node/Wyre2LineC.h"

#include "Wyre2/Node/Wyre2LineNodeC.h"
#include "Wyre2/Node/Wyre2LineNodeStatusC.h"
#include "Wyre2/Node/Wyre2LineOutputLevelsC.h"

#include "Common/VersionInfoC.h"

namespace Wyre2 {

Wyre2LineC::Wyre2LineC(Wyre2NodeSetupC setup, WdmxOutputOptionsC outputOptions, NodeStatusOptionsC statusOptions)
    : m_setup(std::move(setup)), m_outputOptions(outputOptions), m_statusOptions(std::move(statusOptions))
{
}

Wyre2LineC::~Wyre2LineC() = default;

std::unique_ptr<INs2NodeC> Wyre2LineC::CreateNode(uint16_t nodeType, const VersionInfoC& version)
{
    // The version is referred to until the node's Start has copied it.
    std::unique_ptr<Wyre2Node> node = CreateWyre2Node(nodeType, &version, m_setup);
    // Out of memory ends here, before a wrapper could be built around a null node.
    if (!node)
        return nullptr;
    return std::make_unique<Wyre2LineNodeC>(*this, std::move(node));
}

std::string Wyre2LineC::StartFailure() const
{
    return m_setup.serverFailure != nullptr ? m_setup.serverFailure->Get() : std::string();
}

std::unique_ptr<INodeStatusServiceC> Wyre2LineC::CreateNodeStatus(int topByte, uint16_t identifier)
{
    return std::make_unique<Wyre2LineNodeStatusC>(*this, uint32_t(topByte), identifier, m_statusOptions);
}

std::unique_ptr<IServiceOutputLevelsC> Wyre2LineC::CreateOutputLevels(int kind)
{
    // Built before the lock is taken, because its constructor calls Enter, which locks the same
    // non-recursive mutex. The cast keeps the low 8 bits: a kind of 300 becomes priority 44.
    auto output = std::make_unique<Wyre2LineOutputLevelsC>(*this, uint8_t(kind), m_outputOptions);
    std::lock_guard<std::mutex> lock(m_mutex);
    m_lastOutput = output.get();
    m_lastOutputService = &output->Service();
    return output;
}

Wyre2Node* Wyre2LineC::NodeOf(const INs2NodeC* node) const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    // Only the address is compared, so null finds nothing. The result is used after the lock is
    // released, so the caller must keep the seam alive meanwhile.
    const auto found = m_nodes.find(node);
    return found != m_nodes.end() ? found->second : nullptr;
}

NodeService* Wyre2LineC::ServiceOf(const INs2ServiceC* service) const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    const auto found = m_services.find(service);
    return found != m_services.end() ? found->second : nullptr;
}

WdmxOutputService* Wyre2LineC::OutputService() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_lastOutputService;
}

void Wyre2LineC::Enter(const INs2NodeC* seam, Wyre2Node* node)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_nodes[seam] = node;
}

void Wyre2LineC::Enter(const INs2ServiceC* seam, NodeService* service)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_services[seam] = service;
}

void Wyre2LineC::Leave(const INs2NodeC* seam)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_nodes.erase(seam);
}

void Wyre2LineC::Leave(const INs2ServiceC* seam)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_services.erase(seam);
    // With outputs A and then B made, destroying A changes nothing here; destroying B leaves null,
    // not A.
    if (seam == m_lastOutput) {
        m_lastOutput = nullptr;
        m_lastOutputService = nullptr;
    }
}

} // namespace Wyre2
