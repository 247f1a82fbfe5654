#pragma once
// Values of the transport shared by the protocols, endpoints and transport.

#include <cstdint>

namespace Wyre2 {

// What a dispatch or delivery made of a received record.
enum XPortDispatchResult : int {
    XPORT_TAKEN = 0,     // the record (and its payload) went on
    XPORT_NOT_TAKEN = 1, // nobody took it: the caller frees the payload
    XPORT_BUSY = 2,      // a full queue: the caller keeps it and offers it again later
};

// Packet kinds of stream connections (header byte 1).
enum XPortStreamKind : uint8_t {
    XPORT_KIND_DATA = 0,
    XPORT_KIND_CONNECT = 1,
    XPORT_KIND_ACCEPT = 2,
    XPORT_KIND_CLOSE = 3,
    XPORT_KIND_KEEPALIVE = 4,
    XPORT_KIND_KEEPALIVE_REPLY = 5,
};

// States of a connection endpoint.
enum XPortConnectionState : int32_t {
    XPORT_CONNECTED = 0,
    XPORT_CONNECTING = 1,
    XPORT_CLOSED = 2,
    XPORT_KEEPALIVE_PENDING = 3,
};

// Whether a protocol runs a notify thread that hands packets to listeners.
enum class XPortNotify { NOTIFY, NO_NOTIFY };

// What a full endpoint queue does with a new record.
enum class XPortQueuePolicy { DROP_OLDEST, REFUSE };

// Which packet-processed event a protocol signals.
enum class XPortDirection { STREAM, DATAGRAM };

constexpr uint16_t XPORT_DEFAULT_PORT = 6107;
constexpr uint16_t XPORT_NO_LISTEN_PORT = 0xFFFF;

} // namespace Wyre2
