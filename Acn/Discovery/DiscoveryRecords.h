#pragma once
// The per-protocol records of a component in the discovery table. Texts are
// zero-terminated; the table holds them escaped (DiscoveryAttrC::EscapeValue).

#include "Acn/Ids/CUUID.h"

#include <cstddef>
#include <cstdint>

// Protocol indexes of the discovery protocols.
constexpr uint16_t DISCOVERY_PROTOCOL_INTERNAL = 0;
constexpr uint16_t DISCOVERY_PROTOCOL_DMP = 1;
constexpr uint16_t DISCOVERY_PROTOCOL_TEST = 2;
constexpr uint16_t DISCOVERY_PROTOCOL_COUNT = 3;
constexpr uint16_t DISCOVERY_PROTOCOL_ALL = 0xFFFF;

constexpr size_t DISCOVERY_TEXT_SIZE = 256;
constexpr size_t DISCOVERY_DESCRIPTION_SIZE = 512;

struct DmpDiscoveryRecord {
    CUUID dcid;                                           // after "d:" in the entry; may be null
    uint8_t controller = 0;                               // non-zero: a DMP controller ("c")
    char fctn[DISCOVERY_TEXT_SIZE] = {};                  // acn-fctn
    char uacn[DISCOVERY_TEXT_SIZE] = {};                  // acn-uacn
    char deviceDescription[DISCOVERY_DESCRIPTION_SIZE] = {};  // empty: "$:tftp://<address>/$.ddl"
};

struct TestDiscoveryRecord {
    CUUID id;
    char fctn[DISCOVERY_TEXT_SIZE] = {};
    char uacn[DISCOVERY_TEXT_SIZE] = {};
};
