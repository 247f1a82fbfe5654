// Magic sheet view refresh cost: a 1920 x 1080 view of 500 channel symbols
// (25 rows of 20) in Live, every channel with an intensity and a colour
// level. Goal: a refresh in which one channel changed costs at most a
// twentieth of one in which every channel changed (it draws one symbol, not
// 500).
#include "Console/Core/MagicSheetC.h"
#include "Console/Core/MagicSheetChannelC.h"
#include "Console/Core/MagicSheetListC.h"
#include "Console/Displays/MagicSheets/QMagicSheetControl.h"

#include "bench/DisplayBenchSupport.h"
#include "bench/QtBenchMain.h"

#include <benchmark/benchmark.h>

#include <memory>

namespace {

constexpr int kChannels = 500;
constexpr int kColumns = 20;

struct BenchViewC {
    BenchViewC()
    {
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
        setup.context.SetLevels(0);
        view->RefreshElement();
    }

    DisplayBench::ServicesC setup{kChannels, true};
    MagicSheetListC list;
    std::unique_ptr<QMagicSheetControl> view;
};

void BM_RefreshOneChanged(benchmark::State& state)
{
    BenchViewC bench;
    int round = 0;
    for (auto _ : state) {
        state.PauseTiming();
        bench.setup.context.SetLevel(250, ++round);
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
        bench.setup.context.SetLevels(++round);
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
