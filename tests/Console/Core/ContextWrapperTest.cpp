/*
 * Takes the context wrapper through its life: start, main passes, fade ticks, input and teardown.
 * Each test builds a wrapper with Make, lets Initialize read vek.ini and start up, then drives
 * UpdataData or TickFadeEngine by hand. Results are read from what the fakes recorded: the
 * journal's order, the bytes given to the multi-console object, the sleeps on the clock, and the
 * settings written back. Fixture flags and ini values have to be set before the wrapper is built,
 * because construction and start-up read them. Destroying the wrapper is part of several tests,
 * since it flushes the log and joins the fade thread.
 */
#include "Console/Core/ContextWrapperC.h"

#include "Console/Core/BlinkPhaseC.h"
#include "Console/Core/ContextCommand.h"
#include "ContextWrapperFixture.h"
#include "Engine/Live/FaderPotSetC.h"
#include "Engine/Live/FaderStateC.h"
#include "Engine/Live/RuntimeDataC.h"
#include "Engine/Live/SubPotC.h"
#include "Platform/PrivateProfile.h"
#include "Support/Fakes/FakeCommandLineC.h"
#include "Support/TempVekRoot.h"

#include <QCoreApplication>

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <set>
#include <thread>

namespace {

TEST_F(ContextWrapperTest, OfflineStartLogsTheStepsAndStartsThePassTimer)
{
    std::filesystem::create_directories(root.Path() + "/d"); // the drive of the log
    auto wrapper = Make(false);
    wrapper->Initialize();
    EXPECT_EQ(wrapper->m_NetworkMode, 0);
    EXPECT_TRUE(wrapper->IsUpdateTimerActive());
    EXPECT_NE(wrapper->GetPatchManager(), nullptr);
    EXPECT_EQ(wrapper->GetMultiConsole(), nullptr);
    EXPECT_EQ(framework->startedWithName, "Console");
    // The root starts without settings, so these are the defaults, which the start writes back to
    // the file.
    EXPECT_EQ(Ini("MultiConsole", "UserID"), "1");
    EXPECT_EQ(Ini("MultiConsole", "Name"), "Console");
    EXPECT_EQ(Ini("VEK", "Log"), "D:\\TambConsole.log");
    EXPECT_EQ(Ini("Shell", "ShowArchivePath"), "D:\\ShowArchive\\");
    wrapper.reset(); // flushes and closes the log

    const std::string log = TempVekRoot::ReadFile(root.Mapped("D:\\TambConsole.log"));
    const char* expected[] = {"Console Setup Step 1",
                              "Console Setup Step 2",
                              "Console Setup Step 3",
                              "Fixture Library 3.3.0.9.0.19 (code)",
                              "Fixture Library UNKNOWN (contents)",
                              "Console Setup Step 4",
                              "Console Setup Step 5",
                              "Show Control Manager Started",
                              "Network Startup failed",
                              "Offline Patch started.",
                              "Console Framework started successfully (without ACN)"};
    // The search for each text begins where the one before was found, so the loop checks the order
    // of the steps as well as their presence.
    std::size_t at = 0;
    for (const char* text : expected) {
        const std::size_t found = log.find(text, at);
        ASSERT_NE(found, std::string::npos) << text << "\n" << log;
        // Steps back to the newline before the text. For the first line of the log there is none,
        // and the line starts at 0. What lies between is the prefix that the next two checks
        // examine.
        const std::size_t lineStart = log.rfind('\n', found) == std::string::npos ? 0 : log.rfind('\n', found) + 1;
        const std::string line = log.substr(lineStart, found - lineStart);
        // Category 16 (the log prints it as "SYS"), information, the source cut to its column.
        EXPECT_EQ(line.rfind("SYS INF ", 0), 0u) << line;
        // The framework's identity as the object.
        EXPECT_NE(line.find(std::string(" TambConsol ") + FakeFrameworkC::CID_TEXT + " "), std::string::npos)
            << line;
        at = found;
    }
}

TEST_F(ContextWrapperTest, NetworkStartCreatesTheMultiConsoleService)
{
    auto wrapper = Make(true);
    wrapper->Initialize();
    // With the fake's acn and wyre2 both true the mode reads 3, against 0 in the offline start.
    EXPECT_EQ(wrapper->m_NetworkMode, 3);
    EXPECT_EQ(wrapper->GetMultiConsole(), &multiConsole);
    EXPECT_NE(wrapper->GetPatchManager(), nullptr);
}

// A network start without a multi-console object: a console set up offline
// says so; any other mode had its object refused, an error.
TEST_F(ContextWrapperTest, WithoutAMultiConsoleObjectTheStartLogsTheOfflineModeOrAnError)
{
    std::filesystem::create_directories(root.Path() + "/d");
    multiConsoleMade = false;
    // Two spellings of the offline mode, because the comparison has to ignore case.
    for (const char* mode : {"Offline", "offline", "Master", "Client"}) {
        SCOPED_TRACE(mode);
        // Without this, lines of an earlier mode could satisfy or spoil the checks of the next.
        std::filesystem::remove(root.Mapped("D:\\TambConsole.log"));
        Platform::WritePrivateProfileString("MultiConsole", "Mode", mode, "vek.ini");
        auto wrapper = Make(true);
        wrapper->Initialize();
        EXPECT_EQ(wrapper->GetMultiConsole(), nullptr);
        // The log is complete on disk only after the wrapper is gone, so it is read after this
        // line.
        wrapper.reset();
        const std::string log = TempVekRoot::ReadFile(root.Mapped("D:\\TambConsole.log"));
        const bool offline = mode[0] == 'O' || mode[0] == 'o';
        // Exactly one of the two lines appears for each mode.
        EXPECT_EQ(log.find(ContextWrapperC::OFFLINE_MODE_LINE) != std::string::npos, offline) << log;
        EXPECT_EQ(log.find("Error: Multiconsole failed to initialize properly") != std::string::npos, !offline) << log;
    }
}

TEST_F(ContextWrapperTest, OnlyAConsoleInControlStartsWithItsCommandQueueRunning)
{
    struct Row {
        const char* name;
        bool network;
        bool offline;
        bool inControl;
        bool running;
    };
    // The queue needs all three: a network, control, and a multi-console object that is not
    // offline. The third row fails on the last condition alone.
    const Row rows[] = {{"standalone", false, false, false, false},
                        {"client", true, false, false, false},
                        {"offline in control", true, true, true, false},
                        {"master in control", true, false, true, true}};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        multiConsole.offline = row.offline;
        multiConsole.inControl = row.inControl;
        auto wrapper = Make(row.network);
        // Construction never starts the queue in these rows; it is Initialize that decides.
        EXPECT_FALSE(wrapper->IsCommandQueueEnabled());
        wrapper->Initialize();
        EXPECT_EQ(wrapper->IsCommandQueueEnabled(), row.running);
        EXPECT_EQ(wrapper->IsCommandQueueRunning(), row.running);
    }
}

TEST_F(ContextWrapperTest, SettingsAreClampedCutAndWrittenBack)
{
    struct Row {
        const char* stored;
        int user;
    };
    // The ID is held to 1 through 10, so 0 goes up to 1 and 11 down to 10. Text that is no number
    // ends at 1.
    const Row rows[] = {{"0", 1}, {"11", 10}, {"7", 7}, {"x", 1}};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.stored);
        Platform::WritePrivateProfileString("MultiConsole", "UserID", row.stored, "vek.ini");
        Platform::WritePrivateProfileString("MultiConsole", "Name", "A console name longer than thirty-one", "vek.ini");
        auto wrapper = Make();
        wrapper->Initialize();
        EXPECT_EQ(wrapper->m_UserID, row.user);
        // The corrected value replaces the stored one, so the next start reads a number within the
        // range.
        EXPECT_EQ(Ini("MultiConsole", "UserID"), std::to_string(row.user));
        // The stored name has 37 characters and is cut after 31, in the middle of a word.
        EXPECT_EQ(wrapper->m_ConsoleName, "A console name longer than thir");
        EXPECT_EQ(wrapper->m_ConsoleName.size(), 31u);
    }
}

TEST_F(ContextWrapperTest, PassCounterBlinkAndHardwareRefresh)
{
    auto wrapper = Make();
    wrapper->Initialize();

    // Both clients write into one shared list, which makes the order of their calls visible.
    struct Client : BlinkPhaseC::ClientC {
        Client(std::vector<int>& calls, int id) : calls(calls), id(id) {}
        void OnBlink() override { calls.push_back(id); }
        std::vector<int>& calls;
        int id;
    };
    std::vector<int> calls;
    Client first(calls, 1);
    Client second(calls, 2);
    // The blink phase is one object for the whole process. The local clients are therefore removed
    // again further down, before they go out of scope.
    BlinkPhaseC* blink = BlinkPhaseC::Instance();
    // Remembered rather than assumed, since an earlier test may have left the phase either way.
    const bool phaseBefore = blink->m_Phase;
    blink->AddClient(&first);
    blink->AddClient(&second);

    std::vector<int> counters;
    std::vector<int> refreshPasses;
    for (int pass = 0; pass < 90; ++pass) {
        // A refresh is noticed by the journal growing during the pass, which ties it to that
        // pass's number.
        const std::size_t refreshesBefore = JournalWith("PeriodicHardwareRefresh").size();
        wrapper->UpdataData();
        counters.push_back(wrapper->PassCount());
        if (JournalWith("PeriodicHardwareRefresh").size() > refreshesBefore) {
            refreshPasses.push_back(pass);
        }
    }
    blink->RemoveClient(&first);
    blink->RemoveClient(&second);

    for (std::size_t i = 0; i < counters.size(); ++i) {
        // The counter runs from 1 to 9 and starts over: pass 0 leaves 1, pass 8 leaves 9, pass 9
        // leaves 1 again.
        EXPECT_EQ(counters[i], static_cast<int>(i % 9) + 1) << i;
    }
    // 90 passes are ten rounds of the counter, with one blink per round for each of two clients.
    ASSERT_EQ(calls.size(), 20u);
    for (std::size_t i = 0; i < calls.size(); ++i) {
        EXPECT_EQ(calls[i], i % 2 == 0 ? 2 : 1) << "newest client first";
    }
    EXPECT_EQ(blink->m_Phase, phaseBefore); // ten toggles
    // The very first pass, then the passes on which the counter stood at 4 and 8.
    const std::vector<int> expectedRefresh = {0, 4, 8, 13, 17, 22, 26};
    // Compares the first seven entries. Pass 13 belongs there because pass 12 left the counter at
    // 12 % 9 + 1 = 4.
    EXPECT_TRUE(std::equal(expectedRefresh.begin(), expectedRefresh.end(), refreshPasses.begin()));
    // The very first pass, then two refreshes in each of the ten rounds.
    EXPECT_EQ(refreshPasses.size(), 1u + 2u * 10u);
    // Start-up of the notifier happens once, however many passes follow, while the GUI sample is
    // taken in each.
    EXPECT_EQ(JournalWith("InitializeNotifier").size(), 1u);
    EXPECT_EQ(JournalWith("GUI sample").size(), 90u);
}

TEST_F(ContextWrapperTest, TickOfAConsoleInControlAdvancesOutputsAndSendsTheTick)
{
    // The 3 makes the patch manager report changed outputs, without which the tick would not
    // commit.
    auto wrapper = Make(true, 3);
    multiConsole.master = true;
    multiConsole.inControl = true;
    wrapper->Initialize();

    // Gives the next tick a time to measure from, so that exactly 22 ms pass between the two.
    EXPECT_EQ(wrapper->TickFadeEngine(), 0);
    clock.now += 22;
    // Only the journal is cleared, not the sent messages. The entries below belong to the second
    // tick alone, while the sent list holds both ticks.
    journal.Clear();
    EXPECT_EQ(wrapper->TickFadeEngine(), 0);

    // The order matters: inputs are updated first, then committed, then sent. The sample reads 23
    // after 22 ms, one more than the elapsed time in the message, just as a first tick reads 1.
    const std::vector<std::string> expected = {"Heartbeats sample 23 at " + std::to_string(clock.now.load()),
                                               "updateInputs", "Commit", "sendChangedUniverses"};
    EXPECT_EQ(journal.Entries(), expected);
    const auto sent = multiConsole.Sent();
    ASSERT_EQ(sent.size(), 2u);
    const std::uint32_t stamp = clock.now.load();
    // A tick command built by hand: type 2, 22 ms elapsed, then the clock's stamp with its lowest
    // byte first.
    const std::vector<unsigned char> tick = {0, 2, 0, 0, 0, 22, 0, 0, 0,
                                             static_cast<unsigned char>(stamp), static_cast<unsigned char>(stamp >> 8),
                                             static_cast<unsigned char>(stamp >> 16),
                                             static_cast<unsigned char>(stamp >> 24)};
    EXPECT_EQ(sent[1], tick);
    EXPECT_EQ(wrapper->LastTickTime(), stamp);
}

TEST_F(ContextWrapperTest, CommitOnlyWhenOutputsChangedAndNothingSentStandalone)
{
    // With no changed outputs the commit is left out, but inputs are still updated and universes
    // still sent.
    auto wrapper = Make(false, 0);
    wrapper->Initialize();
    wrapper->TickFadeEngine();
    const std::vector<std::string> expected = {"Heartbeats sample 1 at 1000", "updateInputs", "sendChangedUniverses"};
    // The journal was not cleared, so this also shows that an offline Initialize writes nothing to
    // it.
    EXPECT_EQ(journal.Entries(), expected);
}

TEST_F(ContextWrapperTest, AClientFollowsAndAdvancesNothing)
{
    auto wrapper = Make(true);
    wrapper->Initialize();
    journal.Clear();
    clock.now += 22;
    EXPECT_EQ(wrapper->TickFadeEngine(), 0);
    // Only the queue's run is timed (its graph's sample); nothing advances.
    const auto entries = journal.Entries();
    // Holds when each entry is a sample of the command queue, and also when there are none.
    EXPECT_EQ(entries.size(), JournalWith("Process Commands sample").size());
    EXPECT_TRUE(multiConsole.Sent().empty());
    // The time still moves on, although a client sends no tick of its own.
    EXPECT_EQ(wrapper->LastTickTime(), clock.now.load());
}

TEST_F(ContextWrapperTest, FadeThreadTimingAndTeardown)
{
    // A tick size of 10 does not survive the start: 22 is written back, and the waits and the
    // baseline below use 22 as well.
    Platform::WritePrivateProfileString("DMX", "TickSize", "10", "vek.ini");
    startFadeThread = true;
    auto wrapper = Make(false);
    wrapper->Initialize();
    // The first tick's output pass comes back late (30 ms).
    std::atomic<bool> late{true};
    // Runs on the fade thread, hence the atomic. The exchange returns true once, so only the first
    // send pushes the clock 30 ms forward. It is installed before the first pass because that pass
    // starts the thread.
    framework->onSend = [&] {
        if (late.exchange(false)) {
            clock.now += 30;
        }
    };
    wrapper->UpdataData();
    // Waits for four recorded sleeps, not for real time, so the thread's progress decides when the
    // test goes on.
    while (clock.Sleeps().size() < 4) {
        std::this_thread::yield();
    }
    // After the join nothing more is added to the sleeps or the journal, so the copies taken below
    // are final.
    wrapper.reset(); // stops and joins the thread
    EXPECT_EQ(Ini("DMX", "TickSize"), "22");
    const auto sleeps = clock.Sleeps();
    ASSERT_GE(sleeps.size(), 4u);
    EXPECT_EQ(sleeps[0], 5u);  // the first tick at once (the least wait)
    // The tick was due 22 ms after its predecessor but 30 had gone by, so nothing is left to wait
    // and the minimum of 5 applies.
    EXPECT_EQ(sleeps[1], 5u);  // after the late tick
    EXPECT_EQ(sleeps[2], 22u); // back in step
    EXPECT_EQ(JournalWith("Heartbeats baseline 22").size(), 1u);
    // The notifier is shut down once, after the fade thread's last tick.
    const auto entries = journal.Entries();
    const auto shutdown = std::find(entries.begin(), entries.end(), "ShutdownNotifier");
    ASSERT_NE(shutdown, entries.end());
    EXPECT_EQ(std::count(entries.begin(), entries.end(), "ShutdownNotifier"), 1);
    EXPECT_FALSE(JournalWith("Heartbeats sample").empty());
    // Searches from the shutdown entry to the end. A tick found there would mean that the notifier
    // was closed while the thread still used it.
    EXPECT_TRUE(std::none_of(shutdown, entries.end(),
                             [](const std::string& entry) { return entry.rfind("Heartbeats sample", 0) == 0; }));
}

TEST_F(ContextWrapperTest, FadeWaitNeverBelowTheMinimum)
{
    // The arguments are the last tick, the tick size and the present time. At 122 the full 22 ms
    // are used up, so 0 is raised to 5. At 102 only 2 are gone and 20 remain. At 400 the tick is
    // long overdue, which must not turn into a huge unsigned wait.
    EXPECT_EQ(ContextWrapperC::FadeWait(100, 22, 122), 5u);
    EXPECT_EQ(ContextWrapperC::FadeWait(100, 22, 102), 20u);
    EXPECT_EQ(ContextWrapperC::FadeWait(100, 22, 400), 5u);
    // The elapsed time is 2 even though the due time lies beyond the largest 32-bit value, so the
    // wait is again 22 - 2 = 20.
    EXPECT_EQ(ContextWrapperC::FadeWait(0xFFFFFFF0u, 22, 0xFFFFFFF2u), 20u); // across the clock's wrap
}

TEST_F(ContextWrapperTest, TeardownBeforeTheFirstPassReturnsAtOnce)
{
    startFadeThread = true;
    auto wrapper = Make(false);
    wrapper->Initialize();
    // Initialize alone does not start the thread, even when it is wanted; the first pass does.
    EXPECT_EQ(wrapper->FadeThreadState(), ContextWrapperC::FADE_NOT_STARTED);
    // There is no thread to wait for, so a teardown that waited for one to finish would hang here.
    wrapper.reset();
    EXPECT_TRUE(clock.Sleeps().empty());
}

TEST_F(ContextWrapperTest, ProcessInputByRole)
{
    struct Row {
        const char* name;
        bool network;
        bool master;
        bool inControl;
        bool executes;
        bool sendsCid;
    };
    // A console without a network runs the text itself. A client only sends it, with its
    // identifier, and a master in control does both but leaves the identifier zero.
    const Row rows[] = {
        {"standalone", false, false, false, true, false},
        {"client", true, false, false, false, true},
        {"master in control", true, true, true, true, false},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        multiConsole.sent.clear();
        multiConsole.master = row.master;
        multiConsole.inControl = row.inControl;
        auto wrapper = Make(row.network);
        wrapper->Initialize();
        if (row.network) {
            wrapper->StartQueuedCommands(true); // a client sends once its show has loaded
        }
        FakeCommandLineC* line = commandLines.Of(1);
        ASSERT_NE(line, nullptr);
        // The command lines belong to the fixture and are shared by the rows, so earlier text has
        // to go.
        line->fed.clear();
        // A value other than 0, so the result shows whether the command line was really asked.
        line->feedAnswer = 9;

        const int result = wrapper->ProcessInput("Chan 1 @ 50", 0);
        EXPECT_EQ(result, row.executes ? 9 : 0);
        EXPECT_EQ(line->fed.size(), row.executes ? 1u : 0u);
        const auto sent = multiConsole.Sent();
        if (!row.network) {
            EXPECT_TRUE(sent.empty());
            continue;
        }
        ASSERT_EQ(sent.size(), 1u);
        ContextCommand command;
        command.SetFromBytes(sent[0].data(), static_cast<int>(sent[0].size()));
        int user = 0, kind = -1;
        const std::uint8_t* cid = nullptr;
        const char* text = nullptr;
        ASSERT_TRUE(command.ReadText(user, kind, cid, text));
        EXPECT_STREQ(text, "Chan 1 @ 50");
        EXPECT_EQ(user, 1);
        EXPECT_EQ(kind, 0);
        // Zero unless the row sends its identifier, so the comparison below also checks that a
        // master leaves the field empty.
        std::uint8_t expectedCid[16] = {};
        if (row.sendsCid) {
            std::memcpy(expectedCid, framework->cid, 16);
        }
        EXPECT_EQ(std::memcmp(cid, expectedCid, 16), 0);
    }
}

TEST_F(ContextWrapperTest, SendTextCommandWrapsWords)
{
    auto wrapper = Make();
    wrapper->Initialize();
    FakeCommandLineC* line = commandLines.Of(1);
    ASSERT_NE(line, nullptr);
    struct Row {
        const char* text;
        int kind;
        const char* fed;
    };
    // Text longer than one character gets a space on both sides, so that neighbouring words stay
    // apart. A single character goes in bare, which lets 5 and 5 join into 55. Kind 2 passes its
    // text unchanged.
    const Row rows[] = {{"Cue", 0, " Cue "}, {"5", 0, "5"}, {".", 0, "."}, {"55", 0, " 55 "}, {"Cue", 2, "Cue"}};
    for (const Row& row : rows) {
        line->fed.clear();
        EXPECT_TRUE(wrapper->SendTextCommand(row.text, row.kind));
        ASSERT_EQ(line->fed.size(), 1u);
        EXPECT_EQ(line->fed[0], row.fed) << row.text;
    }
}

TEST_F(ContextWrapperTest, AccessorsAndKeyLatches)
{
    auto wrapper = Make();
    wrapper->Initialize();
    struct Observer : ChangeSetC::ChangeObserverC {
        void OnDataChanged(double, double, int) override { ++changes; }
        int changes = 0;
    } observer;
    wrapper->GetKeyLatchNotifier().AddObserver(&observer);
    wrapper->ToggleKeyLatch(3);
    wrapper->ToggleKeyLatch(10);
    EXPECT_TRUE(wrapper->GetKeyLatch(3));
    EXPECT_TRUE(wrapper->GetKeyLatch(10));
    // One notification per toggle. Clearing afterwards releases both latches with a single further
    // one.
    EXPECT_EQ(observer.changes, 2);
    wrapper->ClearKeyLatches();
    EXPECT_EQ(observer.changes, 3);
    wrapper->GetKeyLatchNotifier().RemoveObserver(&observer);
    for (int i = 0; i < ContextWrapperC::KEY_LATCH_COUNT; ++i) {
        EXPECT_FALSE(wrapper->GetKeyLatch(i));
    }

    FaderPotSetC& pots = wrapper->GetRuntime()->Pots();
    // Playbacks are stored from 0 but named from 1, so position 30 answers to playback 31 below.
    // Submasters use the same number for both, so 300 stays 300.
    pots.Playbacks().Get(30)->SetLevelSilently(77);
    pots.Subs().Get(300)->SetLevelSilently(40);
    struct Row {
        const char* name;
        int number;
        int level;
    };
    // Submaster 301 was not touched and reads 0. Grandmaster 1 reads 100 without being set, number
    // 0 gives 0, and so does a name that is no fader.
    const Row rows[] = {{"playback", 31, 77}, {"submaster", 300, 40}, {"submaster", 301, 0},
                        {"grandmaster", 0, 0}, {"grandmaster", 1, 100}, {"cue", 1, 0}};
    for (const Row& row : rows) {
        EXPECT_EQ(wrapper->GetFaderLevelByName(row.name, row.number), row.level) << row.name << " " << row.number;
    }
    EXPECT_FALSE(wrapper->GetChannelFlag0(0));
    EXPECT_EQ(wrapper->GetFaderList(false), nullptr);
    EXPECT_EQ(wrapper->GetFaderList(true), wrapper->GetRuntime()->GetFaderPots());
    // The flag selects the list. With false there is none here, so the same index finds no entry.
    EXPECT_EQ(wrapper->GetFaderEntry(30, false), nullptr);
    EXPECT_EQ(wrapper->GetFaderEntry(30, true), static_cast<IFaderStateC*>(pots.Playbacks().Get(30)));
    EXPECT_EQ(wrapper->GetTimeLog(4), nullptr);
    EXPECT_NE(wrapper->GetTimeLog(ContextWrapperC::TIMELOG_COMMAND_Q), nullptr);
    // A null key finds no context, while the address of any local variable serves as a key for the
    // lookups below.
    EXPECT_EQ(wrapper->GetContext(nullptr, -1, false), nullptr);
    int key = 0;
    // With -1 the key leads to the wrapper's own context. For number 5 the last argument decides:
    // false only looks, true makes the missing context.
    EXPECT_EQ(wrapper->GetContext(&key, -1, false), wrapper->GetOwnContext());
    EXPECT_EQ(wrapper->GetContext(&key, 5, false), nullptr);
    EXPECT_NE(wrapper->GetContext(&key, 5, true), nullptr);
}

TEST_F(ContextWrapperTest, ServiceListDirtyOnlyForCodeZero)
{
    auto wrapper = Make();
    // The code is handed back unchanged in both cases; only 0 also sets the mark.
    EXPECT_EQ(wrapper->SetServiceListDirty(4), 4);
    EXPECT_FALSE(wrapper->IsServiceListDirty());
    EXPECT_EQ(wrapper->SetServiceListDirty(0), 0);
    EXPECT_TRUE(wrapper->IsServiceListDirty());
}

TEST_F(ContextWrapperTest, TwoThreadsInInstanceMakeOneWrapper)
{
    // Each thread writes its own element and both are read after the joins, so the array needs no
    // lock.
    ContextWrapperC* seen[2] = {};
    std::thread a([&] { seen[0] = ContextWrapperC::Instance(); });
    std::thread b([&] { seen[1] = ContextWrapperC::Instance(); });
    a.join();
    b.join();
    EXPECT_NE(seen[0], nullptr);
    // Equal pointers mean that the two threads, arriving in either order, were given one wrapper.
    EXPECT_EQ(seen[0], seen[1]);
    EXPECT_EQ(ContextWrapperC::Instance(), seen[0]);
    // This wrapper does not come from Make and no local owns it, so it is ended explicitly and
    // does not stay on into other tests.
    ContextWrapperC::Shutdown();
}

} // namespace
