/*
 * Keeps labels in a doubly linked list with a second chain of spare nodes; Push takes from the
 * spares first and PopNewest gives back to them, so nodes are deleted only in the destructor.
 */
#include "Common/OwnerLabelListC.h"

#include "Common/ProgramConstantText.h"

OwnerLabelListC::~OwnerLabelListC()
{
    // Moves the live nodes to the spare chain, so the one loop below frees them all.
    Clear();
    while (NodeC* node = m_spare) {
        m_spare = node->next;
        delete node;
    }
}

void OwnerLabelListC::Push(const char* label)
{
    NodeC* node = m_spare;
    if (node != nullptr)
        m_spare = node->next;
    else
        node = new NodeC{};
    // A kept node's text keeps its room: the copy allocates only for a
    // longer label than it held.
    node->hasLabel = label != nullptr;
    node->constant = IsProgramConstantText(label) ? label : nullptr;
    if (label != nullptr && node->constant == nullptr)
        node->label.assign(label);
    else
        node->label.clear();
    node->previous = m_last;
    node->next = nullptr;
    if (m_last)
        m_last->next = node;
    else
        m_first = node;
    m_last = node;
    ++m_count;
}

void OwnerLabelListC::PopNewest()
{
    NodeC* node = m_last;
    if (node == nullptr)
        return;
    m_last = node->previous;
    if (m_last)
        m_last->next = nullptr;
    else
        m_first = nullptr;
    // Only next is used on the spare chain; Push sets both links again.
    node->next = m_spare;
    m_spare = node;
    --m_count;
}

void OwnerLabelListC::Clear()
{
    while (m_last)
        PopNewest();
}

// "A", null, "B" gives "A||B". A single null label gives an empty text, which differs from the
// missing text of an empty list.
std::optional<std::string> OwnerLabelListC::Join() const
{
    if (m_first == nullptr)
        return std::nullopt;
    std::string joined;
    for (const NodeC* node = m_first; node; node = node->next) {
        if (node != m_first)
            joined += '|';
        if (node->constant != nullptr)
            joined += node->constant;
        else if (node->hasLabel)
            joined += node->label;
    }
    return joined;
}
