#pragma once
// Checks every SDT PDU of a received block against its acceptance rule,
// down through the wrappers' client blocks into the wrapped SDT PDUs. Used
// by the receive path until the handlers of each vector take the PDUs
// over, and by the codec's fuzz target. Reads only inside the block.

#include <cstddef>
#include <cstdint>

struct SdtCheckCounts {
    uint32_t accepted = 0;   // PDUs that passed their rule (wrappers and client PDUs included)
    uint32_t ignored = 0;    // unknown vectors, unknown client protocols, PDUs failing their rule
    uint32_t malformed = 0;  // blocks whose walk ended at a malformed PDU
};

// block: the data of a root PDU of protocol 1 (base-layer SDT PDUs).
// interfaceIndex: the receiving socket's interface, for the addresses read.
void CheckSdtBlock(const uint8_t* block, size_t length, int32_t interfaceIndex, SdtCheckCounts& counts);
