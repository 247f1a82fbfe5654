// The submaster commands through the console's grammar: times, levels,
// modes, labels and a copy.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "CommandLine/SubmasterStateC.h"
#include "Engine/Context/CommandActionC.h"
#include "Engine/Context/TextEventRecordC.h"
#include "MainGrammarFixture.h"
#include "ShowDataObjects/Core/TargetTypeCodes.h"
#include "ShowDataObjects/Objects/SubMasterC.h"

namespace {

// Types submaster commands into a console grammar and checks what they leave behind. Times, modes,
// labels and copies are read from the parsed command's action, while levels are read from its
// target record. TypeFresh starts each command on an empty line; the label length test types in
// pieces instead, because the words must pile up in one command. Result 0 means accepted, and the
// other codes tell the kinds of refusal apart.
class SubmasterState : public ::testing::Test {
protected:
    // Only submasters 5 and 6 are created; the tests rely on 7 and 9 being absent.
    SubmasterState()
    {
        f.show.FindSubMaster(5, true);
        f.show.FindSubMaster(6, true);
    }
    CommandActionC& Action() { return line.GetParsedCommand()->Action(); }
    // Levels go here and not into the action, so the level test reads this record.
    TextEventRecordC& Record() { return line.GetParsedCommand()->TargetRecord(); }
    std::int32_t TypeFresh(const char* text)
    {
        line.Clear();
        return f.Type({text});
    }

    // Declared before the line reference because that reference is bound to the fixture's command
    // line.
    MainGrammarFixtureC f;
    CommandLineC& line = f.Line();
};

TEST_F(SubmasterState, TimesAreStoredInMilliseconds)
{
    struct CaseC {
        const char* typed;
        std::int32_t time1, time2, time3;
    };
    // A slash and a repeated Time both move on to the next of the three fields, and -1 marks a
    // field that was not typed. Time with no number gives -2, Manual -3 and Hold -5. The last two
    // digits are seconds, so 130 is 1 minute 30: 90 seconds, stored as 90000.
    const CaseC cases[] = {
        {"Sub 5 Time 3 / 2 / 4 \r", 3000, 2000, 4000},
        {"Sub 5 Time 130 \r", 90000, -1, -1},
        {"Sub 5 Time 1 Time 2 Time 3 \r", 1000, 2000, 3000},
        {"Sub 5 Time 1 / Manual \r", 1000, -3, -1},
        {"Sub 5 Time 1 / Hold \r", 1000, -5, -1},
        {"Sub 5 Time \r", -2, -1, -1},
    };
    for (const CaseC& c : cases) {
        EXPECT_EQ(TypeFresh(c.typed), 0) << c.typed;
        EXPECT_EQ(Action().Fields().timeValue, c.time1) << c.typed;
        EXPECT_EQ(Action().Fields().secondTimeValue, c.time2) << c.typed;
        EXPECT_EQ(Action().Fields().thirdTimeValue, c.time3) << c.typed;
        EXPECT_EQ(Action().Fields().targetType, TargetType::SUBMASTER) << c.typed;
    }
    // The counter is not reset by clearing the line, so six cases ending in Enter add up to six.
    EXPECT_EQ(f.Executions(), 6);

    // After a command word the submaster state takes its operation.
    EXPECT_EQ(TypeFresh("Delete Sub 5 \r"), 0);
    EXPECT_EQ(Action().Fields().operation, CommandActionC::OP_DELETE);
    EXPECT_EQ(Action().GetTarget().number, 5.0);
    EXPECT_EQ(TypeFresh("Delete Sub 9 \r"), 14);
}

TEST_F(SubmasterState, RefusedWordsAndValuesGiveTheirCodes)
{
    struct CaseC {
        const char* typed;
        std::int32_t result;
    };
    // The row with result 0 is the counterpart to its neighbours: two times and Enter are fine,
    // while a fourth time, or Manual right after a number, is not. A level above 100 gives 11 and
    // a submaster number above 300 gives 10.
    const CaseC cases[] = {
        {"Sub 5 Time 1 Time 2 Time 3 Time ", 7},
        {"Sub 5 Time 1 / 2 Manual ", 7},
        {"Sub 5 Time 1 / 2 / 3 / ", 7},
        {"Sub 5 Time 1 / 2 \r", 0},
        {"Sub 5 @ 101 ", 11},
        {"Sub 5 Additive Additive ", 7},
        {"Sub 5 Independent Dependent ", 7},
        {"Sub 5 Foo ", 7},
        {"Sub 301 ", 10},
    };
    for (const CaseC& c : cases)
        EXPECT_EQ(TypeFresh(c.typed), c.result) << c.typed;
    // The refused word leaves the text as it was.
    EXPECT_EQ(TypeFresh("Sub 5 Time 1 Foo "), 7);
    EXPECT_STREQ(line.GetDisplayText(), "Sub 5 Time 1");
}

TEST_F(SubmasterState, ALevelGoesIntoTheTargetRecord)
{
    struct CaseC {
        const char* typed;
        std::int32_t value;
        const char* shown;
    };
    // A single digit counts in tens, so 5 is stored and shown as 50, while 0 stays 0 and 100 is
    // taken as it is. Out and Home store the same marker rather than a level.
    const CaseC cases[] = {
        {"Sub 5 @ 5 ", 50, "Sub 5 @ 50 "},
        {"Sub 5 @ 100 ", 100, "Sub 5 @ 100 "},
        {"Sub 5 @ 0 ", 0, "Sub 5 @ 0 "},
        {"Sub 5 Full ", 100, "Sub 5 Full "},
        {"Sub 5 Out ", SubmasterStateC::LEVEL_HOME, "Sub 5 Out "},
        {"Sub 5 @ Home ", SubmasterStateC::LEVEL_HOME, "Sub 5 @ Home "},
    };
    for (const CaseC& c : cases) {
        EXPECT_EQ(TypeFresh(c.typed), 0) << c.typed;
        EXPECT_EQ(Record().GetEventKind(), SubmasterStateC::EVENT_SUBMASTER_LEVEL) << c.typed;
        EXPECT_EQ(Record().GetNumbers(), (std::vector<std::int32_t> {5})) << c.typed;
        EXPECT_EQ(Record().GetValue(), c.value) << c.typed;
        // Compares the line itself, since no case in this table ends in Enter.
        EXPECT_STREQ(line.GetText(), c.shown) << c.typed;
    }
    EXPECT_EQ(TypeFresh("Sub 5 + 6 @ Full \r"), 0);
    EXPECT_EQ(Record().GetNumbers(), (std::vector<std::int32_t> {5, 6}));
    // One execution in total shows that the six cases above filled the record without running;
    // only this Enter ran a command.
    EXPECT_EQ(f.Executions(), 1);
}

TEST_F(SubmasterState, AdditiveAndInhibitiveToggleAnExistingSubmaster)
{
    // Submaster 5 is not inhibitive, so the word flips it: the field becomes 1, which stands for
    // inhibitive, and the text is rewritten to match.
    EXPECT_EQ(TypeFresh("Sub 5 Additive \r"), 0);
    EXPECT_EQ(Action().Fields().additive, 1);
    EXPECT_STREQ(line.GetParsedCommand()->GetText(), "Sub 5 Inhibitive ");

    // Set directly in the show so that the next command starts from an inhibitive submaster and
    // flips it to 0.
    f.show.FindSubMaster(5, false)->SetInhibitive(true);
    EXPECT_EQ(TypeFresh("Sub 5 Inhibitive \r"), 0);
    EXPECT_EQ(Action().Fields().additive, 0);

    // A submaster that does not exist takes the word as typed (outside
    // Live, where the submasters named need not exist).
    f.Context().SetCurrentTarget(TargetType::SUBMASTER, TObjectId(), nullptr);
    // With nothing to flip, Additive gives 0, where the existing submaster 5 gave 1 for the same
    // word.
    EXPECT_EQ(TypeFresh("Sub 7 Additive \r"), 0);
    EXPECT_EQ(Action().Fields().additive, 0);
    EXPECT_EQ(TypeFresh("Sub 7 Independent \r"), 0);
    EXPECT_EQ(Action().Fields().independent, 1);
}

TEST_F(SubmasterState, LabelsAreJoinedClearedAndBounded)
{
    EXPECT_EQ(TypeFresh("Sub 5 Label Front Wash \r"), 0);
    EXPECT_STREQ(Action().GetLabel(), "Front Wash ");
    EXPECT_EQ(Action().Fields().labelKind, CommandPartC::LABEL_SET);

    EXPECT_EQ(TypeFresh("Sub 5 Label \r"), 0);
    EXPECT_EQ(Action().Fields().labelKind, CommandPartC::LABEL_CLEAR);

    line.Clear();
    EXPECT_EQ(f.Type({"Sub 5 Label "}), 0);
    // With its blank each word takes 61 characters, so two make 122. The 9 of "abcdefgh " would
    // make 131 and are refused, while the 5 of "abcd " make exactly 127 and fit.
    const std::string word(60, 'x');
    EXPECT_EQ(f.Type({(word + " ").c_str()}), 0);
    EXPECT_EQ(f.Type({(word + " ").c_str()}), 0);
    EXPECT_EQ(f.Type({"abcdefgh "}), 7);
    // Enter has not been typed yet, so the label is read from the submaster state's own part; the
    // refused word left nothing in it.
    EXPECT_EQ(std::string(f.Root().GetSubmaster().GetPart().GetLabel()), word + " " + word + " ");
    EXPECT_EQ(f.Type({"abcd \r"}), 0);
    EXPECT_EQ(std::string(Action().GetLabel()).size(), 127u);
}

TEST_F(SubmasterState, ACopyGoesToItsDestination)
{
    // A second Sub stands for a copy, and CopyTo is written into the text. The destination 8 need
    // not exist.
    EXPECT_EQ(TypeFresh("Sub 5 Sub 8 \r"), 0);
    EXPECT_STREQ(line.GetParsedCommand()->GetText(), "Sub 5 CopyTo Sub 8 ");
    EXPECT_EQ(Action().Fields().operation, CommandActionC::OP_COPY_TO);
    // The destination becomes the target and the source moves to the second target, the reverse of
    // the typed order.
    EXPECT_EQ(Action().GetTarget().number, 8.0);
    EXPECT_EQ(Action().GetSecondTarget().number, 5.0);

    EXPECT_EQ(TypeFresh("Sub 5 Move_To 9 \r"), 0);
    EXPECT_EQ(Action().Fields().operation, CommandActionC::OP_MOVE_TO);
    EXPECT_EQ(Action().GetTarget().number, 9.0);

    // The source must exist.
    EXPECT_EQ(TypeFresh("Sub 7 CopyTo "), 14);
}

} // namespace
