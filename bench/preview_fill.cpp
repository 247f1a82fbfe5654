// The blind spreadsheet's cue fill: a 1000-cue list, the context on cue 950,
// 20 rows by 18 channel columns (1884 x 670), every channel's intensity
// recorded in every fifth cue and tracked between. Goal: each refresh under
// 15 ms, the walk from the list's top to the first shown row and the tracked
// levels of every shown cell included.
#include "Console/Displays/Base/DisplayC.h"
#include "Console/Displays/Grids/GridPreviewSpreadsheetC.h"
#include "ShowDataObjects/Core/ObjectNumbers.h"
#include "ShowDataObjects/Cues/CueListC.h"
#include "ShowDataObjects/Cues/TargetC.h"

#include "bench/DisplayBenchSupport.h"
#include "bench/QtBenchMain.h"

#include <benchmark/benchmark.h>

#include <memory>

namespace {

// Builds a cue list in memory, points a blind context at a cue near its end and times the
// spreadsheet's refresh there. The context, workspace and services are installed before the sheet
// is created, and the sheet takes its columns from the host display's parameter set. One refresh
// runs before the timed loop.
constexpr int kCues = 1000;
constexpr int kCurrent = 950;
constexpr int kList = 1;
constexpr int kChannels = 18;
constexpr int kRecordedEvery = 5;
constexpr int kBlindCue = 1;
constexpr int kWidth =
    GridPreviewSpreadsheetC::LABEL_COLUMN_WIDTH + kChannels * GridPreviewSpreadsheetC::CHANNEL_COLUMN_WIDTH;
constexpr int kHeight = GridPreviewSpreadsheetC::HEADER_ROOM + 20 * GridPreviewSpreadsheetC::ROW_HEIGHT;

class CueContextC : public DisplayBench::ContextC {
public:
    CueContextC() : DisplayBench::ContextC(kChannels, true) {}
    TObjectId CurrentTarget() override { return target; }
    int ContextKind() override { return kBlindCue; }
    TObjectId target;
};

class BlindWorkspaceC : public IWorkspaceManagerC {
public:
    int GetChannelDisplayMode() const override { return kBlindCue; }
};

class HostC : public DisplayC {
public:
    // Intensity alone is shown, which gives one column per channel; the sheet is rebuilt from this
    // set.
    HostC() : DisplayC(nullptr) { m_ParameterSet = {DisplayBench::INTENSITY}; }
    int GetDisplayType() const override { return 11; }
};

struct BenchSheetC {
    BenchSheetC()
    {
        context.show.parameterTypes.Add(ParameterTypeC(DisplayBench::INTENSITY, "Intens", "I", 1, 0, ""));
        context.show.settings.SetNumberOfChannels(kChannels);
        CueListC* list = context.show.FindCueList(kList, true);
        for (int n = 1; n <= kCues; ++n) {
            TargetC* cue = list->FindTarget(n * OBJECT_NUMBER_SCALE, true, CueListC::NONE);
            // Every cue is created, but only 1, 6, 11 and so on up to 996 hold levels. Cue 950
            // thus shows levels tracked from cue 946.
            if (n % kRecordedEvery != 1)
                continue;
            // Channel 3 in cue 946 gets (946 + 3) % 100 = 49. The next recorded cue is 5 higher,
            // so recorded levels keep changing down the list.
            for (int channel = 1; channel <= kChannels; ++channel)
                cue->GetLevels().FindEntry(channel, DisplayBench::INTENSITY, true)->SetLevel((n + channel) % 100);
        }
        // Runs once after the last cue is filled, because the loop writes levels straight into the
        // cues.
        list->RebuildTrackIndex(nullptr, -1.0);
        context.target = TObjectId(kCurrent * OBJECT_NUMBER_SCALE, kList, -1.0);
        services.context = &context;
        services.workspace = &workspace;
        installed = std::make_unique<ScopedDisplayServicesC>(&services);
        host.resize(kWidth, kHeight);
        sheet = new GridPreviewSpreadsheetC(&host);
        sheet->setGeometry(0, 0, kWidth, kHeight);
        sheet->Rebuild(*host.GetParameterSet());
        // A top row of 949 makes each refresh walk most of the list before the first shown row.
        sheet->SetTopRow(kCurrent - 1);
        sheet->RefreshElement();
    }

    CueContextC context;
    BlindWorkspaceC workspace;
    DisplayServicesC services;
    std::unique_ptr<ScopedDisplayServicesC> installed;
    // Declared after the services, so the host and its child sheet are destroyed while the
    // services are still installed.
    HostC host;
    // Owned by the host as its Qt parent, so it is not deleted here.
    GridPreviewSpreadsheetC* sheet = nullptr;
};

void BM_CueFillRefresh(benchmark::State& state)
{
    BenchSheetC bench;
    for (auto _ : state)
        bench.sheet->RefreshElement();
    state.counters["rows"] = double(bench.sheet->GetVisibleDataRows());
    state.counters["columns"] = double(bench.sheet->GetVisibleHorzCount());
}
BENCHMARK(BM_CueFillRefresh)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv) { return RunQtBenchmarks(argc, argv); }
