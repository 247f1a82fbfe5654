// Effect commands through the target step: edits of a stored effect and of
// the running copy, the running settings with their defaults, recording an
// effect from a running one and storing a running effect into a cue.

#include "Engine/Live/EffectInstanceC.h"
#include "Engine/Live/EffectPlayerC.h"
#include "Engine/Live/FaderPotSetC.h"
#include "Engine/Live/FaderStateC.h"
#include "Engine/Context/WorkingEntryC.h"
#include "ShowDataObjects/Cues/TargetEffectC.h"
#include "ShowDataObjects/Cues/TargetEffectListC.h"
#include "ShowDataObjects/Objects/EffectC.h"
#include "ShowDataObjects/Objects/EffectListC.h"
#include "ShowDataObjects/Objects/EffectStepC.h"
#include "ShowDataObjects/Objects/StepListC.h"
#include "ShowDataObjects/Objects/StepPointC.h"
#include "tests/Engine/Commands/TargetFixture.h"

namespace {

using namespace TargetTest;

// An effect can exist in two places: as a definition in the show, reached through Stored, and as
// an instance on a playback, returned by Run. Several tests change one of them and check the
// other, so keep the two apart when adding cases.
class TargetEffectCommandTest : public TargetFixtureC {
protected:
    // The list holds one entry, pan of channel 1, made by the true flag. Run passes it to the
    // player and the settings test passes it to SetEffectRange, so both name the same channel.
    TargetEffectCommandTest() { pan.FindEntry(1, PAN, true); }

    // Creates the effect when the number is free, so reading a result through it cannot prove that
    // the effect was stored. Tests that care look for a value a new effect lacks, or use
    // FindEffect with false.
    EffectC& Stored(double number) { return *show.FindEffect(Scaled(number), true); }
    // The effect runs on playback 1 with the definition given (the stored
    // one when null).
    EffectInstanceC& Run(double number, const EffectC* definition = nullptr)
    {
        // With a definition given, Stored is not called, so the show gains no effect of that
        // number from Run itself. The recording tests depend on this.
        const EffectC& running = definition != nullptr ? *definition : Stored(number);
        return *runtime.GetEffectPlayer()->StartEffect(running, nullptr, 1, 0, pan);
    }
    // Command keeps a single object, so every further call of Edit ends the command returned
    // before. Finish with one reference before asking for the next.
    ParsedCommandC& Edit(double number) { return Command(CommandActionC::OP_TARGET_ONLY, TargetType::EFFECT, {Scaled(number)}); }
    // With the effect as the context's current target an edit goes to the stored definition.
    // Without this call it goes to the running instance.
    void InEffectDisplay(double number)
    {
        Context().SetCurrentTarget(TargetType::EFFECT, TObjectId(Scaled(number), -1.0, -1.0), nullptr);
    }
    // CopyRunningEffect is called on the executor itself and not through Dispatch, hence the cast.
    // A reference cast throws std::bad_cast when the executor is of another type.
    TargetExecutorC& Executor() { return dynamic_cast<TargetExecutorC&>(Context().GetTargetExecutor()); }
    // A definition of the number that differs from a plain one by its
    // grouping.
    std::unique_ptr<EffectC> Grouped(double number, int grouping)
    {
        // The definition belongs to the caller and is not entered in the show. A plain effect has
        // grouping 0, so a stored grouping of 3 later shows that the running copy was the origin.
        auto effect = std::make_unique<EffectC>();
        effect->SetNumber(Scaled(number));
        effect->SetGrouping(grouping);
        return effect;
    }

    ChannelLevelListC pan;
};

TEST_F(TargetEffectCommandTest, ATypeChangeAsksFirstAndTakesNothingElse)
{
    EffectC& effect = Stored(5);
    InEffectDisplay(5);
    ASSERT_NE(effect.GetType(), EffectC::TYPE_STEP_BASED);
    ParsedCommandC& edit = Edit(5);
    edit.Action().Fields().effectType = EffectC::TYPE_STEP_BASED;
    // The type and the grouping travel in one command. The type change takes precedence: even
    // after the confirmation the grouping stays 0, and it takes a second command to set it to 3.
    edit.Action().Fields().grouping = 3;
    EXPECT_EQ(Dispatch(edit), 22);
    EXPECT_NE(effect.GetType(), EffectC::TYPE_STEP_BASED);
    edit.SetConfirmed(true);
    ASSERT_EQ(Dispatch(edit), 0);
    EXPECT_EQ(effect.GetType(), EffectC::TYPE_STEP_BASED);
    EXPECT_EQ(effect.GetGrouping(), 0) << "nothing else of the command";

    // This is a new command, unconfirmed again, and the grouping alone goes through without a
    // question.
    ParsedCommandC& group = Edit(5);
    group.Action().Fields().grouping = 3;
    ASSERT_EQ(Dispatch(group), 0);
    EXPECT_EQ(effect.GetGrouping(), 3);
    EXPECT_EQ(Dispatch(Edit(6)), 18) << "no such effect";
}

TEST_F(TargetEffectCommandTest, OutsideTheEffectDisplayTheRunningCopyIsEdited)
{
    EffectC& effect = Stored(5);
    // The same command is dispatched twice. The first answer is 34 because nothing runs, the
    // second is 0 once Run has started effect 5.
    ParsedCommandC& edit = Edit(5);
    edit.Action().Fields().grouping = 3;
    EXPECT_EQ(Dispatch(edit), 34) << "not running";

    EffectInstanceC& instance = Run(5);
    ASSERT_EQ(Dispatch(edit), 0);
    EXPECT_EQ(instance.GetLoadedDefinition()->GetGrouping(), 3);
    EXPECT_EQ(effect.GetGrouping(), 0) << "the stored effect changes when it is recorded";
}

TEST_F(TargetEffectCommandTest, RunningSettingsAndTheirDefaults)
{
    Stored(5);
    EffectInstanceC& instance = Run(5);
    // The reference stays on the one instance through all cases, so a setting made by one case is
    // still there for the next.
    const TargetEffectC& own = *instance.GetAttributePart();
    struct CaseC {
        const char* name;
        // Pointers to members let a row name both the command field it fills and the getter that
        // reads the result, so one loop serves rate, size, form and axis.
        std::int32_t CommandActionC::FieldsC::*field;
        std::int32_t given;
        int (TargetEffectC::*getter)() const;
        int expected;
    };
    using Fields = CommandActionC::FieldsC;
    // The order of the rows matters: "form -2" expects 300 because the row before it stored 300. A
    // rate of 0 or -7 becomes 100, while -2 asks for a value kept elsewhere and falls back to the
    // default, 100 for rate and size and 180 for the axis, when there is none.
    const CaseC cases[] = {
        {"rate 0", &Fields::rate, 0, &TargetEffectC::GetRate, 100},
        {"rate below 0", &Fields::rate, -7, &TargetEffectC::GetRate, 100},
        {"rate", &Fields::rate, 150, &TargetEffectC::GetRate, 150},
        {"rate -2 without a cue", &Fields::rate, -2, &TargetEffectC::GetRate, 100},
        {"size -2 without a cue", &Fields::size, -2, &TargetEffectC::GetSize, 100},
        {"form", &Fields::horizontalForm, 300, &TargetEffectC::GetHorizontalForm, 300},
        {"form -2 keeps the stored one", &Fields::horizontalForm, -2, &TargetEffectC::GetHorizontalForm, 300},
        {"axis -2 without a stored one", &Fields::axis, -2, &TargetEffectC::GetAxis, 180},
    };
    for (const CaseC& c : cases) {
        ParsedCommandC& edit = Edit(5);
        edit.Action().Fields().*c.field = c.given;
        ASSERT_EQ(Dispatch(edit), 0) << c.name;
        EXPECT_EQ((own.*c.getter)(), c.expected) << c.name;
    }
    // The last row left the axis at 180, and the instance reports that setting as 0.0.
    EXPECT_EQ(instance.GetAttributeValue(EffectInstanceC::AXIS), 0.0) << "the plain axis turns nothing";

    // The playback stands on cue 1, which runs the effect at rate 40.
    CueListC* list = show.FindCueList(1.0, true);
    list->FindTarget(Scaled(1), true, -1.0);
    list->SetEffectRange(Scaled(1), Scaled(5), &pan, false, CueListC::NONE, false);
    // SetEffectRange has put effect 5 into the cue, and the rate goes on that entry. 40 differs
    // from the default 100, so the two origins of a -2 cannot be confused.
    list->FindTarget(Scaled(1), false, -1.0)->GetEffectEntries().FindOrCreate(Scaled(5), true)->SetRate(40);
    FaderStateC* playback = runtime.Pots().Playbacks().Get(1);
    ASSERT_NE(playback, nullptr);
    // Run started the effect on playback 1, so this is the playback whose cue decides the tracked
    // rate. Until it stands on cue 1, a rate of -2 gives 100 as in the table above.
    playback->SetItemCue(TObjectId(Scaled(1), 1.0, -1.0), playback->NewItem());
    ParsedCommandC& sneak = Edit(5);
    sneak.Action().Fields().rate = -2;
    ASSERT_EQ(Dispatch(sneak), 0);
    EXPECT_EQ(own.GetRate(), 40) << "the rate tracked at the playback's cue";
}

TEST_F(TargetEffectCommandTest, WithoutARunningInstanceTheRateScalesTheStoredEffect)
{
    EffectC& effect = Stored(5);
    InEffectDisplay(5);
    // False means that nothing is created: a new effect already has step 1, and the pointer is
    // used without a check.
    const std::int32_t before = effect.Steps().FindOrCreate(1, false)->Pattern().GetTotalTime();
    ASSERT_GT(before, 0);
    ParsedCommandC& faster = Edit(5);
    faster.Action().Fields().rate = 200;
    ASSERT_EQ(Dispatch(faster), 0);
    // Rate 200 is double speed, so the total time of the step halves. The change is written into
    // the definition, which is why the next command starts from the halved time.
    EXPECT_EQ(effect.Steps().FindOrCreate(1, false)->Pattern().GetTotalTime(), before / 2);
    ParsedCommandC& zero = Edit(5);
    zero.Action().Fields().rate = 0;
    ASSERT_EQ(Dispatch(zero), 0);
    // A rate of 0 counts as 100 and scales by one. It does not bring back the time from before the
    // first command.
    EXPECT_EQ(effect.Steps().FindOrCreate(1, false)->Pattern().GetTotalTime(), before / 2) << "0 is the plain rate";
}

TEST_F(TargetEffectCommandTest, StepEntriesTakeTheirTimesAndTheirLevelOrReference)
{
    Stored(5);
    InEffectDisplay(5);
    ParsedCommandC& edit = Command(CommandActionC::OP_TARGET_ONLY, TargetType::EFFECT, {});
    // The third part of the id names step 1 of the effect. Edit would leave it at -1.0, so the
    // target is set by hand.
    edit.Action().SetTarget(TObjectId(Scaled(5), -1.0, 1.0));
    edit.SetConfirmed(true);
    // Working entries 1 to 3 become points 1 to 3 of the step's pattern. The first carries times
    // and a level, the second a palette reference, the third a time with no value.
    WorkingEntryC* level = edit.Action().GetWorkingEntry(1);
    level->first = 200;
    level->second = 50;
    level->refType = WorkingEntryC::REF_LEVEL;
    level->level = 75.0;
    WorkingEntryC* palette = edit.Action().GetWorkingEntry(2);
    palette->refType = TargetType::PALETTE;
    palette->reference = TObjectId(Scaled(4), 3.0, -1.0);
    WorkingEntryC* times = edit.Action().GetWorkingEntry(3);
    times->first = 300;
    ASSERT_EQ(Dispatch(edit), 0);

    StepListC& pattern = Stored(5).Steps().FindOrCreate(1, false)->Pattern();
    const StepPointC* first = pattern.FindPoint(1);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->GetInTime(), 200.0);
    EXPECT_EQ(first->GetDwellTime(), 50.0);
    EXPECT_EQ(first->GetOnKind(), StepPointC::VALUE_KIND_PLAIN);
    EXPECT_EQ(first->GetCoordinate(0), 75.0);
    const StepPointC* second = pattern.FindPoint(2);
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(second->GetOnKind(), TargetType::PALETTE);
    EXPECT_EQ(second->GetSource(), TObjectId(Scaled(4), 3.0, -1.0));
    const StepPointC* third = pattern.FindPoint(3);
    ASSERT_NE(third, nullptr);
    EXPECT_EQ(third->GetInTime(), 300.0);
    EXPECT_EQ(third->GetOnKind(), StepPointC::VALUE_KIND_PLAIN) << "times alone leave the value";
}

TEST_F(TargetEffectCommandTest, RecordingAnEffectFromARunningOne)
{
    Stored(4);
    // Effect 4 is stored but not running, which is not enough: recording without a second target
    // reads the running copy.
    EXPECT_EQ(Dispatch(Command(CommandActionC::OP_RECORD, TargetType::EFFECT, {Scaled(4)})), 34) << "not running";
    const auto running = Grouped(4, 3);
    Run(4, running.get());
    ASSERT_EQ(Dispatch(Command(CommandActionC::OP_RECORD, TargetType::EFFECT, {Scaled(4)})), 0);
    EXPECT_EQ(Stored(4).GetGrouping(), 3) << "the running copy";

    Stored(2).SetGrouping(6);
    ParsedCommandC& fromTwo = Command(CommandActionC::OP_RECORD, TargetType::EFFECT, {Scaled(7)});
    // The second target makes stored effect 2 the origin, so nothing needs to run. Stored(7) below
    // would make a missing effect, but with grouping 0 and not 6.
    fromTwo.Action().SetSecondTarget(TObjectId(Scaled(2), -1.0, -1.0));
    ASSERT_EQ(Dispatch(fromTwo), 0);
    EXPECT_EQ(Stored(7).GetGrouping(), 6) << "another stored effect";
}

TEST_F(TargetEffectCommandTest, RecordStopsAtAFailingNumberAndRecordIntoTheCurrentTargetGoesOn)
{
    // Effects 4 and 6 run with grouping 3; effect 5 neither runs nor is
    // stored, so recording it answers 34.
    const auto four = Grouped(4, 3);
    const auto six = Grouped(6, 3);
    Run(4, four.get());
    Run(6, six.get());
    struct CaseC {
        const char* name;
        std::int32_t operation;
        std::initializer_list<double> numbers;
        std::int32_t result;
        bool sixStored;
    };
    const CaseC cases[] = {
        {"Record stops at 5", CommandActionC::OP_RECORD, {4, 5, 6}, 34, false},
        {"into the current target: past 5, the last answer", TargetExecutorC::OP_RECORD_CURRENT, {4, 5, 6}, 0, true},
        {"into the current target: 5 last", TargetExecutorC::OP_RECORD_CURRENT, {4, 5}, 34, false},
    };
    for (const CaseC& c : cases) {
        // Emptying the list makes the check of effect 6 tell about this case alone. Effects 4 and
        // 6 are not started again, so all cases record from the same two instances.
        show.GetEffectList()->Clear();
        ParsedCommandC& record = Command(c.operation, TargetType::EFFECT, {});
        for (double number : c.numbers)
            record.Action().SetTarget(TObjectId(Scaled(number), -1.0, -1.0));
        EXPECT_EQ(Dispatch(record), c.result) << c.name;
        const EffectC* first = show.FindEffect(Scaled(4), false);
        ASSERT_NE(first, nullptr) << c.name;
        EXPECT_EQ(first->GetGrouping(), 3) << c.name;
        const EffectC* stored = show.FindEffect(Scaled(6), false);
        // A stored effect 6 counts when it also has the grouping of the running one. In the first
        // case the loop over the numbers ends at 5, so 6 is absent.
        EXPECT_EQ(stored != nullptr && stored->GetGrouping() == 3, c.sixStored) << c.name;
    }
}

TEST_F(TargetEffectCommandTest, StoringARunningEffectIntoACueMovesItsSettings)
{
    Stored(5);
    const auto running = Grouped(5, 3);
    EffectInstanceC& instance = Run(5, running.get());
    instance.GetAttributePart()->SetRate(150);
    instance.GetAttributePart()->SetSize(2500);
    TargetC* cue = show.FindCueList(1.0, true)->FindTarget(Scaled(1), true, -1.0);

    ASSERT_EQ(Executor().CopyRunningEffect(Scaled(5), cue), 0);
    // Looked up with false, so the entry can only come from the copy.
    const TargetEffectC* entry = cue->GetEffectEntries().FindOrCreate(Scaled(5), false);
    ASSERT_NE(entry, nullptr);
    EXPECT_EQ(entry->GetRate(), 150);
    EXPECT_EQ(entry->GetSize(), 2000) << "clamped";
    EXPECT_EQ(entry->GetAxis(), TargetEffectC::NOT_SET) << "only what the instance had set";
    // The settings are moved, not copied: rate and size are unset on the instance once the cue
    // holds them.
    EXPECT_EQ(instance.GetAttributePart()->GetRate(), TargetEffectC::NOT_SET);
    EXPECT_EQ(instance.GetAttributePart()->GetSize(), TargetEffectC::NOT_SET);
    EXPECT_EQ(Stored(5).GetGrouping(), 3) << "the working copy is stored";

    EXPECT_EQ(Executor().CopyRunningEffect(Scaled(6), cue), 34);
}

} // namespace
