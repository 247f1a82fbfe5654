// The effect commands through the console's grammar: the whole-effect
// numbers and their limits, the switches, times of the steps, step levels
// chosen with "Action", a new effect in effect mode, and the effect of a cue.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "CommandLine/EffectStateC.h"
#include "Engine/Context/CommandActionC.h"
#include "Engine/Context/ParsedCommandC.h"
#include "Engine/Context/SelectionSetC.h"
#include "Engine/Context/TextEventRecordC.h"
#include "Engine/Context/WorkingEntryC.h"
#include "Engine/Context/WorkingListC.h"
#include "MainGrammarFixture.h"
#include "ShowDataObjects/Core/TargetTypeCodes.h"
#include "ShowDataObjects/Objects/EffectC.h"

namespace {

// Types effect commands into the same parser fixture and checks the codes, the written text and
// the numbers stored in the action. The effects made in the constructor differ in kind and number
// of steps, because the grammar decides by these which words it accepts. Some commands also depend
// on the current target set in the context, so tests for effect mode or for a cue set it before
// typing. Values for single steps or step entries are kept as records in the action's working
// list, which Step() looks up.
class EffectState : public ::testing::Test {
protected:
    EffectState()
    {
        // 5: one relative step (forms allowed); 6: step-based; 7: three
        // steps; 8: no steps.
        f.show.FindEffect(Scaled(5), true)->FindOrCreateStep(1.0, true, false);
        f.show.FindEffect(Scaled(6), true)->SetType(EffectC::TYPE_STEP_BASED);
        EffectC* three = f.show.FindEffect(Scaled(7), true);
        for (double step : {1.0, 2.0, 3.0})
            three->FindOrCreateStep(step, true, false);
        // Cleared explicitly, so that effect 8 has no steps whatever a newly made effect starts
        // with. The refusals with 41 for "Axis" and "HForm" rely on it.
        f.show.FindEffect(Scaled(8), true)->Steps().Clear();
        f.show.FindCue(TObjectId(Scaled(1), 1.0, -1.0), true);
    }
    CommandActionC& Action() { return line.GetParsedCommand()->Action(); }
    std::int32_t TypeFresh(const char* text)
    {
        line.Clear();
        return f.Type({text});
    }
    // Looks a record up without creating it and gives null if the command made none, so the tests
    // assert on the pointer before reading it.
    const WorkingEntryC* Step(double number)
    {
        return Action().WorkingList().FindOrCreate(number, false);
    }

    MainGrammarFixtureC f;
    CommandLineC& line = f.Line();
};

TEST_F(EffectState, WholeEffectNumbersAreStoredWithTheirDefaultsAndLimits)
{
    using Field = std::function<std::int32_t(const CommandActionC::FieldsC&)>;
    // The accessors take the fields as an argument, because each row is typed afresh and its value
    // must be read from the action of that row.
    const Field rate = [](const CommandActionC::FieldsC& x) { return x.rate; };
    const Field axis = [](const CommandActionC::FieldsC& x) { return x.axis; };
    const Field trail = [](const CommandActionC::FieldsC& x) { return x.trail; };
    const Field grouping = [](const CommandActionC::FieldsC& x) { return x.grouping; };
    const Field cycles = [](const CommandActionC::FieldsC& x) { return x.loop; };
    const Field entry = [](const CommandActionC::FieldsC& x) { return x.entryMode; };
    struct CaseC {
        const char* typed;
        std::int32_t result;
        Field field;
        std::int32_t value;
    };
    // An axis angle is stored with 180 added: 90 gives 270, and "Axis" alone gives 180, the same
    // as an angle of 0. "Rate" alone gives 100, while "Rate Sneak" and "Trail" alone store the
    // marker -2. A refused row carries nullptr as its accessor.
    const CaseC cases[] = {
        {"Effect 5 Rate 150 \r", 0, rate, 150},
        {"Effect 5 Rate 2001 ", 10, nullptr, 0},
        {"Effect 5 Rate 0 ", 10, nullptr, 0},
        {"Effect 5 Rate \r", 0, rate, 100},
        {"Effect 5 Rate Sneak \r", 0, rate, -2},
        {"Effect 5 Axis 90 \r", 0, axis, 270},
        {"Effect 5 Axis \r", 0, axis, 180},
        {"Effect 5 Axis 181 ", 10, nullptr, 0},
        {"Effect 5 Trail 12 \r", 0, trail, 12},
        {"Effect 5 Trail 12345 ", 11, nullptr, 0},
        {"Effect 5 Trail \r", 0, trail, -2},
        {"Effect 5 Grouping 12345 ", 10, nullptr, 0},
        {"Effect 5 Cycles 3 \r", 0, cycles, 3},
        {"Effect 5 Entry 6 \r", 0, entry, 6},
        {"Effect 5 Entry 7 ", 11, nullptr, 0},
        {"Effect 5 Entry Immediate \r", 0, entry, EffectStateC::MODE_IMMEDIATE},
        {"Effect 5 Entry Cascade \r", 0, entry, EffectStateC::MODE_CASCADE},
        // Size, forms and axis only where the effect's kind has them.
        {"Effect 6 Size 50 ", 41, nullptr, 0},
        {"Effect 8 Axis 90 ", 41, nullptr, 0},
        {"Effect 8 HForm 90 ", 41, nullptr, 0},
        // A new type only in effect mode.
        {"Effect 5 Type ", 35, nullptr, 0},
        {"Effect 5 Foo ", 7, nullptr, 0},
    };
    for (const CaseC& c : cases) {
        EXPECT_EQ(TypeFresh(c.typed), c.result) << c.typed;
        // An empty accessor marks a refused row, where there is no stored value to compare;
        // calling it would throw.
        if (c.field) {
            EXPECT_EQ(c.field(Action().Fields()), c.value) << c.typed;
        }
    }
    // Typed again because the last table row was refused and left no complete command to inspect.
    EXPECT_EQ(TypeFresh("Effect 5 Rate 150 \r"), 0);
    EXPECT_EQ(Action().Fields().targetType, TargetType::EFFECT);
    EXPECT_EQ(Action().GetTarget().number, Scaled(5));
    EXPECT_EQ(Action().Fields().operation, CommandActionC::OP_TARGET_ONLY);
}

TEST_F(EffectState, ForwardAndPositiveClearWhatReverseAndNegativeSet)
{
    struct CaseC {
        const char* typed;
        bool direction;
        bool polarity;
    };
    // The later word wins: "Reverse Forward" ends with the direction flag off, and "Forward" alone
    // gives the same result as typing neither.
    const CaseC cases[] = {
        {"Effect 5 Reverse \r", true, false},
        {"Effect 5 Reverse Forward \r", false, false},
        {"Effect 5 Forward \r", false, false},
        {"Effect 5 Negative \r", false, true},
        {"Effect 5 Negative Positive \r", false, false},
    };
    for (const CaseC& c : cases) {
        EXPECT_EQ(TypeFresh(c.typed), 0) << c.typed;
        EXPECT_EQ(Action().Fields().direction, c.direction) << c.typed;
        EXPECT_EQ(Action().Fields().sign, c.polarity) << c.typed;
    }
}

TEST_F(EffectState, StepWordsOnAnEffectOfSeveralStepsNameItsFirstStep)
{
    // Effect 7 has three steps and none was named, so the grammar writes "Step 1" into the line
    // and stores the 1 in the part field of the target.
    EXPECT_EQ(TypeFresh("Effect 7 InTime 2 \r"), 0);
    EXPECT_NE(std::string(line.GetParsedCommand()->GetText()).find("Step 1 InTime"), std::string::npos)
        << line.GetParsedCommand()->GetText();
    EXPECT_EQ(Action().GetTarget().part, 1.0);
    ASSERT_NE(Step(1.0), nullptr);
    EXPECT_EQ(Step(1.0)->first, 2000);

    // "Dwell" goes to the second time of the on point.
    EXPECT_EQ(TypeFresh("Effect 7 Dwell 3 \r"), 0);
    ASSERT_NE(Step(1.0), nullptr);
    EXPECT_EQ(Step(1.0)->second, 3000);
    // The -1 shows that "Dwell" did not touch the first time, the one "InTime" fills.
    EXPECT_EQ(Step(1.0)->first, -1);

    // The duration of the whole effect, and Enter alone for its default.
    EXPECT_EQ(TypeFresh("Effect 5 Duration 130 \r"), 0);
    EXPECT_EQ(Action().Fields().duration, 90000);
    EXPECT_EQ(TypeFresh("Effect 5 CycleTime \r"), 0);
    // Enter without a number stores -2, which differs from the -1 of a time that was not given.
    EXPECT_EQ(Action().Fields().cycleTime, -2);
}

TEST_F(EffectState, ActionRangesTakeALevel)
{
    f.Context().SetCurrentTarget(TargetType::EFFECT, TObjectId(Scaled(6), -1.0, -1.0), nullptr);
    // The range 3 to 5 gives one record for each number, three in all. A level of one digit counts
    // in tens, so "@ 5" stores 50.
    EXPECT_EQ(TypeFresh("Effect 6 Step 2 Action 3 Thru 5 @ 5 \r"), 0);
    EXPECT_EQ(Action().GetTarget().part, 2.0);
    EXPECT_EQ(Action().WorkingList().Count(), 3u);
    for (double number : {3.0, 4.0, 5.0}) {
        ASSERT_NE(Step(number), nullptr) << number;
        EXPECT_EQ(Step(number)->level, 50.0) << number;
        EXPECT_EQ(Step(number)->refType, EffectStateC::LEVEL_KIND_PLAIN) << number;
    }

    // A new "Action" keeps only its own records; a negative level.
    EXPECT_EQ(TypeFresh("Effect 6 Step 2 Action 4 - 3 \r"), 0);
    // The three records of the previous command must be gone. "- 3" follows the same rule of tens
    // and stores -30.
    EXPECT_EQ(Action().WorkingList().Count(), 1u);
    ASSERT_NE(Step(4.0), nullptr);
    EXPECT_EQ(Step(4.0)->level, -30.0);

    // One or two digits only.
    EXPECT_EQ(TypeFresh("Effect 6 Step 2 Action 100 "), 11);
    EXPECT_EQ(TypeFresh("Effect 6 Step 2 Action 0 "), 11);

    // Channels only for a step-based effect; they replace the selection.
    EXPECT_EQ(TypeFresh("Effect 6 Chan 1 Thru 3 \r"), 0);
    EXPECT_TRUE(line.GetParsedCommand()->Selection().replaceSelection);
    EXPECT_EQ(f.Terms(), (std::vector<std::string> {"1-3"}));
    EXPECT_EQ(TypeFresh("Effect 5 Chan 1 "), 7);
}

TEST_F(EffectState, ANewEffectAsksForItsTypeInEffectMode)
{
    // Outside effect mode the effect must exist.
    EXPECT_EQ(TypeFresh("Effect 12 \r"), 18);

    f.Context().SetCurrentTarget(TargetType::EFFECT, TObjectId(Scaled(5), -1.0, -1.0), nullptr);
    // Returns 0 although nothing is executed: the line turns to asking for the type, and the
    // execution count stays at 0 until that is given.
    EXPECT_EQ(TypeFresh("Effect 12 \r"), 0);
    EXPECT_NE(std::string(line.GetDisplayText()).find("Create Type"), std::string::npos) << line.GetDisplayText();
    EXPECT_TRUE(line.GetParsedCommand()->IsCreating());
    EXPECT_EQ(f.Executions(), 0);
    // Fed without clearing, since the type answers the question still open on the line. Only this
    // Enter executes the command.
    EXPECT_EQ(f.Type({"Linear \r"}), 0);
    EXPECT_EQ(Action().Fields().effectType, EffectC::TYPE_LINEAR);
    EXPECT_EQ(f.Executions(), 1);

}

TEST_F(EffectState, LabelsAndSoftSelectNumbers)
{
    EXPECT_EQ(TypeFresh("Effect 5 Label fast chase \r"), 0);
    // Unlike a cue's label, this one is stored without a blank after its last word.
    EXPECT_STREQ(Action().GetLabel(), "fast chase");
    EXPECT_EQ(Action().Fields().labelKind, CommandActionC::LABEL_KIND_SUB_PARSER);
    EXPECT_EQ(TypeFresh("Effect 5 Label \r"), 0);
    EXPECT_EQ(Action().Fields().labelKind, 1);

    // A word that would not fit the label is refused; the label stays.
    const std::string word(100, 'w');
    line.Clear();
    EXPECT_EQ(f.Type({"Effect 5 Label ", (word + " ").c_str()}), 0);
    EXPECT_EQ(f.Type({(word + " ").c_str()}), 7);
    EXPECT_EQ(std::string(Action().GetLabel()), word);

    EXPECT_EQ(TypeFresh("Effect 5 SoftSelect 12 \r"), 0);
    EXPECT_EQ(Action().Fields().softSelect, 12);
    EXPECT_EQ(TypeFresh("Effect 5 SoftSelect 10000 "), 11);
}

TEST_F(EffectState, CopiesRecordsAndLiveWords)
{
    EXPECT_EQ(TypeFresh("Effect 5 CopyTo Effect 9 \r"), 0);
    EXPECT_EQ(Action().Fields().operation, CommandActionC::OP_COPY_TO);
    // The destination becomes the target and the source the second target, so 9 is read first
    // although 5 was typed first.
    EXPECT_EQ(Action().GetTarget().number, Scaled(9));
    EXPECT_EQ(Action().GetSecondTarget().number, Scaled(5));
    EXPECT_EQ(Action().Fields().secondTargetType, TargetType::EFFECT);

    // In Live "Record" stores the running effect as another.
    EXPECT_EQ(TypeFresh("Effect 5 Record Effect 9 \r"), 0);
    EXPECT_EQ(Action().Fields().operation, CommandActionC::OP_RECORD);
    EXPECT_EQ(Action().GetTarget().number, Scaled(9));

    EXPECT_EQ(TypeFresh("Effect 5 Random_Rate 10 Thru 20 \r"), 0);
    EXPECT_TRUE(Action().Fields().randomRate);
    EXPECT_EQ(Action().Fields().effectValueA, 10.0);
    // Both ends of the random range are stored as typed, the low one in the first value and the
    // high one in the second.
    EXPECT_EQ(Action().Fields().effectValueB, 20.0);

    // "Sneak" sends the running settings home.
    EXPECT_EQ(TypeFresh("Effect 5 Sneak \r"), 0);
    // The -2 is the same marker that "Rate Sneak" stores; here one word sets it for the rate and
    // the axis together. The event kind tells this command from "StopEffect", 18 against 17.
    EXPECT_EQ(Action().Fields().rate, -2);
    EXPECT_EQ(Action().Fields().axis, -2);
    EXPECT_EQ(line.GetParsedCommand()->TargetRecord().GetEventKind(), 18);
    EXPECT_EQ(TypeFresh("Effect 5 StopEffect \r"), 0);
    EXPECT_EQ(line.GetParsedCommand()->TargetRecord().GetEventKind(), 17);
}

TEST_F(EffectState, ACueTakesAnEffectWithItsSettings)
{
    f.Context().SetCurrentTarget(ContextC::KIND_CUE, TObjectId(Scaled(1), 1.0, -1.0), nullptr);
    EXPECT_EQ(TypeFresh("Cue 1 Effect 5 Rate 150 \r"), 0);
    // The cue stays the target of the command, so its effect is found in the second identity,
    // while the rate lands in the same field as for a plain effect command.
    EXPECT_EQ(Action().GetSecondIdentity().number, Scaled(5));
    EXPECT_EQ(Action().Fields().rate, 150);
    EXPECT_EQ(f.Executions(), 1);
}

} // namespace
