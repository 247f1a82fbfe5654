#pragma once
// The option pairs of the connection manager: a kind and a value that
// exists only for the kind that uses it. Setters normalise an option (the
// value of a kind without one reads 0), so two options are the same when
// their kinds and values are equal.

#include "Acn/Sdt/CSessionID.h"
#include "Acn/Sdt/SdtWire.h"

#include <array>
#include <cstdint>

// Connect-retry and reconnect: kind 0 retries without limit while the
// member's address is valid; kind 1 retries while the attempt count (from
// -1) is below the value; any other kind never retries.
struct ACNRetryOption {
    static constexpr int32_t UNLIMITED = 0;
    static constexpr int32_t COUNTED = 1;
    int32_t kind = UNLIMITED;
    int32_t value = 0;  // kind 1 only
    bool operator==(const ACNRetryOption&) const = default;
};

// Ack requests: kind 0 asks every member for an acknowledgement every
// value seconds; any other kind never asks.
struct ACNAckOption {
    static constexpr int32_t PERIOD = 0;
    int32_t kind = PERIOD;
    int32_t seconds = 4;  // kind 0 only
    bool operator==(const ACNAckOption&) const = default;
    uint32_t PeriodMs() const { return kind == PERIOD && seconds > 0 ? static_cast<uint32_t>(seconds) * 1000u : 0; }
};

// What a new session is created with (sharing kind 3 carries one).
struct ACNSessionParams {
    int32_t addressMode = 1;  // 1: a multicast group from the allocator; 0: no downstream address
    CSessionID sourceSession;
    int32_t retransmissionLimit = -1;
    bool shareable = false;
    bool receiveDownstream = false;
    SDTChannelParams channel = {5, false, 2, 10, 20};
    bool operator==(const ACNSessionParams&) const = default;
};

// Session sharing: kinds 0 and 1 give every connection a session of its
// own (kind 1 without a multicast group); kind 2 shares a session up to
// maxMembers members; kind 3 shares sessions made with equal params.
struct ACNSharingOption {
    static constexpr int32_t NEW_SESSION = 0;
    static constexpr int32_t NEW_SESSION_NO_GROUP = 1;
    static constexpr int32_t MEMBER_COUNT = 2;
    static constexpr int32_t PARAMETERS = 3;
    int32_t kind = MEMBER_COUNT;
    int32_t maxMembers = 20;  // kind 2 only
    ACNSessionParams params;  // kind 3 only
    bool operator==(const ACNSharingOption&) const = default;
};

// Delay bounds in seconds for the attempt counts -1, 0, 1, 2 and 3 or more.
struct ACNDelayPair {
    int32_t minSeconds = 0;
    int32_t maxSeconds = 0;
    bool operator==(const ACNDelayPair&) const = default;
};
using ACNDelayTable = std::array<ACNDelayPair, 5>;

inline ACNDelayTable DefaultDelayTable()
{
    return {{{0, 5}, {10, 30}, {20, 30}, {30, 50}, {30, 50}}};
}

// The value of a kind that does not use it is cleared.
inline ACNRetryOption Normalised(ACNRetryOption option)
{
    if (option.kind != ACNRetryOption::COUNTED)
        option.value = 0;
    return option;
}
inline ACNAckOption Normalised(ACNAckOption option)
{
    if (option.kind != ACNAckOption::PERIOD)
        option.seconds = 0;
    return option;
}
inline ACNSharingOption Normalised(ACNSharingOption option)
{
    if (option.kind != ACNSharingOption::MEMBER_COUNT)
        option.maxMembers = 0;
    if (option.kind != ACNSharingOption::PARAMETERS)
        option.params = ACNSessionParams();
    return option;
}
