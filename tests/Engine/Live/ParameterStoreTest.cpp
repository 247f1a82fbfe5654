// The parameter store combining the live sources of a channel parameter
// into the four output stages, on a real live state root.

#include <gtest/gtest.h>

#include <array>
#include <atomic>
#include <functional>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "Engine/Context/UserListC.h"
#include "Engine/Live/ParameterStoreC.h"
#include "Engine/Live/RuntimeDataC.h"
#include "ShowDataObjects/Core/ChannelLevelC.h"
#include "ShowDataObjects/Core/ChannelLevelListC.h"
#include "ShowDataObjects/Core/ParamLevelC.h"
#include "ShowDataObjects/Core/ParamValueC.h"
#include "Support/ShowUnderTestC.h"
#include "Support/TempVekRoot.h"
#include "tests/ShowDataObjects/ShowDataTestSupport.h"

namespace {

// Checks how a parameter store merges the sources of a channel parameter into four output stages
// numbered 3 down to 0. A helper writes a value into a live source list, tags it with its kind and
// number and registers it; a tick or a recompute then fills the output lists the tests read. Stage
// 3 shows the playback side, stage 2 adds the manual level and inhibitive subs, stage 1 the grand
// master and stage 0 the parks. Later tests cover releases, completed fades, record look-up,
// locking between two threads, registering whole lists and the value ranges taken from a patched
// fixture.
constexpr int CHANNEL = 12;
constexpr int INTENSITY = 1;
constexpr int COLOUR = 5;

// A live state root with its sources set up by channel parameter.
class LiveSourcesC {
public:
    // The value of a source list (kind, number) for the channel parameter,
    // set to level and registered with the store.
    ParamValueC& Source(int kind, int number, double level, int parameter = INTENSITY)
    {
        ParamValueC* value = root.GetByChangeKind(kind, number)->FindEntry(CHANNEL, parameter, true)->GetValue();
        value->SetValue(level);
        // The kind goes into B and the number into A, which is how tests later tell where an
        // output came from: B reads 32 once no source is left, and A reads 3 for playback 3.
        value->SetValueB(kind);
        value->SetValueA(number);
        Register(kind, number, parameter);
        return *value;
    }
    // Tells the store that the entry of this source list was added, changed or removed. It passes
    // no value, only the key, so the list has to be brought up to date before the call.
    void Register(int kind, int number, int parameter = INTENSITY)
    {
        root.Store().UpdateSource(kind, number, CHANNEL, parameter, nullptr);
    }
    // A value driven by its fader: at position elapsed of 100, from 0 up to
    // full, not running by itself.
    ParamValueC& FaderSource(int kind, int number, int position, int parameter = INTENSITY)
    {
        // Source already registers the value at a plain 100, so the fade set up below needs the
        // second registration at the end for the store to see the fader position.
        ParamValueC& value = Source(kind, number, 100, parameter);
        value.Start(100, 100, 0);
        // With start 0, target 100 and length 100, the elapsed time equals the output: position 60
        // gives 60.
        value.SetStart(0);
        value.SetElapsed(position);
        // State 0 keeps a tick from moving the value on, so the position stands until a test
        // changes it.
        value.SetState(0);
        Register(kind, number, parameter);
        return value;
    }
    void Release(int kind, int number, int parameter = INTENSITY)
    {
        // The entry leaves its list first; registering the key afterwards finds no value there,
        // and that makes the store drop the source. The channel must already be in the list,
        // because the result of FindChannel is used unchecked.
        root.GetByChangeKind(kind, number)->FindChannel(CHANNEL, false)->RemoveEntry(parameter);
        Register(kind, number, parameter);
    }
    // Looks the entry up without creating it, so a stage that was not computed for this parameter
    // gives null instead of an empty value.
    const ParamValueC* Output(int stage, int parameter = INTENSITY)
    {
        const ParamLevelC* entry = root.GetOutputList(stage)->FindEntry(CHANNEL, parameter, false);
        return entry != nullptr ? entry->GetValue() : nullptr;
    }
    // Collects the outputs by stage number, so index 0 is the final stage. Each stage must already
    // have an entry, since Output is dereferenced without a check; tick or recompute first.
    std::array<double, 4> Stages(int parameter = INTENSITY)
    {
        std::array<double, 4> levels {};
        for (int stage = 3; stage >= 0; --stage)
            levels[static_cast<std::size_t>(stage)] = Output(stage, parameter)->CurrentOutput();
        return levels;
    }

    RuntimeDataC root;
};

// Takes the helpers in as a base class, so test bodies call Source or Release directly, and the
// framework builds a new fixture with an empty root for each test.
class ParameterStoreTest : public ::testing::Test, public LiveSourcesC {};

TEST(ParameterStore, StagesAfterOneTick)
{
    struct Case {
        const char* what;
        std::function<void(LiveSourcesC&)> setUp;
        std::array<double, 4> stages; // 0, 1, 2, 3
    };
    const std::vector<Case> cases = {
        {"a playback value reads on every stage", [](LiveSourcesC& t) { t.Source(7, 1, 80); },
         {80, 80, 80, 80}},
        {"the lowest active grand master scales intensity",
         [](LiveSourcesC& t) {
             // Two masters at 50 and 80 do not multiply: the lower one applies, 100 * 50 / 100 =
             // 50. Stages 2 and 3 lie before the grand master and stay at 100.
             t.Source(7, 1, 100);
             t.Source(30, 1, 50);
             t.Source(30, 2, 80);
         },
         {50, 50, 100, 100}},
        {"an inactive grand master leaves the next effective",
         [](LiveSourcesC& t) {
             t.Source(7, 1, 100);
             // Flag C cleared makes a source inactive. The grand master is registered again after
             // the change, so the choice of the effective one falls on the master at 80.
             t.Source(30, 1, 50).SetFlagC(false);
             t.Register(30, 1);
             t.Source(30, 2, 80);
         },
         {80, 80, 100, 100}},
        {"a park replaces", [](LiveSourcesC& t) {
             t.Source(7, 1, 80);
             // The park shows on stage 0 alone, and it wins although 30 is below the playback's
             // 80.
             t.Source(14, 1, 30);
         },
         {30, 80, 80, 80}},
        {"a scaled park of 150 raises 40 to 60",
         [](LiveSourcesC& t) {
             t.Source(7, 1, 40);
             // A scaled park multiplies what stage 1 delivers, 40 * 150 / 100 = 60, where a plain
             // park would put its own level there.
             t.Source(22, 1, 150);
         },
         {60, 40, 40, 40}},
        {"an inhibitive sub below full scales stage 2",
         [](LiveSourcesC& t) {
             t.Source(7, 1, 80);
             // The sub scales by its fader position, 80 * 60 / 100 = 48. Stages 1 and 0 build on
             // stage 2 and carry the 48 on, while stage 3 keeps the unscaled 80.
             t.FaderSource(33, 4, 60);
         },
         {48, 48, 48, 80}},
        {"an inhibitive sub at full does not scale",
         [](LiveSourcesC& t) {
             t.Source(7, 1, 80);
             t.FaderSource(33, 4, 100);
         },
         {80, 80, 80, 80}},
        {"a higher additive sub beats the manual level",
         [](LiveSourcesC& t) {
             t.Source(23, 1, 40);
             t.Source(8, 3, 70);
         },
         {70, 70, 70, 70}},
        {"a lower additive sub does not", [](LiveSourcesC& t) {
             t.Source(23, 1, 40);
             // The manual 40 wins from stage 2 down, but stage 3 leaves the manual level out and
             // so shows the sub's 30. In the case before, the sub is higher and the two sides
             // agree.
             t.Source(8, 3, 30);
         },
         {40, 40, 40, 30}},
        {"a precedence source beats higher ones",
         [](LiveSourcesC& t) {
             t.Source(7, 1, 90);
             // Flag B gives precedence, so 20 beats both the other playback at 90 and the sub at
             // 95, on stage 3 as well.
             t.Source(7, 2, 20).SetFlagB(true);
             t.Source(8, 5, 95);
         },
         {20, 20, 20, 20}},
        {"an inactive playback does not count", [](LiveSourcesC& t) {
             t.Source(7, 1, 30);
             t.Source(7, 2, 90).SetFlagC(false);
         },
         {30, 30, 30, 30}},
    };
    for (const Case& c : cases) {
        LiveSourcesC t; // each case on a root of its own
        c.setUp(t);
        // A tick of no length computes the stages without moving a fade.
        t.root.Tick(0);
        // The levels are compared as exact doubles, so a new case needs numbers whose scaling
        // comes out exactly.
        EXPECT_EQ(t.Stages(), c.stages) << c.what;
    }
}

// Release without a following tick: the store has to settle the outputs inside the update.
// Intensity goes to 0, while another parameter holds its last level, since there is no neutral
// position to fall back to.
TEST_F(ParameterStoreTest, ReleasingTheLastSource)
{
    Source(7, 1, 80);
    Source(7, 1, 60, COLOUR);
    root.Tick(0);
    Release(7, 1);
    // Intensity drops at once and the record goes.
    EXPECT_EQ(Output(0)->CurrentOutput(), 0.0);
    EXPECT_EQ(Output(3)->GetValueB(), 32);
    EXPECT_EQ(root.Store().FindRecord(CHANNEL, INTENSITY), nullptr);
    // A colour keeps its value, without a source.
    Release(7, 1, COLOUR);
    EXPECT_EQ(Output(0, COLOUR)->CurrentOutput(), 60.0);
    EXPECT_EQ(Output(0, COLOUR)->GetValueB(), 32);
    // Both records are gone although the colour still has an output; the output lists outlive the
    // record that filled them.
    EXPECT_EQ(root.Store().RecordCount(), 0u);
}

// With a grand master in force, the released intensity keeps its record, and the outputs are left
// for the next tick to bring down.
TEST_F(ParameterStoreTest, UnderAGrandMasterAReleasedIntensityFallsAtTheNextTick)
{
    Source(30, 1, 50);
    Source(7, 1, 80);
    root.Tick(0);
    // 80 under a master at 50 gives 80 * 50 / 100 = 40.
    EXPECT_EQ(Output(0)->CurrentOutput(), 40.0);
    Release(7, 1);
    // The record has to survive the release, as the tick works from records; without it the 40
    // would stay on the output.
    ASSERT_NE(root.Store().FindRecord(CHANNEL, INTENSITY), nullptr);
    EXPECT_EQ(Output(0)->CurrentOutput(), 40.0);
    root.Tick(0);
    EXPECT_EQ(Output(0)->CurrentOutput(), 0.0);
    EXPECT_EQ(Output(3)->GetValueB(), 32);
}

// One playback fades three parameters, yet its completion must reach the queue as a single kind
// and number pair, and must not come back on later ticks.
TEST_F(ParameterStoreTest, ACompletingFadeQueuesItsSourceOncePerTick)
{
    for (int parameter : {1, 2, 3}) {
        ParamValueC& value = Source(7, 4, 0, parameter);
        // Start turns the plain 0 into a fade to 100 over 100 time units, so the source is
        // registered again afterwards.
        value.Start(100, 100, 0);
        Register(7, 4, parameter);
    }
    ParamValueC& manual = Source(23, 1, 0);
    // The manual fade runs for 300, which keeps its completion apart from the playback's.
    manual.Start(50, 300, 0);
    Register(23, 1);
    ParameterStoreC::ChangeQueue queue;
    // At 60 of 100 nothing has completed. Stage 3 shows the playback at 60, not the manual value.
    root.Store().Tick(60, &queue, ParameterStoreC::MODE_FULL);
    EXPECT_TRUE(queue.empty());
    EXPECT_EQ(Output(3)->CurrentOutput(), 60.0);
    // Elapsed time is now 120, past the playback's 100, so its three parameters complete together
    // but queue one entry.
    root.Store().Tick(60, &queue, ParameterStoreC::MODE_FULL);
    EXPECT_EQ(queue, (ParameterStoreC::ChangeQueue{{7, 4}}));
    queue.clear();
    // The total of 320 passes the manual fade's 300. The queue was cleared before, so a repeated
    // playback entry would show here.
    root.Store().Tick(200, &queue, ParameterStoreC::MODE_FULL);
    EXPECT_EQ(queue, (ParameterStoreC::ChangeQueue{{23, 1}}));
    // Through the root the queue is handed out and emptied every tick.
    root.Tick(10);
    EXPECT_TRUE(root.GetChangeQueue().empty());
}

// A recompute for one stage must leave the other three as the last tick wrote them.
TEST_F(ParameterStoreTest, ModesComputeIntoOneStage)
{
    Source(7, 1, 80);
    Source(14, 1, 10);
    root.Tick(0);
    // The level changes in the source list without a new registration. The recompute still sees
    // 50, because the store reads the list's own value in place.
    root.GetByChangeKind(7, 1)->FindEntry(CHANNEL, INTENSITY, false)->GetValue()->SetValue(50);
    root.Store().RecomputeOne(CHANNEL, INTENSITY, 3);
    EXPECT_EQ(Stages(), (std::array<double, 4>{10, 80, 80, 50}));
    // Stage 1 is worked out from the sources, not from the stored stage 2: it turns to 50 while
    // stage 2 still reads 80.
    root.Store().RecomputeOne(CHANNEL, INTENSITY, 1);
    EXPECT_EQ(Stages(), (std::array<double, 4>{10, 50, 80, 50}));
}

TEST_F(ParameterStoreTest, QueriesAndRemovingEveryRecord)
{
    Source(30, 2, 70);
    Source(7, 3, 40);
    ParamValueC& inhibitive = FaderSource(33, 9, 30);
    EXPECT_TRUE(root.Store().HasPlaybackSource(CHANNEL, INTENSITY));
    EXPECT_EQ(root.Store().GetBestPlaybackSource(CHANNEL, INTENSITY)->GetValueA(), 3);
    // The comparison is by address: the store hands back the value living in the source list, so
    // that value must stay alive while it is registered.
    EXPECT_EQ(root.Store().GetMinInhibitiveSource(CHANNEL, INTENSITY), &inhibitive);
    EXPECT_EQ(root.Store().GetMinInhibitiveSource(CHANNEL, COLOUR), nullptr);
    EXPECT_NE(root.Store().GetEffectiveGrandMaster(), nullptr);
    // There is no record for the colour, so nothing is removed and the answer is false.
    EXPECT_FALSE(root.Store().RemoveRecords(CHANNEL, COLOUR));
    // Channel 0 with parameter 0 stands for every record. The effective grand master goes with
    // them, as checked below.
    EXPECT_TRUE(root.Store().RemoveRecords(0, 0));
    EXPECT_EQ(root.Store().RecordCount(), 0u);
    EXPECT_EQ(root.Store().GetEffectiveGrandMaster(), nullptr);
}

TEST_F(ParameterStoreTest, TheRecordsOfAChannelAreFoundAfterOneOfThemGoes)
{
    for (int parameter : {INTENSITY, 2, COLOUR})
        Source(7, 1, 40, parameter);
    // The middle one of the channel's three records goes. The two around it must still be found
    // under their own keys, which the loop below checks on the record itself.
    EXPECT_TRUE(root.Store().RemoveRecords(CHANNEL, 2));
    EXPECT_FALSE(root.Store().RemoveRecords(CHANNEL, 2));
    EXPECT_EQ(root.Store().FindRecord(CHANNEL, 2), nullptr);
    for (int parameter : {INTENSITY, COLOUR}) {
        const ParameterRecordC* record = root.Store().FindRecord(CHANNEL, parameter);
        ASSERT_NE(record, nullptr) << parameter;
        EXPECT_EQ(record->channel, CHANNEL);
        EXPECT_EQ(record->parameter, parameter);
    }
    EXPECT_EQ(root.Store().FindRecord(CHANNEL + 1, INTENSITY), nullptr);
    EXPECT_EQ(root.Store().RecordCount(), 2u);
    Source(7, 1, 40, 2); // made again
    EXPECT_EQ(root.Store().FindRecord(CHANNEL, 2)->parameter, 2);
    EXPECT_TRUE(root.Store().RemoveRecords(0, 0));
    EXPECT_EQ(root.Store().FindRecord(CHANNEL, INTENSITY), nullptr);
}

// The fade thread ticks the store while a command replaces its records:
// each operation takes the store's lock, so neither sees the other half
// done (run under the address sanitizer, a missing lock shows as a use of a
// freed record).
TEST(ParameterStoreLock, TicksAndUpdatesFromTwoThreadsKeepTheRecordsWhole)
{
    constexpr int CHANNELS = 200;
    constexpr int ROUNDS = 1000;
    RuntimeDataC root;
    ChannelLevelListC* list = root.GetPlaybackLevelList(1);
    for (int channel = 1; channel <= CHANNELS; ++channel) {
        ParamValueC* value = list->FindEntry(channel, INTENSITY, true)->GetValue();
        value->SetValueB(7);
        value->SetValueA(1);
        // At one unit per tick, a fade of 2^30 units stays running for the whole test, so the
        // ticks keep having values to move.
        value->Start(50, 1 << 30, 0);
    }
    root.RegisterList(list, 7, 1);
    ParameterStoreC& store = root.Store();
    std::atomic<bool> done {false};
    std::atomic<int> ticks {0};
    std::thread fader([&] {
        // Goes on until the main thread is done and at least 1000 ticks have run, so there is a
        // minimum of ticking even if the replacing finishes early.
        while (!done || ticks < ROUNDS) {
            store.Tick(1, nullptr, ParameterStoreC::MODE_FULL);
            ++ticks;
        }
    });
    for (int round = 0; round < ROUNDS; ++round) {
        // Steps through channels 1, 8, 15 up to 197, so 29 records are replaced per round while
        // the other 171 stay in place under the ticks.
        for (int channel = 1; channel <= CHANNELS; channel += 7) {
            store.RemoveRecords(channel, INTENSITY);
            store.UpdateSource(7, 1, channel, INTENSITY, nullptr);
            // Looks at the pointer alone; the value behind it may be changing in the fader thread
            // at that moment.
            EXPECT_NE(store.GetStageOutput(channel, INTENSITY, 3), nullptr);
        }
    }
    done = true;
    // The thread must have ended before the count is read and before the root it uses is
    // destroyed.
    fader.join();
    // Every removed record was put back by the update after it, so the count is again 200.
    EXPECT_EQ(store.RecordCount(), static_cast<std::size_t>(CHANNELS));
}

// A list registered at once leaves the store as registering its entries one
// by one does: sources added, replaced and (for an entry whose value went)
// removed.
TEST(ParameterStore, ARegisteredListActsAsItsEntriesOneByOne)
{
    constexpr int PLAYBACK = 7;
    const std::vector<std::pair<int, int>> keys = {{CHANNEL, INTENSITY}, {CHANNEL, COLOUR}, {CHANNEL + 1, INTENSITY}};
    LiveSourcesC whole;
    LiveSourcesC single;
    // Carries keys only. The levels come from each root's own playback list, so one list can drive
    // both roots.
    ChannelLevelListC named(LEVEL_KIND_NONE);
    for (LiveSourcesC* t : {&whole, &single}) {
        int level = 30;
        for (const auto& [channel, parameter] : keys) {
            ParamValueC* value = t->root.GetByChangeKind(PLAYBACK, 1)->FindEntry(channel, parameter, true)->GetValue();
            // Gives 50, 70 and 90 in key order. The start level is reset for each root, so both
            // hold the same values.
            value->SetValue(level += 20);
            value->SetValueB(PLAYBACK);
            value->SetValueA(1);
        }
    }
    for (const auto& [channel, parameter] : keys)
        named.FindEntry(channel, parameter, true);
    const auto registerBoth = [&] {
        whole.root.RegisterList(&named, PLAYBACK, 1);
        for (const ParamLevelC* entry = named.FirstEntry(); entry != nullptr; entry = named.NextEntry(entry))
            single.root.RegisterEntry(*entry, PLAYBACK, 1);
        whole.root.Tick(0);
        single.root.Tick(0);
    };
    // Compares the two roots key by key. An ASSERT in here leaves just this lambda, so the steps
    // after it still run.
    const auto same = [&](const char* step) {
        EXPECT_EQ(whole.root.Store().RecordCount(), single.root.Store().RecordCount()) << step;
        for (const auto& [channel, parameter] : keys) {
            EXPECT_EQ(whole.root.Store().HasPlaybackSource(channel, parameter),
                      single.root.Store().HasPlaybackSource(channel, parameter))
                << step << " " << channel << "/" << parameter;
            for (int stage = 0; stage < 4; ++stage) {
                const ParamValueC* a = whole.root.Store().GetStageOutput(channel, parameter, stage);
                const ParamValueC* b = single.root.Store().GetStageOutput(channel, parameter, stage);
                // Both outputs may be missing, but not one alone; the levels are compared where
                // they exist.
                ASSERT_EQ(a == nullptr, b == nullptr) << step;
                if (a != nullptr) {
                    EXPECT_EQ(a->CurrentOutput(), b->CurrentOutput()) << step << " stage " << stage;
                }
            }
        }
    };

    registerBoth();
    same("added");
    EXPECT_EQ(whole.root.Store().RecordCount(), keys.size());
    for (LiveSourcesC* t : {&whole, &single}) {
        t->root.GetByChangeKind(PLAYBACK, 1)->FindEntry(CHANNEL, INTENSITY, false)->GetValue()->SetValue(90);
        // The colour leaves both roots but stays in the named list, so registering that list again
        // has to take the source away.
        t->root.GetByChangeKind(PLAYBACK, 1)->FindChannel(CHANNEL, false)->RemoveEntry(COLOUR);
    }
    registerBoth();
    same("replaced and removed");
    // Agreement alone would also hold if both ways failed alike, so the outcome is checked against
    // fixed results too.
    EXPECT_FALSE(whole.root.Store().HasPlaybackSource(CHANNEL, COLOUR));
    EXPECT_EQ(whole.root.Store().GetStageOutput(CHANNEL, INTENSITY, 0)->CurrentOutput(), 90.0);
}

TEST(ParameterStoreShow, ASourceTakesItsFixtureRangeOnceAShowIsKnown)
{
    using namespace ShowDataTest;
    TempVekRoot vekRoot;
    ShowUnderTestC show;
    constexpr const char* FIXTURE = "0000000B-0000-0000-0000-0000000000F1";
    AddFixture(show, FIXTURE,
               {Mode({Parameter(Function(INTENSITY, 0, {Group({Slot("Dim", 0, 255, 0, 100)})}), 0),
                      Parameter(Function(COLOUR, 0, {Group({Slot("Wheel", 0, 255, 0, 255)})}), 1)})});
    ASSERT_NE(Patch(show, CHANNEL, FIXTURE, 1, 2), nullptr);
    LiveSourcesC t;
    EXPECT_EQ(t.Source(7, 1, 50).GetRawSpan(), 1); // no show: the reset range stays
    // Building the user list connects the show with the root; from here on, registering a source
    // can look up the patched fixture.
    UserListC users(&show, &t.root);
    // The same source as before is registered again and now gets its range from the slot: levels 0
    // to 100 on raw values 0 to 255.
    ParamValueC& intensity = t.Source(7, 1, 50);
    EXPECT_EQ(intensity.GetLevelSpan(), 100);
    EXPECT_EQ(intensity.GetRawSpan(), 255);
    EXPECT_EQ(intensity.GetTime(), 0); // it does not move
    ParamValueC& colour = t.Source(7, 1, 40, COLOUR);
    EXPECT_EQ(colour.GetRawSpan(), 255);
    // A scaled park is a percentage whatever the fixture.
    EXPECT_EQ(t.Source(22, 1, 150).GetLevelSpan(), 2000);
    t.root.Tick(0);
    // 50 * 150 / 100 = 75, and 75 % of the raw span 255 is 191.25, which reads as 191.
    EXPECT_EQ(t.Output(0)->CurrentRaw(), 191); // 50 % scaled to 150 %
}

TEST(ParameterStoreShow, ARegisteredListTakesEachChannelsOwnFixtureRange)
{
    // Channels of two fixtures in turn, one swapped, one unpatched: the list
    // shares its fixture look-ups over its channels, and every source takes
    // the range it takes when registered alone.
    using namespace ShowDataTest;
    TempVekRoot vekRoot;
    ShowUnderTestC show;
    constexpr const char* NARROW = "0000000B-0000-0000-0000-0000000000F2";
    constexpr const char* WIDE = "0000000B-0000-0000-0000-0000000000F3";
    constexpr int PAN = 2;
    constexpr int TILT = 3;
    AddFixture(show, NARROW,
               {Mode({Parameter(Function(INTENSITY, 0, {Group({Slot("Dim", 0, 255, 0, 100)})}), 0),
                      Parameter(Function(PAN, 0, {Group({Slot("Pan", 0, 255, -270, 270)})}), 1),
                      Parameter(Function(TILT, 0, {Group({Slot("Tilt", 0, 255, -135, 135)})}), 2)})});
    AddFixture(show, WIDE,
               {Mode({Parameter(Function(INTENSITY, 0, {Group({Slot("Dim", 0, 65535, 0, 100, 2)})}), 0),
                      Parameter(Function(PAN, 0, {Group({Slot("Pan", 0, 65535, -320, 320, 2)})}), 2)})});
    // Odd channels get the narrow fixture and even ones the wide, so neighbours in the list
    // differ. Channel 7 is left unpatched.
    for (std::uint32_t channel = 1; channel <= 6; ++channel)
        ASSERT_NE(Patch(show, channel, channel % 2 == 0 ? WIDE : NARROW, channel * 8, channel * 8 + 3), nullptr);
    show.GetPatch()->GetByChannel(5, -1, false)->SetSwapPanTilt(true);

    constexpr int PLAYBACK = 7;
    RuntimeDataC whole;
    RuntimeDataC single;
    UserListC wholeUsers(&show, &whole);
    UserListC singleUsers(&show, &single);
    ChannelLevelListC named(LEVEL_KIND_NONE);
    for (RuntimeDataC* root : {&whole, &single}) {
        for (int channel = 1; channel <= 7; ++channel) {
            for (int parameter : {INTENSITY, PAN, TILT}) {
                ParamValueC* value = root->GetByChangeKind(PLAYBACK, 1)->FindEntry(channel, parameter, true)->GetValue();
                // Parameters 1 to 3 are less than the step of 5, so no two entries share a level:
                // channel 1 has 6 to 8, channel 2 has 11 to 13.
                value->SetValue(channel * 5 + parameter);
                value->SetValueB(PLAYBACK);
                value->SetValueA(1);
                named.FindEntry(channel, parameter, true);
            }
        }
    }
    whole.RegisterList(&named, PLAYBACK, 1);
    for (const ParamLevelC* entry = named.FirstEntry(); entry != nullptr; entry = named.NextEntry(entry))
        single.RegisterEntry(*entry, PLAYBACK, 1);

    int ranged = 0;
    for (int channel = 1; channel <= 7; ++channel) {
        for (int parameter : {INTENSITY, PAN, TILT}) {
            const ParamValueC* a = whole.GetByChangeKind(PLAYBACK, 1)->FindEntry(channel, parameter, false)->GetValue();
            const ParamValueC* b = single.GetByChangeKind(PLAYBACK, 1)->FindEntry(channel, parameter, false)->GetValue();
            EXPECT_EQ(a->GetLevelSpan(), b->GetLevelSpan()) << channel << "/" << parameter;
            EXPECT_EQ(a->GetLevelOffset(), b->GetLevelOffset()) << channel << "/" << parameter;
            EXPECT_EQ(a->GetRawSpan(), b->GetRawSpan()) << channel << "/" << parameter;
            EXPECT_EQ(a->GetRawOffset(), b->GetRawOffset()) << channel << "/" << parameter;
            // Counts values that left the reset span of 1. Without this, the comparison would pass
            // if neither root had found a range. The slots above cover 3 * 3 + 3 * 2 = 15 pairs,
            // well over the 10 asked for.
            ranged += a->GetRawSpan() > 1 ? 1 : 0;
        }
    }
    EXPECT_GT(ranged, 10);
    // The wide fixture's 16-bit pan, the swapped narrow one's pan from its
    // tilt slot.
    EXPECT_EQ(whole.GetByChangeKind(PLAYBACK, 1)->FindEntry(2, PAN, false)->GetValue()->GetRawSpan(), 65535);
    // The tilt slot runs from -135 to 135, a span of 270; the fixture's own pan slot would give
    // 540.
    EXPECT_EQ(whole.GetByChangeKind(PLAYBACK, 1)->FindEntry(5, PAN, false)->GetValue()->GetLevelSpan(), 270);
}

} // namespace
