// A child process journals a stream of random changes and is killed with
// SIGKILL at a random moment of its file work; every restart must replay to
// the state the parent knows was journalled before the kill, give or take
// the pass that was running. The parent recomputes that state by applying
// the same stream to its own copy of the show.
//
// A handful of runs by default; VEK_CRASH_RUNS sets the number (the nightly
// form runs 100 and more).

#include "StorageTestSupport.h"

#include "ShowDataObjects/Cues/TargetC.h"
#include "ShowDataObjects/Objects/GroupC.h"
#include "ShowDataObjects/Objects/PaletteC.h"
#include "ShowDataObjects/Objects/PresetC.h"
#include "ShowDataObjects/Objects/SubMasterC.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <random>
#include <set>

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

using namespace StorageTest;

constexpr int DEFAULT_RUNS = 6;
constexpr int MAX_PASSES = 400;
constexpr int CHANGES_PER_PASS = 6;

int CrashRuns()
{
    const char* value = std::getenv("VEK_CRASH_RUNS");
    const int runs = value != nullptr ? std::atoi(value) : 0;
    return runs > 0 ? runs : DEFAULT_RUNS;
}

// The changes of one pass, from the run's seed and the pass number alone
// (the state decides only which existing objects a deletion finds).
void ApplyPass(ShowUnderTestC& root, StorageContextFakeC& context, std::uint32_t seed, int pass)
{
    std::mt19937 random(seed * 7919u + static_cast<std::uint32_t>(pass));
    auto pick = [&](int n) { return static_cast<int>(random() % static_cast<std::uint32_t>(n)); };
    for (int i = 0; i < CHANGES_PER_PASS; ++i) {
        const double number = (1 + pick(12)) * 10000.0;
        const double level = pick(1000) / 10.0;
        switch (pick(11)) {
        case 0:
        case 1:
            root.presets.FindOrCreate(number, true)->GetLevels().FindEntry(1 + pick(8), 1, true)->SetLevel(level);
            break;
        case 2:
            root.presets.DeleteRange(number, -1.0);
            break;
        case 3:
            root.groups.FindOrCreate(number, true)->GetChannels().FindEntry(1 + pick(50), 1, true);
            break;
        case 4:
            root.groups.DeleteRange(number, -1.0);
            break;
        case 5:
            root.submasters.FindOrCreate(1 + pick(6), true)->GetLevels().FindEntry(1 + pick(8), 1, true)->SetLevel(level);
            break;
        case 6:
            root.palettes.FindPalette(1 + pick(3), number, true)->GetLevels().FindEntry(2, 7, true)->SetLevel(level);
            break;
        case 7:
            root.cueLists.FindOrCreate(1 + pick(2), true)->FindTarget(number, true, -1.0)->GetLevels().FindEntry(
                1 + pick(8), 1, true)->SetLevel(level);
            break;
        case 8:
            if (CueListC* list = root.cueLists.FindOrCreate(1 + pick(2), false))
                list->DeleteRange(number, -1.0);
            break;
        case 9:
            root.information.SetShowName(("Show " + std::to_string(pick(100))).c_str());
            root.settings.SetNumberOfChannels(100 + pick(1000));
            break;
        default:
            context.runtime.parked.FindEntry(1 + pick(20), 1, true)->SetLevel(level);
            break;
        }
    }
}

void Dispatch(ShowUnderTestC& root, StorageContextFakeC& context)
{
    root.DispatchAllChanges();
    context.runtime.DispatchChanges();
}

// The child: loads the working files, then journals pass after pass and
// reports each finished pass on the pipe. Every few passes it compacts, by
// itself or by a save, so that kills land in those too. Never returns.
[[noreturn]] void RunChild(std::uint32_t seed, int reportFd)
{
    Platform::FakeClockC clock(1000);
    CommandHistory history;
    ShowUnderTestC root;
    StorageContextFakeC context;
    {
        ShowStorageC storage;
        storage.SetClock(&clock);
        storage.SetTimeSource(&FixedTime);
        storage.SetCommandHistory(&history);
        storage.SetContext(&root, &context);
        storage.Suspend();
        storage.Load();
        Dispatch(root, context);
        storage.Resume();
        for (int pass = 1; pass <= MAX_PASSES; ++pass) {
            ApplyPass(root, context, seed, pass);
            Dispatch(root, context);
            storage.ProcessNotifications(true, false, true);
            if (pass % 9 == 0)
                storage.CompressFiles(false);
            else if (pass % 5 == 0)
                storage.Save(false);
            if (::write(reportFd, &pass, sizeof pass) != static_cast<ssize_t>(sizeof pass))
                break;
        }
    }
    ::_exit(0);
}

// How far the child's file work has come: the sizes of the working and
// save pairs (read while the parent waits for the moment to kill).
std::uint64_t FileSizes(const TempVekRoot& vekRoot)
{
    std::uint64_t total = 0;
    for (const char* name : {WorkingFileNames::DATA_FILE, WorkingFileNames::JOURNAL, WorkingFileNames::SAVE_DATA_FILE,
                             WorkingFileNames::SAVE_JOURNAL}) {
        std::error_code error;
        const std::uint64_t size = std::filesystem::file_size(vekRoot.Mapped(ProgramFile(name)), error);
        total += error ? 0 : size;
    }
    return total;
}

// Runs a child until the kill: after a random number of finished passes, the
// parent looks at the child's files a random number of times more (each look
// a few system calls, so the kill lands at a random moment of whatever the
// child is doing: a pass, a compaction, a save) and kills it. Returns the
// last pass the child reported.
int RunAndKill(const TempVekRoot& vekRoot, std::uint32_t seed, std::mt19937& random)
{
    int fds[2];
    if (::pipe(fds) != 0) {
        ADD_FAILURE() << "pipe";
    }
    const pid_t child = ::fork();
    if (child == 0) {
        ::close(fds[0]);
        RunChild(seed, fds[1]);
    }
    ::close(fds[1]);
    ::fcntl(fds[0], F_SETFL, O_NONBLOCK);

    const int passesBeforeKill = static_cast<int>(random() % 12);
    std::uint32_t looksBeforeKill = random() % 4000;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    int reported = 0;
    bool exited = false;
    while (std::chrono::steady_clock::now() < deadline) {
        int pass = 0;
        while (::read(fds[0], &pass, sizeof pass) == static_cast<ssize_t>(sizeof pass))
            reported = pass;
        FileSizes(vekRoot);
        if (reported >= passesBeforeKill && looksBeforeKill-- == 0)
            break;
        int status = 0;
        if (::waitpid(child, &status, WNOHANG) == child) {
            exited = true;
            break;
        }
    }
    if (!exited) {
        ::kill(child, SIGKILL);
        int status = 0;
        ::waitpid(child, &status, 0);
    }
    int pass = 0;
    while (::read(fds[0], &pass, sizeof pass) == static_cast<ssize_t>(sizeof pass))
        reported = pass;
    ::close(fds[0]);
    return reported;
}

TEST(StorageCrash, EveryRestartReplaysWhatWasJournalledBeforeTheKill)
{
    TempVekRoot vekRoot;
    std::filesystem::create_directories(vekRoot.Path() + "/d");
    ReadLogDirectory();
    Platform::FakeClockC clock(1000);
    CommandHistory history;
    std::mt19937 random(20240611u);

    // The parent's copy of the show: what the working files hold before each
    // run (equal to what the last restart loaded).
    auto base = std::make_unique<ShowUnderTestC>();
    auto baseContext = std::make_unique<StorageContextFakeC>();

    const int runs = CrashRuns();
    for (int run = 0; run < runs; ++run) {
        SCOPED_TRACE("run " + std::to_string(run));
        const std::uint32_t seed = random();
        const int reported = RunAndKill(vekRoot, seed, random);

        // The show after the last reported pass, and after the one that may
        // have been running.
        for (int pass = 1; pass <= reported; ++pass)
            ApplyPass(*base, *baseContext, seed, pass);
        const ShowImage finished = TakeImage(*base, *baseContext);
        ApplyPass(*base, *baseContext, seed, reported + 1);
        const ShowImage running = TakeImage(*base, *baseContext);

        // The restart.
        auto root = std::make_unique<ShowUnderTestC>();
        auto context = std::make_unique<StorageContextFakeC>();
        {
            ShowStorageC storage;
            storage.SetClock(&clock);
            storage.SetTimeSource(&FixedTime);
            storage.SetCommandHistory(&history);
            storage.SetContext(root.get(), context.get());
            storage.Suspend();
            storage.Load();
        }
        const ShowImage loaded = TakeImage(*root, *context);

        std::set<std::string> names;
        for (const ShowImage* image : {&finished, &running, &loaded})
            for (const auto& entry : *image)
                names.insert(entry.first);
        int mismatches = 0;
        for (const std::string& name : names) {
            auto bytesIn = [&](const ShowImage& image) {
                auto found = image.find(name);
                return found != image.end() ? found->second : std::string("<absent>");
            };
            const std::string got = bytesIn(loaded);
            if (got != bytesIn(finished) && got != bytesIn(running) && ++mismatches <= 5) {
                ADD_FAILURE() << name << " after " << reported << " finished passes: neither its state then nor after "
                              << "the running pass";
            }
        }
        EXPECT_EQ(mismatches, 0);
        if (mismatches > 0)
            break;

        // The next run starts from what was loaded.
        base = std::move(root);
        baseContext = std::move(context);
    }
}

} // namespace
