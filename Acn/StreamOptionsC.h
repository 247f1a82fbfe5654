#pragma once
// What a streaming ACN stream is made with (CStreamingACNSender::CreateStream,
// CStreamingACNServer::CreateStream). A plain record.

#include "Acn/Ids/CID.h"
#include "Acn/StreamLayoutE.h"

#include <cstdint>

struct StreamOptionsC {
    CID cid;                             // the source's component identifier
    const int32_t* interfaces = nullptr; // the interfaces to send on; null or
    int32_t interfaceCount = 0;          // count 0: every interface
    const char* sourceName = "";         // the packet's source name
    uint8_t priority = 100;              // the packet's priority
    uint8_t startCode = 0;               // the DMX start code
    uint16_t universe = 0;               // 1 to 65535
    uint16_t slotCount = 512;            // at most 512
    bool periodOnly = false;             // no fast repeats after a change, only the period's keep-alive
    uint32_t periodMs = 850;             // the keep-alive period of an unchanged stream
    StreamLayoutE layout = StreamLayoutE::DRAFT; // ratified: universe at most 63999, priority at most 200
};
