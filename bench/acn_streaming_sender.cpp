// CPU cost of streaming ACN output: 64 universes, each with its level and
// per-slot priority stream, every slot changing every frame, one send pass
// per frame. At the console's 44 Hz fade tick the goal is under 2 % of one
// core; the "core_%_at_44Hz" counter is CPU time per frame x 44 / 1 s.
//
// BM_SendFrameOverUdp sends for real, through the socket library, inside a
// private network namespace of the benchmark process (a veth pair with a
// link-local address; nothing leaves it). It needs root and is skipped
// otherwise. BM_SendFrameLibraryOnly replaces the socket library's send by
// a counter to show the sender's own share.

#include "Acn/CSocketLib.h"
#include "Acn/CStreamingACNServer.h"
#include "Acn/StreamingPacket.h"
#include "AcnBenchSupport.h"

#include <benchmark/benchmark.h>

#include <time.h>

#include <vector>

namespace {

constexpr double FRAMES_PER_SECOND = 44.0;

double ProcessCpuSeconds()
{
    timespec now{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) * 1e-9;
}

void RunFrames(benchmark::State& state, CSocketLib& sockets)
{
    CStreamingACNServer server;
    if (!server.Start(&sockets)) {
        state.SkipWithError("the sender did not start");
        return;
    }
    std::vector<int32_t> handles;
    std::vector<uint8_t*> slots;
    if (!AcnBench::CreateConsoleStreams(state, server, handles, slots))
        return;
    uint8_t frame = 0;
    const double cpuStart = ProcessCpuSeconds();
    for (auto _ : state) {
        AcnBench::WriteFrame(slots, ++frame);
        server.SendStreams(handles.data(), static_cast<int32_t>(handles.size()));
    }
    const double cpuPerFrame = (ProcessCpuSeconds() - cpuStart) / static_cast<double>(state.iterations());
    state.counters["core_%_at_44Hz"] = cpuPerFrame * FRAMES_PER_SECOND * 100.0;
    state.counters["packets/frame"] = static_cast<double>(handles.size());
    server.Stop();
}

void BM_SendFrameOverUdp(benchmark::State& state)
{
    if (!AcnBench::EnterPrivateNetwork()) {
        state.SkipWithError("needs root for a private network namespace");
        return;
    }
    CSocketLib sockets;
    if (!sockets.Start(0)) {
        state.SkipWithError("the socket library did not start");
        return;
    }
    RunFrames(state, sockets);
    sockets.Stop();
}
BENCHMARK(BM_SendFrameOverUdp)->Unit(benchmark::kMicrosecond)->MeasureProcessCPUTime();

void BM_SendFrameLibraryOnly(benchmark::State& state)
{
    AcnBench::CountingSocketLibC sockets;
    RunFrames(state, sockets);
}
BENCHMARK(BM_SendFrameLibraryOnly)->Unit(benchmark::kMicrosecond)->MeasureProcessCPUTime();

} // namespace

BENCHMARK_MAIN();
