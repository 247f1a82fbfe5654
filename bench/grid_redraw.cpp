// Grid redraw cost: a 5000 x 20 grid at 1920 x 1000 in static layout (how
// the grid displays run it). Goals: full redraw under 25 ms; incremental
// redraw of 50 dirty cells under 2 ms, with nothing dirty under 0.5 ms.
#include "Controls/QGridControl.h"

#include "bench/QtBenchMain.h"

#include <benchmark/benchmark.h>

#include <memory>

namespace {

constexpr int kRows = 5000;
constexpr int kColumns = 20;

std::unique_ptr<QGridControl> MakeGrid()
{
    auto grid = std::make_unique<QGridControl>();
    grid->resize(1920, 1000);
    grid->SetStaticLayout(true);
    grid->SetUpdatesEnabled(false);
    grid->SetDefaultRowLine(1, QColor(32, 38, 50), RowLineSide::Bottom);
    grid->SetDefaultColumnLine(1, QColor(32, 38, 50), ColumnLineSide::Right);
    for (int c = 0; c < kColumns; ++c) {
        grid->InsertColumn(c, 90, 0, -1, Qt::transparent, Qt::transparent, -1);
    }
    for (int r = 0; r < kRows; ++r) {
        grid->InsertRow(r, -1, -1, Qt::transparent, Qt::transparent, -1);
        for (int c = 0; c < kColumns; ++c) {
            grid->SetCellText(r, c, QString::number(r * kColumns + c));
        }
    }
    grid->SetFrozenRows(1);
    grid->SetUpdatesEnabled(true);
    grid->Redraw(GridRedrawMode::Full);
    grid->Redraw(GridRedrawMode::Incremental); // every new cell is dirty once
    return grid;
}

void BM_FullRedraw(benchmark::State& state)
{
    auto grid = MakeGrid();
    for (auto _ : state) {
        grid->Redraw(GridRedrawMode::Full);
    }
}
BENCHMARK(BM_FullRedraw)->Unit(benchmark::kMillisecond);

void BM_IncrementalFiftyDirty(benchmark::State& state)
{
    auto grid = MakeGrid();
    int round = 0;
    for (auto _ : state) {
        ++round;
        for (int i = 0; i < 50; ++i) {
            grid->SetCellText(1 + i % 40, i % kColumns, QString::number(round * 100 + i));
        }
        grid->Redraw(GridRedrawMode::Incremental);
    }
}
BENCHMARK(BM_IncrementalFiftyDirty)->Unit(benchmark::kMillisecond);

void BM_IncrementalNothingDirty(benchmark::State& state)
{
    auto grid = MakeGrid();
    for (auto _ : state) {
        grid->Redraw(GridRedrawMode::Incremental);
    }
}
BENCHMARK(BM_IncrementalNothingDirty)->Unit(benchmark::kMicrosecond);

} // namespace

int main(int argc, char** argv)
{
    return RunQtBenchmarks(argc, argv);
}
