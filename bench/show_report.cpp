// The PDF show report of a show of 1000 cues over 2000 channels (cue 1 sets
// every channel, each later cue moves 50), 300 submasters of 50 channels,
// 200 groups of 100 channels, 200 presets of 50 levels and 2000 patched
// channels: the whole run, from the report's preparation to the closed
// file, with the cue list's tracked state computed before every cue.
// Counters: pages and pages per second. Goal: under 10 s for one run.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <random>
#include <string>

#include "ImportExport/Reports/PdfReportBackendC.h"
#include "ImportExport/Reports/ShowReportC.h"
#include "ShowBenchSupport.h"
#include "ShowDataObjects/Objects/PresetC.h"
#include "ShowDataObjects/Objects/PresetListC.h"

namespace {

constexpr int CUES = 1000;
constexpr int PRESETS = 200;
constexpr int PRESET_LEVELS = 50;
constexpr const char* kReport = "D:\\Report.pdf";

struct BenchShow {
    std::string root;
    std::unique_ptr<ShowDocumentC> document;

    BenchShow()
    {
        std::string pattern = (std::filesystem::temp_directory_path() / "vek_bench_show_report.XXXXXX").string();
        if (::mkdtemp(pattern.data()) == nullptr)
            std::abort();
        root = pattern;
        std::filesystem::create_directories(root + "/d");
        ::setenv("VEK_ROOT", root.c_str(), 1);
        document = std::make_unique<ShowDocumentC>(nullptr);
        if (!ShowBench::FillShow(*document, CUES))
            std::abort();
        std::mt19937 random(11);
        std::uniform_int_distribution<int> channel(1, ShowBench::CHANNELS);
        std::uniform_int_distribution<int> level(0, 100);
        for (int n = 1; n <= PRESETS; ++n) {
            PresetC* preset = document->GetPresetList()->FindOrCreate(n * 10000.0, true);
            for (int i = 0; i < PRESET_LEVELS; ++i)
                ShowBench::SetLevel(preset->GetLevels(), channel(random), level(random));
        }
    }
    ~BenchShow()
    {
        document.reset();
        std::error_code ec;
        std::filesystem::remove_all(root, ec);
    }
};

void BM_PdfShowReport(benchmark::State& state)
{
    BenchShow show;
    int pages = 0;
    for (auto _ : state) {
        PdfReportBackendC pdf;
        if (!pdf.OpenDocument(kReport, ReportBackendC::FAMILY_ARIAL, "Bench", "Bench", "Bench"))
            std::abort();
        ShowReportC report;
        report.BuildPdf(*show.document, pdf);
        pages = pdf.GetPageCount();
        if (!pdf.CloseDocument())
            std::abort();
    }
    state.counters["pages"] = pages;
    state.counters["pages_per_s"] = benchmark::Counter(static_cast<double>(pages) * state.iterations(),
                                                       benchmark::Counter::kIsRate);
}

BENCHMARK(BM_PdfShowReport)->Unit(benchmark::kSecond)->Iterations(1)->Repetitions(5);

} // namespace

BENCHMARK_MAIN();
