// Parses arbitrary datagrams as ratified streaming ACN packets. An accepted
// packet has every slot value read, and its fields packed again into a new
// packet must give back the same datagram byte for byte (every byte of the
// layout is either checked or read).

#include "Acn/RatifiedStreamingPacket.h"

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::vector<uint8_t> datagram(data, data + size);
    StreamFieldsC fields;
    if (!ParseRatifiedStreamPacket(datagram.data(), datagram.size(), fields))
        return 0;
    unsigned sum = 0;
    for (uint16_t i = 0; i < fields.slotCount; ++i)
        sum += fields.slots[i];
    if (std::strlen(fields.sourceName) >= RATIFIED_SOURCE_NAME_SIZE ||
        RATIFIED_HEADER_SIZE + fields.slotCount != datagram.size())
        __builtin_trap();

    std::vector<uint8_t> again(RATIFIED_HEADER_SIZE + fields.slotCount);
    if (!PackRatifiedStreamHeader(again.data(), fields))
        __builtin_trap();
    std::memcpy(again.data() + RATIFIED_OFFSET_SLOTS, fields.slots, fields.slotCount);
    // The name's bytes after its end and its last byte are not carried over.
    std::vector<uint8_t> expected = datagram;
    const size_t nameLength = std::strlen(fields.sourceName);
    std::memset(expected.data() + RATIFIED_OFFSET_SOURCE_NAME + nameLength, 0, RATIFIED_SOURCE_NAME_SIZE - nameLength);
    if (again != expected)
        __builtin_trap();

    StreamLayoutE layout = StreamLayoutE::DRAFT;
    StreamFieldsC any;
    if (!ParseAnyStreamPacket(datagram.data(), datagram.size(), layout, any) || layout != StreamLayoutE::RATIFIED ||
        any.slots != fields.slots)
        __builtin_trap();
    return static_cast<int>(sum & 0);
}
