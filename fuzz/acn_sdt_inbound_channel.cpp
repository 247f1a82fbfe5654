// Feeds a stream of wrappers to an inbound channel with one joined, active
// member, with the clock moving and the channel ticking in between, so the
// sequencing, the out-of-sequence queue, NAKs, ACK requests and the client
// block walks all see numbers and blocks from anywhere.
//
// Input: records of control (1), length (2, big-endian), wrapper data
// (length bytes: channel, numbers, MAK fields, client block, as on the
// wire). Control bit 0: reliable; bits 2-6: ms to advance / 10; bit 7: the
// wrapper's reliable and total numbers are first an overheard NAK range.
// Every listed delivery must lie inside its storage and the queue within
// its limit; the sanitizers catch the rest.

#include "tests/Acn/Sdt/SdtChannelLinkC.h"

#include <cstdio>
#include <cstdlib>

namespace {

void Check(bool holds, const char* what)
{
    if (!holds) {
        std::fprintf(stderr, "broken: %s\n", what);
        std::abort();
    }
}

void CheckEntries(const CSDTDeliveryList& list, size_t storageLength)
{
    for (const CSDTPacketEntry& entry : list.entries)
        Check(static_cast<size_t>(entry.offset) + entry.length <= storageLength, "entry outside its storage");
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    SdtChannelLinkC::Options options;
    options.queueLimit = 64;
    options.params.nakModulus = 3;
    SdtChannelLinkC link(options);
    link.Join();
    CSDTInboundChannel& channel = *link.aIn;

    size_t at = 0;
    while (at + 3 <= size) {
        const uint8_t control = data[at];
        const size_t length = std::min<size_t>((data[at + 1] << 8u) | data[at + 2], size - at - 3);
        const std::vector<uint8_t> storage(data + at + 3, data + at + 3 + length);
        at += 3 + length;

        CSDTInboundChannel::Wrapper wrapper;
        wrapper.reliable = (control & 0x01) != 0;
        wrapper.datagram = storage.data();
        if (ParseWrapper(storage.data(), storage.size(), wrapper.header, wrapper.clientBlock, wrapper.clientLength)) {
            if ((control & 0x80) != 0)
                channel.NoteOverheardNak(9, wrapper.header.reliableSequence, wrapper.header.totalSequence);
            CSDTDeliveryList list;
            channel.ProcessWrapper(wrapper, list);
            CheckEntries(list, storage.size());
            uint8_t* copy = nullptr;
            uint32_t copyLength = 0;
            for (int replayed = 0;; ++replayed) {
                list.Clear();
                if (!channel.ReplayQueued(list, copy, copyLength))
                    break;
                Check(replayed <= 64, "more replays than the queue holds");
                CheckEntries(list, copyLength);
                delete[] copy;
            }
            Check(channel.QueuedCount() <= channel.QueueLimit(), "queue over its limit");
        }
        link.clock.Advance(((control >> 2) & 0x1Fu) * 10u);
        link.Tick();
        link.b->FlushPacket(true);
        link.sockets.TakeSent();
    }
    return 0;
}
