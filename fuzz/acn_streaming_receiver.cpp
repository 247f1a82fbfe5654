// Feeds arbitrary datagrams to the streaming ACN receiver's packet handling
// (parse of either layout, source tracking, sequence window, hold-back,
// preview, stream termination, time-outs).
//
// Input: a series of records, each [advance][length high][length low][datagram]:
// the clock moves by advance x 16 ms, then the datagram (cut to what is
// left) is handed over in a buffer of exactly its size, so any read past it
// is caught. An advance of 0xFF also ticks the receiver. Every delivered
// packet is checked and read to its last slot.

#include "Acn/CSocketLib.h"
#include "Acn/CStreamingACNClient.h"
#include "Acn/RatifiedStreamingPacket.h"
#include "Acn/StreamingPacket.h"
#include "Platform/FakeClockC.h"

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

namespace {

class CheckingListenerC : public IStreamingACNListener {
public:
    void SourceLost(const StreamingSourceKey& source, uint16_t universe) override
    {
        if (source.universe != universe)
            __builtin_trap();
    }
    void PacketReceived(const CID&, const char* sourceName, const CIPAddr&, uint16_t, uint8_t, uint8_t,
                        uint8_t, uint16_t slotCount, const uint8_t* slots, bool) override
    {
        if (slotCount > STREAM_MAX_SLOTS || std::strlen(sourceName) >= RATIFIED_SOURCE_NAME_SIZE)
            __builtin_trap();
        for (uint16_t i = 0; i < slotCount; ++i)
            m_sum += slots[i];
    }
    unsigned m_sum = 0;
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    Platform::FakeClockC clock(0xFFFFF000u);  // close to the wrap of the 32-bit clock
    CSocketLib sockets;                        // not started: no interfaces, no threads
    CheckingListenerC listener;
    CStreamingACNClient client(clock);
    if (!client.Start(&sockets, &listener, 0))
        __builtin_trap();
    const CIPAddr sender(0, 5568, 0xA9FE0001);

    size_t at = 0;
    while (at + 3 <= size) {
        const uint8_t advance = data[at];
        size_t length = (static_cast<size_t>(data[at + 1]) << 8) | data[at + 2];
        at += 3;
        if (length > size - at)
            length = size - at;
        clock.Advance(advance * 16u);
        if (advance == 0xFF)
            client.Tick();
        std::vector<uint8_t> datagram(data + at, data + at + length);
        client.ProcessDatagram(sender, datagram.empty() ? nullptr : datagram.data(), datagram.size());
        at += length;
    }
    client.Tick();
    const CStreamingACNReceiver::CountersC counters = client.GetCounters();
    if (counters.rejected + counters.delivered + counters.preview + counters.terminated > counters.datagrams)
        __builtin_trap();
    client.Stop();
    return 0;
}
