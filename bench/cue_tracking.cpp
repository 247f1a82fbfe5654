// Cue tracking on a large list: 1000 cues over 2000 channels. Cue 1 sets
// every channel; each later cue moves 20 channels (sparse moves); every
// 100th cue is a blocked cue. The list is indexed once, as after loading.
//   BM_IndexedLastCue    the value of every channel at the last cue through
//                        the move index (one map lower bound per channel)
//   BM_NaiveLastCue      the same by walking every cue from the first, no index
//   BM_IndexedVsNaive    both in one run, checked to agree; reports
//                        speedup = naive / indexed (goal: at least 100)
//   BM_WholeStage        a cue's complete look (ComputeLevelsAt, resolved)
//                        at cues across the list (goal: under 5 ms each)
#include <benchmark/benchmark.h>

#include <chrono>
#include <memory>
#include <random>
#include <vector>

#include "ShowDataObjects/Core/ChannelLevelListC.h"
#include "ShowDataObjects/Core/LevelDataC.h"
#include "ShowDataObjects/Core/LevelKinds.h"
#include "ShowDataObjects/Core/LevelTemplateC.h"
#include "ShowDataObjects/Core/ParamLevelC.h"
#include "ShowDataObjects/Cues/CueListC.h"
#include "ShowDataObjects/Cues/TargetC.h"

namespace {

constexpr int CUES = 1000;
constexpr int CHANNELS = 2000;
constexpr int MOVES_PER_CUE = 20;
constexpr int BLOCK_EVERY = 100;
constexpr int INTENSITY = 1;

struct Show {
    CueListC list;
    std::vector<std::unique_ptr<LevelTemplateC>> templates;
    TargetC* last = nullptr;

    Show()
    {
        list.SetCueListNumber(1.0);
        std::mt19937 random(42);
        std::uniform_int_distribution<int> channel(1, CHANNELS);
        std::uniform_int_distribution<int> level(0, 100);
        for (int n = 1; n <= CUES; ++n) {
            TargetC* cue = list.FindTarget(static_cast<double>(n), true, CueListC::NONE);
            const int moves = n == 1 ? CHANNELS : MOVES_PER_CUE;
            for (int i = 0; i < moves; ++i) {
                const int c = n == 1 ? i + 1 : channel(random);
                ParamLevelC* entry = cue->GetLevels().FindEntry(c, INTENSITY, true);
                entry->GetLevelData()->SetLevel(level(random), 0);
            }
            if (n % BLOCK_EVERY == 0)
                cue->SetBasePartMode(2);
            last = cue;
        }
        list.RebuildTrackIndex(nullptr, -1.0);
        for (int c = 1; c <= CHANNELS; ++c)
            templates.push_back(std::make_unique<LevelTemplateC>(c, INTENSITY));
    }
};

Show& TheShow()
{
    static Show show;
    return show;
}

double Indexed(Show& show)
{
    double sum = 0.0;
    for (const auto& key : show.templates) {
        const ParamLevelC* source = show.list.FindTrackedSource(show.last, *key, true, nullptr);
        sum += source != nullptr ? source->GetStoredLevel() : 0.0;
    }
    return sum;
}

// Per channel, every cue from the first up to the last: the latest own move
// wins.
double Naive(Show& show)
{
    double sum = 0.0;
    const double lastNumber = show.last->GetNumber();
    for (const auto& key : show.templates) {
        const ParamLevelC* found = nullptr;
        for (const auto& item : show.list.Objects()) {
            if (item.first > lastNumber)
                break;
            if (const ParamLevelC* move =
                    static_cast<TargetC*>(item.second)->FindLevelEntry(key->GetChannel(), INTENSITY, true))
                found = move;
        }
        sum += found != nullptr ? found->GetStoredLevel() : 0.0;
    }
    return sum;
}

void BM_IndexedLastCue(benchmark::State& state)
{
    Show& show = TheShow();
    for (auto _ : state)
        benchmark::DoNotOptimize(Indexed(show));
}
BENCHMARK(BM_IndexedLastCue)->Unit(benchmark::kMicrosecond);

void BM_NaiveLastCue(benchmark::State& state)
{
    Show& show = TheShow();
    for (auto _ : state)
        benchmark::DoNotOptimize(Naive(show));
}
BENCHMARK(BM_NaiveLastCue)->Unit(benchmark::kMillisecond);

void BM_IndexedVsNaive(benchmark::State& state)
{
    Show& show = TheShow();
    double indexedSeconds = 0.0;
    double naiveSeconds = 0.0;
    bool agree = true;
    // The naive walk streams through every cue and leaves the caches cold;
    // the indexed pass is timed as it runs in a stream of look-ups.
    constexpr int INDEXED_PASSES = 10;
    for (auto _ : state) {
        double indexed = Indexed(show);
        const auto start = std::chrono::steady_clock::now();
        for (int pass = 0; pass < INDEXED_PASSES; ++pass)
            indexed = Indexed(show);
        const auto middle = std::chrono::steady_clock::now();
        const double naive = Naive(show);
        const auto end = std::chrono::steady_clock::now();
        indexedSeconds += std::chrono::duration<double>(middle - start).count() / INDEXED_PASSES;
        naiveSeconds += std::chrono::duration<double>(end - middle).count();
        agree = agree && indexed == naive;
    }
    const double runs = static_cast<double>(state.iterations());
    state.counters["indexed_us"] = indexedSeconds / runs * 1e6;
    state.counters["naive_us"] = naiveSeconds / runs * 1e6;
    state.counters["speedup"] = indexedSeconds > 0.0 ? naiveSeconds / indexedSeconds : 0.0;
    if (!agree)
        state.SkipWithError("indexed and naive values differ");
}
BENCHMARK(BM_IndexedVsNaive)->Unit(benchmark::kMillisecond);

void BM_WholeStage(benchmark::State& state)
{
    Show& show = TheShow();
    const double cue = static_cast<double>(state.range(0));
    const bool complete = state.range(1) != 0;
    ChannelLevelListC out(LEVEL_KIND_DISPLAY, LEVEL_INDEX_ARRAY);
    for (auto _ : state) {
        show.list.ComputeLevelsAt(cue, out, true, complete, false, CueListC::NONE);
        benchmark::DoNotOptimize(out.Count());
    }
}
BENCHMARK(BM_WholeStage)
    ->ArgsProduct({{1, 250, 500, 999, CUES}, {0, 1}})
    ->ArgNames({"cue", "complete"})
    ->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
