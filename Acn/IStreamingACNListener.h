#pragma once
// What the streaming ACN receiver reports. PacketReceived runs on a receive
// thread, SourceLost on the thread that ticks the receiver (or on a receive
// thread when the source ended its stream); neither holds
// the receiver's lock. No call for a universe starts once Unsubscribe has
// taken its last subscription, and Unsubscribe returns only after the
// calls for it that were running have returned (Stop likewise for every
// call), so the listener may go once they have returned. A call may
// Subscribe and Unsubscribe (it does not wait for itself) but must not Stop
// the receiver.

#include "Acn/Ids/CID.h"
#include "Acn/Ids/CIPAddr.h"
#include "Acn/StreamingSourceKey.h"

#include <cstdint>

class IStreamingACNListener {
public:
    virtual ~IStreamingACNListener() = default;

    // The source has sent nothing for the source time-out, or has ended its
    // stream (a ratified packet marked stream-terminated).
    virtual void SourceLost(const StreamingSourceKey& source, uint16_t universe) = 0;

    // A packet passed the checks. sourceName is zero-terminated (at most 31
    // characters from a draft packet, 63 from a ratified one); slots holds slotCount values (at most 512, slot 1 first)
    // and stays valid only during the call. newSource is true for a source's
    // first packet and for every packet until the source is confirmed.
    virtual void PacketReceived(const CID& cid, const char* sourceName, const CIPAddr& sender, uint16_t universe,
                                uint8_t sequence, uint8_t priority, uint8_t startCode, uint16_t slotCount,
                                const uint8_t* slots, bool newSource) = 0;
};
