// "Effect" n on the selection: started in Live under the command line's
// key, stored into the cue in the cue kind, and stopped with "Effect" 0.

#include <gtest/gtest.h>

#include "Engine/Commands/ActionExecutorC.h"
#include "Engine/Context/CommandTokenListC.h"
#include "Engine/Live/EffectInstanceC.h"
#include "Engine/Live/EffectPlayerC.h"
#include "ShowDataObjects/Cues/TargetC.h"
#include "ShowDataObjects/Objects/EffectC.h"
#include "tests/Engine/Commands/TargetFixture.h"

namespace {

using namespace TargetTest;

constexpr int TICK = 22;

// Each test gets a fresh fixture, so effects, cues and selection never leak between tests.
// EffectCommand builds the command, Run hands it straight to the executor, and Reference or the
// effect player then shows the outcome.
class EffectAssignmentTest : public TargetFixtureC {
protected:
    EffectAssignmentTest()
    {
        runtime.GetEffectPlayer()->SetShowRoot(&show);
        show.FindEffect(3.0, true)->SetType(1);
    }
    // The effect number travels in the token options, while the command itself names no operation
    // or target. A number of 0 asks for removal, and only intensity is addressed.
    ParsedCommandC& EffectCommand(double effect, std::initializer_list<int> channels)
    {
        ParsedCommandC& parsed = Command(CommandActionC::OP_NONE, 0, {});
        parsed.Tokens().Options().effectNumber = effect;
        parsed.Selection().parameterTypes = {INTENSITY};
        Select(channels);
        return parsed;
    }
    std::int32_t Run(ParsedCommandC& parsed)
    {
        // The cast is unchecked: it holds only while the context's executor really is an
        // ActionExecutorC.
        return static_cast<ActionExecutorC&>(Context().GetActionExecutor()).ApplyEffect(parsed);
    }
    // Looks up without creating, so reading does not alter the changed-channel list. A missing
    // entry yields -99.0, which keeps it apart from a stored reference of 0.
    double Reference(int channel)
    {
        const ParamLevelC* entry = runtime.GetChangedChannelList()->FindEntry(channel, INTENSITY, false);
        return entry != nullptr ? entry->GetEffect() : -99.0;
    }
};

TEST_F(EffectAssignmentTest, InLiveTheEffectStartsUnderTheCommandLineKeyAndZeroRemovesIt)
{
    Context().SetCurrentTarget(6, TObjectId(), nullptr);
    ASSERT_EQ(Run(EffectCommand(3.0, {1, 2})), 0);
    EffectPlayerC& player = *runtime.GetEffectPlayer();
    const EffectInstanceC* instance = player.FindByNumber(3.0);
    ASSERT_NE(instance, nullptr);
    EXPECT_EQ(instance->GetKey(), -2);
    EXPECT_TRUE(player.IsDrivenByKey(1, INTENSITY, -2));
    EXPECT_TRUE(player.IsDrivenByKey(2, INTENSITY, -2));
    EXPECT_FALSE(player.IsDrivenByKey(3, INTENSITY, -2));
    EXPECT_EQ(Reference(1), 3.0);

    ASSERT_EQ(Run(EffectCommand(0.0, {1})), 0);
    // The reference vanishes at once, but the player is asked only after a tick and a drop of
    // finished effects. Channel 2 keeps running, so removal is per channel rather than per effect.
    EXPECT_EQ(Reference(1), -99.0);
    EXPECT_EQ(Reference(2), 3.0);
    player.Advance(TICK);
    player.DropFinished();
    EXPECT_FALSE(player.IsDrivenByKey(1, INTENSITY, -2));
    EXPECT_TRUE(player.IsDrivenByKey(2, INTENSITY, -2));
}

TEST_F(EffectAssignmentTest, InTheCueKindTheReferenceIsStoredWithTracking)
{
    const TObjectId one(Scaled(1), 1.0, -1.0);
    // Channel 4 gets a level in cue 1 only; cue 2 stays empty, so an effect found there later must
    // have tracked in.
    show.FindCue(one, true)->GetLevels().FindEntry(4, INTENSITY, true)->SetLevel(50.0);
    show.FindCue(TObjectId(Scaled(2), 1.0, -1.0), true);
    SelectionListC numbers;
    numbers.FindOrCreate(one.number, true);
    Context().SetCurrentTarget(TargetType::CUE, one, &numbers);
    ParsedCommandC& parsed = EffectCommand(3.0, {4});
    parsed.Tokens().Options().trackMode = 1; // track
    ASSERT_EQ(Run(parsed), 0);
    CueListC& list = *show.FindCueList(1.0, false);
    const ParamLevelC* first = list.EffectAt(show.FindCue(one, false), *User().GetCurrentSelection().FindEntry(4, INTENSITY, true), nullptr);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->GetEffect(), 3.0);
    // Only cue 1 was the current target, so finding 3.0 at cue 2 proves the tracking.
    const ParamLevelC* tracked = list.EffectAt(show.FindCue(TObjectId(Scaled(2), 1.0, -1.0), false),
                                               *User().GetCurrentSelection().FindEntry(4, INTENSITY, true), nullptr);
    ASSERT_NE(tracked, nullptr);
    EXPECT_EQ(tracked->GetEffect(), 3.0);
    // Storing into a cue must not start anything in the player.
    EXPECT_EQ(runtime.GetEffectPlayer()->Count(), 0u);

    // Reference 0 stops the effect from cue 1 on (the list keeps no stop
    // where nothing ran before).
    ASSERT_EQ(Run(EffectCommand(0.0, {4})), 0);
    const ParamLevelC* stopped =
        list.EffectAt(show.FindCue(one, false), *User().GetCurrentSelection().FindEntry(4, INTENSITY, true), nullptr);
    // Both outcomes count as stopped: no entry at all, or one whose reference is zero or below.
    EXPECT_TRUE(stopped == nullptr || stopped->GetEffect() <= 0.0);
}

TEST_F(EffectAssignmentTest, AStepBasedEffectWithoutParametersForTheSelectionModifiesNothing)
{
    Context().SetCurrentTarget(6, TObjectId(), nullptr);
    show.FindEffect(4.0, true)->SetType(EffectC::TYPE_STEP_BASED);
    // With no channels selected and no parameters given to effect 4, there is nothing to assign,
    // which is reported as a result code of its own instead of 0.
    EXPECT_EQ(Run(EffectCommand(4.0, {})), RESULT_NOTHING_MODIFIED);
    EXPECT_EQ(Reference(1), -99.0);
}

TEST_F(EffectAssignmentTest, TheUserRemembersTheEffectLastNamed)
{
    Context().SetCurrentTarget(6, TObjectId(), nullptr);
    ASSERT_EQ(Run(EffectCommand(3.0, {1})), 0);
    EXPECT_EQ(User().GetLastTarget(TargetType::EFFECT, -1.0).number, 3.0);
    ASSERT_EQ(Run(EffectCommand(0.0, {1})), 0); // removing names no effect
    EXPECT_EQ(User().GetLastTarget(TargetType::EFFECT, -1.0).number, 3.0);
    show.FindEffect(4.0, true)->SetType(EffectC::TYPE_STEP_BASED);
    EXPECT_EQ(Run(EffectCommand(4.0, {})), RESULT_NOTHING_MODIFIED);
    // Effect 4 is remembered although the command modified nothing, so remembering depends on
    // naming an effect, not on success.
    EXPECT_EQ(User().GetLastTarget(TargetType::EFFECT, -1.0).number, 4.0);
}

} // namespace
