#pragma once
// The wire layout a streaming ACN stream is sent in.

#include <cstdint>

enum class StreamLayoutE : uint8_t {
    DRAFT,    // root vector 3, 32-byte name, start code in the first property address (StreamingPacket.h)
    RATIFIED, // root vector 4, 64-byte name, options, start code as the first value (RatifiedStreamingPacket.h)
    BOTH,     // every send goes out in both, draft first, to the same group and port
};
