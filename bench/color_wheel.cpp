// Colour wheel redraw cost: a 600 x 600 wheel with 1000 channel marks that
// all move between redraws. Goal: the incremental redraw (markers erased and
// drawn again) at least 20 times faster than a full redraw that builds the
// wheel; BM_IncrementalSpeedup reports the ratios measured in one run, to
// the full redraw with the wheel built and to the one from the cached wheel.
#include "Controls/QColorPickerHSControl.h"

#include "bench/QtBenchMain.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <memory>

namespace {

constexpr int kSize = 600;
constexpr int kMarks = 1000;

std::unique_ptr<QColorPickerHSControl> MakeWheel()
{
    auto wheel = std::make_unique<QColorPickerHSControl>();
    wheel->resize(kSize, kSize);
    wheel->Redraw(true); // builds the wheel for the size once
    return wheel;
}

// Every mark somewhere else than in the round before.
void MoveMarks(QColorPickerHSControl& wheel, int round)
{
    wheel.ClearMarks();
    for (int i = 0; i < kMarks; ++i) {
        wheel.AddMark(i, (i * 7 + round * 13) % 360, (i * 3 + round * 5) % 101, nullptr);
    }
}

void BM_FullRedraw(benchmark::State& state)
{
    auto wheel = MakeWheel();
    int round = 0;
    for (auto _ : state) {
        MoveMarks(*wheel, ++round);
        wheel->Redraw(true);
    }
}
BENCHMARK(BM_FullRedraw)->Unit(benchmark::kMillisecond);

// A size change makes the full redraw build the wheel again.
void BM_FullRedrawWithWheelBuild(benchmark::State& state)
{
    auto wheel = MakeWheel();
    int round = 0;
    for (auto _ : state) {
        MoveMarks(*wheel, ++round);
        wheel->resize(kSize + round % 2, kSize);
        wheel->Redraw(true);
    }
}
BENCHMARK(BM_FullRedrawWithWheelBuild)->Unit(benchmark::kMillisecond);

void BM_IncrementalAllMarksMove(benchmark::State& state)
{
    auto wheel = MakeWheel();
    int round = 0;
    for (auto _ : state) {
        MoveMarks(*wheel, ++round);
        wheel->Redraw(false);
    }
}
BENCHMARK(BM_IncrementalAllMarksMove)->Unit(benchmark::kMillisecond);

// Both redraws alternated in one run, so that the load of the machine
// weighs on both alike.
void BM_IncrementalSpeedup(benchmark::State& state)
{
    using Clock = std::chrono::steady_clock;
    auto wheel = MakeWheel();
    int round = 0;
    Clock::duration build{};
    Clock::duration cached{};
    Clock::duration incremental{};
    for (auto _ : state) {
        MoveMarks(*wheel, ++round);
        wheel->resize(kSize + round % 2, kSize);
        Clock::time_point start = Clock::now();
        wheel->Redraw(true);
        build += Clock::now() - start;
        MoveMarks(*wheel, ++round);
        start = Clock::now();
        wheel->Redraw(true);
        cached += Clock::now() - start;
        MoveMarks(*wheel, ++round);
        start = Clock::now();
        wheel->Redraw(false);
        incremental += Clock::now() - start;
    }
    const double incrementalTicks = double(std::max<Clock::rep>(incremental.count(), 1));
    state.counters["speedup_vs_build"] = double(build.count()) / incrementalTicks;
    state.counters["speedup_vs_cached"] = double(cached.count()) / incrementalTicks;
}
BENCHMARK(BM_IncrementalSpeedup)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    return RunQtBenchmarks(argc, argv);
}
