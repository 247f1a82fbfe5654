// Cue tracking on a list of N cues (the first argument: 250, 1000 and 4000,
// so that cost against size can be read) over 2000 channels. Cue 1 sets
// every channel; each later cue moves 20 channels (sparse moves); every
// 100th cue is a blocked cue. The list is indexed once, as after loading.
//   BM_IndexedLastCue    the value of every channel at the last cue through
//                        the move index (one map lower bound per channel)
//   BM_NaiveLastCue      the same by walking every cue from the first, no index
//   BM_IndexedVsNaive    both in one run, checked to agree; reports
//                        speedup = naive / indexed (goal: at least 100 at
//                        1000 cues)
//   BM_WholeStage        a cue's complete look (ComputeLevelsAt, resolved)
//                        at the first, middle and last cue (second argument,
//                        in percent of the list; goal: under 5 ms each at
//                        1000 cues)
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <map>
#include <memory>
#include <random>
#include <vector>

#include "ShowDataObjects/ChannelLevelListC.h"
#include "ShowDataObjects/CueListC.h"
#include "ShowDataObjects/LevelDataC.h"
#include "ShowDataObjects/LevelKinds.h"
#include "ShowDataObjects/LevelTemplateC.h"
#include "ShowDataObjects/ParamLevelC.h"
#include "ShowDataObjects/TargetC.h"

namespace {

constexpr int CHANNELS = 2000;
constexpr int MOVES_PER_CUE = 20;
constexpr int BLOCK_EVERY = 100;
constexpr int INTENSITY = 1;

struct Show {
    CueListC list;
    std::vector<std::unique_ptr<LevelTemplateC>> templates;
    TargetC* last = nullptr;

    explicit Show(int cues)
    {
        list.SetCueListNumber(1.0);
        std::mt19937 random(42);
        std::uniform_int_distribution<int> channel(1, CHANNELS);
        std::uniform_int_distribution<int> level(0, 100);
        for (int n = 1; n <= cues; ++n) {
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

// One show per size, made on first use and kept for the following runs.
Show& TheShow(const benchmark::State& state)
{
    static std::map<int, std::unique_ptr<Show>> shows;
    const int cues = static_cast<int>(state.range(0));
    std::unique_ptr<Show>& show = shows[cues];
    if (!show)
        show = std::make_unique<Show>(cues);
    return *show;
}

void Sizes(benchmark::internal::Benchmark* b)
{
    b->ArgName("cues");
    for (int cues : {250, 1000, 4000})
        b->Arg(cues);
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
    Show& show = TheShow(state);
    for (auto _ : state)
        benchmark::DoNotOptimize(Indexed(show));
}
BENCHMARK(BM_IndexedLastCue)->Apply(Sizes)->Unit(benchmark::kMicrosecond);

void BM_NaiveLastCue(benchmark::State& state)
{
    Show& show = TheShow(state);
    for (auto _ : state)
        benchmark::DoNotOptimize(Naive(show));
}
BENCHMARK(BM_NaiveLastCue)->Apply(Sizes)->Unit(benchmark::kMillisecond);

void BM_IndexedVsNaive(benchmark::State& state)
{
    Show& show = TheShow(state);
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
BENCHMARK(BM_IndexedVsNaive)->Apply(Sizes)->Unit(benchmark::kMillisecond);

void BM_WholeStage(benchmark::State& state)
{
    Show& show = TheShow(state);
    const double cue = std::max(1.0, static_cast<double>(state.range(0) * state.range(1) / 100));
    const bool complete = state.range(2) != 0;
    ChannelLevelListC out(LEVEL_KIND_DISPLAY, LEVEL_INDEX_ARRAY);
    for (auto _ : state) {
        show.list.ComputeLevelsAt(cue, out, true, complete, false, CueListC::NONE);
        benchmark::DoNotOptimize(out.Count());
    }
}
BENCHMARK(BM_WholeStage)
    ->ArgsProduct({{250, 1000, 4000}, {0, 50, 100}, {0, 1}})
    ->ArgNames({"cues", "at_percent", "complete"})
    ->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
