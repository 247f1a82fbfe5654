/*
 * Decides whether a node type is heard; classes and sub-classes count from 1 and the tables from
 * 0, so a range check precedes each index.
 */
#include "Wyre2/Node/NodeTypeFilter.h"

namespace Wyre2 {

bool NodeTypeFilter::Accepts(uint16_t nodeType) const
{
    if (!m_enabled)
        return true;
    // Type 2113 has class 1 and sub-class 1, so the first flag of each table decides.
    const int nodeClass = ClassOf(nodeType);
    const int subClass = SubClassOf(nodeType);
    if (nodeClass >= 1 && nodeClass <= CLASS_COUNT && !m_classes[size_t(nodeClass - 1)])
        return false;
    if (subClass >= 1 && subClass <= SUB_CLASS_COUNT && !m_subClasses[size_t(subClass - 1)])
        return false;
    return true;
}

void NodeTypeFilter::SetClass(int nodeClass, bool heard)
{
    if (nodeClass >= 1 && nodeClass <= CLASS_COUNT)
        m_classes[size_t(nodeClass - 1)] = heard;
}

void NodeTypeFilter::SetSubClass(int subClass, bool heard)
{
    if (subClass >= 1 && subClass <= SUB_CLASS_COUNT)
        m_subClasses[size_t(subClass - 1)] = heard;
}

} // namespace Wyre2
