// The selection executor: channel ranges with steps and directions, the
// channel count, mode filters, removing, reversing and shuffling, target
// ranges of groups, queries that narrow or add, the pending selection
// while typing, and the level scaler.

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "Acn/Ids/CUUID.h"
#include "Engine/Context/LevelScalerC.h"
#include "Engine/Context/ParsedCommandC.h"
#include "Engine/Context/SelectionExecutorC.h"
#include "Engine/Context/SelectionSetC.h"
#include "EngineFixture.h"
#include "ShowDataObjects/Core/ChannelLevelC.h"
#include "ShowDataObjects/Core/ChannelLevelListC.h"
#include "ShowDataObjects/Core/LevelDataC.h"
#include "ShowDataObjects/Core/LevelKinds.h"
#include "ShowDataObjects/Core/TargetTypeCodes.h"
#include "ShowDataObjects/Objects/GroupC.h"
#include "ShowDataObjects/Objects/SelectionListC.h"
#include "ShowDataObjects/Objects/SystemSettingsC.h"
#include "ShowDataObjects/Patch/PatchCollectionC.h"
#include "ShowDataObjects/Patch/PatchDefC.h"

namespace {

// Applies selection terms to channel lists and compares the results in order, since the order of a
// selection matters as much as its members. The fixture limits the show to 12 channels, and its
// Select helper feeds terms one after another to user 1's executor. The list of target numbers is
// shared by the Select calls of a test, so what one call records is still there for the next.
// Later tests go through a whole command to the user's pending and current selections. The level
// scaler tests need no engine and work on plain lists.
std::vector<int> Channels(const ChannelLevelListC& list)
{
    std::vector<int> channels;
    for (const ChannelLevelC* record = list.FirstRecord(); record != nullptr; record = record->Next())
        channels.push_back(record->GetChannel());
    return channels;
}

// Channels use target type 0 and plain numbers, while group numbers go through Scaled. The -1
// between the two ends leaves the middle value of the range unset.
SelectionItemC Range(double from, double to, std::int32_t step = 1, std::int32_t mode = 0)
{
    SelectionItemC term;
    term.SetRange(0, from, -1.0, to);
    term.step = step;
    term.mode = mode;
    return term;
}

class Selection : public ::testing::Test {
protected:
    // Twelve is the upper end of each channel range here, so a term from 10 to 20 yields 10, 11
    // and 12.
    Selection() { engine.show.settings.SetNumberOfChannels(12); }

    // The channels the terms select, in order, starting from the given
    // selection.
    std::vector<int> Select(const std::vector<SelectionItemC>& terms, const std::vector<int>& start = {})
    {
        ChannelLevelListC selection;
        for (int channel : start)
            selection.FindChannel(channel, true);
        // The terms work on the same selection, so a later one sees, extends or cuts what the
        // earlier ones left.
        for (const SelectionItemC& term : terms)
            executor.ApplyItem(term, selection, nullptr, &numbers);
        return Channels(selection);
    }
    // Gives the live output (stage 2) the channel's intensity.
    void Live(int channel, double level) { engine.runtime.outputs[2].FindEntry(channel, 1, true)->SetLevel(level); }

    EngineFixtureC engine;
    // Refers into the engine, so it has to be declared after it.
    SelectionExecutorC& executor = engine.Context().GetSelectionExecutor();
    SelectionListC numbers;
};

TEST_F(Selection, ChannelRanges)
{
    // Only the term's own channels are reversed: with 9 already selected the result is 9, 4, 3, 2,
    // 1.
    SelectionItemC reversed = Range(1, 4);
    reversed.reverse = true;
    SelectionItemC removed = Range(2, 3);
    removed.remove = true;
    struct Case {
        const char* name;
        std::vector<SelectionItemC> terms;
        std::vector<int> start;
        std::vector<int> selected;
    };
    // The step counts the channels that pass the mode filter: even channels from 1 to 12 with step
    // 2 give 2, 6, 10, while stepping first would land on odd channels only. The count starts anew
    // for each term: 1 to 4 by 3 gives 1 and 4, and 5 to 7 by 3 starts at 5, where a carried count
    // would give 7. A channel already selected keeps its place, so 2 to 3 applied to 3, 8 only
    // appends 2.
    const std::vector<Case> cases = {
        {"step 3", {Range(1, 10, 3)}, {}, {1, 4, 7, 10}},
        {"descending", {Range(10, 7)}, {}, {10, 9, 8, 7}},
        {"down to 1", {Range(3, 1)}, {}, {3, 2, 1}},
        {"channel count", {Range(10, 20)}, {}, {10, 11, 12}},
        {"single", {Range(4, 4)}, {}, {4}},
        {"single without to", {Range(5, -1)}, {}, {5}},
        {"odd", {Range(1, 6, 1, SelectionItemC::MODE_ODD)}, {}, {1, 3, 5}},
        {"even", {Range(6, 1, 1, SelectionItemC::MODE_EVEN)}, {}, {6, 4, 2}},
        {"even step 2", {Range(1, 12, 2, SelectionItemC::MODE_EVEN)}, {}, {2, 6, 10}},
        {"countdown per term", {Range(1, 4, 3), Range(5, 7, 3)}, {}, {1, 4, 5}},
        {"reverse appends", {reversed}, {9}, {9, 4, 3, 2, 1}},
        {"remove", {removed}, {1, 2, 3, 4, 5}, {1, 4, 5}},
        {"kept place", {Range(2, 3)}, {3, 8}, {3, 8, 2}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Select(c.terms, c.start), c.selected) << c.name;
}

TEST_F(Selection, GroupRangesSkipMissingGroupsAndKeepEachGroupsOrder)
{
    // Group 3 is left out to make a gap, group 6 lies beyond the range, and channel 2 is in both
    // groups 1 and 4 to test duplicates.
    const std::vector<std::pair<double, std::vector<int>>> groups = {
        {1, {5, 2, 9}}, {2, {7, 1}}, {4, {3, 2}}, {6, {11}}};
    for (const auto& [number, channels] : groups) {
        GroupC* group = engine.show.FindGroup(Scaled(number), true);
        ASSERT_NE(group, nullptr);
        for (int channel : channels)
            group->GetChannels().FindChannel(channel, true);
    }
    SelectionItemC term;
    term.SetRange(TargetType::GROUP, Scaled(1), -1.0, Scaled(5));
    // Groups 1, 2 and 4 follow each other in their own channel order. Group 4 adds only 3, because
    // 2 came in with group 1.
    EXPECT_EQ(Select({term}), (std::vector<int> {5, 2, 9, 7, 1, 3}));
    // Three groups were found, so three numbers are recorded; the missing 3 and 5 leave no entry.
    EXPECT_EQ(numbers.Count(), 3u);
    EXPECT_NE(numbers.FindOrCreate(Scaled(4), false), nullptr);

    SelectionItemC down;
    // A descending range turns the order of the groups around, 4 before 2, but not the channels
    // inside each group.
    down.SetRange(TargetType::GROUP, Scaled(4), -1.0, Scaled(2));
    EXPECT_EQ(Select({down}), (std::vector<int> {3, 2, 7, 1}));

    SelectionItemC removed = term;
    removed.SetRange(TargetType::GROUP, Scaled(2), -1.0, Scaled(2));
    removed.remove = true;
    EXPECT_EQ(Select({removed}, {1, 5, 7}), (std::vector<int> {5}));
    // Removing group 2 also takes its number out of the shared list, where the earlier calls had
    // put it.
    EXPECT_EQ(numbers.FindOrCreate(Scaled(2), false), nullptr);
}

TEST_F(Selection, ModesOverTheLiveLevels)
{
    Live(2, 40.0);
    // Channel 5 has a live entry at level 0, which does not count as up.
    Live(5, 0.0);
    Live(7, 100.0);
    // Channel 9 is entered before 3, yet the manual mode returns 3, 9: the result follows the
    // channel numbers, not the order of entry.
    engine.runtime.List(23, 1).FindEntry(9, 1, true);
    engine.runtime.List(23, 1).FindEntry(3, 4, true);
    SelectionItemC up;
    up.mode = SelectionItemC::MODE_INTENSITY_UP;
    SelectionItemC manual;
    manual.mode = SelectionItemC::MODE_MANUAL;
    EXPECT_EQ(Select({up}), (std::vector<int> {2, 7}));
    EXPECT_EQ(Select({manual}), (std::vector<int> {3, 9}));

    SelectionSetC set(&engine.Context());
    // With a set given, its parameter types limit the manual mode. Only channel 3 has an entry for
    // parameter 4; channel 9 has one for parameter 1 and drops out.
    set.manualParameterTypes = {4};
    ChannelLevelListC selection;
    executor.ApplyItem(manual, selection, &set, nullptr);
    EXPECT_EQ(Channels(selection), (std::vector<int> {3}));
}

TEST_F(Selection, RandomShufflesTheMatchesWithTheSeededGenerator)
{
    SelectionItemC term = Range(1, 12);
    term.random = true;
    const std::vector<int> first = Select({term});
    std::vector<int> sorted = first;
    std::sort(sorted.begin(), sorted.end());
    EXPECT_EQ(sorted, (std::vector<int> {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12}));
    // The seed is fixed, so this check gives the same result on each run and cannot fail by
    // chance.
    EXPECT_NE(first, sorted);

    // The same seed gives the same order.
    EngineFixtureC other;
    // The first generator has already advanced, so the repeat needs a new engine. That engine must
    // have the same channel count, or the shuffle would start from other matches.
    other.show.settings.SetNumberOfChannels(12);
    ChannelLevelListC selection;
    other.Context().GetSelectionExecutor().ApplyItem(term, selection, nullptr, nullptr);
    EXPECT_EQ(Channels(selection), first);
}

TEST_F(Selection, AQueryNarrowsASelectionOrSelectsEveryMatch)
{
    // Channels 1, 3 and 6 stand at 50 and channel 4 at 20; the others have no live level.
    for (int channel : {1, 3, 4, 6})
        Live(channel, channel == 4 ? 20.0 : 50.0);
    SelectionItemC query;
    query.queryMode = 3;
    query.parameterItem.SetKind(LEVEL_ABSOLUTE);
    query.parameterItem.Level().SetLevel(50.0, 0);

    EXPECT_EQ(Select({query}), (std::vector<int> {1, 3, 6}));
    // A query on a filled selection keeps only the matches in it: 4 is at 20 and 2 has no level,
    // so 6 remains.
    EXPECT_EQ(Select({query}, {6, 4, 2}), (std::vector<int> {6}));
    SelectionItemC adding = query;
    // The flag makes the query add instead of narrow: 4 stays first although it does not match,
    // and 1, 3, 6 follow.
    adding.queryFlag = 1;
    EXPECT_EQ(Select({adding}, {4}), (std::vector<int> {4, 1, 3, 6}));

    // Modes 2 and 4 take the matches away.
    SelectionItemC without = query;
    // Only channel 4 is left, not the channels without a live level, so the exclusion works on
    // channels that have one.
    without.queryMode = 2;
    EXPECT_EQ(Select({without}), (std::vector<int> {4}));
}

TEST_F(Selection, ATextQueryMatchesAFixtureTypeOrAPatchTextWithItsCase)
{
    const char* type = "0B1C2D3E-4F50-4162-8374-95A6B7C8D9EA";
    PatchDefC spot;
    spot.SetChannel(1);
    spot.SetAddress(1);
    spot.SetText(0, "Front Spot");
    PatchDefC typed;
    typed.SetChannel(2);
    typed.SetAddress(10);
    typed.SetFixtureType(CUUID::CUUIDFromText(type));
    PatchDefC other;
    other.SetChannel(3);
    other.SetAddress(20);
    ASSERT_TRUE(engine.show.GetPatch()->AddEntry(spot));
    ASSERT_TRUE(engine.show.GetPatch()->AddEntry(typed));
    ASSERT_TRUE(engine.show.GetPatch()->AddEntry(other));
    // All three channels get the same level, so only their patch entries can tell them apart.
    for (int channel : {1, 2, 3})
        Live(channel, 10.0);

    SelectionItemC query;
    query.queryMode = 3;
    query.SetText("Spot");
    EXPECT_EQ(Select({query}), (std::vector<int> {1}));
    // The patch text is compared with its case, so the lower-case word finds nothing.
    query.SetText("spot");
    EXPECT_TRUE(Select({query}).empty());
    // The same text field also takes a fixture type id, which finds channel 2 although that entry
    // has no patch text.
    query.SetText(type);
    EXPECT_EQ(Select({query}), (std::vector<int> {2}));
}

TEST_F(Selection, TypingShowsThePendingSelectionAndExecutionRebuildsTheCurrentOne)
{
    ContextC& context = engine.Context();
    UserC& user = engine.User();
    user.GetCurrentSelection().FindChannel(12, true);
    ParsedCommandC command(&context);
    // Adding a term updates the user's pending selection at once, before anything is executed.
    command.Selection().AddItem(Range(1, 3));
    EXPECT_EQ(Channels(user.GetPendingSelection()), (std::vector<int> {1, 2, 3}));
    // While deferred, a new term is stored but not shown: channel 5 stays out of the pending
    // selection until execution applies all terms.
    command.Selection().deferred = true;
    command.Selection().AddItem(Range(5, 5));
    EXPECT_EQ(Channels(user.GetPendingSelection()), (std::vector<int> {1, 2, 3}));

    // Without the replace flag the command keeps the selection.
    EXPECT_EQ(context.Execute(command), 0);
    EXPECT_EQ(Channels(user.GetCurrentSelection()), (std::vector<int> {12}));
    // Moves the factor away from 1 first, so the later checks show that replacing the selection
    // arms the scaler again.
    user.GetScaler()->Step(3);
    command.Selection().replaceSelection = true;
    EXPECT_EQ(context.Execute(command), 0);
    EXPECT_EQ(Channels(user.GetCurrentSelection()), (std::vector<int> {1, 2, 3, 5}));
    EXPECT_TRUE(user.GetScaler()->IsArmed());
    EXPECT_EQ(user.GetScaler()->GetFactor(), 1.0);
    EXPECT_EQ(context.GetUserSelection(false), &user.GetCurrentSelection());
    // With the current selection empty, passing true yields the pending selection instead.
    user.GetCurrentSelection().Clear();
    EXPECT_EQ(context.GetUserSelection(true), &user.GetPendingSelection());
}

TEST(LevelScaler, ScalesTheCapturedLevelsByOneFactor)
{
    ChannelLevelListC live(LEVEL_KIND_STORED);
    live.FindEntry(1, 1, true)->SetLevel(20.0);
    live.FindEntry(2, 1, true)->SetLevel(80.0);
    ChannelLevelListC selection;
    selection.FindChannel(1, true);
    selection.FindChannel(2, true);
    LevelScalerC scaler(nullptr);
    scaler.Capture(&live, selection);
    EXPECT_DOUBLE_EQ(scaler.GetStep(), 1.0 / 90.0);
    // Five steps of 1/90 make the factor about 1.056, so 20 becomes 21.1 and 80 becomes 84.4, read
    // as 21 and 84. One factor for all channels keeps their proportions.
    scaler.Step(5);
    // The probes name only a channel and a parameter. The level they get back comes from the
    // capture, not from themselves.
    ParamLevelC one(LEVEL_KIND_STORED);
    one.SetChannel(1);
    one.SetParamNumber(1);
    ParamLevelC two(LEVEL_KIND_STORED);
    two.SetChannel(2);
    two.SetParamNumber(1);
    EXPECT_EQ(scaler.ScaledLevel(one), 21);
    EXPECT_EQ(scaler.ScaledLevel(two), 84);

    // The factor returns to 1 while the captured levels stay, so channel 2 reads 80 again.
    scaler.Rearm();
    EXPECT_TRUE(scaler.IsArmed());
    EXPECT_EQ(scaler.ScaledLevel(two), 80);
}

TEST(LevelScaler, StopsWhereTheDimmestPasses100OrTheBrightestPasses0)
{
    ChannelLevelListC live(LEVEL_KIND_STORED);
    live.FindEntry(1, 1, true)->SetLevel(90.0);
    live.FindEntry(2, 1, true)->SetLevel(100.0);
    ChannelLevelListC selection;
    selection.FindChannel(1, true);
    selection.FindChannel(2, true);
    LevelScalerC scaler(nullptr);
    scaler.Capture(&live, selection);

    // The limit holds only once it has been crossed: the dimmest channel, at 90, passes 100 when
    // the factor exceeds about 1.11. From there a further step up changes nothing.
    scaler.Step(20);
    const double top = scaler.GetFactor();
    EXPECT_GT(90.0 * top, 100.0);
    scaler.Step(1);
    EXPECT_EQ(scaler.GetFactor(), top);

    // Stepping down is still possible from the upper stop. It ends just as the upper side does,
    // with a factor slightly or further below 0 that another step down leaves alone.
    scaler.Step(-1000);
    const double bottom = scaler.GetFactor();
    EXPECT_LT(bottom, 0.0);
    scaler.Step(-1);
    EXPECT_EQ(scaler.GetFactor(), bottom);
    ParamLevelC entry(LEVEL_KIND_STORED);
    entry.SetChannel(1);
    entry.SetParamNumber(1);
    // The factor is negative here, but the scaled level is held at 0.
    EXPECT_EQ(scaler.ScaledLevel(entry), 0);

    // Capturing nothing selected keeps every channel at least 1.
    ChannelLevelListC none;
    LevelScalerC empty(nullptr);
    // The live list has levels of 90 and 100, but neither channel is selected, so neither counts
    // towards the highest or lowest.
    empty.Capture(&live, none);
    EXPECT_EQ(empty.GetHighest(), 1);
    EXPECT_EQ(empty.GetLowest(), 1);
}

} // namespace
