// The console's change reporting in the main pass: the caches and watchers
// refreshed at their steps, the hardware queue pumped, and the data-change
// notifier delivering what changed, on a standalone console running the
// console's grammar.

#include "tests/Console/Core/ContextWrapperFixture.h"
#include "tests/Console/Core/NotifierProbes.h"

#include "Console/Input/ConsoleStateStagesC.h"
#include "Console/Input/ConsoleInputProcessorC.h"
#include "Console/Input/ScriptedTessaryC.h"
#include "Console/Input/SurfaceInputTargetsC.h"
#include "Console/Input/TessaryWrapperC.h"
#include "Common/ScopedTrackedLockC.h"
#include "Engine/Context/ContextC.h"
#include "Engine/Live/FaderPotSetC.h"
#include "Engine/Live/LiveChangeKinds.h"
#include "Engine/Live/RuntimeDataC.h"
#include "ShowDataObjects/Core/ChannelLevelListC.h"
#include "ShowDataObjects/Core/ParamLevelC.h"
#include "ShowDataObjects/Core/ParamValueC.h"
#include "ShowDataObjects/Cues/CueListsC.h"
#include "PersistentStorage/ShowDocumentC.h"
#include "ShowDataObjects/Objects/CommandHistory.h"
#include "ShowDataObjects/Objects/SubMasterC.h"
#include "ShowDataObjects/Objects/SubMasterListC.h"
#include "ShowDataObjects/Objects/SystemSettingsC.h"
#include "Text/CommandKeywords.h"

#include <atomic>
#include <functional>
#include <thread>

namespace {

// Runs whole passes of a console with scripted hardware and the real command grammar. A test
// changes the show, the playbacks or the hardware, calls UpdataData, and then looks at the caches
// and at what the registered displays were told.
class ConsoleStateStages : public ContextWrapperTest {
protected:
    void SetUp() override
    {
        FillCommandKeywords();
        CommandHistory::Create();
        // A plain pointer is kept before ownership moves to the hardware wrapper, so that tests
        // can still script the component.
        auto owned = std::make_unique<ScriptedTessaryC>();
        component = owned.get();
        hardware = std::make_unique<TessaryWrapperC>(std::move(owned), nullptr, &clock);
        consoleStages = std::make_unique<ConsoleStateStagesC>(hardware.get(), &stages);
        // Has to be set before Make, so that the wrapper is built with these stages.
        stagesInUse = consoleStages.get();
        realCommandLines = true;
    }
    // Kept apart from SetUp so that a test can still set options before the wrapper is made. The
    // stages learn of the wrapper before Initialize.
    void Start()
    {
        wrapper = Make();
        consoleStages->SetWrapper(wrapper.get());
        wrapper->GetShowDocument()->GetSystemSettings()->SetNumberOfChannels(20);
        wrapper->Initialize();
    }
    void TearDown() override
    {
        // Goes from user to used: the wrapper works with the stages and the stages with the
        // hardware. The history, created first, goes last.
        wrapper.reset(); // shuts the notifier down through the stages
        consoleStages.reset();
        hardware.reset();
        CommandHistory::Shutdown();
    }

    // Starts a cue on a playback as a Go does: a new current item running it.
    FaderStateC* StartCue(int fader, const TObjectId& cue)
    {
        // Changes to a playback are made under the context lock, because a fade thread may be
        // working on the same data.
        ScopedTrackedLockC guard(wrapper->GetLock(), "test StartCue");
        auto* pots = dynamic_cast<FaderPotSetC*>(wrapper->GetFaderList(true));
        // Stays null when the fader list is of another type or has no such playback, so callers
        // check the result.
        FaderStateC* playback = pots != nullptr ? pots->Playbacks().Get(fader) : nullptr;
        if (playback != nullptr)
            playback->SetItemCue(cue, playback->NewItem());
        return playback;
    }
    // The fade tick's completion step: items without moving fades end.
    void CompleteFades(FaderStateC* playback)
    {
        ScopedTrackedLockC guard(wrapper->GetLock(), "test CompleteFades");
        playback->UpdateCompletion();
    }

    // Not owned; valid only as long as hardware exists.
    ScriptedTessaryC* component = nullptr;
    std::unique_ptr<TessaryWrapperC> hardware;
    std::unique_ptr<ConsoleStateStagesC> consoleStages;
    std::unique_ptr<ContextWrapperC> wrapper;
};

TEST_F(ConsoleStateStages, SelectingAChannelIsDeliveredOnceAsKind19)
{
    Start();
    KindRecorderC display;
    DataNotifierC& notifier = consoleStages->GetNotifier();
    notifier.Register(&display, 19);
    wrapper->UpdataData(); // initialises the notifier: every kind owed once
    ASSERT_TRUE(notifier.IsInitialized());
    // The first pass delivers every kind once, so later counts start from 1, not 0.
    ASSERT_EQ(display.refreshes.size(), 1u);
    wrapper->UpdataData();
    EXPECT_EQ(display.refreshes.size(), 1u); // a quiet pass

    // Feeds the text through the real grammar as user 0; a result of 0 is success.
    EXPECT_EQ(wrapper->ProcessInput("Chan 12 \r ", 0), 0);
    wrapper->UpdataData();
    ASSERT_EQ(display.refreshes.size(), 2u);
    EXPECT_EQ(display.refreshes.back(), (std::vector<int>{19}));
    const ConsoleChannelSelectionC& selection = consoleStages->GetChannelSelection();
    // Entries count from 0: channel 12 is entry 11, and entry 10 is its neighbour, channel 11.
    ASSERT_NE(selection.GetEntry(11), nullptr);
    EXPECT_TRUE(selection.GetEntry(11)->m_selected);
    EXPECT_FALSE(selection.GetEntry(10)->m_selected);
    wrapper->UpdataData();
    // The channel is still selected, but only a change is reported, so the count stays at 2.
    EXPECT_EQ(display.refreshes.size(), 2u);
}

TEST_F(ConsoleStateStages, SelectionCacheReportsUnderTheContextLockWhileTheFadeThreadRuns)
{
    // Must come before Start, which makes the wrapper.
    startFadeThread = true;
    Start();
    LockCheckingObserverC observer(wrapper->GetLock());
    consoleStages->GetChannelSelection().AddObserver(&observer);
    wrapper->UpdataData();
    for (int pass = 0; pass < 5; ++pass) {
        // Even passes select channel 3 and odd ones channel 4, so each pass has a new selection to
        // report.
        EXPECT_EQ(wrapper->ProcessInput(pass % 2 == 0 ? "Chan 3 \r " : "Chan 4 \r ", 0), 0);
        wrapper->UpdataData();
    }
    EXPECT_GE(observer.calls, 2); // the first refresh and a new selection
    // Comparing the two counters proves that each single report came while the lock was held.
    EXPECT_EQ(observer.callsUnderLock, observer.calls);
    // The observer is local and the stages live until TearDown, so it has to be removed here.
    consoleStages->GetChannelSelection().RemoveObserver(&observer);
}

TEST_F(ConsoleStateStages, HardwareKeysAndMotorFadersGoThroughThePass)
{
    Start();
    ConsoleInputServicesC inputServices;
    inputServices.context = wrapper.get();
    ConsoleInputProcessorC processor(inputServices);
    SurfaceInputTargetsC surfaceTargets(&processor, wrapper.get());
    hardware->SetTargets(&surfaceTargets);
    component->AddModule(HardwareEvent::LOCATION_MOTOR_FADERS, 5);
    component->Script({{1, -1, 9, HardwareEvent::EV_KEY, 20, HardwareEvent::EDGE_DOWN}});
    component->Deliver();
    // Without the wait the passes could run before the key is in the queue, and the counts below
    // would depend on timing.
    component->WaitUntilDelivered();
    KindRecorderC diagnostics;
    consoleStages->GetNotifier().Register(&diagnostics, 27);
    for (int pass = 0; pass < 4; ++pass)
        wrapper->UpdataData();
    EXPECT_EQ(hardware->QueuedEventCount(), 0u);
    EXPECT_EQ(hardware->GetLastEvent().code, 20);
    // The passes have moved the event from the hardware queue to the input processor, where it
    // stays because nobody calls ClearQueue here.
    EXPECT_EQ(processor.QueueLength(), 1u); // drained by the input processor's own stage
    // The targets and the processor are locals that go away before the hardware does, so the
    // hardware must let go of them first.
    hardware->SetTargets(nullptr);
    EXPECT_EQ(component->SentCommands().size(), 12u); // the fourth pass refreshes
    ASSERT_FALSE(diagnostics.refreshes.empty());
    EXPECT_EQ(diagnostics.refreshes.front(), (std::vector<int>{27}));
}

TEST_F(ConsoleStateStages, SubmastersAndGrandMastersAreRefreshedFromTheShow)
{
    Start();
    SubMasterC* submaster = wrapper->GetShowDocument()->GetSubMasterList()->FindOrCreate(5, true);
    ASSERT_NE(submaster, nullptr);
    submaster->SetLabel("Warm");
    wrapper->UpdataData();
    // Records count from 0, so submaster 5 is record 4 and record 5 stays empty.
    const SubmasterCacheC::RecordC* record = consoleStages->GetSubmasters().GetRecord(4);
    EXPECT_TRUE(record->m_exists);
    EXPECT_EQ(record->m_label, "Warm");
    EXPECT_FALSE(consoleStages->GetSubmasters().GetRecord(5)->m_exists);
    EXPECT_EQ(consoleStages->GetGrandMasters().GetLevel(0), 100);

    // Each time's text follows its change, also of a submaster that is
    // deleted and made again with the times it had.
    submaster->SetUpTime(2500);
    submaster->SetDownTime(90000);
    wrapper->UpdataData();
    // Times are set in milliseconds and shown in seconds, with minutes from a certain length on:
    // 2500 is "2.5" and 90000 is "1:30".
    EXPECT_EQ(record->m_time1, "2.5");
    EXPECT_EQ(record->m_time3, "1:30");
    submaster->SetUpTime(400);
    wrapper->UpdataData();
    EXPECT_EQ(record->m_time1, "0.4");
    // Only the up time was changed, so the other text must be left as it was.
    EXPECT_EQ(record->m_time3, "1:30");

    // The range includes both ends, so this deletes exactly submaster 5. The old pointer must not
    // be used afterwards.
    wrapper->GetShowDocument()->GetSubMasterList()->DeleteRange(5.0, 5.0);
    KindRecorderC display;
    consoleStages->GetNotifier().Register(&display, 16);
    wrapper->UpdataData();
    EXPECT_FALSE(record->m_exists);
    EXPECT_EQ(record->m_label, "");
    EXPECT_EQ(record->m_time1, "");
    wrapper->UpdataData();
    // Two passes but one report: the deletion is told once and the second pass finds nothing new.
    ASSERT_EQ(display.refreshes.size(), 1u);

    SubMasterC* again = wrapper->GetShowDocument()->GetSubMasterList()->FindOrCreate(5, true);
    ASSERT_NE(again, nullptr);
    // These are the last times before the deletion. A cache that compared only the times would see
    // no change and leave the texts empty.
    again->SetUpTime(400);
    again->SetDownTime(90000);
    wrapper->UpdataData();
    EXPECT_TRUE(record->m_exists);
    EXPECT_EQ(record->m_time1, "0.4");
    EXPECT_EQ(record->m_time3, "1:30");
}

// Passes at rest keep the submaster cache as built; a submaster level that
// starts to move, moves on with the fade tick, or is set by its holder
// without telling anybody reaches the cache at the next pass all the same.
TEST_F(ConsoleStateStages, TheSubmasterCacheFollowsItsLevelAfterPassesAtRest)
{
    Start();
    SubMasterC* submaster = wrapper->GetShowDocument()->GetSubMasterList()->FindOrCreate(5, true);
    ASSERT_NE(submaster, nullptr);
    submaster->GetLevels().FindEntry(1, LiveKind::INTENSITY, true)->SetLevel(80.0);
    wrapper->UpdataData();
    wrapper->UpdataData();
    RuntimeDataC& runtime = *wrapper->GetRuntime();
    ParamValueC* value = nullptr;
    {
        ScopedTrackedLockC guard(wrapper->GetLock(), "test sub level");
        // The live entry of submaster 5 for channel 1. Its value is kept for the whole test and
        // changed only under the lock.
        ParamLevelC* entry = runtime.GetByChangeKind(LiveKind::SUBMASTER, 5)->FindEntry(1, LiveKind::INTENSITY, false);
        ASSERT_NE(entry, nullptr) << "the submaster's level is live";
        value = entry->GetValue();
        // Elapsed equals the time, so the level counts as finished and shows 100 percent.
        value->SetTime(1000);
        value->SetElapsed(1000);
    }
    wrapper->UpdataData();
    const SubmasterCacheC::RecordC* record = consoleStages->GetSubmasters().GetRecord(4);
    ASSERT_TRUE(record->m_exists);
    EXPECT_EQ(record->m_levelPercent, 100);
    EXPECT_FALSE(record->m_noLevels);
    // Lets the cache settle, so that the following change must wake it from rest.
    for (int pass = 0; pass < 3; ++pass)
        wrapper->UpdataData();

    {
        ScopedTrackedLockC guard(wrapper->GetLock(), "test sub fade");
        // Starts a move of 1000 ms with nothing elapsed, hence 0 percent at the next pass. The
        // store is then told that this source has changed.
        value->Start(20.0, 1000, 0);
        runtime.Store().UpdateSource(LiveKind::SUBMASTER, 5, 1, LiveKind::INTENSITY, nullptr);
    }
    wrapper->UpdataData();
    EXPECT_EQ(record->m_levelPercent, 0) << "the fade starts";
    {
        ScopedTrackedLockC guard(wrapper->GetLock(), "test tick");
        // 500 of 1000 ms is 50 percent.
        runtime.Tick(500);
    }
    wrapper->UpdataData();
    EXPECT_EQ(record->m_levelPercent, 50) << "the tick moved it on";
    {
        ScopedTrackedLockC guard(wrapper->GetLock(), "test tick");
        // 500 + 600 goes past the 1000 ms, so the move ends and the level stands at 100, not above
        // it.
        runtime.Tick(600);
        runtime.Tick(22);
    }
    wrapper->UpdataData();
    wrapper->UpdataData();
    EXPECT_EQ(record->m_levelPercent, 100);
    {
        ScopedTrackedLockC guard(wrapper->GetLock(), "test silent time");
        // Neither a tick nor a call to the store follows, so the pass has to notice the change by
        // itself: 1000 of 4000 ms is 25 percent.
        value->SetTime(4000); // elapsed stays 1000: a quarter
    }
    wrapper->UpdataData();
    EXPECT_EQ(record->m_levelPercent, 25) << "a change its holder told nobody";
}

// The store's walks at rest (one a second) leave the submaster cache
// alone; a fade that starts after them moves the cache on with every tick
// until it ends, and the next walks at rest leave its end level standing.
TEST_F(ConsoleStateStages, TheSubmasterCacheFollowsAFadeThatStartsAfterWalksAtRest)
{
    Start();
    SubMasterC* submaster = wrapper->GetShowDocument()->GetSubMasterList()->FindOrCreate(7, true);
    ASSERT_NE(submaster, nullptr);
    submaster->GetLevels().FindEntry(2, LiveKind::INTENSITY, true)->SetLevel(60.0);
    wrapper->UpdataData();
    RuntimeDataC& runtime = *wrapper->GetRuntime();
    ParamValueC* value = nullptr;
    {
        ScopedTrackedLockC guard(wrapper->GetLock(), "test sub level");
        ParamLevelC* entry = runtime.GetByChangeKind(LiveKind::SUBMASTER, 7)->FindEntry(2, LiveKind::INTENSITY, false);
        ASSERT_NE(entry, nullptr) << "the submaster's level is live";
        value = entry->GetValue();
    }
    const SubmasterCacheC::RecordC* record = consoleStages->GetSubmasters().GetRecord(6);
    // Three ticks of 1100 ms, each longer than the one second between walks, with a pass after
    // each. Used both before the fade and after it.
    const auto restWalks = [&] {
        for (int second = 0; second < 3; ++second) {
            {
                ScopedTrackedLockC guard(wrapper->GetLock(), "test rest walk");
                runtime.Tick(1100);
            }
            wrapper->UpdataData();
        }
    };
    const std::uint64_t walks = runtime.Store().GetWalkCount();
    restWalks();
    // Makes sure that walks really took place; otherwise the test would say nothing about a fade
    // that follows them.
    ASSERT_GT(runtime.Store().GetWalkCount(), walks) << "the store walks at rest";

    {
        ScopedTrackedLockC guard(wrapper->GetLock(), "test sub fade");
        value->Start(60.0, 2000, 0);
        runtime.Store().UpdateSource(LiveKind::SUBMASTER, 7, 2, LiveKind::INTENSITY, nullptr);
    }
    wrapper->UpdataData();
    EXPECT_EQ(record->m_levelPercent, 0) << "the fade starts";
    // The fade lasts 2000 ms, so each tick of 500 ms adds 25 percent and the fourth one ends it.
    for (const int expected : {25, 50, 75, 100}) {
        {
            ScopedTrackedLockC guard(wrapper->GetLock(), "test tick");
            runtime.Tick(500);
        }
        wrapper->UpdataData();
        EXPECT_EQ(record->m_levelPercent, expected) << "every tick of the fade reaches the cache";
    }
    restWalks();
    EXPECT_EQ(record->m_levelPercent, 100);
}

TEST_F(ConsoleStateStages, RunningPlaybackReportsEveryPassAndAnIdleOneOnlyOnChange)
{
    Start();
    KindRecorderC display;
    consoleStages->GetNotifier().Register(&display, 15);
    wrapper->UpdataData();
    wrapper->UpdataData();
    // The first passes deliver what is owed at the start, so later counts are measured from here.
    const std::size_t idle = display.refreshes.size();
    wrapper->UpdataData();
    EXPECT_EQ(display.refreshes.size(), idle); // idle: nothing to report

    const TObjectId cue(30000.0, 1.0, -1.0);
    FaderStateC* playback = StartCue(2, cue);
    ASSERT_NE(playback, nullptr);
    for (int pass = 1; pass <= 3; ++pass) {
        wrapper->UpdataData();
        // No tick happens between these passes, yet each one reports, because a running playback
        // counts as changed every time.
        ASSERT_EQ(display.refreshes.size(), idle + pass);
        EXPECT_EQ(display.refreshes.back(), (std::vector<int>{15}));
    }
    const PlaybackCacheC& cache = consoleStages->GetPlaybacks();
    EXPECT_EQ(cache.GetRecord(2)->m_currentCue, cue);
    EXPECT_EQ(cache.GetCurrentCueText(2), PlaybackCacheC::CueText(cue));
    EXPECT_TRUE(cache.GetRecord(1)->m_currentCue.IsUnset()); // other faders untouched

    CompleteFades(playback);
    wrapper->UpdataData(); // the last item stopped: nothing else differs
    wrapper->UpdataData();
    // The end of the last item brings no report of its own, so the count stays at the three from
    // the running passes.
    EXPECT_EQ(display.refreshes.size(), idle + 3);

    {
        ScopedTrackedLockC guard(wrapper->GetLock(), "test");
        playback->SetPendingCue(TObjectId(40000.0, 1.0, -1.0));
        playback->SetIndependent(true);
    }
    wrapper->UpdataData();
    wrapper->UpdataData();
    // Two settings changed together and two passes followed, but the display hears of it once.
    EXPECT_EQ(display.refreshes.size(), idle + 4); // a change of an idle playback: once
    EXPECT_EQ(cache.GetRecord(2)->m_pendingCue, TObjectId(40000.0, 1.0, -1.0));
    EXPECT_TRUE(cache.GetRecord(2)->m_independent);
}

// Passes at rest leave the playback cache alone; any change of an idle
// playback's own state still reaches it on the next pass.
TEST_F(ConsoleStateStages, AnIdlePlaybackChangedAfterPassesAtRestReachesTheCacheOnTheNextPass)
{
    Start();
    const TObjectId cue(30000.0, 1.0, -1.0);
    const TObjectId other(30001.0, 1.0, -1.0);
    FaderStateC* playback = StartCue(2, cue);
    ASSERT_NE(playback, nullptr);
    // Ends the fade, since a running playback is refreshed on every pass and would hide a missed
    // change.
    CompleteFades(playback);
    struct CaseC {
        const char* what;
        std::function<void(FaderStateC&)> change;
        // The cases work on the same playback one after another, so their order counts: reset
        // comes last and also checks that the rate of 150 from the first case is gone.
        std::function<bool(const PlaybackCacheC::RecordC&)> shown;
    } cases[] = {
        {"rate", [](FaderStateC& p) { p.SetRate(150); },
         [](const PlaybackCacheC::RecordC& r) { return r.m_ratePercent == 150; }},
        {"timing disabled", [](FaderStateC& p) { p.SetTimingDisabled(true); },
         [](const PlaybackCacheC::RecordC& r) { return r.m_timingDisabled; }},
        {"current cue", [&other](FaderStateC& p) { p.SetItemCue(other, FaderStateC::CURRENT); },
         [&other](const PlaybackCacheC::RecordC& r) { return r.m_currentCue == other; }},
        {"halted",
         [](FaderStateC& p) {
             p.SetItemRunning(false, FaderStateC::CURRENT);
             p.SetHalted(true);
         },
         [](const PlaybackCacheC::RecordC& r) { return r.m_haltIsResume; }},
        {"reset", [](FaderStateC& p) { p.Reset(true, true); },
         [](const PlaybackCacheC::RecordC& r) { return r.m_currentCue.IsUnset() && r.m_ratePercent != 150; }},
    };
    const PlaybackCacheC& cache = consoleStages->GetPlaybacks();
    for (const CaseC& c : cases) {
        for (int pass = 0; pass < 3; ++pass)
            wrapper->UpdataData();
        // The cache must not show the state beforehand; otherwise the check after the change would
        // prove nothing.
        ASSERT_FALSE(c.shown(*cache.GetRecord(2))) << c.what;
        {
            ScopedTrackedLockC guard(wrapper->GetLock(), "test change");
            c.change(*playback);
        }
        wrapper->UpdataData();
        EXPECT_TRUE(c.shown(*cache.GetRecord(2))) << c.what;
    }
}

TEST_F(ConsoleStateStages, StartingACueReportsTheCurrentCuesOnce)
{
    Start();
    // The cue below belongs to list 1, and a playback counts only for a list that the show holds.
    ASSERT_NE(wrapper->GetShowDocument()->GetCueLists()->FindOrCreate(1.0, true), nullptr);
    KindRecorderC display;
    consoleStages->GetNotifier().Register(&display, 24);
    wrapper->UpdataData();
    wrapper->UpdataData();
    const std::size_t before = display.refreshes.size();

    const TObjectId cue(10000.0, 1.0, -1.0);
    FaderStateC* playback = StartCue(0, cue);
    ASSERT_NE(playback, nullptr);
    wrapper->UpdataData();
    wrapper->UpdataData(); // still running the same cue: nothing new
    // Unlike kind 15, which a running playback reports on each pass, kind 24 is reported only when
    // the set of running cues changes.
    ASSERT_EQ(display.refreshes.size(), before + 1);
    EXPECT_EQ(display.refreshes.back(), (std::vector<int>{24}));
    const ConsoleCurrentCuesC& cues = consoleStages->GetCurrentCues();
    ASSERT_EQ(cues.GetPlaybackCues().size(), 1u);
    EXPECT_EQ(cues.GetPlaybackCues()[0], (std::vector<TObjectId>{cue}));
    EXPECT_TRUE(cues.GetPlaybackCompleted()[0].IsUnset());

    CompleteFades(playback); // the cue ends: no running items, completed last
    wrapper->UpdataData();
    // The end of the cue is a change of its own: the cue leaves the running ones and becomes the
    // completed one.
    ASSERT_EQ(display.refreshes.size(), before + 2);
    EXPECT_TRUE(cues.GetPlaybackCues()[0].empty());
    EXPECT_EQ(cues.GetPlaybackCompleted()[0], cue);
}

// Each cue list's running cues come from the lowest playback whose current
// item belongs to it, in the order of the cue lists; a playback of a list
// the show does not hold counts for none.
TEST_F(ConsoleStateStages, CurrentCuesTakeTheLowestPlaybackOfEachCueListInListOrder)
{
    Start();
    CueListsC* lists = wrapper->GetShowDocument()->GetCueLists();
    ASSERT_NE(lists->FindOrCreate(1.0, true), nullptr);
    ASSERT_NE(lists->FindOrCreate(2.0, true), nullptr);
    wrapper->UpdataData(); // the new lists reported before any playback runs them
    const TObjectId higherOfList2(3.0, 2.0, -1.0);
    const TObjectId lowerOfList2(4.0, 2.0, -1.0);
    const TObjectId ofList1(5.0, 1.0, -1.0);
    // Playbacks 5 and 3 both run list 2, and 3 wins as the lower one although it starts later.
    // Playback 7 runs a list that doesn't exist, and 4 runs list 1.
    ASSERT_NE(StartCue(5, higherOfList2), nullptr);
    ASSERT_NE(StartCue(7, TObjectId(1.0, 9.0, -1.0)), nullptr); // no cue list 9
    ASSERT_NE(StartCue(3, lowerOfList2), nullptr);
    FaderStateC* list1 = StartCue(4, ofList1);
    ASSERT_NE(list1, nullptr);
    wrapper->UpdataData();
    const ConsoleCurrentCuesC& cues = consoleStages->GetCurrentCues();
    // The first row is list 1 and the second list 2, whatever the playback numbers are.
    EXPECT_EQ(cues.GetPlaybackCues(), (std::vector<std::vector<TObjectId>>{{ofList1}, {lowerOfList2}}));

    CompleteFades(list1);
    wrapper->UpdataData();
    // A completed cue leaves an empty row, because its playback still belongs to the list.
    EXPECT_EQ(cues.GetPlaybackCues(), (std::vector<std::vector<TObjectId>>{{}, {lowerOfList2}}));
    ASSERT_EQ(cues.GetPlaybackCompleted().size(), 2u);
    EXPECT_EQ(cues.GetPlaybackCompleted()[0], ofList1);

    // After passes at rest a lower playback that takes list 2, and a reset
    // that takes list 1's playback off it, show on the next pass.
    for (int pass = 0; pass < 3; ++pass)
        wrapper->UpdataData();
    const TObjectId lowestOfList2(6.0, 2.0, -1.0);
    // Playback 1 lies below 3, so it takes over list 2.
    ASSERT_NE(StartCue(1, lowestOfList2), nullptr);
    {
        ScopedTrackedLockC guard(wrapper->GetLock(), "test reset");
        list1->Reset(true, true);
    }
    wrapper->UpdataData();
    // After the reset no playback belongs to list 1, so its row disappears altogether, unlike the
    // empty row left by a completed cue.
    EXPECT_EQ(cues.GetPlaybackCues(), (std::vector<std::vector<TObjectId>>{{lowestOfList2}}));
}

TEST_F(ConsoleStateStages, CommandStateCarriesTheContextsConditionFlag)
{
    Start();
    KindRecorderC display;
    consoleStages->GetNotifier().Register(&display, 23);
    wrapper->UpdataData();
    wrapper->UpdataData();
    const std::size_t before = display.refreshes.size();
    EXPECT_FALSE(consoleStages->GetCommandState().GetCondition());

    // The flag is set directly on the context, and the pass copies it into the command state.
    wrapper->GetOwnContext()->SetListView(true);
    wrapper->UpdataData();
    wrapper->UpdataData();
    EXPECT_TRUE(consoleStages->GetCommandState().GetCondition());
    // One report for two passes, since the flag changed only once.
    EXPECT_EQ(display.refreshes.size(), before + 1);
}

} // namespace

namespace {

class ConsoleStateStagesMultiConsole : public ConsoleStateStages {};

TEST_F(ConsoleStateStagesMultiConsole, ChangesOfTheMultiConsoleObjectAreKind37)
{
    // Does the steps of Start by hand, because the wrapper has to be made with the other setting
    // here.
    wrapper = Make(true);
    consoleStages->SetWrapper(wrapper.get());
    wrapper->GetShowDocument()->GetSystemSettings()->SetNumberOfChannels(20);
    wrapper->Initialize();
    KindRecorderC display;
    consoleStages->GetNotifier().Register(&display, 37);
    wrapper->UpdataData();
    const std::size_t before = display.refreshes.size();
    // Marks the multi-console object as changed without altering anything in it, which must be
    // enough for one report of kind 37.
    multiConsole.changes.Touch(0);
    wrapper->UpdataData();
    ASSERT_EQ(display.refreshes.size(), before + 1);
    EXPECT_EQ(display.refreshes.back(), (std::vector<int>{37}));
}

} // namespace
