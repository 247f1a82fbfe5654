/*
 * Lets the framework hold a node it owns through the seam, translating each service seam into the
 * real service before the node's list sees it.
 */
#include "Wyre2/Node/Wyre2LineNodeC.h"

#include "Wyre2/Node/Wyre2LineC.h"

namespace Wyre2 {

Wyre2LineNodeC::Wyre2LineNodeC(Wyre2LineC& line, std::unique_ptr<Wyre2Node> node)
    : m_line(line), m_node(std::move(node))
{
    m_line.Enter(this, m_node.get());
}

Wyre2LineNodeC::~Wyre2LineNodeC()
{
    // Runs before m_node is destroyed, so the table never yields a dead node.
    m_line.Leave(this);
}

bool Wyre2LineNodeC::Attach(INs2ServiceC* service)
{
    NodeService* own = m_line.ServiceOf(service);
    return own != nullptr && m_node->AddService(own);
}

void Wyre2LineNodeC::Detach(INs2ServiceC* service)
{
    NodeService* own = m_line.ServiceOf(service);
    if (own != nullptr)
        m_node->RemoveService(own);
}

} // namespace Wyre2
