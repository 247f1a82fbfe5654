// Magic sheet view refresh cost: a 1920 x 1080 view of 500 channel symbols
// (25 rows of 20) in Live, every channel with an intensity and a colour
// level. Goal: a refresh in which one channel changed costs at most a
// twentieth of one in which every channel changed (it draws one symbol, not
// 500).
#include "Console/Core/MagicSheetC.h"
#include "Console/Core/MagicSheetChannelC.h"
#include "Console/Core/MagicSheetListC.h"
#include "Console/Displays/Base/DisplayServicesC.h"
#include "Console/Displays/Base/IDisplayContextC.h"
#include "Console/Displays/Base/IDisplayShowC.h"
#include "Console/Displays/MagicSheets/QMagicSheetControl.h"
#include "Console/Input/IWorkspaceManagerC.h"
#include "ShowDataObjects/Core/ChannelLevelC.h"
#include "ShowDataObjects/Core/ChannelLevelListC.h"
#include "ShowDataObjects/Core/ParamLevelC.h"
#include "ShowDataObjects/Core/ParameterTypeC.h"
#include "tests/Support/ShowUnderTestC.h"

#include "bench/QtBenchMain.h"

#include <benchmark/benchmark.h>

#include <memory>

namespace {

constexpr int kChannels = 500;
constexpr int kColumns = 20;
constexpr int kLive = 6;

class BenchShowC : public IDisplayShowC {
public:
    bool HasParameterTypes() const override { return true; }
    int ChannelCount() const override { return kChannels; }
};

class BenchWorkspaceC : public IWorkspaceManagerC {
public:
    int GetChannelDisplayMode() const override { return kLive; }
};

class BenchContextC : public IDisplayContextC {
public:
    BenchContextC() : live(kLive) {}
    IShowDataC* Show() override { return &show; }
    int ContextKind() override { return kLive; }
    bool LiveState(int channel, ChannelLevelC& out) override
    {
        const ChannelLevelC* record = live.FindChannel(channel);
        if (record == nullptr)
            return false;
        out.CopyFrom(*record);
        return true;
    }
    bool IsConventional(int channel) override { return channel % 2 == 0; }
    void SetLevel(int channel, int round) { live.FindEntry(channel, 1, true)->SetLevel((channel + round) % 100); }
    void SetLevels(int round)
    {
        for (int channel = 1; channel <= kChannels; ++channel) {
            SetLevel(channel, round);
            live.FindEntry(channel, 11, true)->SetLevel(50.0);
        }
    }

    ShowUnderTestC show;
    ChannelLevelListC live;
};

struct BenchViewC {
    BenchViewC()
    {
        context.show.parameterTypes.Add(ParameterTypeC(1, "Intens", "I", 1, 0, ""));
        context.show.parameterTypes.Add(ParameterTypeC(11, "Cyan", "C", 3, 0, ""));
        services.workspace = &workspace;
        services.show = &show;
        services.context = &context;
        installed = std::make_unique<ScopedDisplayServicesC>(&services);
        list.SetFilePath("/nonexistent/magicsheets.vek");
        list.Serialise(true);
        MagicSheetC* sheet = list.GetSheet("Rig", true, false);
        for (int channel = 1; channel <= kChannels; ++channel) {
            const int column = (channel - 1) % kColumns;
            const int row = (channel - 1) / kColumns;
            sheet->AddItem(std::make_unique<MagicSheetChannelC>(QPoint(-950 + 94 * column, -530 + 42 * row), channel,
                                                                list.FindSymbol("Default")),
                           true);
        }
        view = std::make_unique<QMagicSheetControl>(nullptr, &list);
        view->SetSheet(sheet);
        view->resize(1920, 1080);
        view->show();
        QApplication::processEvents();
        context.SetLevels(0);
        view->RefreshElement();
    }

    BenchShowC show;
    BenchWorkspaceC workspace;
    BenchContextC context;
    DisplayServicesC services;
    std::unique_ptr<ScopedDisplayServicesC> installed;
    MagicSheetListC list;
    std::unique_ptr<QMagicSheetControl> view;
};

void BM_RefreshOneChanged(benchmark::State& state)
{
    BenchViewC bench;
    int round = 0;
    for (auto _ : state) {
        state.PauseTiming();
        bench.context.SetLevel(250, ++round);
        state.ResumeTiming();
        bench.view->RefreshElement();
    }
    state.counters["repainted"] = double(bench.view->RepaintedSymbols());
}
BENCHMARK(BM_RefreshOneChanged)->Unit(benchmark::kMillisecond);

void BM_RefreshAllChanged(benchmark::State& state)
{
    BenchViewC bench;
    int round = 0;
    for (auto _ : state) {
        state.PauseTiming();
        bench.context.SetLevels(++round);
        state.ResumeTiming();
        bench.view->RefreshElement();
    }
    state.counters["repainted"] = double(bench.view->RepaintedSymbols());
}
BENCHMARK(BM_RefreshAllChanged)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    return RunQtBenchmarks(argc, argv);
}
