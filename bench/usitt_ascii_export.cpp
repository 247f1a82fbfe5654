// The USITT ASCII export of a show of 1000 cues over 2000 channels (cue 1
// sets every channel, each later cue moves 50; 300 submasters, 200 groups
// and 2000 patched channels), and the import of that file back into an
// empty show.
// - Export: every cue written with its whole look (each cue's tracked state
//   computed), into memory, so the figure is the writer without the disk.
//   Goal: under 1 s.
// - Import back: the exported text read and built by the plain import
//   (looks into moves, cue list 1 and its tracking). Goal: under 1 s.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <memory>
#include <string>

#include "ImportExport/Usitt/UsittAsciiImportReaderC.h"
#include "ImportExport/Usitt/UsittAsciiOutputC.h"
#include "ImportExport/Usitt/UsittAsciiWriterC.h"
#include "ImportExport/Usitt/UsittMemorySourceC.h"
#include "ShowBenchSupport.h"
#include "ShowDataObjects/Cues/CueListC.h"

namespace {

constexpr int CUES = 1000;

class TextOutputC : public UsittAsciiOutputC {
public:
    bool WriteLine(const char* text, std::size_t length) override
    {
        m_text.append(text, length);
        m_text += "\r\n";
        return true;
    }
    std::string& Text() { return m_text; }

private:
    std::string m_text;
};

ShowDocumentC& BenchShow()
{
    static std::unique_ptr<ShowDocumentC> document = [] {
        auto made = std::make_unique<ShowDocumentC>(nullptr);
        if (!ShowBench::FillShow(*made, CUES))
            std::abort();
        made->FindCueList(1.0, false)->RebuildTrackIndex(nullptr, CueListC::NONE);
        return made;
    }();
    return *document;
}

std::string ExportText()
{
    TextOutputC output;
    UsittAsciiWriterC writer({"bench"});
    if (!writer.Export(output, BenchShow()))
        std::abort();
    return std::move(output.Text());
}

void BM_ExportShow(benchmark::State& state)
{
    ShowDocumentC& show = BenchShow();
    std::size_t bytes = 0;
    for (auto _ : state) {
        TextOutputC output;
        UsittAsciiWriterC writer({"bench"});
        if (!writer.Export(output, show)) {
            state.SkipWithError("the export failed");
            return;
        }
        bytes = output.Text().size();
        benchmark::DoNotOptimize(bytes);
    }
    state.counters["MB"] = static_cast<double>(bytes) / 1e6;
}
BENCHMARK(BM_ExportShow)->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(5);

void BM_ImportExportedShow(benchmark::State& state)
{
    const std::string text = ExportText();
    for (auto _ : state) {
        state.PauseTiming();
        auto target = std::make_unique<ShowDocumentC>(nullptr);
        state.ResumeTiming();
        UsittMemorySourceC source(text.data(), text.size());
        UsittAsciiImportReaderC reader;
        if (!reader.Import(source, target.get()) || target->FindCueList(1.0, false) == nullptr) {
            state.SkipWithError("the exported show did not come back");
            return;
        }
        state.PauseTiming();
        target.reset();
        state.ResumeTiming();
    }
    state.counters["MB"] = static_cast<double>(text.size()) / 1e6;
}
BENCHMARK(BM_ImportExportedShow)->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(5);

} // namespace

BENCHMARK_MAIN();
