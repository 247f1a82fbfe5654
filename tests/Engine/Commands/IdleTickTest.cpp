// The fade tick at rest: once nothing moves, ticks leave the parameter
// store's records alone, and whatever starts something afterwards (a Go, a
// submaster or grand master moved, an effect started, a live value set
// fading by whoever holds it without telling the store) reaches the output
// on the very next tick; a submaster's bump hold counts down from the next
// tick on, and so does a playback's follow time.

#include "Engine/Commands/PlaybackFixture.h"

#include <functional>
#include <string>

#include "Engine/Live/EffectPlayerC.h"
#include "Engine/Live/LiveChangeKinds.h"
#include "Engine/Live/ParameterStoreC.h"
#include "Engine/Live/SubPotC.h"
#include "ShowDataObjects/Cues/TargetRefC.h"
#include "ShowDataObjects/Cues/TargetRefListC.h"
#include "ShowDataObjects/Objects/EffectC.h"
#include "ShowDataObjects/Objects/SubMasterC.h"

using namespace PlaybackTest;

namespace {

constexpr std::int32_t SUB_ASSERT = 19;
constexpr std::int32_t SUB_MOVE = 20;
constexpr std::int32_t GRAND_MASTER_MOVE = 27;
// Ticks of rest that stay below the store's walk at least once a second
// (45 ticks), and ticks that hold one.
constexpr int IDLE_TICKS = 40;
constexpr int SECOND_TICKS = 50;
// Ticks enough for every fade of the tests to settle.
constexpr int SETTLE_TICKS = 30;

class IdleTickTest : public PlaybackFixture {
protected:
    std::uint64_t Walks() { return runtime.Store().GetWalkCount(); }
    // Settles and waits for the walk of the second, then rests: the rest
    // must not walk the records.
    void Rest(const std::string& name)
    {
        Ticks(SETTLE_TICKS);
        const std::uint64_t settled = Walks();
        for (int tick = 0; tick < SECOND_TICKS && Walks() == settled; ++tick)
            Ticks(1);
        const std::uint64_t before = Walks();
        Ticks(IDLE_TICKS);
        EXPECT_EQ(Walks(), before) << name << ": a tick at rest walked the records";
    }
    // The operator's manual level on the channel, registered as the
    // command paths do.
    ParamValueC& Manual(int channel, double level)
    {
        ParamValueC* value = runtime.GetManualList()->FindEntry(channel, INTENSITY, true)->GetValue();
        value->SetValue(level);
        value->SetValueB(LiveKind::MANUAL);
        value->SetValueA(1);
        runtime.Store().UpdateSource(LiveKind::MANUAL, 1, channel, INTENSITY, nullptr);
        return *value;
    }
};

// Each way of starting something, from rest; the first tick after it must
// already show it on the output.
TEST_F(IdleTickTest, WhatStartsAfterRestReachesTheOutputOnTheNextTick)
{
    struct CaseC {
        const char* name;
        std::function<void()> prepare;
        std::function<void()> start;
        std::function<bool()> seen;
    };
    // The level channel 1 shows on the first tick after the start.
    const CaseC cases[] = {
        {"a Go of a timed cue",
         [&] {
             Record(1, 1, INTENSITY, 20);
             Time(Record(2, 1, INTENSITY, 60), 0, 440);
             ASSERT_EQ(GoToCue(Id(1), 0, 0), 0);
         },
         [&] { ASSERT_EQ(Go(), 0); },
         [&] { return Output(1) > 20.0 && Output(1) < 60.0; }},
        {"a Go of a cue without time",
         [&] {
             Record(1, 1, INTENSITY, 20);
             Time(Record(2, 1, INTENSITY, 60), 0, 0);
             ASSERT_EQ(GoToCue(Id(1), 0, 0), 0);
         },
         [&] { ASSERT_EQ(Go(), 0); },
         [&] { return Output(1) == 60.0; }},
        {"a submaster moved",
         [&] {
             show.FindSubMaster(1, true)->GetLevels().FindEntry(1, INTENSITY, true)->SetLevel(80.0);
             ASSERT_EQ(Event(SUB_ASSERT, 1), 0);
         },
         [&] { Event(SUB_MOVE, 1, 50); },
         [&] { return Output(1) == 40.0; }},
        {"the grand master moved",
         [&] {
             Record(1, 1, INTENSITY, 100);
             ASSERT_EQ(GoToCue(Id(1), 0, 0), 0);
         },
         [&] { Event(GRAND_MASTER_MOVE, 1, 50); },
         [&] { return Output(1) == 50.0; }},
        {"a manual level set fading by its holder without telling the store",
         [&] { Manual(1, 20.0); },
         [&] { runtime.GetManualList()->FindEntry(1, INTENSITY, false)->GetValue()->Start(80.0, 440, 0); },
         [&] { return Output(1) > 20.0 && Output(1) < 80.0; }},
    };
    for (const CaseC& c : cases) {
        runtime.Reset();
        c.prepare();
        Rest(c.name);
        const std::uint64_t before = Walks();
        c.start();
        Ticks(1);
        EXPECT_GT(Walks(), before) << c.name;
        EXPECT_TRUE(c.seen()) << c.name << ": output " << Output(1);
    }
}

// A fade keeps the tick walking until it settles; then the store rests,
// but walks once a second all the same.
TEST_F(IdleTickTest, AFadeWalksEveryTickUntilItSettlesThenTheStoreRests)
{
    Time(Record(1, 1, INTENSITY, 60), 0, 440);
    ASSERT_EQ(GoToCue(Id(1), 0, -2), 0);
    std::uint64_t before = Walks();
    Ticks(10);
    EXPECT_EQ(Walks(), before + 10) << "half way through the fade";
    Rest("after the fade");
    EXPECT_EQ(Output(1), 60.0);
    before = Walks();
    Ticks(SECOND_TICKS - IDLE_TICKS);
    EXPECT_GE(Walks(), before + 1) << "a walk at least once a second";
    EXPECT_LE(Walks(), before + 1);
    EXPECT_EQ(Output(1), 60.0);
}

// The submasters' bump holds are left alone while none counts down; a hold
// that starts after rest counts down from the next tick on, at real time.
TEST_F(IdleTickTest, ABumpHoldAfterRestCountsDownFromTheNextTick)
{
    Rest("no bump");
    SubPotC& pot = *runtime.Pots().Subs().Get(4);
    pot.SetBumpState(SubPotC::BUMP_HOLDING);
    pot.SetBumpHold(100);
    Ticks(2);
    EXPECT_EQ(pot.GetBumpHold(), 100 - 2 * TICK);

    pot.SetBumpHold(SubPotC::BUMP_HOLD_FOLLOW);
    Ticks(IDLE_TICKS);
    pot.SetBumpHold(50);
    Ticks(1);
    EXPECT_EQ(pot.GetBumpHold(), 50 - TICK) << "a new hold of a pot still holding";
}

// The playbacks' timed references are left alone while none is marked; a
// Go after rest onto a cue that follows on counts down from the next tick
// and fires the next cue on time; then the timers rest again.
TEST_F(IdleTickTest, AFollowTimeAfterRestFiresOnTime)
{
    constexpr int FOLLOW = 1; // the reference kind of a follow time
    constexpr int FOLLOW_TICKS = 20;
    Record(1, 1, INTENSITY, 20);
    TargetC& two = Record(2, 1, INTENSITY, 60);
    Time(two, 0, 0);
    Time(Record(3, 1, INTENSITY, 90), 0, 0);
    TargetRefC* follow = two.GetReferences().Add();
    follow->SetKind(FOLLOW);
    follow->SetValue(FOLLOW_TICKS * TICK);
    ASSERT_EQ(GoToCue(Id(1), 0, 0), 0);
    Rest("cue 1");
    std::uint64_t walks = runtime.GetTimerWalkCount();
    Ticks(IDLE_TICKS);
    EXPECT_EQ(runtime.GetTimerWalkCount(), walks) << "the timers walked at rest";

    ASSERT_EQ(Go(), 0);
    Ticks(FOLLOW_TICKS - 1);
    EXPECT_EQ(Playback().FindItem(FaderStateC::CURRENT), Id(2)) << "the follow fired early";
    Ticks(1);
    EXPECT_EQ(Playback().FindItem(FaderStateC::CURRENT), Id(3)) << "the follow did not fire on time";

    Ticks(SETTLE_TICKS);
    walks = runtime.GetTimerWalkCount();
    Ticks(IDLE_TICKS);
    EXPECT_EQ(runtime.GetTimerWalkCount(), walks) << "the timers walked at rest after the follow";
    EXPECT_EQ(Output(1), 90.0);
}

// An effect moves on every tick: once it runs, no tick is skipped, and its
// output moves from the first tick on.
TEST_F(IdleTickTest, ARunningEffectKeepsEveryTickWalking)
{
    runtime.GetEffectPlayer()->SetShowRoot(&show);
    Record(1, MOVER, PAN, 270);
    ASSERT_EQ(GoToCue(Id(1), 0, 0), 0);
    Rest("the pan at rest");
    const double resting = Output(MOVER, PAN);

    EffectC circle;
    circle.ApplyTemplate(EffectC::TEMPLATE_CIRCLE);
    circle.SetNumber(1);
    circle.SetEntryTime(0);
    ChannelLevelListC channels;
    channels.FindEntry(MOVER, PAN, true);
    ASSERT_NE(runtime.GetEffectPlayer()->StartEffect(circle, nullptr, 1, 0, channels), nullptr);
    const std::uint64_t before = Walks();
    Ticks(1);
    const double first = Output(MOVER, PAN);
    Ticks(IDLE_TICKS);
    EXPECT_EQ(Walks(), before + 1 + IDLE_TICKS);
    EXPECT_TRUE(first != resting || Output(MOVER, PAN) != resting) << "the circle moves the pan";
    EXPECT_NE(Output(MOVER, PAN), first);
}

} // namespace
