// Saving and opening a show of N cues (the argument: 250, 1000 and 4000, so
// that cost against size can be read) over 2000 channels (cue 1 sets every
// channel, each later cue moves 50), 3N/10 submasters of 50 channels, N/5
// groups of 100 channels and 2000 patched channels, built in a show document
// whose storage journals it into the working files.
//   BM_SaveShow       the console's save: pre-save, the storage's compaction
//                     of the working files, the show file written (atomic
//                     replace, flushed to the disk), after-save
//   BM_LoadShow       the console's open: the show file read and checked,
//                     the show cleared and replayed from it, the working
//                     files rebuilt from the loaded show
//   BM_WriteShowFile  the show file writer alone over the working files
//   BM_ReadShowFile   the show file reader alone (unpack, CRCs, temporary
//                     pair)
// Counters: the show file's size, the working files' size and MB/s of
// working data. Goal: save and load each under 1 s at 1000 cues.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include "PersistentStorage/ShowArchiveReaderC.h"
#include "PersistentStorage/ShowArchiveWriterC.h"
#include "PersistentStorage/ShowDocumentC.h"
#include "PersistentStorage/WorkingFileNames.h"
#include "Platform/DrivePath.h"
#include "ShowDataObjects/Objects/CommandHistory.h"
#include "ShowBenchSupport.h"
#include "tests/Support/StorageContextFakeC.h"

namespace {

using ShowBench::FileSize;
constexpr const char* kShow = "D:\\Shows\\Bench.zod";

struct BenchShow {
    const int cues;
    std::string root;
    StorageContextFakeC context;
    CommandHistory history;
    std::unique_ptr<ShowDocumentC> document;

    explicit BenchShow(int cues) : cues(cues)
    {
        // A folder of this run's own: runs side by side must not share
        // working files.
        std::string pattern = (std::filesystem::temp_directory_path() / "vek_bench_show_file.XXXXXX").string();
        if (::mkdtemp(pattern.data()) == nullptr)
            std::abort();
        root = pattern;
        std::filesystem::create_directories(root + "/d/Shows");
        ::setenv("VEK_ROOT", root.c_str(), 1);

        document = std::make_unique<ShowDocumentC>(nullptr);
        document->GetStorage().SetCommandHistory(&history);
        document->SetContext(&context, true);
        Pass();

        if (!ShowBench::FillShow(*document, cues))
            std::abort();
        Pass();
        document->GetStorage().ProcessNotifications(true, true, true);
    }

    ~BenchShow()
    {
        document->Shutdown();
        document.reset();
        std::error_code error;
        std::filesystem::remove_all(root, error);
    }

    void Pass()
    {
        document->DispatchAllChanges();
        document->ProcessStorage();
    }

    bool Save()
    {
        const bool saved = document->PreSave({}, false, false) && document->WriteShowFile(kShow, false, false, true);
        document->AfterSave();
        return saved;
    }
};

// The show of the benchmark's size. One at a time: the show owns the working
// files of the one program folder, so a show of another size replaces it.
BenchShow& Show(const benchmark::State& state)
{
    static std::unique_ptr<BenchShow> show;
    const int cues = static_cast<int>(state.range(0));
    if (!show || show->cues != cues) {
        show.reset();
        show = std::make_unique<BenchShow>(cues);
    }
    return *show;
}

void Sizes(benchmark::internal::Benchmark* b)
{
    b->ArgName("cues");
    for (int cues : {250, 1000, 4000})
        b->Arg(cues);
}

void Report(benchmark::State& state)
{
    const std::uint64_t working = FileSize(WorkingFileNames::InProgramFolder(WorkingFileNames::DATA_FILE))
        + FileSize(WorkingFileNames::InProgramFolder(WorkingFileNames::JOURNAL));
    state.counters["zod_bytes"] = static_cast<double>(FileSize(kShow));
    state.counters["working_bytes"] = static_cast<double>(working);
    state.counters["MB/s"] =
        benchmark::Counter(static_cast<double>(working) / 1e6, benchmark::Counter::kIsIterationInvariantRate);
}

void BM_SaveShow(benchmark::State& state)
{
    BenchShow& show = Show(state);
    for (auto _ : state) {
        if (!show.Save())
            state.SkipWithError("save failed");
    }
    Report(state);
}
BENCHMARK(BM_SaveShow)->Apply(Sizes)->Unit(benchmark::kMillisecond);

void BM_LoadShow(benchmark::State& state)
{
    BenchShow& show = Show(state);
    if (!show.Save()) {
        state.SkipWithError("save failed");
        return;
    }
    for (auto _ : state) {
        if (show.document->OpenShowFile(kShow, &show.context, nullptr, false, true, 0) != 0)
            state.SkipWithError("open failed");
        show.Pass();
    }
    if (show.document->FindCue(ShowBench::CueId(show.cues), false) == nullptr)
        state.SkipWithError("the loaded show lacks its last cue");
    Report(state);
}
BENCHMARK(BM_LoadShow)->Apply(Sizes)->Unit(benchmark::kMillisecond);

void BM_WriteShowFile(benchmark::State& state)
{
    Show(state);
    ShowArchiveWriterC writer;
    for (auto _ : state) {
        if (!writer.Write(nullptr, nullptr, kShow, false, false, false))
            state.SkipWithError("write failed");
    }
    Report(state);
}
BENCHMARK(BM_WriteShowFile)->Apply(Sizes)->Unit(benchmark::kMillisecond);

void BM_ReadShowFile(benchmark::State& state)
{
    Show(state);
    ShowArchiveWriterC writer;
    if (!writer.Write(nullptr, nullptr, kShow, false, false, false)) {
        state.SkipWithError("write failed");
        return;
    }
    for (auto _ : state) {
        ShowArchiveReaderC reader;
        if (reader.Read(nullptr, kShow) != ShowArchiveReaderC::READ_OK)
            state.SkipWithError("read failed");
    }
    Report(state);
}
BENCHMARK(BM_ReadShowFile)->Apply(Sizes)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
