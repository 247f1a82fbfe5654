#pragma once
// A streaming ACN source as the receiver tracks it: the sender's CID and
// the universe it sends. Ordered by CID, then universe.

#include "Acn/Ids/CID.h"

#include <cstdint>

struct StreamingSourceKey {
    CID cid;
    uint16_t universe = 0;

    bool operator<(const StreamingSourceKey& other) const
    {
        if (cid != other.cid)
            return cid < other.cid;
        return universe < other.universe;
    }
    bool operator==(const StreamingSourceKey& other) const
    {
        return cid == other.cid && universe == other.universe;
    }
};
