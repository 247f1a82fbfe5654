#pragma once
// A received transport packet and the gather list of a send.
//
// IPv4 addresses are one u32 throughout the older network line, first
// number in the top byte (a.b.c.d = a << 24 | b << 16 | c << 8 | d), the
// host-order form Platform's sockets use.

#include <cstddef>
#include <cstdint>

namespace Wyre2 {

// One received packet, copied by value between queues. The payload (the
// whole transport packet, header included) belongs to whoever holds the
// record and is freed with XPortFreePayload.
struct XPortPacketRecord {
    uint32_t sourceAddress = 0;
    uint16_t sourcePort = 0;
    uint8_t sourceApplication = 0;   // byte 4 of the packet's header
    uint32_t destinationAddress = 0; // the group address for datagrams
    uint16_t destinationPort = 0;
    uint8_t localApplication = 0;    // this node's application id
    uint32_t connectionHandle = 0;   // the server's handle of the stream connection
    uint8_t* payload = nullptr;
    uint32_t payloadLength = 0;
};

// One piece of a packet to send; the packet is every segment in order, the
// first being the transport header. Owned by the caller.
struct XPortBufferSegment {
    const void* data = nullptr;
    uint32_t length = 0;
    const XPortBufferSegment* next = nullptr;
};

// A payload buffer of length bytes (null when length is 0 or memory ran out).
uint8_t* XPortAllocatePayload(size_t length);
// Frees a payload; false for a null pointer.
bool XPortFreePayload(void* payload);
// A fresh copy of length bytes of data (null when there is nothing to copy).
uint8_t* XPortCopyPayload(const void* data, size_t length);

// Total length of a gather list.
uint32_t XPortSegmentsLength(const XPortBufferSegment* segments);
// Copies the gather list into destination, which holds XPortSegmentsLength bytes.
void XPortGatherSegments(const XPortBufferSegment* segments, uint8_t* destination);

} // namespace Wyre2
