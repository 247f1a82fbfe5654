// The USITT ASCII export of a show of 1000 cues over 2000 channels (cue 1
// sets every channel, each later cue moves 50; 300 submasters, 200 groups
// and 2000 patched channels), and the import of that file back into an
// empty show.
// - Export: every cue written with its whole look (each cue's tracked state
//   computed), into memory whose room the first run made, so the figure is
//   the writer without the disk.
//   Goal: under 1 s. Into a file as the operator starts it (written beside
//   the target, synced, renamed over it), with the disk's time in it.
// - Import back: the exported text read and built by the plain import
//   (looks into moves, cue list 1 and its tracking). Goal: under 1 s.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include "ImportExport/Usitt/UsittAsciiExport.h"
#include "ImportExport/Usitt/UsittAsciiImportReaderC.h"
#include "ImportExport/Usitt/UsittAsciiOutputC.h"
#include "ImportExport/Usitt/UsittAsciiWriterC.h"
#include "ImportExport/Usitt/UsittMemorySourceC.h"
#include "ShowBenchSupport.h"
#include "ShowDataObjects/Cues/CueListC.h"

namespace {

constexpr int CUES = 1000;

// Lines into a text that keeps its room from one run to the next, as a
// file's buffer would.
class TextOutputC : public UsittAsciiOutputC {
public:
    explicit TextOutputC(std::string& text) : m_text(text) { m_text.clear(); }
    bool WriteLine(const char* text, std::size_t length) override
    {
        m_text.append(text, length);
        m_text += "\r\n";
        return true;
    }

private:
    std::string& m_text;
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
    std::string text;
    TextOutputC output(text);
    UsittAsciiWriterC writer({"bench"});
    if (!writer.Export(output, BenchShow()))
        std::abort();
    return text;
}

void BM_ExportShow(benchmark::State& state)
{
    ShowDocumentC& show = BenchShow();
    std::string text = ExportText();
    std::size_t bytes = 0;
    for (auto _ : state) {
        TextOutputC output(text);
        UsittAsciiWriterC writer({"bench"});
        if (!writer.Export(output, show)) {
            state.SkipWithError("the export failed");
            return;
        }
        bytes = text.size();
        benchmark::DoNotOptimize(bytes);
    }
    state.counters["MB"] = static_cast<double>(bytes) / 1e6;
}
BENCHMARK(BM_ExportShow)->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(5);

// The same export as the operator starts it: into a file beside the target,
// synced and renamed over it.
void BM_ExportShowToFile(benchmark::State& state)
{
    ShowDocumentC& show = BenchShow();
    std::string pattern = (std::filesystem::temp_directory_path() / "vek_bench_usitt_export.XXXXXX").string();
    if (::mkdtemp(pattern.data()) == nullptr) {
        state.SkipWithError("no temporary folder");
        return;
    }
    std::filesystem::create_directories(pattern + "/d");
    ::setenv("VEK_ROOT", pattern.c_str(), 1);
    for (auto _ : state) {
        if (!ExportShowToAscii("D:\\Bench.asc", show, "bench").written) {
            state.SkipWithError("the export failed");
            break;
        }
    }
    state.counters["MB"] = static_cast<double>(ShowBench::FileSize("D:\\Bench.asc")) / 1e6;
    std::error_code ec;
    std::filesystem::remove_all(pattern, ec);
}
BENCHMARK(BM_ExportShowToFile)->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(5);

void BM_ImportExportedShow(benchmark::State& state)
{
    const std::string text = ExportText();
    for (auto _ : state) {
        state.PauseTiming();
        auto target = std::make_unique<ShowDocumentC>(nullptr);
        state.ResumeTiming();
        UsittMemorySourceC source(text.data(), text.size());
        UsittAsciiImportReaderC reader;
        CueListC* back = reader.Import(source, target.get()) ? target->FindCueList(1.0, false) : nullptr;
        if (back == nullptr || back->CountCues(false) != CUES) {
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
