#pragma once
// The components whose attributes discovery is still to ask for, by CID,
// oldest first: components heard on the network before they were found
// (manual) and permanent ones. Each ask waits for SLP's reply time-outs, so
// a burst of senders that nobody answers for could hold the discovery
// thread for minutes. The asks therefore go one at a time through the work
// queue (only one work item is waiting or running for all of them), so that
// the services the SLP search finds are asked between two of them, and at
// most MAX_WAITING wait. Beyond the bound the strangers go first: the oldest
// ask for a component only heard is dropped; when every waiting ask is for
// a known one (permanent, or listed by a search), a new heard one is not
// taken and a new known one drops the oldest.
//
// Thread-safe (one plain mutex, never held while anything is called).

#include "Acn/Ids/CID.h"

#include <cstddef>
#include <deque>
#include <mutex>

class AttributeAsksC {
public:
    static constexpr std::size_t MAX_WAITING = 32;

    // Why a component's attributes are asked for.
    enum class OriginE : unsigned char {
        KNOWN, // a permanent component, or one the search mode lists
        HEARD, // only heard on the network: maybe a stranger
    };

    // Adds cid (once: a CID already waiting is not added again, a known
    // origin replaces a heard one). dropped tells whether an ask was
    // dropped for the bound (the new one too). True when the caller must
    // queue the work item that asks (none is queued yet).
    bool Add(const CID& cid, OriginE origin, bool& dropped);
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
    struct AskC {
        CID cid;
        OriginE origin;
    };

    mutable std::mutex m_lock;
    std::deque<AskC> m_waiting;
    bool m_queued = false;
};
