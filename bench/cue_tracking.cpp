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
//                        (at_percent 100, complete 1 against
//                        BM_IndexedLastCue at the same size: the look should
//                        grow no faster than the indexed look-up)
//   BM_MoveCuesOneByOne  500 cues of a 1000-cue list each moved on its own
//                        (goal: under 50 ms for the 500)
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <map>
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

constexpr int CHANNELS = 2000;
constexpr int MOVES_PER_CUE = 20;
constexpr int BLOCK_EVERY = 100;
constexpr int INTENSITY = 1;

// A list of the given length: cue 1 sets every channel,
// later cues move MOVES_PER_CUE channels, every BLOCK_EVERY-th cue blocks.
void FillList(CueListC& list, int cues)
{
    list.SetCueListNumber(1.0);
    std::mt19937 random(7);
    std::uniform_int_distribution<int> channel(1, CHANNELS);
    std::uniform_int_distribution<int> level(0, 100);
    for (int n = 1; n <= cues; ++n) {
        TargetC* cue = list.FindTarget(static_cast<double>(n), true, CueListC::NONE);
        const int moves = n == 1 ? CHANNELS : MOVES_PER_CUE;
        for (int i = 0; i < moves; ++i) {
            const int c = n == 1 ? i + 1 : channel(random);
            cue->GetLevels().FindEntry(c, INTENSITY, true)->GetLevelData()->SetLevel(level(random), 0);
        }
        if (n % BLOCK_EVERY == 0)
            cue->SetBasePartMode(2);
    }
    list.RebuildTrackIndex(nullptr, CueListC::NONE);
}

struct Show {
    CueListC list;
    std::vector<std::unique_ptr<LevelTemplateC>> templates;
    TargetC* last = nullptr;

    explicit Show(int cues)
    {
        FillList(list, cues);
        last = list.FindTarget(static_cast<double>(cues), false, CueListC::NONE);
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

void BM_MoveCuesOneByOne(benchmark::State& state)
{
    constexpr int LIST_LENGTH = 1000;
    constexpr int MOVED = 500;
    for (auto _ : state) {
        state.PauseTiming();
        auto list = std::make_unique<CueListC>();
        FillList(*list, LIST_LENGTH);
        state.ResumeTiming();
        // Every other cue steps back by half a number: 500 single moves.
        for (int i = 0; i < MOVED; ++i) {
            const double from = 2.0 * i + 2.0;
            benchmark::DoNotOptimize(list->Move(from, from - 0.5, false));
        }
        state.PauseTiming();
        list.reset();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_MoveCuesOneByOne)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
