// The live playback state of an effect on one channel parameter: fades in
// and out, run time, phase wrapping, random rate, applying the values to a
// fading value, binding to the effect's patterns, and the archive.

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "EffectTestSupport.h"
#include "tests/ShowDataObjects/Core/ShowObjectTestSupport.h"
#include "Platform/FakeClockC.h"
#include "ShowDataObjects/Objects/EffectC.h"
#include "ShowDataObjects/Objects/EffectPlaybackC.h"
#include "ShowDataObjects/Objects/EffectPlaybackFactoryC.h"
#include "ShowDataObjects/Core/KindLevelLists.h"
#include "ShowDataObjects/Objects/PlaybackStateListC.h"
#include "ShowDataObjects/Core/ParamLevelC.h"
#include "ShowDataObjects/Core/ParamValueC.h"
#include "ShowDataObjects/Core/RangeNumbers.h"

namespace {

// A timeline whose value is x from the start of each point on (each point
// reaches its value in 1 ms of 1000): a constant output.
void ConstantPattern(StepListC& pattern, double x, bool relative = true)
{
    pattern.ClearPoints();
    pattern.SetRelative(relative);
    pattern.SetDimensionCount(1);
    // The four points last 1 + 999 ms each, which sums to the 4000 ms passed to ConvertToTimeline
    // below. They therefore land on quarters of the cycle, at 0, 0.25, 0.5 and 0.75.
    for (int n = 1; n <= 4; ++n) {
        pattern.AddPoint(n, x, 0.0);
        StepPointC* point = pattern.FindOrCreate(n, false, false);
        point->SetInTime(1.0);
        point->SetDwellTime(999.0);
    }
    pattern.ConvertToTimeline(4000);
}

// Holds the patterns that the nodes point to. A node keeps the address it is given, so the
// patterns live in the fixture, where they outlast the playback objects made inside a test body.
class EffectPlayback : public ::testing::Test {
protected:
    // With a constant output the expected numbers follow from the size alone: a relative 1.0 gives
    // the node's size, 0.5 gives half of it, and the absolute pattern gives 60 whatever the size
    // is.
    EffectPlayback()
    {
        ConstantPattern(m_one, 1.0);
        ConstantPattern(m_half, 0.5);
        ConstantPattern(m_absolute, 60.0, false);
    }
    // A node of size 10 on the pattern, 4000 ms a cycle.
    void AddNode(EffectPlaybackC& playback, std::int32_t step, const StepListC& pattern, double size = 10.0)
    {
        // The third argument is the starting phase in milliseconds. Tests that must begin near the
        // end of a cycle call SetNode directly with 3900 instead of using this helper.
        playback.SetNode(step, size, 0.0, &pattern, 4000.0, 0, 4000.0, true, 0.0);
    }
    void Tick(EffectPlaybackC& playback, std::int32_t dt, double rate = 1.0)
    {
        // Only the elapsed time and the rate vary between tests; the remaining factors stay
        // neutral. The rate multiplies the time, so 1600 ms at rate 2.0 counts as 3200 ms.
        playback.Advance(dt, 1.0, rate, 1.0, 1.0, 0.0, nullptr);
    }
    // Reads the front node, which is the one added last, because new nodes go to the head of the
    // list. The tests that use it hold a single node.
    double NodeValue(const EffectPlaybackC& playback) { return playback.Nodes().front().GetValue(); }

    StepListC m_one;
    StepListC m_half;
    StepListC m_absolute;
};

} // namespace

TEST_F(EffectPlayback, StoppedValueDoesNothingAndClearsTheOffset)
{
    EffectPlaybackC playback;
    AddNode(playback, 1, m_one);
    // No state has been set, so the playback is still stopped and the 500 ms must move neither the
    // elapsed time nor the phase.
    Tick(playback, 500);
    EXPECT_EQ(playback.GetElapsed(), 0);
    EXPECT_EQ(playback.Nodes().front().GetPhase(), 0.0);

    ParamValueC value;
    // A non-zero offset is put in first so that the clearing can be seen: a stopped playback must
    // take back what it added earlier, not just leave the value alone.
    value.SetOffset(5.0);
    playback.ApplyTo(&value);
    EXPECT_EQ(value.GetOffset(), 0.0);
    playback.ApplyTo(nullptr);
}

TEST_F(EffectPlayback, FadeInScalesTheSizeUntilItEnds)
{
    EffectPlaybackC playback;
    AddNode(playback, 1, m_one);
    playback.SetFades(1000, EffectPlaybackC::MODE_SCALE_SIZE, -1, EffectPlaybackC::MODE_SCALE_SIZE);
    // The level 50 is recorded but does not enter the value of a relative node. After a quarter of
    // the 1000 ms fade the node gives 10 x 0.25 = 2.5.
    playback.StartFadeIn(50.0);
    EXPECT_EQ(playback.GetState(), EffectPlaybackC::STATE_FADING_IN);
    EXPECT_EQ(playback.GetFadeInLevel(), 50.0);

    Tick(playback, 250);
    EXPECT_EQ(playback.GetState(), EffectPlaybackC::STATE_FADING_IN);
    EXPECT_DOUBLE_EQ(NodeValue(playback), 10.0 * 0.25);
    // Scaling by size leaves the speed alone, so the phase has moved the full 250 ms although the
    // output is only a quarter of its size.
    EXPECT_DOUBLE_EQ(playback.Nodes().front().GetPhase(), 250.0);

    // 250 + 750 reaches the fade time exactly. The end counts as reached at equality, and the same
    // tick already gives the full size.
    Tick(playback, 750);
    EXPECT_EQ(playback.GetState(), EffectPlaybackC::STATE_RUNNING);
    EXPECT_DOUBLE_EQ(NodeValue(playback), 10.0);

    // Mode 3 slows the rate as well.
    EffectPlaybackC both;
    AddNode(both, 1, m_one);
    both.SetFades(1000, EffectPlaybackC::MODE_SCALE_SIZE_AND_RATE, -1, 1);
    both.StartFadeIn(0.0);
    Tick(both, 250);
    // The fade has reached 250 / 1000 = 0.25 and that factor is applied to the tick's time too:
    // 250 x 0.25 = 62.5 ms of phase.
    EXPECT_DOUBLE_EQ(both.Nodes().front().GetPhase(), 62.5);
    EXPECT_DOUBLE_EQ(NodeValue(both), 2.5);
}

TEST_F(EffectPlayback, RunningOutStartsTheFadeOutAndThenHolds)
{
    EffectPlaybackC playback;
    AddNode(playback, 1, m_one);
    playback.SetState(EffectPlaybackC::STATE_RUNNING);
    playback.SetRemainingTime(3000);
    Tick(playback, 1600, 2.0); // 3000 - 3200 = -200
    EXPECT_EQ(playback.GetState(), EffectPlaybackC::STATE_FADING_OUT);
    // The fade-out starts from zero elapsed time. The 200 ms of overrun are not carried into it,
    // and the remaining time is cut to 0 instead of staying negative.
    EXPECT_EQ(playback.GetElapsed(), 0);
    EXPECT_EQ(playback.GetRemainingTime(), 0);

    Tick(playback, 500);
    // No fades were set, so this shows the defaults: half the size is gone after 500 ms, which
    // means a fade-out by size over 1000 ms.
    EXPECT_DOUBLE_EQ(NodeValue(playback), 5.0);
    Tick(playback, 600); // past the fade-out: ran out, so it holds
    EXPECT_EQ(playback.GetState(), EffectPlaybackC::STATE_FADING_OUT);
    // After running out, the state stays at fading out and the end is marked by the hold mode with
    // a fade-out time of 0. Code that waits for the stopped state would not see it here.
    EXPECT_EQ(playback.GetFadeOutMode(), EffectPlaybackC::MODE_HOLD);
    EXPECT_EQ(playback.GetFadeOutTime(), 0);
    const double phase = playback.Nodes().front().GetPhase();
    Tick(playback, 500);
    EXPECT_EQ(playback.Nodes().front().GetPhase(), phase); // held: no more advance

    // An exit without the run-out stops.
    EffectPlaybackC stopping;
    AddNode(stopping, 1, m_one);
    stopping.SetState(EffectPlaybackC::STATE_RUNNING);
    // The second argument tells the two endings apart. With false the playback stops when the fade
    // ends, here at exactly 300 ms; with true, or after its run time ends, it holds.
    stopping.StartFadeOut(300, false);
    EXPECT_EQ(stopping.GetState(), EffectPlaybackC::STATE_FADING_OUT);
    Tick(stopping, 300);
    EXPECT_EQ(stopping.GetState(), EffectPlaybackC::STATE_STOPPED);
}

TEST_F(EffectPlayback, SecondFadeOutStopsAtOnce)
{
    EffectPlaybackC playback;
    playback.SetState(EffectPlaybackC::STATE_RUNNING);
    playback.StartFadeOut(2000, false);
    EXPECT_EQ(playback.GetState(), EffectPlaybackC::STATE_FADING_OUT);
    EXPECT_EQ(playback.GetFadeOutTime(), 2000);
    // A second request during a fade-out takes effect inside the call, with no tick needed, even
    // though none of the 2000 ms has passed yet.
    playback.StartFadeOut(-1, false);
    EXPECT_EQ(playback.GetState(), EffectPlaybackC::STATE_STOPPED);

    EffectPlaybackC holding;
    holding.SetState(EffectPlaybackC::STATE_RUNNING);
    holding.SetFades(-1, 1, -1, EffectPlaybackC::MODE_HOLD);
    // A fade-out time of 0 does not end the state when the mode is hold: the playback remains in
    // fading out until it is released by another call.
    holding.StartFadeOut(0, true);
    EXPECT_EQ(holding.GetState(), EffectPlaybackC::STATE_FADING_OUT);
    holding.StartFadeOut(0, false); // releasing the hold
    EXPECT_EQ(holding.GetFadeOutMode(), EffectPlaybackC::MODE_STOP_AND_FADE);
    EXPECT_EQ(holding.GetState(), EffectPlaybackC::STATE_STOPPED);
}

TEST_F(EffectPlayback, PhaseWrapsOnlyWhenAllowed)
{
    struct Case {
        bool allowed;
        double phase;
    };
    // The phase goes from 4900 to 5200. With wrapping it comes back by one period of 5000 to 200;
    // without it the phase runs past the end uncut, and Advance returns true either way.
    for (const Case& c : {Case{true, 200.0}, Case{false, 5200.0}}) {
        EffectPlaybackNodeC node(1);
        node.SetPattern(&m_one);
        node.SetPeriod(5000);
        node.SetDuration(5000);
        node.SetPhase(4900);
        EffectPlaybackNodeC::TickC tick;
        tick.elapsed = 300;
        tick.wrapAllowed = c.allowed;
        EXPECT_TRUE(node.Advance(tick));
        EXPECT_DOUBLE_EQ(node.GetPhase(), c.phase);
    }

    // The last cycle: below the threshold the phase stops at its end.
    EffectPlaybackC playback;
    playback.SetNode(1, 10, 3900, &m_one, 4000, 0, 4000, true, 0);
    playback.SetState(EffectPlaybackC::STATE_RUNNING);
    // The remaining 500 ms lie below the threshold of 1000, so wrapping is switched off. The phase
    // becomes 3900 + 200 = 4100 where an ordinary cycle would have started again at 100.
    playback.SetRemainingTime(500);
    playback.SetLastCycleThreshold(1000);
    Tick(playback, 200);
    EXPECT_DOUBLE_EQ(playback.Nodes().front().GetPhase(), 4100.0);

    // A phase far beyond the period comes back in one step.
    EffectPlaybackNodeC far(1);
    far.SetPattern(&m_one);
    far.SetPeriod(10);
    far.SetDuration(10);
    far.SetPhase(1e9 + 3);
    EffectPlaybackNodeC::TickC tick;
    // The tick is left at its defaults, so only the wrapping acts: 1000000003 modulo 10 is 3.
    // Taking off one period at a time would need a hundred million passes.
    far.Advance(tick);
    EXPECT_DOUBLE_EQ(far.GetPhase(), 3.0);
}

TEST_F(EffectPlayback, ApplyToSumsRelativeNodesAndSetsAbsoluteOnes)
{
    EffectPlaybackC playback;
    AddNode(playback, 1, m_one);
    AddNode(playback, 2, m_half, 4.0);
    // A fade-in time of 0 gives full size from the first tick, so both passes of the loop expect
    // the same sum of 10 x 1.0 + 4 x 0.5.
    playback.SetFades(0, 1, 1000, EffectPlaybackC::MODE_STOP_AND_FADE);
    playback.StartFadeIn(0);
    ParamValueC value;
    // The same value object is used in both passes. ApplyTo has to replace the offset, since
    // adding to it would give 24 on the second pass.
    for (int tick = 0; tick < 2; ++tick) {
        Tick(playback, 100);
        playback.ApplyTo(&value);
        EXPECT_DOUBLE_EQ(value.GetOffset(), 10.0 + 2.0) << tick; // this tick's sum, not a running total
    }
    // A time of -1 keeps the fade-out time set above, 1000 ms. After 250 ms three quarters are
    // left: 12 x 0.75 = 9.
    playback.StartFadeOut(-1, false);
    Tick(playback, 250); // stop and fade: the nodes hold, the output fades
    playback.ApplyTo(&value);
    EXPECT_DOUBLE_EQ(value.GetOffset(), 12.0 * 0.75);

    EffectPlaybackC absolute;
    absolute.SetNode(1, 10, 0, &m_absolute, 4000, 0, 4000, true, 0);
    absolute.SetState(EffectPlaybackC::STATE_RUNNING);
    Tick(absolute, 100);
    ParamValueC target;
    // An absolute node writes the target itself, so an offset left from before would be added on
    // top of the 60. The 3.0 is here to show that it is cleared.
    target.SetOffset(3.0);
    absolute.ApplyTo(&target);
    // The size of 10 plays no part for an absolute pattern: its coordinate 60 is the level.
    EXPECT_DOUBLE_EQ(target.GetTarget(), 60.0);
    EXPECT_DOUBLE_EQ(target.CurrentValue(), 60.0);
    EXPECT_EQ(target.GetOffset(), 0.0);

    EffectPlaybackC entering;
    entering.SetNode(1, 10, 0, &m_absolute, 4000, 0, 4000, true, 0);
    entering.SetFades(800, 1, -1, 1);
    entering.StartFadeIn(20.0);
    Tick(entering, 100);
    entering.ApplyTo(&target);
    // During a fade-in the playback does not compute the blend from 20 to 60. It hands the start,
    // the target, the 800 ms and the 100 ms already elapsed to the fading value. The target object
    // still held 60 from the check above, so the 20 must come from the entry level.
    EXPECT_DOUBLE_EQ(target.GetStart(), 20.0);
    EXPECT_DOUBLE_EQ(target.GetTarget(), 60.0);
    EXPECT_EQ(target.GetDelay(), 800);
    EXPECT_EQ(target.GetElapsed(), 100);
}

TEST_F(EffectPlayback, NodesBindToTheEffectsSteps)
{
    EffectC effect;
    effect.ApplyTemplate(0);
    EffectPlaybackC playback;
    // The effect built from template 0 has a step 1 but no step 7, so this node finds no pattern
    // when the nodes are bound.
    AddNode(playback, 7, m_one);
    AddNode(playback, 1, m_one);
    EXPECT_EQ(playback.NodeCount(), 2u);
    EXPECT_EQ(playback.FindNode(1, false), &playback.Nodes().front()); // newest first
    playback.SetState(EffectPlaybackC::STATE_RUNNING);
    // One tick before binding gives node 7 a value and a phase, so the checks below show that
    // binding clears the value.
    Tick(playback, 100);

    playback.BindPatterns(effect);
    // The node points at the step's own pattern, not at a copy, so the effect must live as long as
    // the playback uses it.
    EXPECT_EQ(playback.FindNode(1, false)->GetPattern(), &effect.Steps().First()->Pattern());
    EffectPlaybackNodeC* inert = playback.FindNode(7, false);
    EXPECT_EQ(inert->GetPattern(), nullptr);
    EXPECT_EQ(inert->GetValue(), 0.0);
    // Losing the pattern leaves the phase where it was. From then on the node is skipped by the
    // advance, so neither its phase nor its zero value changes.
    const double phase = inert->GetPhase();
    Tick(playback, 100);
    EXPECT_EQ(inert->GetPhase(), phase);
    EXPECT_EQ(inert->GetValue(), 0.0);
}

TEST_F(EffectPlayback, RescaleKeepsThePlaceInTheCycle)
{
    EffectPlaybackC playback;
    playback.SetNode(1, 10, 1000, &m_one, 4000, 0, 4000, true, 0);
    // The node stands at 1000 of 4000, a quarter of the cycle. A quarter of the new 8000 is 2000,
    // so the movement goes on from the same place at the new speed.
    playback.RescaleNode(1, 20, 8000);
    const EffectPlaybackNodeC& node = playback.Nodes().front();
    EXPECT_EQ(node.GetPeriod(), 8000);
    EXPECT_EQ(node.GetPhase(), 2000);
    EXPECT_EQ(node.GetDuration(), 8000);
    EXPECT_EQ(node.GetSize(), 20);

    // The same node but with a zero as its seventh argument: its phase of 1000 is kept as it is,
    // while the new size is still taken over.
    playback.SetNode(2, 10, 1000, &m_one, 4000, 0, 0, true, 0);
    playback.RescaleNode(2, 30, 8000);
    EXPECT_EQ(playback.FindNode(2, false)->GetPhase(), 1000);
    EXPECT_EQ(playback.FindNode(2, false)->GetSize(), 30);
    // An unknown step number is ignored and creates no node, unlike SetNode, which adds one.
    playback.RescaleNode(9, 30, 8000); // no such node
    EXPECT_EQ(playback.NodeCount(), 2u);
}

TEST_F(EffectPlayback, RandomRateIsDrawnAgainWhenTheFirstNodeWraps)
{
    // The clock stands still at a chosen value, so the test can call RandomInRange with the same
    // arguments and expect the same draw to the last bit.
    Platform::FakeClockC clock(1234);
    EffectPlaybackC playback(&clock);
    playback.SetNode(1, 10, 3900, &m_one, 4000, 0, 4000, true, 0);
    // The bounds are given in percent and kept as factors, 50 becoming 0.5. The 0.3 is passed on
    // as the third argument of the draw.
    playback.SetRateRange(50, 150, 0.3);
    const double factor = playback.GetRateFactor();
    EXPECT_EQ(factor, RandomInRange(0.5, 1.5, 0.3, clock));
    EXPECT_GE(factor, 0.5);
    EXPECT_LT(factor, 1.5);
    EXPECT_EQ(playback.GetRateRangeLow(), 0.5);

    playback.SetState(EffectPlaybackC::STATE_RUNNING);
    Tick(playback, 200);
    // The factor is at least 0.5, so the tick adds at least 100 ms to 3900 and reaches the end of
    // the cycle whatever was drawn. The tick itself still runs at the old factor; the new one is
    // drawn afterwards, with the old one as its third argument.
    EXPECT_DOUBLE_EQ(playback.Nodes().front().GetPhase(), 3900 + 200 * factor - 4000);
    EXPECT_EQ(playback.GetRateFactor(), RandomInRange(0.5, 1.5, factor, clock));

    playback.DrawRandomPhase(false, 0.7);
    // -1 marks that no random phase is in use. It cannot be mistaken for a drawn one, which lies
    // from 0 up to but not including 1.
    EXPECT_EQ(playback.GetRandomPhase(), -1.0);
    playback.DrawRandomPhase(true, 0.7);
    EXPECT_GE(playback.GetRandomPhase(), 0.0);
    EXPECT_LT(playback.GetRandomPhase(), 1.0);
}

TEST_F(EffectPlayback, CurrentPointForAChannel)
{
    StepListC pattern;
    EffectTest::MakeTimeline(pattern, {1, 2}, 1000, true);
    // Gives the first point a list of on levels that holds channel 6, parameter 1. The second
    // point gets no list at all, and that difference decides which point serves which channel.
    pattern.FindPoint(0.0)->GetOnLevels(true)->FindEntry(6, 1, true);
    EffectPlaybackNodeC node(1);
    node.SetPattern(&pattern);
    ParamLevelC six(LEVEL_KIND_NONE);
    six.SetChannel(6);
    six.SetParamNumber(1);
    ParamLevelC seven(LEVEL_KIND_NONE);
    seven.SetChannel(7);

    node.UpdateCurrentPoint(false, &six);
    EXPECT_EQ(node.GetCurrentPoint(), 0.0);
    node.UpdateCurrentPoint(false, &seven); // point 0 lacks it: back (wrapping) to point 0.5, which has no on levels
    EXPECT_EQ(node.GetCurrentPoint(), 0.5);
    node.UpdateCurrentPoint(true, &six);
    // With true as the first argument the current point is dropped, and -1 stands for none, even
    // though channel 6 has a level at point 0.
    EXPECT_EQ(node.GetCurrentPoint(), -1.0);
}

TEST_F(EffectPlayback, PatternEditsAreSeenOnTheNextTick)
{
    // Points 0, 0.25, 0.5, 0.75 of x 1 .. 4, each reached in 1 ms and held
    // for the rest of its quarter of the 4000 ms cycle.
    StepListC pattern;
    pattern.SetDimensionCount(1);
    for (int n = 1; n <= 4; ++n) {
        pattern.AddPoint(n, n, 0.0);
        pattern.FindOrCreate(n, false, false)->SetInTime(1.0);
        pattern.FindOrCreate(n, false, false)->SetDwellTime(999.0);
    }
    pattern.ConvertToTimeline(4000);
    EffectPlaybackC playback;
    AddNode(playback, 1, pattern);
    playback.SetFades(0, EffectPlaybackC::MODE_SCALE_SIZE, -1, EffectPlaybackC::MODE_SCALE_SIZE);
    playback.StartFadeIn(0.0);

    // The edits run one after another on one playback, so the times add up. The phases are 500,
    // 1500, 2500, 2500, 3500, 3700 and 3700; a change to one row moves all rows after it.
    struct Step {
        const char* edit;
        std::function<void()> apply;
        std::int32_t dt;
        double value; // size 10 x the value of the point in force
    };
    const Step steps[] = {
        {"none", [] {}, 500, 10.0},
        {"none", [] {}, 1000, 20.0},
        {"coordinate of the next point", [&] { pattern.FindPoint(0.5)->SetCoordinate(0, 7.0); }, 1000, 70.0},
        {"coordinate of the point in force", [&] { pattern.FindPoint(0.5)->SetCoordinate(0, 5.0); }, 0, 50.0},
        // Point 0.75 gone: 0.5 stays in force to the end of the cycle.
        {"point deleted", [&] { pattern.Points().DeleteRange(0.75, -1.0); }, 1000, 50.0},
        {"point added",
         [&] {
             // The number and the start are fractions of the cycle: 0.9 x 4000 = 3600 ms. The tick
             // of 200 ms takes the phase from 3500 to 3700, just past the new point.
             StepPointC* added = pattern.FindOrCreate(0.9, true, false);
             added->SetStart(0.9);
             added->SetInTime(0.9);
             added->SetCoordinate(0, 9.0);
         },
         200, 90.0},
        // An empty list of on levels, made without a report: no channel has
        // a level there.
        {"on levels made", [&] { pattern.FindPoint(0.9)->GetOnLevels(true); }, 0, 0.0},
    };
    for (const Step& step : steps) {
        // Nothing is bound or set again between the edit and the tick, so the node has to notice
        // the edit by itself. Two rows advance by 0 ms, which shows that the value is worked out
        // anew even when no time passes.
        step.apply();
        Tick(playback, step.dt);
        EXPECT_DOUBLE_EQ(NodeValue(playback), step.value) << step.edit;
    }
}

// ---- archive and level lists -----------------------------------------------------------

TEST_F(EffectPlayback, ArchiveKeepsNodesInOrder)
{
    EffectPlaybackC playback;
    // The two nodes differ in most of their settings, so fields stored in the wrong order or nodes
    // loaded in reverse would fail the comparison.
    playback.SetNode(3, 12, 700, &m_one, 4000, 1, 4000, false, 0);
    playback.SetNode(5, 8, 100, &m_absolute, 2000, 0, 2000, true, 40);
    playback.SetFades(500, 3, 700, 0);
    playback.StartFadeIn(30);
    playback.SetRemainingTime(9000);
    playback.SetLastCycleThreshold(2000);
    playback.SetRateRange(80, 120, 0.4);
    // One tick gives the running fields real contents before storing: the elapsed time becomes
    // 100, and the remaining time and the phases have moved.
    Tick(playback, 100);

    const auto bytes = EffectTest::Store(playback, 5, true);
    EffectPlaybackC loaded;
    // This node must be gone after loading. The count of 2 below shows that loading replaces the
    // nodes and does not add to them.
    loaded.SetNode(9, 1, 1, &m_one, 1, 0, 1, true, 0);
    ASSERT_TRUE(EffectTest::Load(loaded, bytes, 5, true));
    EXPECT_EQ(loaded.GetState(), EffectPlaybackC::STATE_FADING_IN);
    EXPECT_EQ(loaded.GetElapsed(), 100);
    EXPECT_EQ(loaded.GetFadeInTime(), 500);
    EXPECT_EQ(loaded.GetFadeInMode(), 3);
    EXPECT_EQ(loaded.GetFadeOutTime(), 700);
    EXPECT_EQ(loaded.GetFadeOutMode(), 0);
    EXPECT_EQ(loaded.GetFadeInLevel(), 30);
    EXPECT_EQ(loaded.GetRemainingTime(), playback.GetRemainingTime());
    EXPECT_EQ(loaded.GetLastCycleThreshold(), 2000);
    EXPECT_EQ(loaded.GetRateFactor(), playback.GetRateFactor());
    EXPECT_EQ(loaded.GetRateRangeHigh(), 1.2);
    ASSERT_EQ(loaded.NodeCount(), 2u);
    auto a = playback.Nodes().begin();
    // Both lists are walked side by side, so the order of the nodes is checked along with their
    // fields. The iterator is only valid because the counts were asserted equal first.
    for (const EffectPlaybackNodeC& node : loaded.Nodes()) {
        EXPECT_EQ(node.GetStepNumber(), a->GetStepNumber());
        EXPECT_EQ(node.GetPhase(), a->GetPhase());
        EXPECT_EQ(node.GetPeriod(), a->GetPeriod());
        EXPECT_EQ(node.GetValue(), a->GetValue());
        EXPECT_EQ(node.GetMode(), a->GetMode());
        EXPECT_EQ(node.IsLoop(), a->IsLoop());
        EXPECT_EQ(node.IsRelative(), a->IsRelative());
        EXPECT_EQ(node.GetCarriedValue(), a->GetCarriedValue());
        EXPECT_EQ(node.GetCurrentPoint(), a->GetCurrentPoint());
        EXPECT_EQ(node.GetPattern(), nullptr); // bound again by the engine
        ++a;
    }
}

TEST_F(EffectPlayback, ArchiveWithoutRunStateLoadsStopped)
{
    EffectPlaybackC playback;
    AddNode(playback, 1, m_one);
    playback.SetState(EffectPlaybackC::STATE_RUNNING);
    Tick(playback, 300);

    EffectPlaybackC loaded;
    // The last argument of both calls leaves the run state out of the data. The nodes are still
    // stored, but the state and the 300 ms of elapsed time start from scratch.
    ASSERT_TRUE(EffectTest::Load(loaded, EffectTest::Store(playback, 5, false), 5, false));
    EXPECT_EQ(loaded.GetState(), EffectPlaybackC::STATE_STOPPED);
    EXPECT_EQ(loaded.GetElapsed(), 0);
    EXPECT_EQ(loaded.NodeCount(), 1u);
}

TEST_F(EffectPlayback, ArchiveWithABadNodeCountLoadsNoNodes)
{
    // Collects the assertion text written during loading, so it has to exist before the load; the
    // test reads the message from it at the end.
    ShowObjectTest::LogRoot root;
    EffectPlaybackC playback;
    AddNode(playback, 1, m_one);
    auto bytes = EffectTest::Store(playback, 5, true);
    const double hugeCount = 5e8; // the node count leads the object
    std::memcpy(&bytes[0], &hugeCount, sizeof(double));
    EffectPlaybackC loaded;
    // The return value is not checked. What counts is that the number of nodes is compared with
    // the data at hand before the nodes are read, and that none are made.
    EffectTest::Load(loaded, bytes, 5, true);
    EXPECT_EQ(loaded.NodeCount(), 0u);
    EXPECT_NE(root.AssertLog().find("EffectPlaybackC: node count beyond the data"), std::string::npos);
}

TEST_F(EffectPlayback, FactoryMakesTheValuesOfPlaybackLevelLists)
{
    Platform::FakeClockC clock;
    EffectPlaybackFactoryC factory(&clock);
    // The factory answers with null for a level kind it has no value for, so callers have to
    // expect entries without one.
    EXPECT_EQ(factory.Create(LEVEL_KIND_FIXTURE_TYPE), nullptr);

    PlaybackStateListC list(&factory);
    // Creating the entry also makes its playback value through the factory given to the list. The
    // entry holds it by its base type, hence the casts in this test.
    ParamLevelC* entry = list.FindEntry(12, 2, true);
    auto* playback = dynamic_cast<EffectPlaybackC*>(entry->GetPlayback());
    ASSERT_NE(playback, nullptr);
    AddNode(*playback, 4, m_one);
    playback->StartFadeIn(25);

    PlaybackStateListC copy(&factory);
    // The copied entry gets a playback value with the state, the entry level and the node. That
    // needs a factory in the receiving list as well.
    copy.AddFrom(list);
    auto* copied = dynamic_cast<EffectPlaybackC*>(copy.FindEntry(12, 2, false)->GetPlayback());
    ASSERT_NE(copied, nullptr);
    EXPECT_EQ(copied->GetState(), EffectPlaybackC::STATE_FADING_IN);
    EXPECT_EQ(copied->GetFadeInLevel(), 25);
    EXPECT_EQ(copied->NodeCount(), 1u);

    // The list stores and loads its playback values.
    PlaybackStateListC loaded(&factory);
    ASSERT_TRUE(EffectTest::Load(loaded, EffectTest::Store(list, 5, true), 5, true));
    auto* back = dynamic_cast<EffectPlaybackC*>(loaded.FindEntry(12, 2, false)->GetPlayback());
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(back->GetFadeInLevel(), 25);
    EXPECT_EQ(back->FindNode(4, false)->GetSize(), 10);

    // Reset removes the nodes and stops the playback in place; the object itself stays in its list
    // entry.
    playback->Reset();
    EXPECT_EQ(playback->NodeCount(), 0u);
    EXPECT_EQ(playback->GetState(), EffectPlaybackC::STATE_STOPPED);
}

TEST_F(EffectPlayback, SlotsFollowTheListsLayout)
{
    EffectPlaybackFactoryC factory;
    PlaybackStateListC list(&factory);
    // Lists the slots as channel and parameter pairs. On the way it checks that the pointer kept
    // in each slot is still the one held by its entry.
    auto channelsOf = [&list] {
        std::vector<std::pair<int, int>> seen;
        for (const PlaybackStateListC::SlotC& slot : list.Slots()) {
            EXPECT_EQ(slot.playback, slot.entry->GetPlayback());
            seen.emplace_back(slot.entry->GetChannel(), slot.entry->GetParamNumber());
        }
        return seen;
    };
    using Seen = std::vector<std::pair<int, int>>;
    EXPECT_TRUE(list.Slots().empty());

    // Chain order: records as made, each record's entries in order.
    list.FindEntry(9, 2, true);
    list.FindEntry(3, 1, true);
    list.FindEntry(9, 5, true);
    // Entry 9/5 was made last but joins the existing record of channel 9, so it comes before 3/1.
    EXPECT_EQ(channelsOf(), (Seen{{9, 2}, {9, 5}, {3, 1}}));

    // A value changing is no change of layout: the same array serves.
    const auto* before = list.Slots().data();
    auto* playback = list.Slots().front().playback;
    AddNode(*playback, 1, m_one);
    playback->StartFadeIn(0);
    Tick(*playback, 40);
    EXPECT_EQ(list.Slots().data(), before);

    // Every change of layout is seen: entries and records made and
    // removed, the order changed, the list emptied and filled again.
    list.FindEntry(1, 4, true);
    EXPECT_EQ(channelsOf(), (Seen{{9, 2}, {9, 5}, {3, 1}, {1, 4}}));
    // This object only describes which entry to remove, by channel and parameter. Channel 9 still
    // has 9/5, so its record stays in the chain.
    ParamLevelC removed(LEVEL_KIND_PLAYBACK, nullptr);
    removed.SetChannel(9);
    removed.SetParamNumber(2);
    list.RemoveEntryLike(removed);
    EXPECT_EQ(channelsOf(), (Seen{{9, 5}, {3, 1}, {1, 4}}));
    list.Reorder(nullptr);
    EXPECT_EQ(channelsOf(), (Seen{{1, 4}, {3, 1}, {9, 5}}));
    list.RemoveChannel(3);
    EXPECT_EQ(channelsOf(), (Seen{{1, 4}, {9, 5}}));
    list.Clear();
    EXPECT_TRUE(list.Slots().empty());
    // After clearing, one new entry must give exactly one slot: nothing of the array from before
    // the clearing may come back.
    list.FindEntry(7, 7, true);
    EXPECT_EQ(channelsOf(), (Seen{{7, 7}}));
}

TEST(EffectPlaybackSlots, ForEachSlotVisitsEverySlotOnceInOrder)
{
    // Around the number of slots fetched ahead: none, fewer, as many, more.
    EffectPlaybackFactoryC factory;
    for (int count : {0, 1, 7, 8, 9, 20}) {
        PlaybackStateListC list(&factory);
        // The channels are made from high to low, so the chain order differs from the numeric
        // order. A visit that went by channel number would fail the comparison.
        for (int channel = count; channel >= 1; --channel)
            list.FindEntry(channel, 1, true);
        std::vector<const ParamLevelC*> visited;
        // The addresses of the entries are compared, in order, with a plain walk over Slots. A
        // slot skipped or visited twice at the edge of a fetch-ahead block would show up.
        list.ForEachSlot([&visited](const PlaybackStateListC::SlotC& slot) { visited.push_back(slot.entry); });
        std::vector<const ParamLevelC*> expected;
        for (const PlaybackStateListC::SlotC& slot : list.Slots())
            expected.push_back(slot.entry);
        EXPECT_EQ(visited, expected) << count << " slots";
        EXPECT_EQ(visited.size(), static_cast<std::size_t>(count));
    }
}

TEST(EffectPlaybackSlots, EntriesWithoutPlaybackValuesAreLeftOut)
{
    PlaybackStateListC list(nullptr); // no factory: entries hold no value
    list.FindEntry(2, 1, true);
    // The entry for channel 2 exists all the same. A slot is made only where there is a playback
    // value, so users of the slots need no null check on it.
    EXPECT_TRUE(list.Slots().empty());
}
