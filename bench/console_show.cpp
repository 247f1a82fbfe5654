// The console loading and saving a show of N cues (the argument: 250, 1000
// and 4000, so that cost against size can be read): the console core put
// together as vek-headless puts it (ConsoleAssemblyC: the framework over the
// ACN stack, multi-console object, patch manager, show control), in a
// private network namespace of its own with no interface up, so that the
// console runs offline. The show is the show-file benchmark's
// (ShowBenchSupport.h), made in the console's show document and saved once
// before the first load.
//   BM_ConsoleLoadShow  ContextWrapperC::LoadShow of the show file and the
//                       main pass after it (the loaded show dispatched)
//   BM_ConsoleSaveShow  ContextWrapperC::SaveShow and the wait for it
// Both are timed in wall time (the save runs on the console's save thread).
// Counters: ms_per_cue (shown with a rate's "s"); rss_MB, the process's resident memory after the last
// load (the console core and the loaded show, with whatever the heap kept);
// working_MB, the working files' size; rss_per_working, their ratio; and
// rss_growth_MB, resident memory over that of the console before the show
// was made; heap_used_MB and heap_free_MB, the heap's blocks in use and the
// freed space it keeps (glibc's account), to say where the memory goes.
// Goals: load and save within 1.5 times BM_LoadShow and BM_SaveShow of
// bench_show_file at the same size, and the resident memory after loading
// 4000 cues at most twice the working files. Needs root for the network
// namespace (skipped otherwise).
#include "Console/App/ConsoleAssemblyC.h"
#include "Console/Input/ConsoleCoreC.h"
#include "Console/Core/ContextWrapperC.h"
#include "Console/Core/GuiThread.h"
#include "Common/ScopedTrackedLockC.h"
#include "PersistentStorage/ShowDocumentC.h"
#include "PersistentStorage/WorkingFileNames.h"
#include "ConsoleBenchMain.h"
#include "ShowBenchSupport.h"
#include "Text/TextCatalogueC.h"

#include <QCoreApplication>

#include <benchmark/benchmark.h>

#include <malloc.h>
#include <sched.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

namespace {

constexpr const char* kShow = "D:\\ShowArchive\\Bench.zod";
constexpr double MB = 1e6;

double ResidentBytes()
{
    long pages = 0;
    long resident = 0;
    if (std::FILE* file = std::fopen("/proc/self/statm", "r")) {
        if (std::fscanf(file, "%ld %ld", &pages, &resident) != 2)
            resident = 0;
        std::fclose(file);
    }
    return static_cast<double>(resident) * static_cast<double>(::sysconf(_SC_PAGESIZE));
}

bool EnterOfflineNetwork()
{
    static const bool entered = ::unshare(CLONE_NEWNET) == 0;
    return entered;
}

// A console core over a fresh VEK_ROOT of its own, holding the show of
// `cues` cues, saved once into kShow.
class BenchConsoleC {
public:
    explicit BenchConsoleC(int cues)
        : m_cues(cues)
    {
        std::string pattern = (std::filesystem::temp_directory_path() / "vek_bench_console.XXXXXX").string();
        if (::mkdtemp(pattern.data()) == nullptr)
            std::abort();
        m_root = pattern;
        ::setenv("VEK_ROOT", m_root.c_str(), 1);
        ConsoleAssemblyC::PrepareDisk();
        std::filesystem::create_directories(Platform::MapDrivePath("D:\\ShowArchive"));
        m_core = std::make_unique<ConsoleCoreC>(ConsoleAssemblyC::Services());
        ConsoleAssemblyC::OpenWorkingShow(*m_core);
        Pass();
        m_emptyResident = ResidentBytes();
        {
            ScopedTrackedLockC guard(Wrapper().GetLock(), "bench FillShow");
            m_filled = ShowBench::FillShow(*Wrapper().GetShowDocument(), cues);
        }
        Pass();
        Pass();
        m_filled = m_filled && Save();
    }
    ~BenchConsoleC()
    {
        m_core.reset();
        std::error_code error;
        std::filesystem::remove_all(m_root, error);
    }

    int Cues() const { return m_cues; }
    bool Filled() const { return m_filled; }
    double EmptyResident() const { return m_emptyResident; }
    ContextWrapperC& Wrapper() { return *m_core->GetWrapper(); }
    void Pass() { Wrapper().UpdataData(); }

    bool Save()
    {
        Wrapper().SaveShow(kShow, 1, false, true);
        Wrapper().WaitForSave();
        return ShowBench::FileSize(kShow) > 0;
    }
    bool Load()
    {
        const bool loaded = Wrapper().LoadShow(kShow, false, true, nullptr, 0);
        Pass();
        return loaded;
    }
    bool HasLastCue()
    {
        ScopedTrackedLockC guard(Wrapper().GetLock(), "bench HasLastCue");
        return Wrapper().GetShowDocument()->FindCue(ShowBench::CueId(m_cues), false) != nullptr;
    }

private:
    int m_cues;
    std::string m_root;
    std::unique_ptr<ConsoleCoreC> m_core;
    double m_emptyResident = 0.0;
    bool m_filled = false;
};

// One console at a time: a console of another size replaces it.
BenchConsoleC* Console(benchmark::State& state)
{
    static std::unique_ptr<BenchConsoleC> console;
    if (!EnterOfflineNetwork()) {
        state.SkipWithError("needs root for a private network namespace");
        return nullptr;
    }
    const int cues = static_cast<int>(state.range(0));
    if (!console || console->Cues() != cues) {
        console.reset();
        console = std::make_unique<BenchConsoleC>(cues);
    }
    if (!console->Filled()) {
        state.SkipWithError("the show could not be made or saved");
        return nullptr;
    }
    return console.get();
}

void Report(benchmark::State& state, BenchConsoleC& console)
{
    const double working =
        static_cast<double>(ShowBench::FileSize(WorkingFileNames::InProgramFolder(WorkingFileNames::DATA_FILE))
                            + ShowBench::FileSize(WorkingFileNames::InProgramFolder(WorkingFileNames::JOURNAL)));
    const double resident = ResidentBytes();
    state.counters["ms_per_cue"] = benchmark::Counter(console.Cues() * 1e-3,
                                                      benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
    state.counters["rss_MB"] = resident / MB;
    state.counters["rss_growth_MB"] = (resident - console.EmptyResident()) / MB;
    state.counters["working_MB"] = working / MB;
    state.counters["rss_per_working"] = working > 0.0 ? resident / working : 0.0;
    // Where the resident memory goes: the heap's blocks in use (the show,
    // the console core) and the freed space the heap keeps for reuse.
    const struct mallinfo2 heap = ::mallinfo2();
    state.counters["heap_used_MB"] = static_cast<double>(heap.uordblks + heap.hblkhd) / MB;
    state.counters["heap_free_MB"] = static_cast<double>(heap.fordblks) / MB;
}

void Sizes(benchmark::internal::Benchmark* b)
{
    b->ArgName("cues");
    for (int cues : {250, 1000, 4000})
        b->Arg(cues);
}

// Times `step` of the console of the benchmark's size in every iteration;
// `failure` is reported when a step fails.
void TimeConsoleStep(benchmark::State& state, bool (BenchConsoleC::*step)(), const char* failure)
{
    BenchConsoleC* console = Console(state);
    if (console == nullptr)
        return;
    for (auto _ : state) {
        if (!(console->*step)()) {
            state.SkipWithError(failure);
            break;
        }
    }
    if (!console->HasLastCue())
        state.SkipWithError("the console's show lacks its last cue");
    Report(state, *console);
}

void BM_ConsoleLoadShow(benchmark::State& state)
{
    TimeConsoleStep(state, &BenchConsoleC::Load, "the show did not load");
}
BENCHMARK(BM_ConsoleLoadShow)->Apply(Sizes)->UseRealTime()->Unit(benchmark::kMillisecond);

void BM_ConsoleSaveShow(benchmark::State& state)
{
    TimeConsoleStep(state, &BenchConsoleC::Save, "the show was not saved");
}
BENCHMARK(BM_ConsoleSaveShow)->Apply(Sizes)->UseRealTime()->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    return RunConsoleBenchmarks(argc, argv);
}
