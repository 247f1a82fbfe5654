// One fade tick of the framework's streaming output at full load: all 32768
// slots (64 universes) patched, then per tick 32768 single-slot
// setStreamingLevels calls (what the patch manager does when every level
// changed) and one sendChangedUniverses, on the real streaming sender over a
// socket library that only counts (nothing is transmitted). Goal: a tick
// under 0.5 ms.
//
// BM_OutputTickSingleSlot is that tick; BM_OutputTickUnchanged is the tick
// when nothing changed (only the sender's keep-alive pass).

#include "AcnBenchSupport.h"
#include "BrenixFramework/Output/DataBufferC.h"
#include "BrenixFramework/Output/FrameworkOutputC.h"

#include <benchmark/benchmark.h>

#include <vector>

namespace {

constexpr int SLOTS = FrameworkOutputC::PATCH_SLOTS;

// Starts the sender on sockets and the output on it with every slot
// patched; false (benchmark skipped) when it could not be built.
bool FullPatch(benchmark::State& state, CSocketLib& sockets, CStreamingACNServer& server, FrameworkOutputC& output)
{
    if (!server.Start(&sockets)) {
        state.SkipWithError("the sender did not start");
        return false;
    }
    if (!output.startStreaming(&server, AcnBench::SOURCE, nullptr, 0)) {
        state.SkipWithError("the output did not start");
        return false;
    }
    DataBufferC map;
    map.Resize(SLOTS);
    for (int slot = 1; slot <= SLOTS; ++slot)
        map.SetByte(slot, 1);
    if (output.setStreamingPatch(&map, 100)) {
        state.SkipWithError("no universe output");
        return false;
    }
    return true;
}

void BM_OutputTickSingleSlot(benchmark::State& state)
{
    AcnBench::CountingSocketLibC sockets;
    CStreamingACNServer server;
    FrameworkOutputC output;
    if (!FullPatch(state, sockets, server, output))
        return;
    std::vector<uint8_t> levels(SLOTS);
    uint8_t frame = 0;
    for (auto _ : state) {
        ++frame;
        for (int slot = 0; slot < SLOTS; ++slot)
            levels[static_cast<size_t>(slot)] = static_cast<uint8_t>(frame + slot);
        for (int slot = 1; slot <= SLOTS; ++slot)
            output.setStreamingLevels(slot, 1, &levels[static_cast<size_t>(slot - 1)]);
        output.sendChangedUniverses();
    }
    state.counters["bytes/tick"] =
        benchmark::Counter(static_cast<double>(sockets.bytes), benchmark::Counter::kAvgIterations);
    output.stopStreaming();
    server.Stop();
}
BENCHMARK(BM_OutputTickSingleSlot)->Unit(benchmark::kMicrosecond);

void BM_OutputTickUnchanged(benchmark::State& state)
{
    AcnBench::CountingSocketLibC sockets;
    CStreamingACNServer server;
    FrameworkOutputC output;
    if (!FullPatch(state, sockets, server, output))
        return;
    for (auto _ : state)
        output.sendChangedUniverses();
    output.stopStreaming();
    server.Stop();
}
BENCHMARK(BM_OutputTickUnchanged)->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();
