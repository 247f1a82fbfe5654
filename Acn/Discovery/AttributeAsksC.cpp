#include "Acn/Discovery/AttributeAsksC.h"

#include <algorithm>

bool AttributeAsksC::Add(const CID& cid, bool& dropped)
{
    std::lock_guard<std::mutex> hold(m_lock);
    dropped = false;
    if (std::find(m_waiting.begin(), m_waiting.end(), cid) != m_waiting.end())
        return false;
    if (m_waiting.size() >= MAX_WAITING) {
        m_waiting.pop_front();
        dropped = true;
    }
    m_waiting.push_back(cid);
    if (m_queued)
        return false;
    m_queued = true;
    return true;
}

bool AttributeAsksC::Next(CID& cid)
{
    std::lock_guard<std::mutex> hold(m_lock);
    if (m_waiting.empty()) {
        m_queued = false;
        return false;
    }
    cid = m_waiting.front();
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
