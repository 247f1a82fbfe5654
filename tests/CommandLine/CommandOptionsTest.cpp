// The console's grammar in Live: the options after a selection or a level
// that read values or targets of their own (Time, Delay, Manual, Sneak,
// Effect, Mark ... Cue, "-" Sub), Capture, the words at the start that
// become playback events, and the recalled parameters after a minus.
#include <gtest/gtest.h>

#include <array>

#include "Engine/Context/CommandActionC.h"
#include "Engine/Context/CommandTokenListC.h"
#include "Engine/Context/TextEventRecordC.h"
#include "Engine/Context/TokenItemC.h"
#include "MainGrammarFixture.h"
#include "ShowDataObjects/Core/ParameterTypeC.h"
#include "ShowDataObjects/Core/TargetTypeCodes.h"

namespace {

using Slots = std::array<std::int32_t, 5>;

// Types complete commands into the console's grammar in Live and reads the result from the parsed
// command: its option fields, action target, selection and rewritten text. Most tests are tables
// of typed lines with the values they must leave behind, each line starting from a cleared command
// line. Where a text ends without Enter, the check is on the line itself, since nothing has been
// executed. Groups, effects and submasters are created in the show beforehand where a command is
// meant to find them.
class CommandOptions : public ::testing::Test {
protected:
    CommandOptions() { f.Context().SetCurrentTarget(ContextC::KIND_LIVE, TObjectId(), nullptr); }

    ParsedCommandC& Command() { return *line.GetParsedCommand(); }
    // Refers into the current parsed command, so the tests call it again after each Run instead of
    // keeping the reference.
    const CommandTokenListC::OptionsC& Options() { return Command().Tokens().Options(); }
    // Types the line from a cleared command line; its result.
    std::int32_t Run(const char* typed)
    {
        // Removes what the last case left, including the text that stays on the line after a
        // refused word.
        line.Clear();
        return f.Type({typed});
    }

    MainGrammarFixtureC f;
    CommandLineC& line = f.Line();
};

TEST_F(CommandOptions, TimesGoIntoTheirSlotsAndTheExecutorsFields)
{
    struct CaseC {
        const char* typed;
        Slots slots;
        std::int32_t sneak, time, delay;
        std::int32_t luminaire;
    };
    // In the slots -1 means not given, -2 a word without a number and -3 "Manual". A typed time
    // goes to slot 3 and a typed delay to slot 4. Slot 2 serves two words: it holds the sneak
    // time, or -2 for a bare "Delay". "Time 130" is read as 1:30, so 60 + 30 seconds give 90000.
    // After "Sneak" a "Time 4" sets the sneak time and leaves the ordinary time at -1.
    const CaseC cases[] = {
        {"Chan 1 @ 50 Time 5 \r", {-1, -1, -1, 5000, -1}, -1, 5000, -1, 0},
        {"Chan 1 @ 50 Time 130 \r", {-1, -1, -1, 90000, -1}, -1, 90000, -1, 0},
        {"Chan 1 @ 50 Delay 2 \r", {-1, -1, -1, -1, 2000}, -1, -1, 2000, 0},
        {"Chan 1 @ 50 Time 5 Delay 1 \r", {-1, -1, -1, 5000, 1000}, -1, 5000, 1000, 0},
        {"Chan 1 @ 50 Time \r", {-1, -2, -1, -1, -1}, -1, -2, -1, 0},
        {"Chan 1 @ 50 Delay \r", {-1, -1, -2, -1, -1}, -1, -1, -2, 0},
        {"Chan 1 @ 50 Manual \r", {-1, -3, -1, -1, -1}, -1, -3, -1, 0},
        {"Chan 1 @ 50 Time Manual \r", {-1, -3, -1, -1, -1}, -1, -3, -1, 0},
        {"Chan 1 @ 50 Time Luminaire 3 \r", {-1, -1, -1, 3000, -1}, -1, 3000, -1, 1},
        {"Chan 1 Time 4 \r", {-1, -1, -1, 4000, -1}, -1, 4000, -1, 0},
        {"Chan 1 Sneak \r", {-2, -1, -1, -1, -1}, -2, -1, -1, 0},
        {"Chan 1 Sneak 3 \r", {-1, -1, 3000, -1, -1}, 3000, -1, -1, 0},
        {"Chan 1 @ 50 Sneak Time 4 \r", {-1, -1, 4000, -1, -1}, 4000, -1, -1, 0},
        {"Sneak \r", {-2, -1, -1, -1, -1}, -2, -1, -1, 0},
    };
    for (const CaseC& c : cases) {
        const int before = f.Executions();
        EXPECT_EQ(Run(c.typed), 0) << c.typed;
        // Each line must run exactly once, so that the options come from an executed command and
        // not from one still waiting.
        EXPECT_EQ(f.Executions(), before + 1) << c.typed;
        EXPECT_EQ(Options().timeSlots, c.slots) << c.typed;
        EXPECT_EQ(Options().sneakTime, c.sneak) << c.typed;
        EXPECT_EQ(Options().time, c.time) << c.typed;
        EXPECT_EQ(Options().delay, c.delay) << c.typed;
        EXPECT_EQ(Options().luminaire, c.luminaire) << c.typed;
    }
}

TEST_F(CommandOptions, SneakMarksTheItemOnlyWithoutALevelAndWritesTime)
{
    EXPECT_EQ(Run("Chan 1 Sneak 3 "), 0);
    // The typed 3 is written out as "Time 0:03", so the text on the line differs from the keys.
    EXPECT_STREQ(line.GetText(), "Chan 1 Sneak Time 0:03 ");
    // Kind 5 marks the item as sneaked. With a level, as in the next command, the item keeps
    // another kind and the sneak is only a time.
    EXPECT_EQ(Command().Tokens().GetCurrentItem()->GetKind(), 5);
    EXPECT_EQ(Run("Chan 1 @ 50 Sneak 3 "), 0);
    EXPECT_NE(Command().Tokens().GetCurrentItem()->GetKind(), 5);
}

TEST_F(CommandOptions, TimingWordsAreRefusedWhereTheyCannotApply)
{
    struct CaseC {
        const char* typed;
        std::int32_t result;
    };
    const CaseC cases[] = {
        // "Manual" ends the command.
        {"Chan 1 @ 50 Manual Time ", 7},
        // After "Luminaire" only the time may come.
        {"Chan 1 @ 50 Time Luminaire Manual ", 7},
        {"Chan 1 @ 50 Sneak 3 Time ", 7},
        {"Chan 1 @ 50 Time 10000 ", 7},
    };
    for (const CaseC& c : cases)
        EXPECT_EQ(Run(c.typed), c.result) << c.typed;
    // Outside a cue and Live the words do not follow a selection.
    f.show.FindGroup(Scaled(1), true);
    f.Context().SetCurrentTarget(TargetType::GROUP, TObjectId(Scaled(1), -1.0, -1.0), nullptr);
    EXPECT_EQ(Run("Chan 1 Time "), 7);
}

TEST_F(CommandOptions, CaptureTogglesByTheLiveStateOrCapturesTheSelection)
{
    EXPECT_EQ(Run("Chan 1 Capture \r"), 0);
    // A single "Capture" captures the selected channels; the second one below turns the command
    // into a toggle and puts this field back to -1.
    EXPECT_EQ(Options().captureSelection, 1);
    EXPECT_FALSE(Options().captureToggle);

    EXPECT_EQ(Run("Chan 1 Capture Capture \r"), 0);
    // The second "Capture" is written as "Enable" because the live state is not restoring at this
    // point.
    EXPECT_STREQ(Command().GetText(), "Chan 1 Capture Enable ");
    EXPECT_TRUE(Options().captureToggle);
    EXPECT_EQ(Options().captureSelection, -1);
    f.runtime.restoring = true;
    EXPECT_EQ(Run("Capture Disable "), 0);
    EXPECT_STREQ(line.GetText(), "Capture Disable ");
    EXPECT_EQ(Run("Capture Enable "), 0);
    // "Enable" was typed but "Disable" is written: the live state decides the word, not the key.
    EXPECT_STREQ(line.GetText(), "Capture Disable ");
}

TEST_F(CommandOptions, AnEffectNumberAssignsAnEffectOrStartsANewOne)
{
    f.show.FindEffect(Scaled(3), true);
    // Effect 3 exists, so the number assigns it and the command runs at once.
    EXPECT_EQ(Run("Chan 1 Effect 3 \r"), 0);
    EXPECT_EQ(Options().effectNumber, Scaled(3));
    EXPECT_EQ(Command().Action().Fields().targetType, TargetType::EFFECT);
    EXPECT_EQ(Command().Action().GetTarget().number, Scaled(3));
    EXPECT_FALSE(Command().IsCreating());

    // An unknown number asks for the type of the new effect.
    const int before = f.Executions();
    EXPECT_EQ(Run("Chan 1 Effect 4 \r"), 0);
    // Enter did not run the command. The line added "Create Type" itself and waits for an effect
    // type, still with result 0.
    EXPECT_STREQ(line.GetText(), "Chan 1 Effect 4 Create Type ");
    EXPECT_TRUE(Command().IsCreating());
    EXPECT_EQ(f.Executions(), before);
    EXPECT_EQ(f.Type({"Type "}), 0);
    // A wrong type is refused without giving up the command, so the next input can still finish
    // it.
    EXPECT_EQ(f.Type({"Banana "}), 7);
    EXPECT_EQ(f.Type({"Focus \r"}), 0);
    EXPECT_EQ(Command().Action().Fields().effectType, 2);
    EXPECT_EQ(f.Executions(), before + 1);

    struct CaseC {
        const char* typed;
        double effect;
    };
    // "@" in place of a number is kept as -2, while no number and "StopEffect" both give 0.
    for (const CaseC& c : {CaseC {"Chan 1 Effect @ \r", -2.0}, CaseC {"Chan 1 Effect \r", 0.0},
                           CaseC {"Chan 1 StopEffect \r", 0.0}, CaseC {"Chan 1 Effect StopEffect \r", 0.0}}) {
        EXPECT_EQ(Run(c.typed), 0) << c.typed;
        EXPECT_EQ(Options().effectNumber, c.effect) << c.typed;
    }
}

TEST_F(CommandOptions, StopEffectAndFreezeAtTheStartArePlaybackEvents)
{
    EXPECT_EQ(Run("StopEffect \r"), 0);
    // Without a selection in front the word sets an event kind on the target record; after "Chan
    // 1" the same word sets an effect number.
    EXPECT_EQ(Command().TargetRecord().GetEventKind(), 17);
    EXPECT_EQ(Run("Freeze \r"), 0);
    EXPECT_EQ(Command().TargetRecord().GetEventKind(), 13);
}

TEST_F(CommandOptions, MarkTakesACueNumberAndWritesCue)
{
    EXPECT_EQ(Run("Chan 1 Mark 5 \r"), 0);
    // "Cue" was not typed. The grammar adds it, so both ways of typing lead to the same kind of
    // target.
    EXPECT_STREQ(Command().GetText(), "Chan 1 Mark Cue 5 ");
    EXPECT_EQ(Options().recordMode, 6);
    EXPECT_EQ(Options().markTarget.number, Scaled(5));
    EXPECT_EQ(Run("Chan 1 Mark Cue 2.5 \r"), 0);
    EXPECT_EQ(Options().markTarget.number, Scaled(2.5));
    EXPECT_EQ(Run("Chan 1 Mark \r"), 0);
    // Without a number the mark is still accepted, but names no cue.
    EXPECT_TRUE(Options().markTarget.IsUnset());
}

TEST_F(CommandOptions, MinusAndSubLeaveSubmastersOut)
{
    f.show.FindSubMaster(3, true);
    f.show.FindSubMaster(4, true);
    struct CaseC {
        const char* typed;
        std::int32_t result;
        std::vector<double> submasters;
    };
    // Submaster numbers are kept as typed, 3.0 and not 30000 as for cues and groups. A bare "Sub"
    // gives the single entry 0. Submaster 5 was not created, so that line ends with 14.
    const CaseC cases[] = {
        {"Chan 1 - Sub 3 \r", 0, {3.0}},
        {"Chan 1 - Sub 3 + 4 \r", 0, {3.0, 4.0}},
        {"Chan 1 - Sub \r", 0, {0.0}},
        {"- Sub 4 \r", 0, {4.0}},
        {"Chan 1 - Sub 5 \r", 14, {}},
    };
    for (const CaseC& c : cases) {
        EXPECT_EQ(Run(c.typed), c.result) << c.typed;
        // After a refusal only the result is checked; the numbers left in the command do not
        // matter.
        if (c.result != 0)
            continue;
        std::vector<double> submasters;
        for (const auto& entry : Command().Action().SecondNumbers().Objects())
            submasters.push_back(entry.first);
        EXPECT_EQ(submasters, c.submasters) << c.typed;
    }
}

TEST_F(CommandOptions, AMinusBeforeAParameterRecallsIt)
{
    f.show.parameterTypes.Add(ParameterTypeC(910, "Pan", "P", 2, 0, nullptr));
    for (const char* typed : {"Chan 1 - Pan \r", "- Pan \r"}) {
        EXPECT_EQ(Run(typed), 0) << typed;
        EXPECT_TRUE(Options().recallParameters) << typed;
        // The parameter is entered in the selection by its type number 910, with or without a
        // channel in front.
        EXPECT_EQ(Command().Selection().parameterTypes.count(910), 1u) << typed;
    }
    // A minus before a plain number must not be taken for a recall.
    EXPECT_EQ(Run("Chan 1 - 2 \r"), 0);
    EXPECT_FALSE(Options().recallParameters);
}

TEST_F(CommandOptions, LabelNeedsOneWholeGroup)
{
    // Both groups exist, so the refusals below come from the form of the selection and not from an
    // unknown group.
    f.show.FindGroup(Scaled(3), true);
    f.show.FindGroup(Scaled(4), true);
    EXPECT_EQ(Run("Chan 1 Label "), 7);
    EXPECT_EQ(Run("Group 3 Thru 4 Label "), 7);
    EXPECT_EQ(Run("Group 3 + Group 4 Label "), 7);
}

} // namespace
