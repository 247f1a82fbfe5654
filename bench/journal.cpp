// The show storage's file work: journalling one pass of changed objects,
// replaying a journal of many records and one of a long cue list (whose
// tracking indexes the replay rebuilds), and compacting a data file of up to
// 50 MB (by the save's raw copy, and by the start-up load that replays and
// rewrites the whole show). Each runs at three sizes (the first argument),
// so that cost against size can be read. The working files lie in a temporary folder on
// the machine's disk; "durable" passes end by writing the files to the disk
// as the console does.

#include "Archive/TambFile.h"
#include "Common/LogDirectory.h"
#include "PersistentStorage/DataFileC.h"
#include "PersistentStorage/ShowLogFileC.h"
#include "PersistentStorage/ShowStorageC.h"
#include "PersistentStorage/WorkingFileNames.h"
#include "Platform/DrivePath.h"
#include "Platform/FakeClockC.h"
#include "ShowDataObjects/Core/ChannelLevelListC.h"
#include "ShowDataObjects/Core/ParamLevelC.h"
#include "ShowDataObjects/Core/TObjectType.h"
#include "ShowDataObjects/Cues/CueListC.h"
#include "ShowDataObjects/Cues/TargetC.h"
#include "ShowDataObjects/Objects/CommandHistory.h"
#include "ShowDataObjects/Objects/PresetC.h"
#include "tests/Support/ShowUnderTestC.h"
#include "tests/Support/StorageContextFakeC.h"

#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

namespace {

// A temporary VEK_ROOT for one benchmark, removed afterwards.
class BenchRootC {
public:
    BenchRootC()
    {
        std::string pattern = (std::filesystem::temp_directory_path() / "vek_bench_journal.XXXXXX").string();
        if (::mkdtemp(pattern.data()) == nullptr)
            std::abort();
        m_path = pattern;
        ::setenv("VEK_ROOT", m_path.c_str(), 1);
        std::filesystem::create_directories(m_path + "/d");
        ReadLogDirectory();
    }
    ~BenchRootC()
    {
        std::error_code error;
        std::filesystem::remove_all(m_path, error);
    }

private:
    std::string m_path;
};

// A show and its storage over the working files of the current VEK_ROOT.
struct BenchShowC {
    BenchShowC()
    {
        storage.SetClock(&clock);
        storage.SetCommandHistory(&history);
        storage.SetContext(&root, &context);
    }
    void Start()
    {
        storage.Suspend();
        storage.Load();
        root.presets.DispatchChanges();
        storage.Resume();
    }
    // Sets a level on `channels` channels of each of `count` presets; false
    // when the list refuses one of them (nothing is changed past it).
    bool ChangePresets(int count, int channels, double level)
    {
        bool made = true;
        for (int i = 1; i <= count && made; ++i) {
            PresetC* preset = root.presets.FindOrCreate(PresetNumber(i), true);
            made = preset != nullptr;
            for (int channel = 1; made && channel <= channels; ++channel)
                preset->GetLevels().FindEntry(channel, 1, true)->SetLevel(level + channel);
        }
        root.presets.DispatchChanges();
        return made;
    }
    // The i-th preset (from 1): presets 0.1, 0.2, ... so that the largest
    // size stays below the list's highest number (9999.99).
    static double PresetNumber(int i) { return i * PRESET_STEP; }
    static constexpr double PRESET_STEP = 1000.0; // preset 0.1 in stored units

    Platform::FakeClockC clock {1000};
    CommandHistory history;
    ShowUnderTestC root;
    StorageContextFakeC context;
    ShowStorageC storage;
};

// The archive bytes of one stored preset.
std::size_t ObjectBytes(PresetC* preset)
{
    TambFile archive;
    const std::int32_t version = DataFileC::CURRENT_VERSION;
    archive.OpenMemoryForWrite(false, &version);
    if (preset != nullptr)
        preset->Serialize(archive);
    std::uint32_t size = 0;
    archive.GetMemoryData(size);
    return size;
}

// One pass of `objects` changed presets of `channels` channels each
// journalled (forced, to completion).
void BM_JournalPass(benchmark::State& state)
{
    BenchRootC vekRoot;
    const int objects = static_cast<int>(state.range(0));
    const int channels = static_cast<int>(state.range(2));
    BenchShowC show;
    show.storage.SetDurableWrites(state.range(1) != 0);
    show.Start();
    if (!show.ChangePresets(objects, channels, 0.0)) {
        state.SkipWithError("the preset list refused a preset");
        return;
    }
    show.storage.ProcessNotifications(true, false, true);
    double level = 1.0;
    for (auto _ : state) {
        state.PauseTiming();
        show.ChangePresets(objects, 1, level);
        level += 1.0;
        state.ResumeTiming();
        show.storage.ProcessNotifications(true, false, true);
    }
    state.counters["objects"] = objects;
    state.counters["object_bytes"] =
        static_cast<double>(ObjectBytes(show.root.presets.FindOrCreate(BenchShowC::PresetNumber(1), false)));
    state.counters["per_object"] =
        benchmark::Counter(objects, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_JournalPass)
    ->ArgsProduct({{100, 1000, 10000}, {1, 0}, {1, 8}})
    ->ArgNames({"objects", "durable", "channels"})
    ->Unit(benchmark::kMillisecond);

// A journal and data file pair written from a show of its own: Journal
// stores the object a record names at the end of the data file and journals
// the record pointing at it.
struct JournalWriterC {
    JournalWriterC(const std::string& journalName, const std::string& dataName)
        : journal(journalName)
        , data(dataName)
    {
        data.SetContext(&root, &context);
        journal.Open(TambFile::OPEN_CREATE);
        data.Open(TambFile::OPEN_CREATE, false);
    }
    void Journal(std::int32_t type, double number, std::int32_t secondKey)
    {
        ShowLogEntry record;
        record.number = number;
        record.secondKey = secondKey;
        record.type = type;
        record.origin = ShowLogEntry::ORIGIN_OBJECT;
        data.SeekToEnd();
        const std::uint32_t before = data.GetPosition();
        data.ProcessEntry(record);
        record.offset = static_cast<std::int32_t>(before);
        record.size = static_cast<std::int32_t>(data.GetPosition() - before);
        journal.WriteEntry(record);
    }

    ShowUnderTestC root;
    StorageContextFakeC context;
    ShowLogFileC journal;
    DataFileC data;
};

// Replays the pair into a new show in every iteration (the replay alone is
// timed) and hands each replayed show to look.
template <class LookT>
void TimeReplays(benchmark::State& state, const std::string& journalName, const std::string& dataName, LookT&& look)
{
    for (auto _ : state) {
        state.PauseTiming();
        auto show = std::make_unique<BenchShowC>();
        ShowLogFileC journal(journalName);
        DataFileC data(dataName);
        data.SetContext(&show->root, &show->context);
        journal.Open(TambFile::OPEN_READ);
        state.ResumeTiming();
        show->storage.ProcessFiles(nullptr, journal, data, false, false, true);
        state.PauseTiming();
        look(*show);
        show.reset();
        state.ResumeTiming();
    }
}

// A journal of `records` records over `objects` presets (each journalled
// records / objects times), replayed into an empty show.
void BM_ReplayRecords(benchmark::State& state)
{
    BenchRootC vekRoot;
    const int records = static_cast<int>(state.range(0));
    const int objects = static_cast<int>(state.range(1));
    const std::string journalName = WorkingFileNames::InProgramFolder("replay.log");
    const std::string dataName = WorkingFileNames::InProgramFolder("replay.dat");
    {
        JournalWriterC writer(journalName, dataName);
        for (int i = 0; i < records; ++i) {
            const double number = (i % objects + 1) * 10.0;
            PresetC* preset = writer.root.presets.FindOrCreate(number, true);
            preset->GetLevels().FindEntry(1 + i % 4, 1, true)->SetLevel(i % 100);
            writer.Journal(OBJECT_TYPE_PRESET, number, -1);
        }
    }
    TimeReplays(state, journalName, dataName, [](BenchShowC& show) { benchmark::DoNotOptimize(show.root.presets.Count()); });
    state.counters["records"] = records;
    state.counters["objects"] = objects;
}
BENCHMARK(BM_ReplayRecords)
    ->Args({25000, 1000})
    ->Args({100000, 1000})
    ->Args({400000, 1000})
    ->Args({100000, 100000})
    ->ArgNames({"records", "objects"})
    ->Unit(benchmark::kMillisecond);

// A journal of one cue list of `cues` cues over 2000 channels (cue 1 sets
// every channel, each later cue moves 50), replayed into an empty show: the
// cue list's tracking indexes are rebuilt from the loaded cues.
void BM_ReplayCues(benchmark::State& state)
{
    BenchRootC vekRoot;
    const int cues = static_cast<int>(state.range(0));
    constexpr int CHANNELS = 2000;
    constexpr int MOVES_PER_CUE = 50;
    constexpr std::int32_t LIST = 1;
    const std::string journalName = WorkingFileNames::InProgramFolder("cues.log");
    const std::string dataName = WorkingFileNames::InProgramFolder("cues.dat");
    {
        JournalWriterC writer(journalName, dataName);
        CueListC* list = writer.root.cueLists.FindOrCreate(LIST, true);
        std::uint32_t random = 7;
        auto next = [&random](int n) {
            random = random * 1103515245u + 12345u;
            return static_cast<int>((random >> 8) % static_cast<std::uint32_t>(n));
        };
        for (int n = 1; n <= cues; ++n) {
            const double number = n * 10000.0;
            TargetC* cue = list->FindTarget(number, true, -1.0);
            for (int i = 0; i < (n == 1 ? CHANNELS : MOVES_PER_CUE); ++i)
                cue->GetLevels().FindEntry(n == 1 ? i + 1 : 1 + next(CHANNELS), 1, true)->SetLevel(next(101));
            writer.Journal(OBJECT_TYPE_CUE, number, LIST);
        }
    }
    std::size_t indexed = 0;
    TimeReplays(state, journalName, dataName, [&indexed](BenchShowC& show) {
        CueListC* list = show.root.cueLists.FindOrCreate(LIST, false);
        indexed = list != nullptr ? static_cast<std::size_t>(list->GetChannelIndex().Count()) : 0;
    });
    if (indexed == 0)
        state.SkipWithError("the replayed cue list has no index");
    state.counters["cues"] = cues;
    state.counters["indexed_channels"] = static_cast<double>(indexed);
    state.counters["per_cue"] =
        benchmark::Counter(cues, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_ReplayCues)->ArgName("cues")->Arg(250)->Arg(1000)->Arg(4000)->Unit(benchmark::kMillisecond);

// Working files with a data file of about 50 KB per preset: `presets`
// presets of 55 channels (about 10 KB each), journalled five times over
// (1000 presets: about 50 MB).
bool GrowData(BenchShowC& show, int presets)
{
    for (int round = 0; round < 5; ++round) {
        if (!show.ChangePresets(presets, 55, round * 1.0))
            return false;
        show.storage.ProcessNotifications(true, false, true);
    }
    return true;
}

std::uint64_t DataFileSize()
{
    std::error_code error;
    return std::filesystem::file_size(
        Platform::MapDrivePath(WorkingFileNames::InProgramFolder(WorkingFileNames::DATA_FILE)), error);
}

// Compaction by a save: the newest state of each object copied raw into a
// new pair, which replaces the working pair.
void BM_CompactBySave(benchmark::State& state)
{
    BenchRootC vekRoot;
    BenchShowC show;
    show.Start();
    std::uint64_t before = 0;
    for (auto _ : state) {
        state.PauseTiming();
        if (!GrowData(show, static_cast<int>(state.range(0)))) {
            state.SkipWithError("the preset list refused a preset");
            break;
        }
        before = DataFileSize();
        state.ResumeTiming();
        show.storage.Save(false);
    }
    state.counters["data_MB_before"] = static_cast<double>(before) / 1e6;
    state.counters["data_MB_after"] = static_cast<double>(DataFileSize()) / 1e6;
}
BENCHMARK(BM_CompactBySave)->ArgName("presets")->Arg(250)->Arg(500)->Arg(1000)->Unit(benchmark::kMillisecond)->Iterations(5);

// The start-up load of such a pair: replay, then the whole show written
// into a new pair.
void BM_LoadAndCompact(benchmark::State& state)
{
    BenchRootC vekRoot;
    std::uint64_t before = 0;
    for (auto _ : state) {
        state.PauseTiming();
        bool grown = false;
        {
            BenchShowC show;
            show.Start();
            grown = GrowData(show, static_cast<int>(state.range(0)));
            show.storage.Shutdown();
        }
        if (!grown) {
            state.SkipWithError("the preset list refused a preset");
            break;
        }
        before = DataFileSize();
        auto show = std::make_unique<BenchShowC>();
        state.ResumeTiming();
        show->Start();
        state.PauseTiming();
        show.reset();
        state.ResumeTiming();
    }
    state.counters["data_MB_before"] = static_cast<double>(before) / 1e6;
    state.counters["data_MB_after"] = static_cast<double>(DataFileSize()) / 1e6;
}
BENCHMARK(BM_LoadAndCompact)->ArgName("presets")->Arg(250)->Arg(500)->Arg(1000)->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace

BENCHMARK_MAIN();
