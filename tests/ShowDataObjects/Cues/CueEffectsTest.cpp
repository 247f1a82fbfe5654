// Effects started and stopped by cues: the effect in force at a cue, starts,
// stops and their clean-up, ranges that preserve the following cue, and the
// effects running at a cue with their settings.

#include <gtest/gtest.h>

#include "CueListTestSupport.h"
#include "ShowDataObjects/Cues/TargetEffectC.h"
#include "ShowDataObjects/Cues/TargetEffectListC.h"

using namespace CueTest;

class CueEffectsTest : public CueListFixture {
protected:
    void SetUp() override
    {
        for (double cue : {1.0, 2.0, 3.0, 4.0, 5.0})
            list.FindTarget(cue, true, CueListC::NONE);
        Record(1.0, 1, INTENSITY, 50.0);
        Record(1.0, 2, INTENSITY, 50.0);
    }
    TargetC* Cue(double number) { return list.FindTarget(number, false, CueListC::NONE); }
    // The effect in force (-1 for none) and the cue that assigned it.
    std::pair<double, double> EffectAt(double cue, int channel = 1)
    {
        double assigned = 0.0;
        const ParamLevelC* assignment = list.EffectAt(Cue(cue), LevelTemplateC(channel, INTENSITY), &assigned);
        return {assignment != nullptr ? assignment->GetEffect() : -1.0, assigned};
    }
    void Set(double cue, double effect, int channel = 1)
    {
        list.SetEffectAt(Cue(cue), effect, LevelTemplateC(channel, INTENSITY));
    }
    bool Assigns(double cue, int channel = 1) { return Cue(cue)->GetEffectAssignments().HasEntry(channel, INTENSITY); }
    bool Lists(double cue, double effect, int channel = 1)
    {
        const TargetEffectC* entry = Cue(cue)->GetEffectEntries().FindOrCreate(effect, false);
        return entry != nullptr && entry->GetChannels().HasEntry(channel, INTENSITY);
    }
};

TEST_F(CueEffectsTest, StartedInCueTwoEndedByAMoveInCueFour)
{
    Set(2.0, 3.0);
    EXPECT_EQ(EffectAt(1.0).first, -1.0);
    for (double cue : {2.0, 3.0, 4.0})
        EXPECT_EQ(EffectAt(cue), std::make_pair(3.0, 2.0)) << cue;
    EXPECT_TRUE(Lists(2.0, 3.0));
    EXPECT_TRUE(list.GetChannelIndex().HasEntry(1, INTENSITY));

    // Starting it again where it runs adds nothing.
    Set(3.0, 3.0);
    EXPECT_FALSE(Assigns(3.0));

    Record(4.0, 1, INTENSITY, 70.0);
    EXPECT_EQ(EffectAt(3.0).first, 3.0);
    EXPECT_EQ(EffectAt(4.0).first, -1.0);
    EXPECT_EQ(EffectAt(5.0).first, -1.0);

    // The complete look carries the effect where it runs.
    ChannelLevelListC out(LEVEL_KIND_DISPLAY, LEVEL_INDEX_ARRAY);
    list.ComputeLevelsAt(2.0, out, true, true, false, -1.0);
    EXPECT_EQ(out.FindEntry(1, INTENSITY, false)->GetEffect(), 3.0);
    EXPECT_EQ(out.FindEntry(1, INTENSITY, false)->GetState(), 2); // started here
    list.ComputeLevelsAt(3.0, out, true, true, false, -1.0);
    EXPECT_EQ(out.FindEntry(1, INTENSITY, false)->GetEffect(), 3.0);
    EXPECT_EQ(out.FindEntry(1, INTENSITY, false)->GetState(), 1);
    list.ComputeLevelsAt(4.0, out, true, true, false, -1.0);
    EXPECT_EQ(out.FindEntry(1, INTENSITY, false)->GetEffect(), -1.0);
}

TEST_F(CueEffectsTest, StopsAndTheirWithdrawal)
{
    // Stopping where nothing runs changes nothing.
    Set(2.0, 0.0);
    EXPECT_FALSE(Assigns(2.0));

    Set(2.0, 3.0);
    Set(3.0, 0.0);
    EXPECT_TRUE(Assigns(3.0));
    EXPECT_EQ(EffectAt(3.0), std::make_pair(0.0, 3.0));
    EXPECT_TRUE(Lists(3.0, 0.0));
    EXPECT_EQ(EffectAt(5.0).first, 0.0);

    // A stop where a stop is in force changes nothing either.
    Set(4.0, 0.0);
    EXPECT_FALSE(Assigns(4.0));

    // Starting the effect again in cue 3 withdraws the stop.
    Set(3.0, 3.0);
    EXPECT_FALSE(Assigns(3.0));
    EXPECT_FALSE(Lists(3.0, 0.0));
    EXPECT_EQ(EffectAt(5.0), std::make_pair(3.0, 2.0));

    // Another effect in cue 3 replaces it from there on.
    Set(3.0, 6.0);
    EXPECT_EQ(EffectAt(4.0), std::make_pair(6.0, 3.0));
    EXPECT_EQ(EffectAt(2.0), std::make_pair(3.0, 2.0));
    // Stopping cue 3's own effect falls back to the one that ran before, then
    // stops that one in cue 3.
    Set(3.0, 0.0);
    EXPECT_EQ(EffectAt(3.0), std::make_pair(0.0, 3.0));
    EXPECT_FALSE(Lists(3.0, 6.0));

    // A new level in cue 3 makes its stop unnecessary.
    Record(3.0, 1, INTENSITY, 20.0);
    EXPECT_FALSE(Assigns(3.0));
}

TEST_F(CueEffectsTest, RangesPreserveTheFollowingCue)
{
    const auto both = Channels({{1, INTENSITY}, {2, INTENSITY}});
    Set(1.0, 7.0, 2);
    list.SetEffectRange(2.0, 5.0, both.get(), true, 3.0, false);
    EXPECT_EQ(EffectAt(2.0).first, 5.0);
    EXPECT_EQ(EffectAt(3.0), std::make_pair(5.0, 2.0));
    // Channel 1 ran nothing in cue 4: it gets a stop; channel 2 ran 7.
    EXPECT_EQ(EffectAt(4.0, 1), std::make_pair(0.0, 4.0));
    EXPECT_EQ(EffectAt(4.0, 2), std::make_pair(7.0, 4.0));
    EXPECT_EQ(EffectAt(5.0, 2).first, 7.0);

    // Without preserve, it runs on.
    CueListC tracking;
    tracking.SetShowRoot(&root);
    for (double cue : {1.0, 2.0, 3.0, 4.0})
        tracking.FindTarget(cue, true, -1.0);
    tracking.RecordLevel(1.0, LevelTemplateC(1, INTENSITY), Level(50.0), false, false, false, -1.0, -1.0);
    tracking.SetEffectRange(2.0, 5.0, Channels({{1, INTENSITY}}).get(), false, 3.0, false);
    const ParamLevelC* at4 = tracking.EffectAt(tracking.FindTarget(4.0, false, -1.0), LevelTemplateC(1, INTENSITY),
                                               nullptr);
    ASSERT_NE(at4, nullptr);
    EXPECT_EQ(at4->GetEffect(), 5.0);
}

TEST_F(CueEffectsTest, RunningEffectsCollectTheirSettings)
{
    Set(2.0, 3.0);
    Set(2.0, 3.0, 2);
    Set(4.0, 0.0, 2);
    Cue(3.0)->GetEffectEntries().FindOrCreate(3.0, true)->SetRate(150);
    Cue(2.0)->GetEffectEntries().FindOrCreate(3.0, true)->SetSize(80);

    TargetEffectListC running;
    list.RunningEffects(4.0, running, false);
    ASSERT_EQ(running.Count(), 1u);
    const TargetEffectC* effect = running.FindOrCreate(3.0, false);
    ASSERT_NE(effect, nullptr);
    EXPECT_EQ(effect->GetStartCue(), 2.0);
    EXPECT_EQ(effect->GetRate(), 150);
    EXPECT_EQ(effect->GetSize(), 80);
    EXPECT_TRUE(effect->GetChannels().HasEntry(1, INTENSITY));
    EXPECT_FALSE(effect->GetChannels().HasEntry(2, INTENSITY)); // stopped in cue 4

    list.RunningEffects(4.0, running, true);
    ASSERT_EQ(running.Count(), 2u);
    EXPECT_EQ(running.FindOrCreate(0.0, false)->GetStartCue(), 4.0);

    // Before cue 3 the rate is the effect's own.
    list.RunningEffects(2.0, running, false);
    EXPECT_EQ(running.FindOrCreate(3.0, false)->GetRate(), -1);
    EXPECT_TRUE(running.FindOrCreate(3.0, false)->GetChannels().HasEntry(2, INTENSITY));
    list.RunningEffects(9.0, running, false);
    EXPECT_EQ(running.Count(), 0u);
}

TEST_F(CueEffectsTest, BlockingLeavesRunningEffectsAlone)
{
    Set(2.0, 3.0);
    list.BlockRange(3.0, *Channels({{1, INTENSITY}, {2, INTENSITY}}), false, -1.0, -1.0);
    EXPECT_EQ(Own(3.0, 1), nullptr);
    ASSERT_NE(Own(3.0, 2), nullptr);
    EXPECT_EQ(Own(3.0, 2)->GetState(), 7);
    EXPECT_EQ(EffectAt(3.0).first, 3.0);
}
