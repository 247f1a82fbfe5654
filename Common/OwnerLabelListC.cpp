#include "Common/OwnerLabelListC.h"

void OwnerLabelListC::Push(const char* label)
{
    NodeC* node = new NodeC{label ? std::optional<std::string>(label) : std::nullopt, m_last, nullptr};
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
    delete node;
    --m_count;
}

void OwnerLabelListC::Clear()
{
    while (m_last)
        PopNewest();
}

std::optional<std::string> OwnerLabelListC::Join() const
{
    if (m_first == nullptr)
        return std::nullopt;
    std::string joined;
    for (const NodeC* node = m_first; node; node = node->next) {
        if (node != m_first)
            joined += '|';
        if (node->label)
            joined += *node->label;
    }
    return joined;
}
