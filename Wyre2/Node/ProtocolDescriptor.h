#pragma once
// The version of one protocol a node speaks, as the transport header's bytes
// 2 and 3 carry major and minor.

#include <cstdint>

namespace Wyre2 {

struct ProtocolDescriptor {
    uint8_t major = 0;
    uint8_t minor = 0;
    uint16_t revision = 0;

    bool operator==(const ProtocolDescriptor&) const = default;
};

// Protocol ids and application keys the node registers.
enum Wyre2ProtocolId : uint8_t {
    PROTOCOL_NODE_STATUS = 8,
    PROTOCOL_WDMX = 16,
};

enum Wyre2ApplicationKey : uint16_t {
    APPLICATION_PROTOCOL_SUITE = 11,
    APPLICATION_CONSOLE = 22,
};

constexpr ProtocolDescriptor NODE_STATUS_DESCRIPTOR{3, 1, 1};
constexpr ProtocolDescriptor WDMX_DESCRIPTOR{3, 2, 17};

} // namespace Wyre2
