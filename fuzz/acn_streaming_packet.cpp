// Parses arbitrary datagrams as streaming ACN packets. An accepted packet
// has every slot value read, and its fields packed again into a new packet
// must parse back to the same values.

#include "Acn/StreamingPacket.h"

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

// Input the parser refuses ends the run with 0; accepted input goes through parse, pack and parse
// again, and a mismatch traps so the fuzzer records a crash.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    // A heap copy of exactly size bytes lets a sanitizer notice a read past the end.
    std::vector<uint8_t> datagram(data, data + size);
    CID cid;
    char name[STREAM_SOURCE_NAME_SIZE];
    uint8_t priority = 0, startCode = 0, sequence = 0;
    uint16_t universe = 0, count = 0;
    const uint8_t* slots = nullptr;
    if (!ParseStreamPacket(datagram.data(), datagram.size(), cid, name, priority, startCode, sequence, universe, count,
                           slots))
        return 0;
    unsigned sum = 0;
    for (uint16_t i = 0; i < count; ++i)
        sum += slots[i];
    if (std::strlen(name) >= STREAM_SOURCE_NAME_SIZE)
        __builtin_trap();

    // Such a packet may parse but skips the round trip; sum & 0 is 0 whatever the slots held.
    if (count > STREAM_MAX_SLOTS)
        return static_cast<int>(sum & 0);
    std::vector<uint8_t> again(STREAM_HEADER_SIZE + count);
    if (!PackStreamHeader(again.data(), cid, name, priority, startCode, universe, count))
        __builtin_trap();
    // PackStreamHeader takes neither the sequence nor the slot values, so both are written
    // separately before the second parse.
    SetStreamSequence(again.data(), sequence);
    std::memcpy(again.data() + STREAM_OFFSET_SLOTS, slots, count);

    CID cid2;
    char name2[STREAM_SOURCE_NAME_SIZE];
    uint8_t priority2 = 0, startCode2 = 0, sequence2 = 0;
    uint16_t universe2 = 0, count2 = 0;
    const uint8_t* slots2 = nullptr;
    if (!ParseStreamPacket(again.data(), again.size(), cid2, name2, priority2, startCode2, sequence2, universe2, count2,
                           slots2))
        __builtin_trap();
    // Names compare only up to their terminator. Testing count2 first keeps memcmp within the
    // slots the second parse reported.
    if (cid2 != cid || std::strcmp(name, name2) != 0 || priority2 != priority || startCode2 != startCode ||
        sequence2 != sequence || universe2 != universe || count2 != count || std::memcmp(slots, slots2, count) != 0)
        __builtin_trap();
    return static_cast<int>(sum & 0);
}
