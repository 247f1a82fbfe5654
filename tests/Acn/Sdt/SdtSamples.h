#pragma once
// Sample SDT PDUs shared by the codec tests and the tshark cross-check.

#include "Acn/Sdt/SdtWire.h"

#include <cstddef>
#include <cstdint>
#include <vector>

namespace SdtSamples {

using Bytes = std::vector<uint8_t>;

inline const CID MEMBER = CID::CIDFromText("01020304-0506-0708-090A-0B0C0D0E0F10");
inline const CID LEADER = CID::CIDFromText("11111111-2222-3333-4444-555555555555");

// Runs fill (out, capacity) -> size over a 600-byte buffer, cut to the size.
template <typename Fill>
Bytes Pack(Fill fill)
{
    Bytes out(600);
    out.resize(fill(out.data(), out.size()));
    return out;
}

inline SDTChannelParams Params()
{
    SDTChannelParams params;
    params.expiry = 5;
    params.nakOutbound = true;
    params.nakHoldoff = 2;
    params.nakModulus = 10;
    params.nakMaxWait = 20;
    return params;
}

// ff18::1234 port 5568.
inline CIPAddr Ipv6Group()
{
    const uint8_t bytes[16] = {0xFF, 0x18, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0x12, 0x34};
    CIPAddr address;
    address.SetIPv6(bytes);
    address.SetPort(5568);
    return address;
}

inline SdtJoin Join(const CIPAddr& destination)
{
    SdtJoin join;
    join.member = MEMBER;
    join.memberId = 3;
    join.channel = 7;
    join.reciprocalChannel = 9;
    join.totalSequence = 100;
    join.reliableSequence = 99;
    join.destination = destination;
    join.params = Params();
    return join;
}

// Leader LEADER, channel 7, member id 3, reliable sequence 99.
template <typename T>
T Ref()
{
    T pdu;
    pdu.leader = LEADER;
    pdu.channel = 7;
    pdu.memberId = 3;
    pdu.reliableSequence = 99;
    return pdu;
}

inline SdtJoinRefuse JoinRefuse()
{
    SdtJoinRefuse refuse = Ref<SdtJoinRefuse>();
    refuse.code = 6;
    return refuse;
}

inline SdtJoinAccept JoinAccept()
{
    SdtJoinAccept accept = Ref<SdtJoinAccept>();
    accept.reciprocalChannel = 9;
    return accept;
}

inline SdtLeaving Leaving()
{
    SdtLeaving leaving = Ref<SdtLeaving>();
    leaving.reason = 2;
    return leaving;
}

inline SdtNak Nak()
{
    SdtNak nak = Ref<SdtNak>();
    nak.firstMissed = 100;
    nak.lastMissed = 104;
    return nak;
}

// A wrapped SDT PDU of the vector: DMP, code 4, sequence 77, Params().
inline SdtWrappedPdu Wrapped(uint8_t vector)
{
    SdtWrappedPdu pdu;
    pdu.vector = vector;
    pdu.params = Params();
    pdu.protocol = SDT_PROTOCOL_DMP;
    pdu.code = 4;
    pdu.reliableSequence = 77;
    return pdu;
}

} // namespace SdtSamples
