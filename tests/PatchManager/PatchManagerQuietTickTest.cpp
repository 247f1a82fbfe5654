// Ticks after quiet ticks: the tick computes a slot's value again only when
// its live value moved (or the slot reads more than one value), so every
// way a level can move between ticks must reach the frame, and what the
// frame holds from other writers must not stick.

#include "PatchManagerFixture.h"

#include "Common/ILockWatchC.h"

#include "ShowDataObjects/Fixtures/FixtureCommandC.h"
#include "ShowDataObjects/Objects/CurveC.h"
#include "ShowDataObjects/Patch/PatchCollectionC.h"

#include <functional>
#include <string>

namespace {

constexpr const char* MOVER = "0A000000-0000-0000-0000-000000000012";
constexpr const char* RGB = "0A000000-0000-0000-0000-000000000013";

class QuietTickTest : public PatchManagerFixture {
protected:
    // Ticks until the hand-off is over, then once more without a change.
    void SettleTicks()
    {
        for (int i = 0; i < 5; ++i)
            Tick();
    }
    // The raw output of a live value; 0 when the live list has none.
    int Raw(int channel, int parameter)
    {
        const ParamLevelC* entry = live.outputs[0].FindEntry(channel, parameter, false);
        return entry != nullptr ? static_cast<int>(entry->GetValue()->CurrentRaw()) : 0;
    }
};

} // namespace

// Channel 1 drives intensity at address 1, a 16-bit pan at 2-3 and a 16-bit
// tilt whose coarse address comes after its fine one (5, then 4). After
// quiet ticks each change of one value shows on the next tick: set, faded,
// offset without a count (with the change count cleared as the parameter
// store clears it), ranged, and an entry removed and made again.
TEST_F(QuietTickTest, EveryKindOfLiveChangeReachesTheNextTick)
{
    AddDescription(MakeDescription(MOVER, {{{{1}, {0}}, {{2}, {1, 2}}, {{3}, {4, 3}}}}));
    Patch(1, MOVER, 1, 5);
    SetRaw(1, 1, 100);
    SetRaw(1, 2, 0x1234, 65535);
    SetRaw(1, 3, 0x5678, 65535);
    Bind();
    SettleTicks();
    ASSERT_EQ(manager->getOutputLevel(1), 100);
    ASSERT_EQ(manager->getOutputLevel(2), 0x12);

    ParamProgressC block;
    struct CaseC {
        const char* name;
        std::function<void()> change;
    };
    const std::vector<CaseC> cases{
        {"set", [&] { Live(1, 1).SetValue(50.0); }},
        {"fade started", [&] { Live(1, 1).Start(100.0, 1000, 0); }},
        {"fade advanced", [&] { Live(1, 1).Tick(250); }},
        {"elapsed set", [&] { Live(1, 1).SetElapsed(750); }},
        {"fade finished", [&] { Live(1, 1).Tick(1000); }},
        {"progress lent, count cleared",
         [&] {
             Live(1, 1).ShareProgress(&block);
             block.ClearChanges();
         }},
        {"uncounted offset, count cleared",
         [&] {
             Live(1, 1).SetOffsetUncounted(-30.0);
             block.ClearChanges();
         }},
        {"offset back", [&] { Live(1, 1).SetOffset(0.0); }},
        {"range", [&] { Live(1, 1).SetRange(0, 0, 200, 255); }},
        {"pan", [&] { Live(1, 2).SetValue(75.0); }},
        {"tilt", [&] { Live(1, 3).SetValue(25.0); }},
        {"pan made again",
         [&] {
             live.outputs[0].RemoveEntryLike(*live.outputs[0].FindEntry(1, 2, false));
             Tick();
             SetRaw(1, 2, 0xABCD, 65535);
         }},
        {"channel made again",
         [&] {
             Live(1, 1).OwnProgress(); // the block goes before the list
             live.outputs[0].RemoveChannel(1);
             Tick();
             SetRaw(1, 1, 7);
         }},
    };
    for (const CaseC& c : cases) {
        SCOPED_TRACE(c.name);
        c.change();
        Tick();
        EXPECT_EQ(manager->getOutputLevel(1), Raw(1, 1) & 0xFF);
        EXPECT_EQ(manager->getOutputLevel(2), (Raw(1, 2) >> 8) & 0xFF);
        EXPECT_EQ(manager->getOutputLevel(3), Raw(1, 2) & 0xFF);
        EXPECT_EQ(manager->getOutputLevel(5), (Raw(1, 3) >> 8) & 0xFF);
        EXPECT_EQ(manager->getOutputLevel(4), Raw(1, 3) & 0xFF);
        // And once more without a change.
        Tick();
        EXPECT_EQ(manager->getOutputLevel(1), Raw(1, 1) & 0xFF);
    }
    EXPECT_EQ(manager->getOutputLevel(1), 7);
    EXPECT_EQ(manager->getOutputLevel(2), 0); // went with the channel
}

// What other writers put into the frame does not stick once they stop, and
// of two slots on one address the later still wins when only the earlier
// changes.
TEST_F(QuietTickTest, OverwritesEndAndSharedAddressesKeepTheirOrder)
{
    AddDescription(MakeDescription(DIMMER, {{{{1}, {0}}}}));
    Patch(1, DIMMER, 1, 1);
    Patch(2, DIMMER, 1, 1);
    Patch(3, DIMMER, 5, 5);
    SetRaw(1, 1, 10);
    SetRaw(2, 1, 20);
    SetRaw(3, 1, 30);
    live.Park(5, 99.0);
    Bind();
    SettleTicks();
    EXPECT_EQ(manager->getOutputLevel(1), 20);
    EXPECT_EQ(manager->getOutputLevel(5), 99);

    SetRaw(1, 1, 11);
    Tick();
    EXPECT_EQ(manager->getOutputLevel(1), 20);

    live.parked.DeleteAll();
    Tick();
    EXPECT_EQ(manager->getOutputLevel(5), 30);

    FixtureCommandC command;
    CommandStepC step;
    step.m_number = 1;
    step.m_pairs = {{0, 200}};
    command.m_steps.push_back(step);
    manager->executeCommand(*show.GetPatch()->GetByChannel(3, -1, false), command);
    clock.Set(100000);
    Tick();
    EXPECT_EQ(manager->getOutputLevel(5), 200);
    clock.Set(102000);
    Tick();
    EXPECT_EQ(manager->getOutputLevel(5), 0);
    ASSERT_EQ(manager->runningCommandCount(), 0u);
    Tick();
    EXPECT_EQ(manager->getOutputLevel(5), 30);
}

// A slot with an output curve follows a change of the curve while its live
// value stays.
TEST_F(QuietTickTest, OutputCurveChangeReachesASlotWhoseValueStays)
{
    AddDescription(MakeDescription(DIMMER, {{{{1}, {0}}}}));
    PatchDefC entry;
    entry.SetChannel(1);
    entry.SetFixtureType(CUUID::CUUIDFromText(DIMMER));
    entry.SetAddress(1);
    entry.SetEndAddress(1);
    entry.SetCurve(7.0);
    ASSERT_TRUE(show.GetPatch()->AddEntry(entry));
    show.GetPatch()->NotifyObservers();
    CurveC* curve = show.FindCurve(7.0, true);
    ASSERT_NE(curve, nullptr);
    Live(1, 1).SetValue(50.0);
    Bind();
    SettleTicks();
    EXPECT_EQ(manager->getOutputLevel(1), Live(1, 1).ScaleToRaw(curve->Evaluate(50.0)));
    curve->SetPoint(50.0, 20.0);
    Tick();
    EXPECT_EQ(manager->getOutputLevel(1), Live(1, 1).ScaleToRaw(20.0));
}

// The colour mix writes its targets' live values, which the next tick
// outputs; a target entry removed (and its storage reused by another
// channel) is no longer written, and the record works again once the entry
// is back.
TEST_F(QuietTickTest, ColorMixFollowsTheLiveListsLayout)
{
    PatchRgb(RGB);
    Live(1, 7).SetRange(0, 0, 360, 65535);
    Bind();
    SettleTicks();
    Live(1, 7).SetValue(0.0);
    Live(1, 8).SetValue(100.0);
    Live(1, 16).SetValue(100.0);
    Tick();
    EXPECT_EQ(manager->getOutputLevel(2), 255);
    EXPECT_EQ(manager->getOutputLevel(3), 0);

    live.outputs[0].RemoveEntryLike(*live.outputs[0].FindEntry(1, 12, false));
    ParamValueC& other = Live(9, 12);
    other.SetValue(42.0);
    Live(1, 7).SetValue(120.0);
    Tick();
    EXPECT_EQ(other.CurrentValue(), 42.0);
    EXPECT_EQ(manager->getOutputLevel(2), 0);
    EXPECT_EQ(manager->getOutputLevel(3), 0); // the record waits for its red

    Live(1, 12);
    Tick();
    EXPECT_EQ(manager->getOutputLevel(2), 0);
    EXPECT_EQ(manager->getOutputLevel(3), 255);
}

// With nothing patched a tick has nothing to write or send: after the
// hand-off it takes neither the framework's lock nor its own, in control or
// not. A parked address or a patch made then reaches the frame and the
// outputs on the next tick, and every output call is made under the
// framework's lock.
TEST_F(QuietTickTest, ATickWithNothingToSendLeavesTheLocksAloneUntilSomethingIsToWrite)
{
    // Counts the takes of the patch manager's own lock.
    struct CountingWatchC : ILockWatchC {
        void Taking(const TrackedMutexC&) override {}
        void Taken(const TrackedMutexC&) override { ++taken; }
        void Released(const TrackedMutexC&) override {}
        int taken = 0;
    } watch;
    AddDescription(MakeDescription(DIMMER, {{{{1}, {0}}}}));
    Bind();
    manager->lock().SetWatch(&watch);
    // The manager outlives the watch and takes its lock when it goes.
    struct WatchResetC {
        TrackedMutexC& lock;
        ~WatchResetC() { lock.SetWatch(nullptr); }
    } watchReset{manager->lock()};
    SettleTicks();
    // The takes of the framework's lock and of the patch manager's by one tick.
    auto tickLocks = [&] {
        framework.lockLabels.clear();
        watch.taken = 0;
        Tick();
        int taken = watch.taken;
        for (const auto& [label, held] : framework.lockLabels)
            taken += label == "updateInputs" ? 1 : 0;
        return taken;
    };
    framework.levelCalls.clear();
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(tickLocks(), 0) << "quiet tick " << i;
    EXPECT_TRUE(framework.levelCalls.empty());

    // A client's ticks are quiet too, before and after a rebuild.
    role.role = RoleC::Role::Client;
    manager->Notify();
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(tickLocks(), 0) << "client tick " << i;
    role.role = RoleC::Role::Master;
    manager->Notify();
    EXPECT_EQ(tickLocks(), 2) << "the hand-off after the rebuild";
    SettleTicks();
    EXPECT_EQ(tickLocks(), 0) << "quiet in control again";

    // A parked address made then reaches the frame on
    // the next tick.
    live.Park(700, 50.0);
    Tick();
    EXPECT_EQ(manager->getOutputLevel(700), 50);
    live.parked.DeleteRange(700, 700);
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(tickLocks(), 0) << "quiet again " << i;

    Patch(1, DIMMER, 1, 1);
    SetRaw(1, 1, 200);
    EXPECT_EQ(tickLocks(), 2) << "the hand-off of the new patch";
    const RecordingFrameworkC::LevelC sent{false, 1, 200};
    EXPECT_EQ(framework.TakeLevels(false), (std::vector<RecordingFrameworkC::LevelC>{sent}));
    SettleTicks();
    framework.levelCalls.clear();
    SetRaw(1, 1, 9);
    EXPECT_EQ(tickLocks(), 2) << "patched addresses to send";
    const RecordingFrameworkC::LevelC moved{false, 1, 9};
    EXPECT_EQ(framework.TakeLevels(false), (std::vector<RecordingFrameworkC::LevelC>{moved}));
    EXPECT_EQ(framework.unlockedOutputCalls, 0);
}
