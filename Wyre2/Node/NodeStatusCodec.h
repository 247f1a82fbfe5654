#pragma once
// The statuses of the node status protocol (protocol id 8, version 3.1),
// after the 12-byte transport header, little-endian:
//
//   offset size  field
//   12     2     node type
//   14     6     hardware (MAC) address
//   20     4     IP address
//   24     4     session (seconds at the node's start)
//   28     4     announce interval in ms (0 in a leaving node's last statuses)
//   32     4     flags word 0                      -- a short status ends here (36 bytes)
//   36     16    flags words 1 to 4                -- full status only from here on
//   52     1     application count A
//   53     1     protocol count P
//   54     9*A   applications: u16 key, u8 major, minor, patch, stage, patch minor, u16 build
//   ...    5*P   protocols: u8 id, u8 major, u8 minor, u16 revision
//   ...    1     name length n
//   ...    n     name bytes, no terminator
//
// Kind (header byte 1): 1 full, 0 short; 2 is read as a short status that
// also tells of a new session.
//
// DecodeNodeStatus checks, in order: at least a short status received; the
// length field equal to the bytes received; for a full status the counts,
// every entry and the name inside those bytes. A status that fails is
// dropped whole. A name longer than 64 bytes keeps its first 64.

#include "Wyre2/Node/NodeStatusRecord.h"
#include "Wyre2/Transport/XPortHeader.h"

#include <cstddef>
#include <cstdint>

namespace Wyre2 {

enum NodeStatusKind : uint8_t {
    NODE_STATUS_SHORT = 0,
    NODE_STATUS_FULL = 1,
    NODE_STATUS_NEW_SESSION = 2,
};

// Where a status's fields lie, derived from the transport header at compile
// time (no start-up order between files): the header's length, the start of
// the hardware address after the 2-byte node type, and the address's end.
constexpr uint32_t NODE_STATUS_HEADER_LENGTH = XPORT_HEADER_SIZE;
constexpr uint32_t NODE_STATUS_MAC_OFFSET = NODE_STATUS_HEADER_LENGTH + 2;
constexpr uint32_t NODE_STATUS_MAC_END = NODE_STATUS_MAC_OFFSET + NODE_MAC_SIZE;
static_assert(NODE_STATUS_HEADER_LENGTH == 12 && NODE_STATUS_MAC_OFFSET == 14 && NODE_STATUS_MAC_END == 20);
constexpr uint32_t NODE_STATUS_SHORT_SIZE = 36;
constexpr uint32_t NODE_STATUS_FULL_FIXED_SIZE = 54;  // up to the entries
constexpr uint32_t NODE_STATUS_BUFFER_SIZE = 1500;
constexpr uint32_t NODE_STATUS_APPLICATION_SIZE = 9;
constexpr uint32_t NODE_STATUS_PROTOCOL_SIZE = 5;

struct NodeStatusHeader {
    uint8_t kind = NODE_STATUS_SHORT;
    uint8_t major = 0;
    uint8_t minor = 0;
    uint8_t sender = 0;
};

// A decoded status: a short one fills the first six fields only.
struct NodeStatusPacket {
    NodeStatusHeader header;
    bool full = false;
    NodeStatusFields fields;
};

// Writes the status into buffer; its length, or 0 when size is too small.
uint32_t EncodeNodeStatus(const NodeStatusHeader& header, const NodeStatusFields& fields, uint8_t* buffer,
                          uint32_t size);
// False when the status is to be dropped (see above).
bool DecodeNodeStatus(const uint8_t* data, size_t received, NodeStatusPacket& packet);

} // namespace Wyre2
