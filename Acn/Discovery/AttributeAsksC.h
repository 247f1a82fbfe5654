#pragma once
// The components whose attributes discovery is still to ask for, by CID,
// oldest first: components heard on the network before they were found
// (manual) and permanent ones. Each ask waits for SLP's reply time-outs, so
// a burst of senders that nobody answers for could hold the discovery
// thread for minutes. The asks therefore go one at a time through the work
// queue (only one work item is waiting or running for all of them), so that
// the services the SLP search finds are asked between two of them, and at
// most MAX_WAITING wait: a new one beyond the bound drops the oldest.
//
// Thread-safe (one plain mutex, never held while anything is called).

#include "Acn/Ids/CID.h"

#include <cstddef>
#include <deque>
#include <mutex>

class AttributeAsksC {
public:
    static constexpr std::size_t MAX_WAITING = 32;

    // Adds cid (once: a CID already waiting is not added again). dropped
    // tells whether the oldest one was dropped for it. True when the
    // caller must queue the work item that asks (none is queued yet).
    bool Add(const CID& cid, bool& dropped);
    // The work item runs: the oldest CID to ask for; false when none waits
    // (no work item is queued any more).
    bool Next(CID& cid);
    // After an ask: true when another waits and the caller must queue the
    // work item again.
    bool More();
    // Forgets every waiting ask (the queue stopped).
    void Clear();
    std::size_t Waiting() const;

private:
    mutable std::mutex m_lock;
    std::deque<CID> m_waiting;
    bool m_queued = false;
};
