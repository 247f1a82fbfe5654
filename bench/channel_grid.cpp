// Channel grid refresh cost: a 1920 x 1000 grid of short cells 52 wide
// (396 cells) in Live, every channel with an intensity and a colour level.
// Goals: a refresh in which every level changed under 15 ms; one in which
// nothing changed under 1 ms (a main-loop pass is 62 ms).
#include "Console/Displays/Base/DisplayServicesC.h"
#include "Console/Displays/Base/IDisplayContextC.h"
#include "Console/Displays/Base/IDisplayShowC.h"
#include "Console/Displays/Grids/ChannelArrayC.h"
#include "Console/Input/IWorkspaceManagerC.h"
#include "ShowDataObjects/Core/ChannelLevelListC.h"
#include "ShowDataObjects/Core/ParamLevelC.h"
#include "ShowDataObjects/Core/ParameterTypeC.h"
#include "tests/Support/ShowUnderTestC.h"

#include "bench/QtBenchMain.h"

#include <benchmark/benchmark.h>

#include <memory>

namespace {

constexpr int kChannels = 512;
constexpr int kDisplayKind = 6;

class BenchShowC : public IDisplayShowC {
public:
    bool HasParameterTypes() const override { return true; }
    int ChannelCount() const override { return kChannels; }
};

class BenchWorkspaceC : public IWorkspaceManagerC {
public:
    int GetChannelDisplayMode() const override { return ChannelArrayC::MODE_LIVE; }
};

class BenchContextC : public IDisplayContextC {
public:
    BenchContextC() : live(kDisplayKind) {}
    IShowDataC* Show() override { return &show; }
    int ContextKind() override { return ChannelArrayC::MODE_LIVE; }
    bool LiveState(int channel, ChannelLevelC& out) override
    {
        const ChannelLevelC* record = live.FindChannel(channel);
        if (record == nullptr)
            return false;
        out.CopyFrom(*record);
        return true;
    }
    // Every channel's intensity to a level of the round.
    void SetLevels(int round)
    {
        for (int channel = 1; channel <= kChannels; ++channel) {
            live.FindEntry(channel, 1, true)->SetLevel((channel + round) % 100);
            live.FindEntry(channel, 11, true)->SetLevel(50.0);
        }
    }

    ShowUnderTestC show;
    ChannelLevelListC live;
};

struct BenchGridC {
    BenchGridC()
    {
        context.show.parameterTypes.Add(ParameterTypeC(1, "Intens", "I", 1, 0, ""));
        context.show.parameterTypes.Add(ParameterTypeC(11, "Cyan", "C", 3, 0, ""));
        services.workspace = &workspace;
        services.show = &show;
        services.context = &context;
        installed = std::make_unique<ScopedDisplayServicesC>(&services);
        grid = std::make_unique<ChannelArrayC>(nullptr, true);
        grid->resize(1920, 1000);
        grid->Relayout(52, 0);
        context.SetLevels(0);
        grid->RefreshElement();
    }

    BenchShowC show;
    BenchWorkspaceC workspace;
    BenchContextC context;
    DisplayServicesC services;
    std::unique_ptr<ScopedDisplayServicesC> installed;
    std::unique_ptr<ChannelArrayC> grid;
};

void BM_RefreshEveryLevelChanged(benchmark::State& state)
{
    BenchGridC bench;
    int round = 0;
    for (auto _ : state) {
        state.PauseTiming();
        bench.context.SetLevels(++round);
        state.ResumeTiming();
        bench.grid->RefreshElement();
    }
    state.counters["cells"] = double(bench.grid->GetCells().size());
}
BENCHMARK(BM_RefreshEveryLevelChanged)->Unit(benchmark::kMillisecond);

void BM_RefreshNothingChanged(benchmark::State& state)
{
    BenchGridC bench;
    for (auto _ : state)
        bench.grid->RefreshElement();
    state.counters["cells"] = double(bench.grid->GetCells().size());
}
BENCHMARK(BM_RefreshNothingChanged)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    return RunQtBenchmarks(argc, argv);
}
