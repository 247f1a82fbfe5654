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

// The output on the real sender over a counting socket library, with every
// slot patched. ready is false (the benchmark skipped) when it could not be
// built.
struct FullOutputC {
    explicit FullOutputC(benchmark::State& state)
    {
        if (!server.Start(&sockets)) {
            state.SkipWithError("the sender did not start");
            return;
        }
        if (!output.startStreaming(&server, AcnBench::SOURCE, nullptr, 0)) {
            state.SkipWithError("the output did not start");
            return;
        }
        DataBufferC map;
        map.Resize(SLOTS);
        for (int slot = 1; slot <= SLOTS; ++slot)
            map.SetByte(slot, 1);
        if (output.setStreamingPatch(&map, 100)) {
            state.SkipWithError("no universe output");
            return;
        }
        ready = true;
    }
    ~FullOutputC()
    {
        output.stopStreaming();
        server.Stop();
    }

    AcnBench::CountingSocketLibC sockets;
    CStreamingACNServer server;
    FrameworkOutputC output;
    bool ready = false;
};

void BM_OutputTickSingleSlot(benchmark::State& state)
{
    FullOutputC full(state);
    if (!full.ready)
        return;
    std::vector<uint8_t> levels(SLOTS);
    uint8_t frame = 0;
    for (auto _ : state) {
        ++frame;
        for (int slot = 0; slot < SLOTS; ++slot)
            levels[static_cast<size_t>(slot)] = static_cast<uint8_t>(frame + slot);
        for (int slot = 1; slot <= SLOTS; ++slot)
            full.output.setStreamingLevels(slot, 1, &levels[static_cast<size_t>(slot - 1)]);
        full.output.sendChangedUniverses();
    }
    state.counters["bytes/tick"] =
        benchmark::Counter(static_cast<double>(full.sockets.bytes), benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_OutputTickSingleSlot)->Unit(benchmark::kMicrosecond);

void BM_OutputTickUnchanged(benchmark::State& state)
{
    FullOutputC full(state);
    if (!full.ready)
        return;
    for (auto _ : state)
        full.output.sendChangedUniverses();
}
BENCHMARK(BM_OutputTickUnchanged)->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();
