/*
 * Decides round by round whether a search goes on, from the caller's clock value and the
 * responders noted since the last round began.
 */
#include "Platform/Slp/SlpConvergenceC.h"

#include <algorithm>

namespace Platform {

SlpConvergenceC::SlpConvergenceC(std::vector<uint32_t> roundWaitsMs, uint32_t maximumWaitMs, uint32_t now)
    : m_waits(std::move(roundWaitsMs)), m_start(now), m_maximumWait(maximumWaitMs)
{
}

bool SlpConvergenceC::BeginRound(uint32_t now, uint32_t& deadline)
{
    // Unsigned subtraction keeps the elapsed time right when the millisecond counter wraps past
    // zero.
    const uint32_t spent = now - m_start;
    if (m_full || static_cast<size_t>(m_rounds) >= m_waits.size() || spent >= m_maximumWait)
        return false;
    if (m_rounds >= 2 && !m_newThisRound)
        return false;
    // With 15000 ms allowed and 14800 spent, a 500 ms round is cut to 200.
    const uint32_t wait = std::min(m_waits[static_cast<size_t>(m_rounds)], m_maximumWait - spent);
    deadline = now + wait;
    ++m_rounds;
    m_newThisRound = false;
    return true;
}

bool SlpConvergenceC::AddResponder(const std::string& address)
{
    if (!m_responders.insert(address).second)
        return false;
    if (!m_list.empty())
        m_list.push_back(',');
    m_list += address;
    m_newThisRound = true;
    return true;
}

} // namespace Platform
