// Cue list grid refresh cost: 1000 cues (every tenth with two parts) at
// 1920 x 1080, cue 950 the context's current cue and the fader's running
// cue. Goal: each refresh under 2 ms, the walk from the list's top to the
// first shown row included; refreshed with nothing changed, and after the
// running cue moved.
#include "Console/Displays/Base/DisplayC.h"
#include "Console/Displays/Base/IPlaybackCuesC.h"
#include "Console/Displays/Grids/GridCueListC.h"
#include "ShowDataObjects/Core/ObjectNumbers.h"
#include "ShowDataObjects/Core/PartTimingC.h"
#include "ShowDataObjects/Cues/CueListC.h"
#include "ShowDataObjects/Cues/PartListC.h"
#include "ShowDataObjects/Cues/TargetC.h"
#include "ShowDataObjects/Cues/TargetPartC.h"

#include "bench/DisplayBenchSupport.h"
#include "bench/QtBenchMain.h"

#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

namespace {

constexpr int kCues = 1000;
constexpr int kCurrent = 950;
constexpr int kList = 1;
// Integer division by this also gives the number of cues with parts up to a given cue, which the
// top row sum in BenchGridC relies on.
constexpr int kPartsEvery = 10;

class CueContextC : public DisplayBench::ContextC, public IPlaybackCuesC {
public:
    CueContextC() : DisplayBench::ContextC(1, false) {}
    TObjectId CurrentTarget() override { return target; }
    int ContextKind() override { return 1; }
    // Answers for kList alone: another list gets -1.0 as its current cue and false. The fading
    // list is emptied on each call, so the running cue is the sole playback state the grid can
    // see.
    bool PlaybackCues(int cueList, std::vector<double>& fading, double& current) override
    {
        fading.clear();
        current = cueList == kList ? running : -1.0;
        return cueList == kList;
    }
    TObjectId target;
    double running = -1.0;
};

class HostC : public DisplayC {
public:
    HostC() : DisplayC(nullptr) {}
    int GetDisplayType() const override { return 0x0a; }
};

struct BenchGridC {
    // The order matters: the cues, the context and the services pointers are set before the
    // services are installed, and the grid is made after that.
    BenchGridC()
    {
        CueListC* list = context.show.FindCueList(kList, true);
        for (int n = 1; n <= kCues; ++n) {
            TargetC* cue = list->FindTarget(n * OBJECT_NUMBER_SCALE, true, CueListC::NONE);
            cue->SetPartLabel("Scene", -1.0);
            if (n % kPartsEvery == 0) {
                cue->SetPartsEnabled(true);
                for (double part : {1.0, 2.0})
                    cue->GetParts().FindOrCreate(part, true)->GetTiming().SetSlot(3000, 1000, 1, false);
            }
        }
        context.target = TObjectId(kCurrent * OBJECT_NUMBER_SCALE, kList, -1.0);
        context.running = kCurrent * OBJECT_NUMBER_SCALE;
        services.context = &context;
        services.workspace = &workspace;
        // Held by pointer so that it can be built here, once services is filled, rather than with
        // the members.
        installed = std::make_unique<ScopedDisplayServicesC>(&services);
        host.resize(1920, 1080);
        grid = new GridCueListC(&host);
        grid->m_Mode = GridCueListC::MODE_FIXED;
        grid->m_ListKind = GridCueListC::KIND_CUES;
        grid->setGeometry(0, 0, 1920, 1080);
        // Counts one row per cue plus two per cue with parts: 950 + 95 * 2 - 5 = 1135, a few rows
        // above the current cue, so the walk from the top is long.
        grid->SetTopRow(kCurrent + kCurrent / kPartsEvery * 2 - 5);
        // The first refresh happens here, outside the timed loops, so they measure repeat
        // refreshes only.
        grid->RefreshElement();
    }

    // Members are destroyed in reverse order: host goes first, then installed, while the services,
    // workspace and context it was set up with still exist.
    CueContextC context;
    DisplayBench::WorkspaceC workspace;
    DisplayServicesC services;
    std::unique_ptr<ScopedDisplayServicesC> installed;
    HostC host;
    GridCueListC* grid = nullptr;
};

void BM_RefreshNothingChanged(benchmark::State& state)
{
    BenchGridC bench;
    for (auto _ : state)
        bench.grid->RefreshElement();
    state.counters["rows"] = double(bench.grid->GetDataRows());
}
BENCHMARK(BM_RefreshNothingChanged)->Unit(benchmark::kMillisecond);

void BM_RefreshRunningCueMoved(benchmark::State& state)
{
    BenchGridC bench;
    int step = 0;
    for (auto _ : state) {
        // Steps through cues 951, 952, 950 and round again, so each refresh finds a different
        // running cue from the one before; the context's current cue stays at 950.
        bench.context.running = (kCurrent + (++step % 3)) * OBJECT_NUMBER_SCALE;
        bench.grid->RefreshElement();
    }
}
BENCHMARK(BM_RefreshRunningCueMoved)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    return RunQtBenchmarks(argc, argv);
}
