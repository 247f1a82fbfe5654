// The channel order of groups and the selection given to a step-based
// effect.

#include <gtest/gtest.h>

#include <vector>

#include "Engine/Commands/ActionExecutorC.h"
#include "Engine/Context/CommandTokenListC.h"
#include "Engine/Context/RandomSourceC.h"
#include "ShowDataObjects/Objects/EffectC.h"
#include "ShowDataObjects/Objects/EffectStepC.h"
#include "tests/Engine/Commands/TargetFixture.h"

namespace {

using namespace TargetTest;

// Each test sets a current target, builds a command holding an order operation and a selection,
// and hands it straight to ApplyChannelOrder. The result is then read back from the stored lists.
class ChannelOrderTest : public TargetFixtureC {
protected:
    ChannelOrderTest()
    {
        // The user list is built again so that its context uses this fixture's seeded generator.
        // Without it the random order could not be predicted.
        users = std::make_unique<UserListC>(&show, &runtime, ContextServicesC {&lines, &executors, &random});
        Settings().SetRecordConfirm(false);
    }

    // The channels go into the selection, not into the command's own list, which stays empty. The
    // position is the channel to insert at, and -1 means none is given.
    ParsedCommandC& OrderCommand(std::int32_t operation, std::initializer_list<int> channels, std::int32_t position = -1)
    {
        ParsedCommandC& parsed = Command(CommandActionC::OP_NONE, TargetType::GROUP, {});
        parsed.Tokens().Options().orderOperation = operation;
        parsed.Tokens().Options().orderPosition = position;
        Select(channels);
        return parsed;
    }
    std::int32_t Run(ParsedCommandC& parsed)
    {
        return static_cast<ActionExecutorC&>(Context().GetActionExecutor()).ApplyChannelOrder(parsed);
    }
    void OnGroup(double number, std::initializer_list<int> channels)
    {
        // The list is emptied first because FindChannel with true only adds what is missing. The
        // order of the calls therefore becomes the stored order.
        ChannelLevelListC& list = show.FindGroup(number, true)->GetChannels();
        list.Clear();
        for (int channel : channels)
            list.FindChannel(channel, true);
        // Numbers add up over several calls, while the current target is the group of the latest
        // call.
        groupNumbers.FindOrCreate(number, true);
        Context().SetCurrentTarget(TargetType::GROUP, TObjectId(number, -1.0, -1.0), &groupNumbers);
    }
    // Walks the records by their links, so the result shows the stored order rather than the
    // numeric one.
    static std::vector<int> Order(const ChannelLevelListC& list)
    {
        std::vector<int> order;
        for (const ChannelLevelC* record = list.FirstRecord(); record != nullptr; record = record->Next())
            order.push_back(record->GetChannel());
        return order;
    }
    std::vector<int> GroupOrder(double number) { return Order(show.FindGroup(number, false)->GetChannels()); }

    RandomSourceC random {7};
    SelectionListC groupNumbers;
};

TEST_F(ChannelOrderTest, OperationsOnAGroupsOrder)
{
    struct CaseC {
        std::int32_t operation;
        std::vector<int> selected;
        std::int32_t position;
        std::vector<int> expected;
    };
    // Starting from 3 1 5 2, operation 1 inserts before the position and 2 after it, 5 sorts by
    // number and 6 reverses. A selected channel already in the group moves: 1 placed after 2 gives
    // 3 5 2 1.
    const CaseC cases[] = {
        {1, {6, 7}, 5, {3, 1, 6, 7, 5, 2}},
        {2, {6, 7}, 5, {3, 1, 5, 6, 7, 2}},
        {2, {1}, 2, {3, 5, 2, 1}},
        {1, {6}, 9, {3, 1, 5, 2, 6}}, // a channel the group lacks: at the end
        {5, {}, -1, {1, 2, 3, 5}},
        {6, {}, -1, {2, 5, 1, 3}},
    };
    for (const CaseC& c : cases) {
        OnGroup(1.0, {3, 1, 5, 2});
        ParsedCommandC& parsed = OrderCommand(c.operation, {}, c.position);
        // The channels come from a vector, which cannot be passed as an initializer_list, so they
        // are added to the selection one by one.
        for (int channel : c.selected)
            User().GetCurrentSelection().FindChannel(channel, true);
        ASSERT_EQ(Run(parsed), 0);
        EXPECT_EQ(GroupOrder(1.0), c.expected) << "operation " << c.operation;
    }
}

TEST_F(ChannelOrderTest, RandomFollowsTheInjectedGenerator)
{
    OnGroup(1.0, {1, 2, 3, 4, 5, 6, 7, 8});
    ASSERT_EQ(Run(OrderCommand(7, {})), 0);
    std::vector<int> expected {1, 2, 3, 4, 5, 6, 7, 8};
    // A fresh generator with the fixture's seed repeats its first shuffle. This holds only while
    // nothing draws from the fixture's generator before the command runs.
    RandomSourceC(7).Shuffle(expected);
    EXPECT_EQ(GroupOrder(1.0), expected);
}

TEST_F(ChannelOrderTest, ClearAndReplacingAskFirstWhilePlusAndMinusDoNot)
{
    OnGroup(1.0, {3, 1});
    // Operation 3 replaces the content. The first run only answers RESULT_CONFIRM and leaves 3 1
    // in place; the same command runs again once confirmed.
    ParsedCommandC& replace = OrderCommand(3, {8, 9});
    EXPECT_EQ(Run(replace), RESULT_CONFIRM);
    EXPECT_EQ(GroupOrder(1.0), (std::vector<int> {3, 1}));
    replace.SetConfirmed(true);
    ASSERT_EQ(Run(replace), 0);
    EXPECT_EQ(GroupOrder(1.0), (std::vector<int> {8, 9}));

    // Channel 8 is already in the group and keeps its place, so only 4 is appended.
    ParsedCommandC& plus = OrderCommand(3, {4, 8});
    plus.Selection().plus = true;
    ASSERT_EQ(Run(plus), 0);
    EXPECT_EQ(GroupOrder(1.0), (std::vector<int> {8, 9, 4}));
    ParsedCommandC& minus = OrderCommand(3, {9});
    minus.Selection().minus = true;
    ASSERT_EQ(Run(minus), 0);
    EXPECT_EQ(GroupOrder(1.0), (std::vector<int> {8, 4}));

    ParsedCommandC& clear = OrderCommand(4, {});
    EXPECT_EQ(Run(clear), RESULT_CONFIRM);
    clear.SetConfirmed(true);
    ASSERT_EQ(Run(clear), 0);
    EXPECT_TRUE(GroupOrder(1.0).empty());
}

class EffectStepsTest : public ChannelOrderTest {
protected:
    // Makes effect 1 with steps numbered from 1 up to the given count, all without channels.
    EffectC& StepEffect(int steps)
    {
        EffectC& effect = *show.FindEffect(1.0, true);
        effect.SetType(EffectC::TYPE_STEP_BASED);
        for (int step = 1; step <= steps; ++step)
            effect.FindOrCreateStep(step, true, false);
        return effect;
    }
    ParsedCommandC& GiveChannels(std::initializer_list<int> channels)
    {
        // Starts from the replacing group command and then points it at effect 1, which overrides
        // the GROUP type set by OrderCommand.
        ParsedCommandC& parsed = OrderCommand(3, channels);
        parsed.Action().Fields().targetType = TargetType::EFFECT;
        parsed.Action().SetTarget(TObjectId(1.0, -1.0, -1.0));
        return parsed;
    }
    std::vector<int> StepChannels(EffectC& effect, double step)
    {
        // The step must exist: with creation off, a missing step gives null, as the last test of
        // this file checks.
        return Order(effect.FindOrCreateStep(step, false, false)->Channels());
    }
};

TEST_F(EffectStepsTest, SixChannelsOverThreeStepsAndMinusTakesThemOut)
{
    EffectC& effect = StepEffect(3);
    ASSERT_TRUE(effect.IsStepBased());
    // Channels are dealt out in turn: 1, 2, 3 go to steps 1, 2, 3, then 4, 5, 6 go round again.
    ASSERT_EQ(Run(GiveChannels({1, 2, 3, 4, 5, 6})), 0);
    EXPECT_EQ(StepChannels(effect, 1), (std::vector<int> {1, 4}));
    EXPECT_EQ(StepChannels(effect, 2), (std::vector<int> {2, 5}));
    EXPECT_EQ(StepChannels(effect, 3), (std::vector<int> {3, 6}));

    // Minus takes each channel from the step that holds it and deals nothing anew, so 5 stays on
    // step 2.
    ParsedCommandC& minus = GiveChannels({4, 2});
    minus.Selection().minus = true;
    ASSERT_EQ(Run(minus), 0);
    EXPECT_EQ(StepChannels(effect, 1), (std::vector<int> {1}));
    EXPECT_EQ(StepChannels(effect, 2), (std::vector<int> {5}));
    EXPECT_EQ(StepChannels(effect, 3), (std::vector<int> {3, 6}));
}

TEST_F(EffectStepsTest, SeveralGroupsFillOneStepEach)
{
    EffectC& effect = StepEffect(2);
    OnGroup(1.0, {1, 2});
    OnGroup(2.0, {7});
    OnGroup(3.0, {9, 10});
    ParsedCommandC& parsed = GiveChannels({1, 2, 7, 9, 10});
    // With several group numbers in the selection, whole groups are dealt instead of channels.
    // Group 3 finds no third step and wraps round to step 1, behind channels 1 and 2.
    for (double group : {1.0, 2.0, 3.0})
        parsed.Selection().Numbers().FindOrCreate(group, true);
    ASSERT_EQ(Run(parsed), 0);
    EXPECT_EQ(StepChannels(effect, 1), (std::vector<int> {1, 2, 9, 10}));
    EXPECT_EQ(StepChannels(effect, 2), (std::vector<int> {7}));
}

} // namespace

namespace {

TEST_F(EffectStepsTest, WorkingPartsTheEffectLacksAreSkipped)
{
    EffectC& effect = StepEffect(3);
    SelectionListC parts;
    for (double part : {1.0, 3.0, 5.0})
        parts.FindOrCreate(part, true);
    // The command names no effect, so the effect and the parts to fill come from this current
    // target.
    Context().SetCurrentTarget(TargetType::EFFECT, TObjectId(1.0, -1.0, 1.0), &parts);
    ASSERT_EQ(Run(OrderCommand(3, {1, 2, 3})), 0);
    // Part 5 has no step, which leaves steps 1 and 3 to share the channels: 1 to step 1, 2 to step
    // 3, 3 to step 1 again.
    EXPECT_EQ(StepChannels(effect, 1), (std::vector<int> {1, 3}));
    EXPECT_TRUE(StepChannels(effect, 2).empty());
    EXPECT_EQ(StepChannels(effect, 3), (std::vector<int> {2}));
    EXPECT_EQ(effect.FindOrCreateStep(5.0, false, false), nullptr);
}

} // namespace
