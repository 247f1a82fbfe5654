/*
 * Keeps the newest node in place and the rest in a vector made on demand. HasOlder tests only the
 * pointer, so copying, assigning and clearing leave it null when there are no older nodes.
 */
#include "ShowDataObjects/Objects/EffectPlaybackNodeListC.h"

EffectPlaybackNodeListC::EffectPlaybackNodeListC(const EffectPlaybackNodeListC& other)
    : m_head(other.m_head),
      m_older(other.m_older && !other.m_older->empty()
                  ? std::make_unique<std::vector<EffectPlaybackNodeC>>(*other.m_older)
                  : nullptr),
      m_hasHead(other.m_hasHead)
{
}

EffectPlaybackNodeListC& EffectPlaybackNodeListC::operator=(const EffectPlaybackNodeListC& other)
{
    if (&other == this)
        return *this;
    m_head = other.m_head;
    if (other.m_older && !other.m_older->empty()) {
        // An existing array is assigned into rather than replaced.
        if (m_older)
            *m_older = *other.m_older;
        else
            m_older = std::make_unique<std::vector<EffectPlaybackNodeC>>(*other.m_older);
    } else {
        m_older.reset();
    }
    m_hasHead = other.m_hasHead;
    return *this;
}

EffectPlaybackNodeListC::~EffectPlaybackNodeListC() = default;

EffectPlaybackNodeC& EffectPlaybackNodeListC::PushFront(std::int32_t stepNumber)
{
    if (m_hasHead) {
        if (!m_older)
            m_older = std::make_unique<std::vector<EffectPlaybackNodeC>>();
        // The old head must be saved before it is overwritten: head 3 with older 2, 1 becomes head
        // 4 with older 3, 2, 1.
        m_older->insert(m_older->begin(), m_head);
    }
    m_head = EffectPlaybackNodeC(stepNumber);
    m_hasHead = true;
    return m_head;
}

EffectPlaybackNodeC& EffectPlaybackNodeListC::PushBack(std::int32_t stepNumber)
{
    // The first node must become the head, since empty() and size() look at m_hasHead first.
    if (!m_hasHead) {
        m_head = EffectPlaybackNodeC(stepNumber);
        m_hasHead = true;
        return m_head;
    }
    if (!m_older)
        m_older = std::make_unique<std::vector<EffectPlaybackNodeC>>();
    m_older->emplace_back(stepNumber);
    return m_older->back();
}

void EffectPlaybackNodeListC::clear()
{
    m_hasHead = false;
    // A fresh node also drops the old head's pattern pointer.
    m_head = EffectPlaybackNodeC(0);
    m_older.reset();
}
