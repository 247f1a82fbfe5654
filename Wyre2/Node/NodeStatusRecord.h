#pragma once
// What is known of one node of the node status protocol (protocol 8): the
// fields its statuses carry, and the machine's bookkeeping of it (online,
// receive and expiry times, spoof sends, what changed with its last status).
// The machine keeps one for itself and one per remote (MAC, application id).
// Not thread-safe: the machine guards its records with its own mutex.

#include <array>
#include <cstddef>
#include <cstdint>
#include <map>

namespace Wyre2 {

// An application a node runs, as a full status carries it.
struct NodeStatusApplication {
    uint16_t key = 0;
    uint8_t major = 0;
    uint8_t minor = 0;
    uint8_t patch = 0;
    uint8_t stage = 0;
    uint8_t patchMinor = 0;
    uint16_t build = 0;

    bool operator==(const NodeStatusApplication&) const = default;
};

// A protocol a node speaks, as a full status carries it.
struct NodeStatusProtocol {
    uint8_t id = 0;
    uint8_t major = 0;
    uint8_t minor = 0;
    uint16_t revision = 0;

    bool operator==(const NodeStatusProtocol&) const = default;
};

// Bits of flags word 0.
enum NodeStatusFlagBit : uint32_t {
    NODE_FLAG_UNICAST_ONLY = 1u << 0,  // does not join the group; a spoofing node serves it
    NODE_FLAG_MAY_SPOOF = 1u << 1,
    NODE_FLAG_SERVICE_BIT2 = 1u << 2,  // cleared by the service
    NODE_FLAG_SERVICE_BIT4 = 1u << 4,  // set by the service
    NODE_FLAG_SERVICE_BIT5 = 1u << 5,  // cleared by the service
    NODE_FLAG_SPOOFING = 1u << 16,
};
constexpr int NODE_FLAGS_BYTE_SHIFT = 8;   // bits 8 to 15: the service's flags byte
constexpr int NODE_TOP_BYTE_SHIFT = 24;    // bits 24 to 31: the service's top byte

constexpr size_t NODE_NAME_CAPACITY = 64;
constexpr size_t NODE_MAC_SIZE = 6;
constexpr size_t NODE_FLAGS_WORDS = 5;
constexpr uint16_t NODE_TYPE_UNKNOWN = 2113;        // a record not yet heard
constexpr uint32_t NODE_DEFAULT_INTERVAL_MS = 1500;

using NodeMac = std::array<uint8_t, NODE_MAC_SIZE>;

// The fields a status carries (the short status only the first six).
struct NodeStatusFields {
    uint16_t nodeType = NODE_TYPE_UNKNOWN;
    NodeMac mac{};
    uint32_t ipAddress = 0;
    uint32_t session = 0;
    uint32_t intervalMs = NODE_DEFAULT_INTERVAL_MS;
    std::array<uint32_t, NODE_FLAGS_WORDS> flags{};
    std::map<uint8_t, NodeStatusProtocol> protocols;
    std::map<uint16_t, NodeStatusApplication> applications;
    uint8_t nameLength = 0;
    std::array<uint8_t, NODE_NAME_CAPACITY> name{};
};

struct NodeStatusRecord {
    // Bookkeeping of the machine.
    bool online = false;
    bool wasLost = false;
    bool inExpiryList = false;
    uint32_t receiveTime = 0;
    uint8_t spoofCount = 0;
    bool spoofSent = false;
    uint32_t lastSpoofSend = 0;
    uint32_t expiryTime = 0;
    // Header bytes 2, 3 and 4 of its last status (the own record: the
    // machine's descriptor and the transport's application id).
    uint8_t major = 0;
    uint8_t minor = 0;
    uint8_t applicationId = 0;

    NodeStatusFields fields;

    bool update = false;
    bool changed = false;
    bool sessionChanged = false;
};

} // namespace Wyre2
