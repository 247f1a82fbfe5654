#pragma once
// Receives the root PDUs of a datagram from WalkRootLayer, in order.

#include "Acn/Ids/CID.h"

#include <cstdint>

class IRootLayerHandler {
public:
    virtual ~IRootLayerHandler() = default;

    // One root PDU. protocol is 0 when no PDU of the datagram has given a
    // vector yet; sender is the null CID when none has given a header yet.
    // senderChanged is true when the header was given anew since the last
    // call of this walk (a component handle resolved for the previous
    // sender must be resolved again). A protocol the receiver does not
    // handle is simply ignored. data stays valid for the walk only.
    virtual void OnRootPDU(uint32_t protocol, const CID& sender, bool senderChanged, const uint8_t* data,
                           uint32_t dataLength) = 0;
};
