// Two per-pass costs of the console's change reporting, each with a goal of
// 0.5 ms against the 62 ms main pass:
//   BM_ChannelSelectionQuiet  the channel selection cache refreshed over
//                             5000 channels where nothing changed (three
//                             look-ups per channel, no report).
//   BM_DispatchObservers      one dispatch of the data-change notifier with
//                             200 keyed observers and 10 kinds marked.

#include "Console/Core/ConsoleChannelSelectionC.h"
#include "Console/Core/DataNotifierC.h"

#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

namespace {

void BM_ChannelSelectionQuiet(benchmark::State& state)
{
    constexpr int CHANNELS = 5000;
    ChannelLevelListC current;
    ChannelLevelListC last;
    ChannelLevelListC live;
    for (int channel = 1; channel <= CHANNELS; ++channel) {
        if (channel % 7 == 0)
            current.FindChannel(channel, true);
        if (channel % 5 == 0)
            last.FindChannel(channel, true);
        if (channel % 3 != 0)
            live.FindChannel(channel, true);
    }
    ConsoleChannelSelectionC cache;
    cache.SetTheData(&current, &last, &live, CHANNELS);
    cache.DoUpdate();
    for (auto _ : state) {
        cache.SetTheData(&current, &last, &live, CHANNELS);
        cache.DoUpdate();
    }
    benchmark::DoNotOptimize(cache.GetEntry(CHANNELS - 1));
}
BENCHMARK(BM_ChannelSelectionQuiet)->Unit(benchmark::kMicrosecond);

class CountingObserverC : public DataObserverC {
public:
    CountingObserverC() : DataObserverC(1) {}
    void DoRefresh() override { refreshed += ChangedKinds().size(); }
    std::size_t refreshed = 0;
};

void BM_DispatchObservers(benchmark::State& state)
{
    constexpr int OBSERVERS = 200;
    constexpr int MARKED = 10;
    DataNotifierC notifier;
    std::vector<std::unique_ptr<CountingObserverC>> observers;
    for (int i = 0; i < OBSERVERS; ++i) {
        observers.push_back(std::make_unique<CountingObserverC>());
        // Each observer watches three kinds spread over the table, as the
        // displays do.
        for (int k = 0; k < 3; ++k)
            notifier.Register(observers.back().get(), (i + k * 15) % DataNotifierC::KIND_COUNT);
    }
    for (auto _ : state) {
        for (int kind = 0; kind < MARKED; ++kind)
            notifier.Notify(kind * 4);
        notifier.DispatchNotifications();
    }
    benchmark::DoNotOptimize(observers.front()->refreshed);
}
BENCHMARK(BM_DispatchObservers)->Unit(benchmark::kMicrosecond);

} // namespace
BENCHMARK_MAIN();
