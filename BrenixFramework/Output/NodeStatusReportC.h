#pragma once
// What the node-status service tells its callback about one node of the
// older line: its name bytes (not terminated), node type, hardware address,
// IP address (first number in the top byte) and two bytes of its flags word
// (bits 8 to 15 and 24 to 31). The name points into the service's copy and
// is valid only during the call.

#include <cstdint>

struct NodeStatusReportC {
    const uint8_t* name = nullptr;
    uint8_t nameLength = 0;
    uint16_t nodeType = 0;
    uint8_t mac[6] = {};
    uint32_t ipAddress = 0;
    uint8_t flagsByte1 = 0;
    uint8_t flagsByte3 = 0;
};
