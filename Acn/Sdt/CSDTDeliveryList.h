#pragma once
// What one received datagram (or a replayed out-of-sequence copy) holds for
// the local components: the client blocks to hand to the protocol handlers
// and which protocol indexes have any. Filled by the inbound channels,
// handed out by the library.

#include "Acn/Sdt/CSDTPacket.h"
#include "Acn/Sdt/SdtWire.h"

#include <vector>

struct CSDTDeliveryList {
    static constexpr size_t INITIAL_CAPACITY = 20;

    CSDTDeliveryList() { entries.reserve(INITIAL_CAPACITY); }
    void Clear()
    {
        entries.clear();
        for (bool& mark : protocols)
            mark = false;
    }

    std::vector<CSDTPacketEntry> entries;
    bool protocols[SDT_PROTOCOL_COUNT] = {};
};

// The flag of an entry whose data came in a reliable wrapper.
constexpr uint8_t SDT_ENTRY_RELIABLE = 0x01;
