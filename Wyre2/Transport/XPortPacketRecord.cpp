/*
 * Allocates, copies and frees payload buffers with malloc and free, and flattens a gather list
 * into one buffer by walking its next pointers until null.
 */
#include "Wyre2/Transport/XPortPacketRecord.h"

#include <cstdlib>
#include <cstring>

namespace Wyre2 {

uint8_t* XPortAllocatePayload(size_t length)
{
    // malloc(0) may return a non-null pointer, so length 0 is answered here to keep null meaning
    // no payload.
    return length == 0 ? nullptr : static_cast<uint8_t*>(std::malloc(length));
}

bool XPortFreePayload(void* payload)
{
    if (payload == nullptr)
        return false;
    std::free(payload);
    return true;
}

uint8_t* XPortCopyPayload(const void* data, size_t length)
{
    uint8_t* copy = data == nullptr ? nullptr : XPortAllocatePayload(length);
    if (copy != nullptr)
        std::memcpy(copy, data, length);
    return copy;
}

uint32_t XPortSegmentsLength(const XPortBufferSegment* segments)
{
    uint32_t total = 0;
    for (const XPortBufferSegment* segment = segments; segment != nullptr; segment = segment->next)
        total += segment->length;
    return total;
}

void XPortGatherSegments(const XPortBufferSegment* segments, uint8_t* destination)
{
    for (const XPortBufferSegment* segment = segments; segment != nullptr; segment = segment->next) {
        // An empty segment may carry null data, which memcpy does not allow even for zero bytes.
        if (segment->length != 0)
            std::memcpy(destination, segment->data, segment->length);
        destination += segment->length;
    }
}

} // namespace Wyre2
