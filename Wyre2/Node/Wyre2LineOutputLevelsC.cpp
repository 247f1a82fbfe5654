/*
 * Wraps the output service held by value and resolves the node seam to the real node at start.
 */
#include "Wyre2/Node/Wyre2LineOutputLevelsC.h"

#include "Wyre2/Node/Wyre2LineC.h"

namespace Wyre2 {

Wyre2LineOutputLevelsC::Wyre2LineOutputLevelsC(Wyre2LineC& line, uint8_t priority, const WdmxOutputOptionsC& options)
    : m_line(line), m_service(priority, options)
{
    m_line.Enter(this, &m_service);
}

Wyre2LineOutputLevelsC::~Wyre2LineOutputLevelsC()
{
    // Stopped while still listed: the entry goes only once the service no longer runs.
    m_service.Stop();
    m_line.Leave(this);
}

bool Wyre2LineOutputLevelsC::Start(int flags, const char* name, INs2NodeC* node)
{
    Wyre2Node* own = m_line.NodeOf(node);
    return own != nullptr && m_service.Start(uint8_t(flags), name, *own);
}

} // namespace Wyre2
