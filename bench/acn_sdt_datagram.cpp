// Messages from a session leader to its connected member through both SDT
// libraries, one datagram each: the leader library's Send, then the member
// library's datagram path (root walk, sender lookup, the wrapper to its
// inbound channel, the delivery check, one packet to the protocol handler
// and its release). Items per second count messages delivered; a run that
// loses one fails.

#include "tests/Acn/Sdt/SdtStackPairC.h"

#include <benchmark/benchmark.h>

namespace {

void BM_SessionMessageThroughBothLibraries(benchmark::State& state)
{
    SdtStackPairC pair;
    if (!pair.Start()) {
        state.SkipWithError("the libraries did not start");
        return;
    }
    const CSessionID session = pair.Connected();
    pair.b.handler.packets.clear();
    std::vector<uint8_t> message(static_cast<size_t>(state.range(0)), 0x5A);
    SdtSendOptions options;
    options.delivery = SdtDelivery::UNRELIABLE;
    options.flushAfter = true;
    size_t sent = 0;
    size_t delivered = 0;
    for (auto _ : state) {
        pair.a.sdt.Send(pair.a.component, session, -1, message.data(), static_cast<uint32_t>(message.size()),
                        options);
        for (const FakeSocketLibC::Sent& datagram : pair.a.sockets.TakeSent())
            pair.b.Receive(pair.a.address, datagram.bytes);
        ++sent;
        if (pair.b.handler.packets.size() > 4096) {
            delivered += pair.b.handler.packets.size();
            pair.b.handler.packets.clear();
        }
    }
    if (delivered + pair.b.handler.packets.size() != sent)
        state.SkipWithError("a message was lost");
    state.SetItemsProcessed(static_cast<int64_t>(sent));
    state.SetBytesProcessed(static_cast<int64_t>(sent * message.size()));
}
BENCHMARK(BM_SessionMessageThroughBothLibraries)->Arg(64)->Arg(1350);

} // namespace

BENCHMARK_MAIN();
