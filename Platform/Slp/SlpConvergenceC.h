#pragma once
// When a user agent sends a multicast request again and when it stops.
// Each round sends the request (listing the responders heard so far) and
// waits the round's time; the search ends after a repeat that brought no
// new responder, when the list of wait times is used up, or when the
// maximum wait has passed. The first round is always followed by one
// repeat, so one lost datagram does not end a search. Time comes from the
// caller; no lock, no I/O.

#include <cstdint>
#include <set>
#include <string>
#include <vector>

namespace Platform {

class SlpConvergenceC {
public:
    SlpConvergenceC(std::vector<uint32_t> roundWaitsMs, uint32_t maximumWaitMs, uint32_t now);

    // True when a request is to be sent now; deadline is then the end of its
    // wait. False ends the search.
    bool BeginRound(uint32_t now, uint32_t& deadline);
    // Notes a responder (its dotted address); true when it is new.
    bool AddResponder(const std::string& address);
    // The previous-responder list of the next request.
    const std::string& PreviousResponders() const { return m_list; }
    // The search also stops when the list no longer fits a request.
    void StopGrowing() { m_full = true; }
    int Rounds() const { return m_rounds; }

private:
    std::vector<uint32_t> m_waits;
    uint32_t m_start;
    uint32_t m_maximumWait;
    int m_rounds = 0;
    bool m_newThisRound = false;
    bool m_full = false;
    std::set<std::string> m_responders;
    std::string m_list;
};

} // namespace Platform
