// Colour wheel redraw cost: a 600 x 600 wheel with 1000 channel marks that
// all move between redraws. Goal: the incremental redraw (markers erased and
// drawn again) at least 20 times faster than a full redraw.
// BM_IncrementalSpeedup reports the ratios measured in one run, to the full
// redraw with the wheel built and to the one from the cached wheel (the
// full redraw at an unchanged size), and the bound on the second: the
// cached full redraw also draws every marker, which the incremental redraw
// must do as well, so the ratio can never pass full / (full - full without
// marks). BM_ShownSpeedup measures the same on a shown widget with the
// repaint that each redraw schedules. Both time the thread's CPU and take
// the ratios of the medians, as the machine may be shared.
// BM_FirstDraw: a new wheel made, sized, shown and painted once, as the
// colour picker opens. Goal: under one frame (16 ms), in the thread's CPU.
#include "Controls/QColorPickerHSControl.h"

#include "bench/QtBenchMain.h"

#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QEvent>

#include <algorithm>
#include <ctime>
#include <memory>
#include <vector>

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

// The part of the full redraw that is not the markers.
void BM_FullRedrawNoMarks(benchmark::State& state)
{
    auto wheel = MakeWheel();
    wheel->ClearMarks();
    for (auto _ : state) {
        wheel->Redraw(true);
    }
}
BENCHMARK(BM_FullRedrawNoMarks)->Unit(benchmark::kMillisecond);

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

// The CPU time of this thread: on a shared, loaded machine the wall clock
// also counts the time the thread waited for a core.
double ThreadMs()
{
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return double(now.tv_sec) * 1e3 + double(now.tv_nsec) / 1e6;
}

// One step, timed; on a shown widget the repaint it scheduled is done too.
template <typename Step>
double Timed(bool shown, Step step)
{
    const double start = ThreadMs();
    step();
    if (shown) {
        QCoreApplication::sendPostedEvents(nullptr, QEvent::UpdateRequest);
    }
    return ThreadMs() - start;
}

double Median(std::vector<double> samples)
{
    if (samples.empty()) {
        return 0.0;
    }
    std::nth_element(samples.begin(), samples.begin() + std::ptrdiff_t(samples.size() / 2), samples.end());
    return samples[samples.size() / 2];
}

// The redraws alternated in one run, so that the load of the machine weighs
// on all alike; the ratios are those of the medians.
void RunSpeedup(benchmark::State& state, bool shown)
{
    auto wheel = MakeWheel();
    if (shown) {
        wheel->show();
        QCoreApplication::processEvents();
    }
    QColorPickerHSControl& w = *wheel;
    int round = 0;
    int sizeStep = 0;
    std::vector<double> build;
    std::vector<double> cached;
    std::vector<double> bare;
    std::vector<double> incremental;
    for (auto _ : state) {
        MoveMarks(w, ++round);
        // A shown widget redraws fully from its resize event, a hidden one
        // on the call.
        build.push_back(Timed(shown, [&] {
            w.resize(kSize + ++sizeStep % 2, kSize);
            if (!shown) {
                w.Redraw(true);
            }
        }));
        MoveMarks(w, ++round);
        cached.push_back(Timed(shown, [&] { w.Redraw(true); }));
        w.ClearMarks();
        bare.push_back(Timed(shown, [&] { w.Redraw(true); }));
        MoveMarks(w, ++round);
        Timed(shown, [&] { w.Redraw(true); }); // the marks the incremental redraw erases
        MoveMarks(w, ++round);
        incremental.push_back(Timed(shown, [&] { w.Redraw(false); }));
    }
    const double buildMs = Median(build);
    const double cachedMs = Median(cached);
    const double bareMs = Median(bare);
    const double incrementalMs = std::max(Median(incremental), 1e-6);
    const double markersMs = std::max(cachedMs - bareMs, 1e-6);
    state.counters["build_ms"] = buildMs;
    state.counters["cached_ms"] = cachedMs;
    state.counters["no_marks_ms"] = bareMs;
    state.counters["incremental_ms"] = incrementalMs;
    state.counters["speedup_vs_build"] = buildMs / incrementalMs;
    state.counters["speedup_vs_cached"] = cachedMs / incrementalMs;
    state.counters["bound_vs_cached"] = cachedMs / markersMs;
}

void BM_IncrementalSpeedup(benchmark::State& state) { RunSpeedup(state, false); }
BENCHMARK(BM_IncrementalSpeedup)->Unit(benchmark::kMillisecond);

void BM_ShownSpeedup(benchmark::State& state) { RunSpeedup(state, true); }
BENCHMARK(BM_ShownSpeedup)->Unit(benchmark::kMillisecond);

constexpr double kFrameMs = 16.0;

// Timed in the thread's CPU from the widget's making to its first paint;
// the widget goes untimed.
void BM_FirstDraw(benchmark::State& state)
{
    std::vector<double> samples;
    for (auto _ : state) {
        const double start = ThreadMs();
        auto wheel = std::make_unique<QColorPickerHSControl>();
        wheel->resize(kSize, kSize);
        wheel->show();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::UpdateRequest);
        const double ms = ThreadMs() - start;
        samples.push_back(ms);
        state.SetIterationTime(ms / 1e3);
        wheel.reset();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    state.counters["median_ms"] = Median(samples);
    state.counters["goal_ms"] = kFrameMs;
    state.SetLabel("goal: first draw < 16 ms (one frame)");
}
BENCHMARK(BM_FirstDraw)->UseManualTime()->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    return RunQtBenchmarks(argc, argv);
}
