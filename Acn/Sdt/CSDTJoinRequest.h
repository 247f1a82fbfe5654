#pragma once
// A received JOIN waiting for AcceptJoin or RefuseJoin: the channel's
// parameters, the remote channel, its downstream address and sequence
// numbers, the member id the leader assigned and where the JOIN came from.
// The library owns it until one of the two consumes it.

#include "Acn/Ids/CIPAddr.h"
#include "Acn/Sdt/CSessionID.h"
#include "Acn/Sdt/SdtWire.h"

#include <cstdint>

struct CSDTJoinRequest {
    // Replaced by the JOIN's values.
    SDTChannelParams params = {5, false, 2, 10, 20};
    // Leader = the JOIN's sender, interface = where it arrived, number = the
    // JOIN's channel; the protocol stays unset.
    CSessionID remoteChannel;
    CIPAddr downstream;
    uint32_t totalSequence = 0;
    uint32_t reliableSequence = 0;
    uint16_t memberId = 0;
    CIPAddr from;
    // The JOIN named no downstream address: the leader sends to the
    // member's own address.
    bool nullDownstream = false;

    static CSDTJoinRequest FromJoin(const SdtJoin& join, int32_t sender, const CIPAddr& from)
    {
        CSDTJoinRequest request;
        request.params = join.params;
        request.remoteChannel = CSessionID(sender, from.GetInterface(), CSessionID::NO_PROTOCOL, join.channel);
        request.downstream = join.destination;
        request.totalSequence = join.totalSequence;
        request.reliableSequence = join.reliableSequence;
        request.memberId = join.memberId;
        request.from = from;
        request.nullDownstream = IsNullTransportAddress(join.destination);
        return request;
    }
};
