/*
 * Wraps a node status service held by value, so that the framework can start it on a node seam and
 * set its callback.
 */
#include "Wyre2/Node/Wyre2LineNodeStatusC.h"

#include "Wyre2/Node/Wyre2LineC.h"

namespace Wyre2 {

Wyre2LineNodeStatusC::Wyre2LineNodeStatusC(Wyre2LineC& line, uint32_t topByte, uint16_t nodeType,
                                           const NodeStatusOptionsC& options)
    : m_line(line), m_service(topByte, nodeType, options)
{
    // Entered in the body, once m_service is fully built, so a lookup cannot return an
    // unconstructed service.
    m_line.Enter(this, &m_service);
}

Wyre2LineNodeStatusC::~Wyre2LineNodeStatusC()
{
    m_line.Leave(this);
}

bool Wyre2LineNodeStatusC::Start(int flags, const char* name, INs2NodeC* node)
{
    // An unknown or null node gives false without touching the service.
    Wyre2Node* own = m_line.NodeOf(node);
    return own != nullptr && m_service.Start(uint8_t(flags), name, *own);
}

bool Wyre2LineNodeStatusC::SetCallback(INodeStatusCallbackC* callback)
{
    return m_service.SetListener(callback);
}

void Wyre2LineNodeStatusC::RemoveCallback(INodeStatusCallbackC* callback)
{
    m_service.ClearListener(callback);
}

} // namespace Wyre2
