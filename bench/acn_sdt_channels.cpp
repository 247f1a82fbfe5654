// Reliable 1350-byte messages from a channel leader to its member through
// the in-memory link: packing, the retransmission buffer, ACK requests and
// the ACK scan on the leader's side, sequencing (and at 1 % loss the NAKs,
// the out-of-sequence queue and the replay) on the member's. Bytes per
// second count the client data delivered in order; a run that loses or
// reorders a message fails.

#include "tests/Acn/Sdt/SdtChannelLinkC.h"

#include <benchmark/benchmark.h>

namespace {

constexpr uint32_t MESSAGE_SIZE = 1350;
constexpr uint32_t MESSAGES_PER_ITERATION = 2000;

void BM_ReliableThroughLink(benchmark::State& state)
{
    SdtChannelLinkC link(SdtChannelLinkC::Options{});
    link.Join();
    link.faults.dropPerMille = static_cast<unsigned>(state.range(0));
    link.faults.seed = 11;
    std::vector<uint8_t> message(MESSAGE_SIZE, 0x5A);
    uint32_t next = 0;
    uint32_t expected = 0;
    uint64_t bytes = 0;
    for (auto _ : state) {
        for (uint32_t i = 0; i < MESSAGES_PER_ITERATION; ++i, ++next) {
            message[0] = static_cast<uint8_t>(next);
            message[1] = static_cast<uint8_t>(next >> 8);
            link.a->SendData(SDT_PROTOCOL_DMP, -1, 0, message.data(), MESSAGE_SIZE, true, false);
            if (i % 8 == 7)
                link.Run(10);
            if (i % 64 == 63)
                link.a->AskForAcks(nullptr, 0);
        }
        // Repairs take NAK round trips of the clock; the link's clock is
        // moved by hand, so waiting for them costs no time of the run.
        for (int round = 0; round < 200 && link.aIn->LastReliable() != link.a->ReliableSequence(); ++round) {
            link.a->AskForAcks(nullptr, 0);
            link.Run(100, 50);
        }
        auto& delivered = link.delivered[SdtChannelLinkC::M];
        for (const auto& data : delivered) {
            const uint32_t number = data[0] | (data[1] << 8u);
            if (data.size() != MESSAGE_SIZE || number != (expected & 0xFFFF)) {
                state.SkipWithError("a message was lost or reordered");
                return;
            }
            ++expected;
            bytes += data.size();
        }
        delivered.clear();
    }
    if (expected != next)
        state.SkipWithError("messages still missing at the end");
    state.SetBytesProcessed(static_cast<int64_t>(bytes));
    state.counters["naks"] = static_cast<double>(link.naksSeen);
    state.counters["backlog"] = link.a->Backlog(-1);
}
BENCHMARK(BM_ReliableThroughLink)->Arg(0)->Arg(10)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
