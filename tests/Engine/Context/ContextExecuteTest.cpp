// A command through the context: the executor chain and where it stops, the
// log line, the history record, the result target with a new cue's
// confirmation, target existence codes, the patch kinds, the current
// target the commands and deletes leave, and a fade tick's ended levels.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Engine/Context/CommandActionC.h"
#include "Engine/Context/CommandTokenListC.h"
#include "Engine/Context/ParsedCommandC.h"
#include "Engine/Context/SelectionExecutorC.h"
#include "Engine/Context/SelectionSetC.h"
#include "Engine/Context/TextEventRecordC.h"
#include "EngineFixture.h"
#include "ShowDataObjects/Core/ChannelLevelListC.h"
#include "ShowDataObjects/Core/ParamValueC.h"
#include "ShowDataObjects/Core/TargetTypeCodes.h"
#include "ShowDataObjects/Cues/TargetC.h"
#include "ShowDataObjects/Objects/CommandRecordC.h"
#include "ShowDataObjects/Objects/SelectionListC.h"

namespace {

// Every test builds its own engine and drives one context through a command that belongs to the
// fake command line. Tests fill in that command, preset the fake script's answers by step name,
// call the context, then read back what the script ran, the message log, the command history and
// the current target. The history is reached through a global instance rather than through the
// fixture.
class ContextExecute : public ::testing::Test {
protected:
    // Must stay the first member: the references below are bound from it in declaration order, so
    // moving it down would bind them to an engine not yet constructed.
    EngineFixtureC engine;
    ContextC& context = engine.Context();
    FakeCommandLineC& line = engine.Line();
    ParsedCommandC& command = line.command;
    FakeExecutorScriptC& script = engine.executors.script;

    // A Record (or another operation) of a target.
    void Name(std::int32_t operation, std::int32_t type, const TObjectId& target)
    {
        // Only the action part is filled in. Text, confirmation, label and event values keep what
        // they had, so a test that names a second target calls Reset on the command first.
        command.Action().Fields().operation = operation;
        command.Action().Fields().targetType = type;
        command.Action().SetTarget(target);
    }
    // Passing false makes this a pure lookup. With true, as in BlindOnCueOne, the check itself
    // would create the cue and could not fail. A part of -1.0 stands for the cue as a whole.
    bool CueExists(double cue, double list = 1.0, double part = -1.0)
    {
        return engine.show.FindCue(TObjectId(Scaled(cue), list, part), false) != nullptr;
    }
    // Works blind on cue 1 of list 1 (made here).
    void BlindOnCueOne()
    {
        engine.show.FindCue(TObjectId(Scaled(1), 1.0, -1.0), true);
        context.SetCurrentTarget(TargetType::CUE, TObjectId(Scaled(1), 1.0, -1.0), nullptr);
    }
    std::size_t HistoryCount() { return CommandHistory::Instance()->Count(); }
};

TEST_F(ContextExecute, AStepAnsweringACodeEndsTheCommandAfterItsLogLine)
{
    // Any nonzero answer ends the chain: with 18 from dispatch, the cue and event steps do not
    // run, the command returns 18 and no history record is added. The log message is there all the
    // same, because it does not depend on the chain completing.
    script.answers["dispatch"] = 18;
    command.SetText("1 At 50");
    EXPECT_EQ(context.Execute(command), 18);
    EXPECT_EQ(script.ran, (std::vector<std::string> {"tokens", "wheel", "dispatch"}));
    EXPECT_EQ(HistoryCount(), 0u);
    ASSERT_EQ(engine.Messages().size(), 1u);

    // Both need clearing before the same command runs again: the preset answer would stop it at
    // dispatch once more, and the script appends to the list of steps, so the first run's three
    // names would still be in it.
    script.answers.clear();
    script.ran.clear();
    EXPECT_EQ(context.Execute(command), 0);
    EXPECT_EQ(script.ran, (std::vector<std::string> {"tokens", "wheel", "dispatch", "cue", "event"}));
    EXPECT_EQ(HistoryCount(), 1u);
}

TEST_F(ContextExecute, LogsOneMessagePerCommandWithText)
{
    command.SetText("1 At 50");
    ASSERT_EQ(context.Execute(command), 0);
    ASSERT_EQ(engine.Messages().size(), 1u);
    const LoggedMessageC& message = engine.Messages()[0];
    EXPECT_EQ(message.category, MessageLog::CategoryName(16));
    EXPECT_EQ(message.severity, MessageLog::SeverityName(4));
    EXPECT_EQ(message.source, "Context");
    EXPECT_EQ(message.object, "301");
    // The user number is put in front of the command text.
    EXPECT_EQ(message.text, "USER 1: 1 At 50");

    // An empty command is recorded but not logged.
    command.Reset();
    ASSERT_EQ(context.Execute(command), 0);
    EXPECT_EQ(engine.Messages().size(), 1u);
    // One record from the command with text and one from the empty command, while the message
    // count stays at 1.
    EXPECT_EQ(HistoryCount(), 2u);
}

TEST_F(ContextExecute, HistoryRecordsTheKindPromptTextAndUser)
{
    // One row per combination. Event kind 35 outranks the operation, so a Record with it gives
    // kind 4 instead of 1. The value matters there too: -1 and 3 are recorded, while 0 leaves no
    // record at all.
    struct Case {
        std::int32_t operation;
        std::int32_t eventKind;
        std::int32_t value;
        bool recorded;
        std::int32_t kind;
    };
    const Case cases[] = {
        {CommandActionC::OP_NONE, 0, -1, true, 0},         {CommandActionC::OP_TARGET_ONLY, 0, -1, true, 0},
        {CommandActionC::OP_DELETE, 0, -1, true, 2},       {CommandActionC::OP_RECORD, 0, -1, true, 1},
        {CommandActionC::OP_UPDATE, 0, -1, true, 1},       {CommandActionC::OP_COPY_TO, 0, -1, true, 1},
        {CommandActionC::OP_RECORD, 35, -1, true, 4},      {CommandActionC::OP_NONE, 35, 3, true, 4},
        {CommandActionC::OP_NONE, 35, 0, false, 0},
    };
    // The prompt showing when the command runs is stored as the record's source text, separate
    // from the command's own text.
    line.prompt = "BLIND: Group 4";
    for (const Case& c : cases) {
        command.Reset();
        command.SetText("Group 4 Record");
        command.Action().Fields().operation = c.operation;
        command.TargetRecord().SetEventKind(c.eventKind);
        command.TargetRecord().SetValue(c.value);
        // The history keeps growing from row to row, so each row is measured against the count
        // just before it.
        const std::size_t before = HistoryCount();
        ASSERT_EQ(context.Execute(command), 0);
        ASSERT_EQ(HistoryCount(), before + (c.recorded ? 1u : 0u)) << "operation " << c.operation;
        // Without a new record, Newest would return the previous row's and the checks below would
        // test the wrong command.
        if (!c.recorded)
            continue;
        const CommandRecordC* record = CommandHistory::Instance()->Newest();
        EXPECT_EQ(record->GetKind(), c.kind) << "operation " << c.operation << " event " << c.eventKind;
        EXPECT_STREQ(record->GetSourceText(), "BLIND: Group 4");
        EXPECT_STREQ(record->GetCommandText(), "Group 4 Record");
        EXPECT_EQ(record->GetValue(), 1);
    }
}

TEST_F(ContextExecute, ANewCueWaitsForConfirmationThenIsMadeAndTheUserMovesThere)
{
    // Being in blind matters: the same Record given in Live answers 0 and neither asks nor creates
    // the cue.
    BlindOnCueOne();
    Name(CommandActionC::OP_RECORD, TargetType::CUE, TObjectId(Scaled(5), 1.0, -1.0));
    // 22 is the request for confirmation. It is answered before the executor chain starts, so no
    // step has run, cue 5 has not been made and the user is still on cue 1.
    EXPECT_EQ(context.Execute(command), 22);
    EXPECT_FALSE(CueExists(5));
    EXPECT_TRUE(script.ran.empty());
    EXPECT_EQ(context.GetCurrentTarget().number, Scaled(1));

    // The unchanged command is simply executed again with the flag set. This time the cue is
    // created and becomes the current target.
    command.SetConfirmed(true);
    EXPECT_EQ(context.Execute(command), 0);
    EXPECT_TRUE(CueExists(5));
    EXPECT_EQ(context.GetKind(), TargetType::CUE);
    EXPECT_EQ(context.GetCurrentTarget(), TObjectId(Scaled(5), 1.0, -1.0));
}

TEST_F(ContextExecute, APartNeedsConfirmationOnlyOnACueWithoutParts)
{
    BlindOnCueOne();
    engine.show.FindCue(TObjectId(Scaled(2), 1.0, -1.0), true);
    auto* withParts = dynamic_cast<TargetC*>(engine.show.FindCue(TObjectId(Scaled(3), 1.0, -1.0), true));
    ASSERT_NE(withParts, nullptr);
    withParts->SetPartsEnabled(true);

    struct Case {
        double cue;
        std::int32_t answer;
    };
    // Cue 2 exists without parts, so naming part 2 asks first. Cue 3 already has parts enabled and
    // passes. Cue 9 does not exist, and a part in it also passes, unlike a new whole cue, which
    // asks.
    const Case cases[] = {{2, 22}, {3, 0}, {9, 0}};
    for (const Case& c : cases) {
        command.Reset();
        Name(CommandActionC::OP_RECORD, TargetType::CUE, TObjectId(Scaled(c.cue), 1.0, 2.0));
        EXPECT_EQ(context.Execute(command), c.answer) << "cue " << c.cue;
    }
}

TEST_F(ContextExecute, InLiveANamedTargetDoesNotMoveTheUser)
{
    // No blind target is set first, so the command runs from the Live kind the context starts in.
    Name(CommandActionC::OP_RECORD, TargetType::CUE, TObjectId(Scaled(5), 1.0, -1.0));
    EXPECT_EQ(context.Execute(command), 0);
    EXPECT_EQ(context.GetKind(), ContextC::KIND_LIVE);
    EXPECT_FALSE(CueExists(5)); // the executors decide about the cue, not the context
}

TEST_F(ContextExecute, LiveSetsKindSixClearsListViewAndAddsOne)
{
    BlindOnCueOne();
    context.SetListView(true);
    // Taken after the move to cue 1, so that only the change made by the command is counted.
    const int kindChanges = line.kindChanges;
    command.SetResultType(ContextC::KIND_LIVE);
    EXPECT_EQ(context.Execute(command), 0);
    EXPECT_EQ(context.GetKind(), ContextC::KIND_LIVE);
    EXPECT_FALSE(context.IsListView());
    EXPECT_EQ(context.GetTargetList()->FirstNumber(), 1.0);
    EXPECT_EQ(line.kindChanges, kindChanges + 1);
}

TEST_F(ContextExecute, ALabelOnAnotherTypeOrAnAddressOutsideAddressKindStays)
{
    engine.show.FindGroup(Scaled(4), true);
    context.SetCurrentTarget(TargetType::GROUP, TObjectId(Scaled(4), -1.0, -1.0), nullptr);

    // The user is on a group and the label goes to a cue. Because the types differ, the command
    // succeeds but the current target stays on the group.
    Name(CommandActionC::OP_RECORD, TargetType::CUE, TObjectId(Scaled(5), 1.0, -1.0));
    command.Action().Fields().labelKind = 3;
    EXPECT_EQ(context.Execute(command), 0);
    EXPECT_EQ(context.GetKind(), TargetType::GROUP);

    command.Reset();
    // An address becomes the current target only if the user is already in the address kind, so
    // from a group it is ignored.
    Name(CommandActionC::OP_RECORD, TargetType::ADDRESS, TObjectId(12.0, 1.0, -1.0));
    EXPECT_EQ(context.Execute(command), 0);
    EXPECT_EQ(context.GetKind(), TargetType::GROUP);

    // The same type with a label moves.
    command.Reset();
    engine.show.FindGroup(Scaled(6), true);
    Name(CommandActionC::OP_TARGET_ONLY, TargetType::GROUP, TObjectId(Scaled(6), -1.0, -1.0));
    command.Action().Fields().labelKind = 3;
    EXPECT_EQ(context.Execute(command), 0);
    EXPECT_EQ(context.GetCurrentTarget().number, Scaled(6));
}

TEST_F(ContextExecute, MissingTargetsAnswerTheirTypesCode)
{
    SelectionExecutorC& checker = context.GetTargetChecker();
    const TObjectId missing(Scaled(77), 1.0, -1.0);
    struct Case {
        std::int32_t type;
        std::int32_t code;
    };
    // Each type has its own code for a missing target, though 10 and 11 share 18. Rows with 0 are
    // types for which a missing target is not reported as an error.
    const Case cases[] = {{1, 15},  {2, 14},  {3, 16},  {4, 17},  {5, 13},  {10, 18}, {11, 18}, {13, 30},
                          {34, 39}, {36, 42}, {6, 0},   {14, 0},  {19, 0},  {20, 0},  {24, 0},  {27, 0},
                          {37, 0}};
    for (const Case& c : cases)
        EXPECT_EQ(checker.CheckTargetExists(c.type, missing, false), c.code) << "type " << c.type;
    // Once group 77 exists the same id passes, even though it carries list 1.0, which groups are
    // not created with.
    engine.show.FindGroup(Scaled(77), true);
    EXPECT_EQ(checker.CheckTargetExists(TargetType::GROUP, missing, false), 0);
}

TEST_F(ContextExecute, LeavingThePatchKindsAppliesPendingPatchChanges)
{
    context.SetCurrentTarget(TargetType::PATCH, TObjectId(1.0, -1.0, -1.0), nullptr);
    // Patch and address both count as patch kinds, so moving between them applies nothing. Going
    // on to Live applies once, entering patch again adds nothing, and leaving for park brings the
    // count to 2.
    context.SetCurrentTarget(TargetType::ADDRESS, TObjectId(1.0, 1.0, -1.0), nullptr);
    EXPECT_EQ(script.patchChangesApplied, 0);
    context.SetCurrentTarget(ContextC::KIND_LIVE, TObjectId(), nullptr);
    EXPECT_EQ(script.patchChangesApplied, 1);
    context.SetCurrentTarget(TargetType::PATCH, TObjectId(1.0, -1.0, -1.0), nullptr);
    context.SetCurrentTarget(TargetType::PARK, TObjectId(), nullptr);
    EXPECT_EQ(script.patchChangesApplied, 2);
}

TEST_F(ContextExecute, ResolveTargetSkipsTheTargetOfACompletedDelete)
{
    BlindOnCueOne();
    engine.show.FindCue(TObjectId(Scaled(2), 1.0, -1.0), true);
    line.inProgress = true;
    Name(CommandActionC::OP_DELETE, TargetType::CUE, TObjectId(Scaled(2), 1.0, -1.0));
    // While the delete is unfinished its target, cue 2, is still the answer. Once finished, that
    // cue must not be offered again, so the result falls back to the current target, cue 1.
    line.finished = false;
    EXPECT_EQ(context.ResolveTarget(TargetType::CUE, -1.0, false, true).number, Scaled(2));
    line.finished = true;
    EXPECT_EQ(context.ResolveTarget(TargetType::CUE, -1.0, false, true).number, Scaled(1));
    // Without the command, from the user's record (then the first of the list).
    engine.User().SetLastTarget(TargetType::GROUP, TObjectId(Scaled(3), -1.0, -1.0), false);
    EXPECT_EQ(context.ResolveTarget(TargetType::GROUP, -1.0, false, false).number, Scaled(3));
    // This second context has no last cue of its own set here, so the answer comes from the
    // runtime's last cue.
    engine.runtime.pots.lastCue = TObjectId(Scaled(8), 2.0, -1.0);
    EXPECT_EQ(engine.Context(2).ResolveTarget(TargetType::CUE, -1.0, false, false).number, Scaled(8));
}

TEST_F(ContextExecute, ExcludedParametersBecomeTheOtherTypesInUse)
{
    // The flag turns the set into "all but these". Preparing the selection rewrites it as a plain
    // list of the other types in use: 7 drops out, 1 appears, and the flag is cleared so the new
    // list is not read as an exclusion again.
    command.Selection().parameterExclusion = true;
    command.Selection().parameterTypes = {7};
    TokenItemC item;
    item.ParameterTypes() = {7};
    command.Tokens().AddItem(&item);
    context.PrepareSelection(command);
    EXPECT_FALSE(command.Selection().parameterExclusion);
    EXPECT_EQ(command.Selection().parameterTypes.count(7), 0u);
    EXPECT_EQ(command.Selection().parameterTypes.count(1), 1u);
    // Token items carry their own parameter types, so they have to be rewritten together with the
    // selection or the two would disagree.
    EXPECT_EQ(command.Tokens().GetItem(0)->ParameterTypes(), command.Selection().parameterTypes);
}

TEST_F(ContextExecute, TextEventsRunTheirThreeStepsWhateverTheyAnswer)
{
    // In an ordinary command a nonzero answer would end the chain. Here both codes are ignored,
    // the later steps still run and the result is 0. The tokens and dispatch steps are not part of
    // this path.
    script.answers["wheel"] = 5;
    script.answers["cue"] = 15;
    TextEventRecordC record(&context);
    EXPECT_EQ(context.ExecuteTargetRecord(record), 0);
    EXPECT_EQ(script.ran, (std::vector<std::string> {"wheel", "cue", "event"}));
}

TEST_F(ContextExecute, TargetLevelsComeFromTheKindsSource)
{
    // A type of 0 means the context's current kind, Live at this point, where the second flag
    // picks between two output lists.
    EXPECT_EQ(context.GetTargetLevels(true, true, 0), &engine.runtime.outputs[2]);
    EXPECT_EQ(context.GetTargetLevels(true, false, 0), &engine.runtime.outputs[1]);
    EXPECT_EQ(context.GetSourceLevels(true, 0), &engine.runtime.changed);

    engine.show.FindSubMaster(4.0, true);
    context.SetCurrentTarget(TargetType::SUBMASTER, TObjectId(4.0, -1.0, -1.0), nullptr);
    EXPECT_EQ(context.GetTargetLevels(true, true, 0),
              engine.show.GetTargetLevelList(TargetType::SUBMASTER, TObjectId(4.0, -1.0, -1.0), false));
    // An explicit type overrides the current submaster kind. A group has no level list, hence the
    // null pointer that callers must expect.
    EXPECT_EQ(context.GetTargetLevels(true, true, TargetType::PARK), &engine.runtime.List(14, 1));
    EXPECT_EQ(context.GetTargetLevels(true, true, TargetType::GROUP), nullptr);
    EXPECT_EQ(context.GetSourceLevels(true, 0), nullptr);

    // A cue's levels are computed into the context's own buffer.
    BlindOnCueOne();
    ChannelLevelListC* computed = context.GetTargetLevels(false, true, 0);
    ASSERT_NE(computed, nullptr);
    // Source and target are the same list here, not two equal copies.
    EXPECT_EQ(context.GetSourceLevels(false, 0), computed);
}

TEST_F(ContextExecute, AFadeTickHandsOnlyEndedLevelsOnEachCallsOwnList)
{
    ChannelLevelListC& manual = engine.runtime.List(23, 1);
    manual.FindEntry(1, 1, true)->GetValue()->Start(50.0, 0, 0); // settled at once
    ParamValueC* fading = manual.FindEntry(2, 1, true)->GetValue();
    // A tick of 100 into a fade of 1000 leaves this entry still running, so it must not be handed
    // on with the settled one.
    fading->Start(80.0, 1000, 0);
    fading->Tick(100);
    ChannelLevelListC& playback = engine.runtime.List(7, 4);
    playback.FindEntry(3, 1, true)->GetValue()->Start(20.0, 0, 0);

    EXPECT_EQ(context.OnRuntimeChange(23, 1), 0);
    // The list is chosen by the two arguments, kind 7 and number 4, so the manual entries are not
    // touched by this call and the playback end is reported under 4.
    EXPECT_EQ(engine.Context(2).OnRuntimeChange(7, 4), 0);
    EXPECT_EQ(script.releasedManual, (std::vector<int> {1}));
    EXPECT_EQ(script.playbackEnds, (std::vector<std::pair<int, int>> {{4, 1}}));
}

} // namespace
