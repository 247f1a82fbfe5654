// The show storage's file work: journalling one pass of changed objects,
// replaying a journal of 100,000 records, and compacting a data file of
// 50 MB (by the save's raw copy, and by the start-up load that replays and
// rewrites the whole show). The working files lie in a temporary folder on
// the machine's disk; "durable" passes end by writing the files to the disk
// as the console does.

#include "Common/LogDirectory.h"
#include "Common/TrackedMutexC.h"
#include "PersistentStorage/DataFileC.h"
#include "PersistentStorage/IContextAccessorC.h"
#include "PersistentStorage/IShowStorageRootC.h"
#include "PersistentStorage/RuntimeDataC.h"
#include "PersistentStorage/ShowLogFileC.h"
#include "PersistentStorage/ShowStorageC.h"
#include "PersistentStorage/TambFile.h"
#include "PersistentStorage/WorkingFileNames.h"
#include "Platform/DrivePath.h"
#include "Platform/FakeClockC.h"
#include "ShowDataObjects/ChannelLevelListC.h"
#include "ShowDataObjects/CommandHistory.h"
#include "ShowDataObjects/CueListsC.h"
#include "ShowDataObjects/CurveListC.h"
#include "ShowDataObjects/EffectListC.h"
#include "ShowDataObjects/FaderPagesC.h"
#include "ShowDataObjects/FixtureDescListC.h"
#include "ShowDataObjects/GroupListC.h"
#include "ShowDataObjects/LevelKinds.h"
#include "ShowDataObjects/MacroListC.h"
#include "ShowDataObjects/PaletteListC.h"
#include "ShowDataObjects/ParamLevelC.h"
#include "ShowDataObjects/ParameterTypeTableC.h"
#include "ShowDataObjects/PresetC.h"
#include "ShowDataObjects/PresetListC.h"
#include "ShowDataObjects/ShowControlListC.h"
#include "ShowDataObjects/SnapshotListC.h"
#include "ShowDataObjects/SubMasterListC.h"
#include "ShowDataObjects/SystemSettingsC.h"
#include "ShowDataObjects/TObjectType.h"

#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

namespace {

class RuntimeC : public RuntimeDataC {
public:
    void Serialize(TambFile&) override {}
    ChannelLevelListC* GetParkedLevels() override { return nullptr; }
    ChannelLevelListC* GetScaledParkedLevels() override { return nullptr; }
    ShowObjectListC* GetParkedAddresses() override { return nullptr; }
    ChannelLevelListC* GetManualLevels() override { return nullptr; }
    ChannelLevelListC* GetPlaybackLevels(double) override { return nullptr; }
    void ReportLevelChange(ChannelLevelListC*, int, bool) override {}
    ShowObjectListC* GetSubmasterFaders() override { return nullptr; }
    ShowObjectListC* GetGrandmasterFaders() override { return nullptr; }
    ShowObjectListC* GetPlaybacks() override { return nullptr; }
    void AfterLoad(bool) override {}
    ShowObjectListC* GetUsers() override { return nullptr; }
    void RunTimeObjectSerialize(int, ShowObjectC&, TambFile&) override {}
};

class ContextC : public IContextAccessorC {
public:
    TrackedMutexC* GetLock() override { return &lock; }
    RuntimeDataC* GetRuntimeData(const ScopedTrackedLockC* guard) override { return guard ? &runtime : nullptr; }

    TrackedMutexC lock {"ContextWrapperC"};
    RuntimeC runtime;
};

class RootC : public IShowStorageRootC {
public:
    CueListsC* GetCueLists() override { return &cueLists; }
    GroupListC* GetGroupList() override { return &groups; }
    SubMasterListC* GetSubMasterList() override { return &submasters; }
    PresetListC* GetPresetList() override { return &presets; }
    PaletteListC* GetPaletteList() override { return &palettes; }
    MacroListC* GetMacroList() override { return &macros; }
    EffectListC* GetEffectList() override { return &effects; }
    SnapshotListC* GetSnapshotList() override { return &snapshots; }
    CurveListC* GetCurveList() override { return &curves; }
    ShowControlListC* GetShowControlList() override { return &showControl; }
    FixtureDescListC* GetFixtureLibrary() override { return &library; }
    SystemSettingsC* GetSystemSettings() override { return &settings; }
    FaderPagesC* GetFaderPages() override { return &pages; }
    ParameterTypeTableC* GetParameterTypeTable() override { return &parameterTypes; }
    IPatchStorageC* GetPatchStorage() override { return nullptr; }
    IShowInformationC* GetShowInformation() override { return nullptr; }
    IEventLogSinkC* GetEventLogSink() override { return nullptr; }
    void RefreshLevelReferences() override {}

    ParameterTypeTableC parameterTypes;
    CueListsC cueLists;
    GroupListC groups;
    SubMasterListC submasters;
    PresetListC presets;
    PaletteListC palettes;
    MacroListC macros;
    EffectListC effects;
    SnapshotListC snapshots;
    CurveListC curves;
    ShowControlListC showControl;
    FixtureDescListC library {&parameterTypes};
    SystemSettingsC settings;
    FaderPagesC pages;
};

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
    // Sets a level on `channels` channels of each of `count` presets.
    void ChangePresets(int count, int channels, double level)
    {
        for (int i = 1; i <= count; ++i) {
            PresetC* preset = root.presets.FindOrCreate(i * 10000.0, true);
            for (int channel = 1; channel <= channels; ++channel)
                preset->GetLevels().FindEntry(channel, 1, true)->SetLevel(level + channel);
        }
        root.presets.DispatchChanges();
    }

    Platform::FakeClockC clock {1000};
    CommandHistory history;
    RootC root;
    ContextC context;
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
    show.ChangePresets(objects, channels, 0.0);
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
    state.counters["object_bytes"] = static_cast<double>(ObjectBytes(show.root.presets.FindOrCreate(10000.0, false)));
    state.counters["per_object"] =
        benchmark::Counter(objects, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_JournalPass)
    ->Args({1000, 1, 1})
    ->Args({1000, 0, 1})
    ->Args({1000, 1, 8})
    ->Args({1000, 0, 8})
    ->Unit(benchmark::kMillisecond);

// A journal of 100,000 records over `objects` presets (each journalled
// 100,000 / objects times), replayed into an empty show.
void BM_ReplayRecords(benchmark::State& state)
{
    BenchRootC vekRoot;
    const int objects = static_cast<int>(state.range(0));
    constexpr int RECORDS = 100000;
    const std::string journalName = WorkingFileNames::InProgramFolder("replay.log");
    const std::string dataName = WorkingFileNames::InProgramFolder("replay.dat");
    {
        RootC root;
        ContextC context;
        ShowLogFileC journal(journalName);
        DataFileC data(dataName);
        data.SetContext(&root, &context);
        journal.Open(TambFile::OPEN_CREATE);
        data.Open(TambFile::OPEN_CREATE, false);
        for (int i = 0; i < RECORDS; ++i) {
            const double number = (i % objects + 1) * 10.0;
            PresetC* preset = root.presets.FindOrCreate(number, true);
            preset->GetLevels().FindEntry(1 + i % 4, 1, true)->SetLevel(i % 100);
            ShowLogEntry record;
            record.number = number;
            record.type = OBJECT_TYPE_PRESET;
            record.origin = ShowLogEntry::ORIGIN_OBJECT;
            data.SeekToEnd();
            const std::uint32_t before = data.GetPosition();
            data.ProcessEntry(record);
            record.offset = static_cast<std::int32_t>(before);
            record.size = static_cast<std::int32_t>(data.GetPosition() - before);
            journal.WriteEntry(record);
        }
    }
    for (auto _ : state) {
        state.PauseTiming();
        auto show = std::make_unique<BenchShowC>();
        ShowLogFileC journal(journalName);
        DataFileC data(dataName);
        data.SetContext(&show->root, &show->context);
        journal.Open(TambFile::OPEN_READ);
        state.ResumeTiming();
        show->storage.ProcessFiles(nullptr, journal, data, false, false, true);
        benchmark::DoNotOptimize(show->root.presets.Count());
        state.PauseTiming();
        show.reset();
        state.ResumeTiming();
    }
    state.counters["records"] = RECORDS;
    state.counters["objects"] = objects;
}
BENCHMARK(BM_ReplayRecords)->Arg(1000)->Arg(100000)->Unit(benchmark::kMillisecond);

// Working files with a data file of about 50 MB: 1000 presets of 55
// channels (about 10 KB each), journalled five times over.
void GrowTo50MB(BenchShowC& show)
{
    for (int round = 0; round < 5; ++round) {
        show.ChangePresets(1000, 55, round * 1.0);
        show.storage.ProcessNotifications(true, false, true);
    }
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
        GrowTo50MB(show);
        before = DataFileSize();
        state.ResumeTiming();
        show.storage.Save(false);
    }
    state.counters["data_MB_before"] = static_cast<double>(before) / 1e6;
    state.counters["data_MB_after"] = static_cast<double>(DataFileSize()) / 1e6;
}
BENCHMARK(BM_CompactBySave)->Unit(benchmark::kMillisecond)->Iterations(5);

// The start-up load of such a pair: replay, then the whole show written
// into a new pair.
void BM_LoadAndCompact(benchmark::State& state)
{
    BenchRootC vekRoot;
    std::uint64_t before = 0;
    for (auto _ : state) {
        state.PauseTiming();
        {
            BenchShowC show;
            show.Start();
            GrowTo50MB(show);
            show.storage.Shutdown();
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
BENCHMARK(BM_LoadAndCompact)->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace

BENCHMARK_MAIN();
