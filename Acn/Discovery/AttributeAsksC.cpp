/*
 * A deque holds the waiting CIDs and m_queued tells whether their one work item exists. The work
 * item calls Next, asks without the lock, then calls More. Each decision changes list and flag
 * under one lock, so an ask added meanwhile neither gets a second item nor is left without one.
 */
#include "Acn/Discovery/AttributeAsksC.h"

#include <algorithm>

bool AttributeAsksC::Add(const CID& cid, OriginE origin, bool& dropped)
{
    std::lock_guard<std::mutex> hold(m_lock);
    dropped = false;
    const auto same = std::find_if(m_waiting.begin(), m_waiting.end(), [&](const AskC& ask) { return ask.cid == cid; });
    if (same != m_waiting.end()) {
        // The ask keeps its place in the line; a known origin is never turned back into a heard
        // one.
        if (origin == OriginE::KNOWN)
            same->origin = OriginE::KNOWN;
        return false;
    }
    if (m_waiting.size() >= MAX_WAITING) {
        dropped = true;
        const auto heard = std::find_if(m_waiting.begin(), m_waiting.end(),
                                        [](const AskC& ask) { return ask.origin == OriginE::HEARD; });
        if (heard != m_waiting.end())
            m_waiting.erase(heard);
        else if (origin == OriginE::HEARD)
            return false;
        else
            m_waiting.pop_front();
    }
    m_waiting.push_back({cid, origin});
    if (m_queued)
        return false;
    m_queued = true;
    return true;
}

bool AttributeAsksC::Next(CID& cid)
{
    std::lock_guard<std::mutex> hold(m_lock);
    if (m_waiting.empty()) {
        // Without this reset the next Add would return false and its ask would wait for an item
        // that nobody queues.
        m_queued = false;
        return false;
    }
    cid = m_waiting.front().cid;
    m_waiting.pop_front();
    return true;
}

bool AttributeAsksC::More()
{
    std::lock_guard<std::mutex> hold(m_lock);
    m_queued = !m_waiting.empty();
    return m_queued;
}

void AttributeAsksC::Clear()
{
    std::lock_guard<std::mutex> hold(m_lock);
    m_waiting.clear();
    m_queued = false;
}

std::size_t AttributeAsksC::Waiting() const
{
    std::lock_guard<std::mutex> hold(m_lock);
    return m_waiting.size();
}
