// About page refresh cost: a show of 2000 cues in 4 cue lists over 500
// channels with 5 parameters each; every cue moves 50 channels, every
// tenth cue refers to the palette on one level. Goals: an About Palette
// refresh (every level of every cue and preset walked) and an About
// Channel refresh (every cue searched, the live rows rebuilt) each under
// 20 ms (a main-loop pass is 62 ms).
#include "Console/Displays/Cia/DisplayCIAChannelAboutC.h"
#include "Console/Displays/Cia/DisplayCIAPaletteAboutC.h"
#include "ShowDataObjects/Core/LevelDataC.h"
#include "ShowDataObjects/Cues/TargetC.h"
#include "ShowDataObjects/Objects/PaletteC.h"

#include "bench/DisplayBenchSupport.h"
#include "bench/QtBenchMain.h"

#include <benchmark/benchmark.h>

#include <memory>

namespace {

constexpr int kChannels = 500;
constexpr int kParameters = 5;
constexpr int kLists = 4;
constexpr int kCuesPerList = 500;
constexpr int kChannelsPerCue = 50;
// Counted over all lists: 2000 cues give 200 references.
constexpr int kReferEvery = 10;
constexpr double kTenThousandths = 10000.0;
const TObjectId kPalette(3.0 * kTenThousandths, 1.0, -1.0);

// Builds the show in its constructor, once per benchmark run and outside the timed loop. The
// selection lives here because the context keeps only a pointer to it.
struct BenchShowC {
    BenchShowC()
    {
        ShowUnderTestC& show = setup.context.show;
        // Starts at 2 because ServicesC has already added type 1, the intensity.
        for (int parameter = 2; parameter <= kParameters; ++parameter)
            show.parameterTypes.Add(ParameterTypeC(parameter, "Param", "P", 2, 0, ""));
        show.FindPalette(kPalette, true)->GetLevels().FindEntry(1, 1, true)->SetLevel(60.0);
        LevelDataC reference;
        reference.SetSource(LevelDataC::REF_PALETTE, kPalette);
        // Runs on across the lists, from 0 to 1999, so the channel blocks and levels do not
        // restart with each list.
        int made = 0;
        for (int list = 1; list <= kLists; ++list) {
            show.FindCueList(list, true);
            for (int cue = 1; cue <= kCuesPerList; ++cue, ++made) {
                TargetC* target = show.FindCue(TObjectId(cue * kTenThousandths, list, -1.0), true);
                // Consecutive cues take neighbouring blocks of 50 channels and wrap after ten:
                // made 4 covers channels 201 to 250, made 10 starts at channel 1 again.
                const int first = (made * kChannelsPerCue) % kChannels;
                for (int offset = 0; offset < kChannelsPerCue; ++offset)
                    for (int parameter = 1; parameter <= kParameters; ++parameter)
                        target->GetLevels()
                            .FindEntry(1 + (first + offset) % kChannels, parameter, true)
                            ->SetLevel((made + parameter) % 100);
                // Follows the level loop so that the reference is written last to this entry.
                // Since made is a multiple of 10 here, first is 0 and the reference always lands
                // on channel 1's intensity, in cues 1, 11 and so on to 491 of each list.
                if (made % kReferEvery == 0)
                    target->GetLevels().FindEntry(1 + first, 1, true)->SetLevelData(&reference);
            }
        }
        for (int channel = 1; channel <= kChannels; ++channel)
            for (int parameter = 1; parameter <= kParameters; ++parameter)
                setup.context.live.FindEntry(channel, parameter, true)->SetLevel(parameter * 10);
        // Channel 250 is in the block of every tenth cue, so 200 of the 2000 cues hold levels for
        // it.
        selection.FindChannel(250, true);
    }

    DisplayBench::ServicesC setup{kChannels, false};
    ChannelLevelListC selection;
};

void BM_AboutPaletteRefresh(benchmark::State& state)
{
    // Declared before the page, so the installed display services outlive it.
    BenchShowC bench;
    DisplayCIAPaletteAboutC page(nullptr);
    page.resize(560, 289);
    page.show();
    page.SetKind(DisplayCIAPaletteAboutC::KIND_INTENSITY);
    page.SetTarget(kPalette);
    for (auto _ : state) {
        page.DoRefresh();
        benchmark::DoNotOptimize(page.Texts().m_Texts[DisplayCIAPaletteAboutC::TEXT_CUES]);
    }
    state.SetLabel(page.Texts().m_Texts[DisplayCIAPaletteAboutC::TEXT_CUES].toStdString());
}
BENCHMARK(BM_AboutPaletteRefresh)->Unit(benchmark::kMillisecond);

void BM_AboutChannelRefresh(benchmark::State& state)
{
    BenchShowC bench;
    // Without this LastSelection returns null, meaning no selection, and channel 250 would not
    // reach the page.
    bench.setup.context.lastSelection = &bench.selection;
    DisplayCIAChannelAboutC page(nullptr);
    page.resize(560, 289);
    page.show();
    for (auto _ : state) {
        page.DoRefresh();
        benchmark::DoNotOptimize(page.Texts().m_NumOfCues);
    }
    // Taken from the last refresh, so the result line shows how much the page found.
    state.SetLabel(("cues " + page.Texts().m_NumOfCues + ", rows " +
                    QString::number(page.Texts().m_ParameterRows.size()))
                       .toStdString());
}
BENCHMARK(BM_AboutChannelRefresh)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    // The pages are widgets and need the QApplication that this call keeps alive around the runs.
    return RunQtBenchmarks(argc, argv);
}
