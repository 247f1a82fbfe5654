// The cue commands through the console's grammar: the cue, its timing
// categories, the words that switch when typed twice, the flags, the label,
// rate and loop limits, Execute and the copy of a cue.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "CommandLine/CueStateC.h"
#include "Engine/Context/CommandActionC.h"
#include "MainGrammarFixture.h"
#include "ShowDataObjects/Core/PartTimingC.h"
#include "ShowDataObjects/Core/TargetTypeCodes.h"
#include "ShowDataObjects/Cues/PartListC.h"
#include "ShowDataObjects/Cues/TargetC.h"
#include "ShowDataObjects/Cues/TargetRefC.h"

namespace {

// Feeds typed cue commands into the console's parser and checks the result code, the text left on
// the line and the values stored by the grammar. A show with cues 3, 5 and 6 in list 1 is built
// for each test. TypeFresh clears the line before feeding, while a bare f.Type carries on with
// what is already there. Part() shows what the grammar has gathered so far, so it also serves
// lines without Enter; Action() is read after Enter, when the values have reached the parsed
// command.
class CueState : public ::testing::Test {
protected:
    CueState()
    {
        // Cue 9 is not among them, and the refusal table depends on that: its row "Cue 9 \r"
        // expects 15.
        for (double number : {3.0, 5.0, 6.0})
            f.show.FindCue(TObjectId(Scaled(number), 1.0, -1.0), true);
    }
    const CommandPartC& Part() { return f.Root().GetCue().GetPart(); }
    CommandActionC& Action() { return line.GetParsedCommand()->Action(); }
    // The slot pointer is dereferenced unchecked, so n has to be one of the PartTimingC slot
    // constants.
    const TimingSlotC& Slot(int n) { return *Part().timing.GetSlot(n); }
    std::int32_t TypeFresh(const char* text)
    {
        // Without this the new text would continue the previous command, as the confirming Enter
        // and the label words do on purpose in the tests that call f.Type directly.
        line.Clear();
        return f.Type({text});
    }

    // Must be declared before line: members are initialised in declaration order, and line is
    // bound by a call on f.
    MainGrammarFixtureC f;
    CommandLineC& line = f.Line();
};

TEST_F(CueState, RecordCueAsksForConfirmationAndExecutesConfirmed)
{
    // The scripted answer of the executor comes back as the result of Type. With 22 the command
    // stays unconfirmed and the line asks; once the answer is 0, a lone Enter carries the same
    // command through.
    f.executors.script.answers["tokens"] = 22;
    EXPECT_EQ(f.Type({"Record Cue 5 \r"}), 22);
    EXPECT_STREQ(line.GetMessageText(), "Please Confirm");
    EXPECT_FALSE(line.GetParsedCommand()->IsConfirmed());
    EXPECT_EQ(Action().Fields().operation, CommandActionC::OP_RECORD);
    EXPECT_EQ(Action().Fields().targetType, TargetType::CUE);
    EXPECT_EQ(Action().GetTarget().number, Scaled(5));
    EXPECT_EQ(Action().GetTarget().list, 1.0);

    f.executors.script.answers["tokens"] = 0;
    EXPECT_EQ(f.Type({"\r"}), 0);
    // The pass that only asked for confirmation counts as well, so the two Enters give 2.
    EXPECT_EQ(f.Executions(), 2);
    EXPECT_TRUE(line.GetParsedCommand()->IsConfirmed());
    // The stored text leaves out the Enter character but keeps the blank after the last word.
    EXPECT_STREQ(line.GetParsedCommand()->GetText(), "Record Cue 5 ");
}

TEST_F(CueState, TimingWordsFillTheCategoriesAndShowThem)
{
    // A second "Time" moves on to the down category and says so.
    EXPECT_EQ(TypeFresh("Cue 5 Time 3 Time 4 \r"), 0);
    // Times are typed in seconds and held in milliseconds, so 3 becomes 3000.
    EXPECT_EQ(Slot(PartTimingC::SLOT_INTENSITY_UP).GetTime(), 3000);
    EXPECT_EQ(Slot(PartTimingC::SLOT_INTENSITY_DOWN).GetTime(), 4000);
    EXPECT_NE(std::string(line.GetParsedCommand()->GetText()).find(" Down Time "), std::string::npos)
        << line.GetParsedCommand()->GetText();
    // The same 4000 is looked up in the action, which shows that Enter handed the gathered timing
    // over from the part.
    EXPECT_EQ(Action().PartTiming().GetSlot(PartTimingC::SLOT_INTENSITY_DOWN)->GetTime(), 4000);

    // A category word and a number read as that category's time.
    EXPECT_EQ(TypeFresh("Cue 5 Color 5 "), 0);
    // No Enter was typed here, so the text is taken from the line itself and not from the parsed
    // command.
    EXPECT_NE(std::string(line.GetText()).find("Color Time "), std::string::npos) << line.GetText();
    EXPECT_EQ(Slot(PartTimingC::SLOT_COLOUR).GetTime(), 5000);
    // A slot that was not given a time reads -1, which keeps it apart from a typed time of 0.
    EXPECT_EQ(Slot(PartTimingC::SLOT_INTENSITY_UP).GetTime(), -1);

    // A delay, then the time of the same category; 130 is 1:30.
    EXPECT_EQ(TypeFresh("Cue 5 Delay 2 Time 130 \r"), 0);
    // The last two digits are seconds and those before them minutes: 130 is 1 minute 30, or 90
    // seconds, stored as 90000.
    EXPECT_STREQ(line.GetParsedCommand()->GetText(), "Cue 5 Delay 0:02 Time 1:30 ");
    EXPECT_EQ(Slot(PartTimingC::SLOT_INTENSITY_UP).GetDelay(), 2000);
    EXPECT_EQ(Slot(PartTimingC::SLOT_INTENSITY_UP).GetTime(), 90000);
    EXPECT_EQ(Slot(PartTimingC::SLOT_INTENSITY_DOWN).GetTime(), -1);

    // "Thru" carries the time to every later category.
    EXPECT_EQ(TypeFresh("Cue 5 Focus Thru 7 \r"), 0);
    EXPECT_EQ(Slot(PartTimingC::SLOT_INTENSITY_UP).GetTime(), -1);
    // With 7 typed after "Focus Thru", focus, colour and beam each hold 7000, while intensity up,
    // which comes before focus, keeps its -1.
    for (int slot : {PartTimingC::SLOT_FOCUS, PartTimingC::SLOT_COLOUR, PartTimingC::SLOT_BEAM})
        EXPECT_EQ(Slot(slot).GetTime(), 7000) << slot;

    EXPECT_EQ(TypeFresh("Cue 5 Time Manual \r"), 0);
    // "Manual" is stored as a marker value in the time field itself, so code reading a time must
    // test for it before treating it as milliseconds.
    EXPECT_EQ(Slot(PartTimingC::SLOT_INTENSITY_UP).GetTime(), TimingSlotC::MANUAL);
}

// A "Delay" after a time (a "Time" after a delay) stays in the category
// until that category has both; a second one moves on to the next category.
// Typed as text and key by key (each digit a feed of its own, as the
// console's digit keys send them).
TEST_F(CueState, TimeAndDelayShareTheirCategoryUntilBothAreGiven)
{
    struct CaseC {
        const char* timing;
        std::int32_t upTime, upDelay, downTime, downDelay;
        const char* shown;
    };
    // In the last row "Time 4 Delay 2" completes the up category, so "Time 6" opens the down
    // category and "Delay 1" joins it. "Down" is therefore written once, before the first word of
    // the new category.
    const CaseC cases[] = {
        {"Time 4 Delay 2", 4000, 2000, -1, -1, "Record Cue 3 Time 0:04 Delay 0:02 "},
        {"Delay 2 Time 4", 4000, 2000, -1, -1, "Record Cue 3 Delay 0:02 Time 0:04 "},
        {"Time 4 Time 6", 4000, -1, 6000, -1, "Record Cue 3 Time 0:04 Down Time 0:06 "},
        {"Delay 2 Delay 3", -1, 2000, -1, 3000, "Record Cue 3 Delay 0:02 Down Delay 0:03 "},
        {"Time 4 Delay 2 Time 6 Delay 1", 4000, 2000, 6000, 1000,
         "Record Cue 3 Time 0:04 Delay 0:02 Down Time 0:06 Delay 0:01 "},
    };
    for (const CaseC& c : cases) {
        const std::string text = std::string("Record Cue 3 ") + c.timing + " \r";
        // Key by key: a word goes as " word ", a digit by itself.
        std::vector<std::string> keys;
        // Splits the text into key presses: "Cue 3 Time 4" becomes " Cue ", "3", " Time ", "4". A
        // number of two digits would become two feeds.
        for (const char* at = text.c_str(); *at != '\0';) {
            if (*at == ' ') {
                ++at;
            } else if (*at >= '0' && *at <= '9') {
                keys.emplace_back(1, *at++);
            } else {
                // Only the closing "\r" has no blank after it, so strchr finds nothing there and
                // the rest of the text is taken as the word.
                const char* end = std::strchr(at, ' ');
                const std::string word = end != nullptr ? std::string(at, end) : std::string(at);
                keys.push_back(" " + word + " ");
                // Stops on the blank behind the word, which the first branch skips on the next
                // pass.
                at += word.size();
            }
        }
        for (const std::vector<std::string>& feeds : {std::vector<std::string>{text}, keys}) {
            // A single feed means the whole text; the key list has more entries than that in each
            // case, since "Record", "Cue" and "3" alone make three.
            const std::string how = std::string(c.timing) + (feeds.size() == 1 ? " as text" : " by keys");
            line.Clear();
            std::int32_t result = 0;
            for (const std::string& feed : feeds)
                result = line.FeedText(feed.c_str(), CommandLineC::INPUT_TYPED, true);
            EXPECT_EQ(result, 0) << how;
            EXPECT_STREQ(line.GetParsedCommand()->GetText(), c.shown) << how;
            const PartTimingC& timing = Action().PartTiming();
            EXPECT_EQ(timing.GetSlot(PartTimingC::SLOT_INTENSITY_UP)->GetTime(), c.upTime) << how;
            EXPECT_EQ(timing.GetSlot(PartTimingC::SLOT_INTENSITY_UP)->GetDelay(), c.upDelay) << how;
            EXPECT_EQ(timing.GetSlot(PartTimingC::SLOT_INTENSITY_DOWN)->GetTime(), c.downTime) << how;
            EXPECT_EQ(timing.GetSlot(PartTimingC::SLOT_INTENSITY_DOWN)->GetDelay(), c.downDelay) << how;
        }
    }
}

TEST_F(CueState, TimeWithEnterTakesTheShowsDefaultCueTiming)
{
    // The up slot gets 4 seconds and a delay of 1 second as the show's default; "Time" with no
    // number must bring both into the cue, marked as a default.
    f.show.GetSystemSettings()->GetDefaultCueTime().SetSlot(4000, 1000, PartTimingC::SLOT_INTENSITY_UP, false);
    f.show.GetSystemSettings()->GetDefaultCueTime().SetSlot(6000, -1, PartTimingC::SLOT_FOCUS, false);
    EXPECT_EQ(TypeFresh("Cue 5 Time \r"), 0);
    EXPECT_EQ(Slot(PartTimingC::SLOT_INTENSITY_UP).GetTime(), 4000);
    EXPECT_EQ(Slot(PartTimingC::SLOT_INTENSITY_UP).GetDelay(), 1000);
    EXPECT_TRUE(Slot(PartTimingC::SLOT_INTENSITY_UP).IsTimeDefault());
    // Only the flagged category.
    EXPECT_EQ(Slot(PartTimingC::SLOT_FOCUS).GetTime(), -1);
    EXPECT_EQ(f.Executions(), 1);
}

TEST_F(CueState, WordsTypedTwiceSwitchToTheirPartner)
{
    struct CaseC {
        const char* typed;
        const char* shownEnd;
    };
    const CaseC cases[] = {
        {"Cue 5 Follow Follow ", "Cue 5 Hang "},
        {"Cue 5 Follow Follow Follow ", "Cue 5 Follow "},
        {"Cue 5 Link Link ", "Cue 5 Loop "},
        {"Cue 5 Rate Rate ", "Cue 5 Hold "},
    };
    for (const CaseC& c : cases) {
        EXPECT_EQ(TypeFresh(c.typed), 0) << c.typed;
        EXPECT_STREQ(line.GetText(), c.shownEnd) << c.typed;
    }
    // Reads the state left by the last row, "Rate Rate", so that row has to stay at the end of the
    // table.
    EXPECT_TRUE(Part().hold);

    // The number after the switched word belongs to the partner: 2 seconds are stored as 2000 with
    // the entry's flag set.
    EXPECT_EQ(TypeFresh("Cue 5 Follow Follow 2 \r"), 0);
    EXPECT_EQ(Action().FollowEntry().GetKind(), TargetRefC::KIND_FOLLOW_HANG);
    EXPECT_TRUE(Action().FollowEntry().GetFlag());
    EXPECT_EQ(Action().FollowEntry().GetValue(), 2000);

    // "Loop" typed after a finished "Link 6" does not replace it. Both are kept, the link as a
    // scaled cue number and the loop count as the plain 12.
    EXPECT_EQ(TypeFresh("Cue 5 Link 6 Loop 12 \r"), 0);
    EXPECT_EQ(Action().GetLinkIdentity().number, Scaled(6));
    EXPECT_EQ(Action().Fields().loop, 12);
}

TEST_F(CueState, RefusedWordsAndValuesGiveTheirCodes)
{
    struct CaseC {
        const char* typed;
        std::int32_t result;
    };
    // Limits are tested on both sides: rate 2000 passes while 2001 and 0 give 10, and a loop count
    // of four digits passes while five give 11. The rows with 7 are words that do not fit at that
    // point of the command.
    const CaseC cases[] = {
        {"Delete Cue 5 Time ", 7},
        {"Delete Cue 5 Label ", 7},
        {"Delete Cue 5 CueOnly ", 0},
        {"Delete Cue 5 Track ", 0},
        {"Cue 5 Rate 2001 ", 10},
        {"Cue 5 Rate 0 ", 10},
        {"Cue 5 Rate 2000 ", 0},
        {"Cue 5 Loop 12345 ", 11},
        {"Cue 5 Loop 1234 ", 0},
        {"Cue 5 Loop 3 Loop ", 7},
        {"Cue 5 Block Assert ", 7},
        {"Cue 5 Allfade Allfade ", 7},
        {"Cue 5 Make Absolute ", 7},
        {"Cue 5 UpdateAll ", 7},
        {"Cue 5 BreakNested ", 7},
        {"Cue 5 AutoMarkOff ", 29},
        {"Cue 5 Mark Mark ", 7},
        {"Cue 5 Execute Cue 3 On ", 24},
        {"Cue 5 Effect ", 0},
        {"Cue 5 Time Thru Time ", 7},
        {"Cue 9 \r", 15},
    };
    for (const CaseC& c : cases)
        EXPECT_EQ(TypeFresh(c.typed), c.result) << c.typed;

    // A refused word leaves the text as it was.
    EXPECT_EQ(TypeFresh("Cue 5 Trace Foo "), 7);
    EXPECT_STREQ(line.GetText(), "Cue 5 Trace ");

    // Has to come after the table, whose rows "AutoMarkOff" and "Mark Mark" need the setting off.
    // Switching it on reverses the two words: "Mark" is now refused with 28 and "AutoMarkOff"
    // accepted.
    f.show.GetSystemSettings()->SetAutoMark(true);
    EXPECT_EQ(TypeFresh("Cue 5 Mark "), 28);
    EXPECT_EQ(TypeFresh("Cue 5 AutoMarkOff \r"), 0);
    EXPECT_EQ(Action().Fields().markMode, 1);
}

TEST_F(CueState, FlagsReachTheAction)
{
    EXPECT_EQ(TypeFresh("Cue 5 Trace Block Allfade HTP Hold Track \r"), 0);
    const CommandActionC::FieldsC& fields = Action().Fields();
    EXPECT_TRUE(fields.trace);
    EXPECT_EQ(fields.blockMode, 2);
    EXPECT_EQ(fields.allfade, 1);
    EXPECT_EQ(fields.htp, 1);
    EXPECT_EQ(fields.hold, 1);
    EXPECT_EQ(fields.tracking, 1);
    // Flags alone do not choose an operation, so the command still counts as one that merely names
    // its target.
    EXPECT_EQ(fields.operation, CommandActionC::OP_TARGET_ONLY);

    EXPECT_EQ(TypeFresh("Update Cue 5 Make Absolute \r"), 0);
    EXPECT_EQ(Action().Fields().updateMode, CommandActionC::UPDATE_MODE_MAKE_ABSOLUTE);

    // Update without a cue takes its options and Enter.
    EXPECT_EQ(TypeFresh("Update Cue UpdateAll \r"), 0);
    EXPECT_EQ(Action().Fields().operation, CommandActionC::OP_UPDATE);
    EXPECT_EQ(Action().Fields().updateMode, 0);

    // "/" where no cue number was typed.
    EXPECT_EQ(TypeFresh("Update Cue / "), 0);
    EXPECT_EQ(Part().operation, CommandPartC::OP_AFTER_SLASH);
}

TEST_F(CueState, ExecuteNamesWhatTheCueFires)
{
    EXPECT_EQ(TypeFresh("Cue 5 Execute Relay 2 On \r"), 0);
    EXPECT_EQ(Action().FollowEntry().GetKind(), CueStateC::EXECUTE_ON);
    EXPECT_EQ(Action().FollowEntry().GetSource(), TargetType::RELAY);
    // A relay number is kept as typed, 2.0, whereas the cue number further down is kept scaled.
    EXPECT_EQ(Action().FollowEntry().GetIdentity().number, 2.0);

    EXPECT_EQ(TypeFresh("Cue 5 Execute Relay 2 Off \r"), 0);
    EXPECT_EQ(Action().FollowEntry().GetKind(), CueStateC::EXECUTE_OFF);

    // With nothing named, Enter still sets the execute flag, and the kind falls back to "on".
    EXPECT_EQ(TypeFresh("Cue 5 Execute \r"), 0);
    EXPECT_TRUE(Action().Fields().execute);
    EXPECT_EQ(Action().FollowEntry().GetKind(), CueStateC::EXECUTE_ON);

    // A number after Execute is a cue; the word is written.
    EXPECT_EQ(TypeFresh("Cue 5 Execute 6 \r"), 0);
    EXPECT_EQ(Action().FollowEntry().GetSource(), TargetType::CUE);
    EXPECT_EQ(Action().FollowEntry().GetIdentity().number, Scaled(6));
    EXPECT_STREQ(line.GetParsedCommand()->GetText(), "Cue 5 Execute Cue 6 ");
}

TEST_F(CueState, LabelWordsAreJoinedAndStayWithinTheirField)
{
    EXPECT_EQ(TypeFresh("Cue 5 Label Act One \r"), 0);
    // Each word is stored with the blank that follows it, so the label ends in one.
    EXPECT_STREQ(Action().GetLabel(), "Act One ");
    EXPECT_EQ(Action().Fields().labelKind, CommandPartC::LABEL_SET);

    EXPECT_EQ(TypeFresh("Cue 5 Label \r"), 0);
    EXPECT_EQ(Action().Fields().labelKind, CommandPartC::LABEL_CLEAR);

    // 127 characters at most: the word that would not fit is refused and
    // the label typed so far kept.
    line.Clear();
    EXPECT_EQ(f.Type({"Cue 5 Label "}), 0);
    // With its blank a word takes 41 characters: three make 123 and fit, a fourth would make 164
    // and is refused with 7.
    const std::string word(40, 'w');
    for (int n = 0; n < 3; ++n)
        EXPECT_EQ(f.Type({(word + " ").c_str()}), 0) << n;
    EXPECT_EQ(f.Type({(word + " ").c_str()}), 7);
    EXPECT_EQ(std::string(Part().GetLabel()), word + " " + word + " " + word + " ");
}

TEST_F(CueState, APartIsFilledInForAMultiPartCue)
{
    TargetC* cue = f.show.FindCue(TObjectId(Scaled(6), 1.0, -1.0), false);
    ASSERT_NE(cue, nullptr);
    cue->SetPartsEnabled(true);
    cue->GetParts().FindOrCreate(4.0, true, nullptr, true);
    // Moves part 1 to 2, so the cue has parts 2 and 4. The command must then pick up the existing
    // part 2; a fixed 1 would fail the check.
    cue->GetParts().Move(1.0, 2.0, false);
    EXPECT_EQ(TypeFresh("Cue 6 Time 2 \r"), 0);
    EXPECT_NE(std::string(line.GetParsedCommand()->GetText()).find("Cue 6 Part 2 Time"), std::string::npos)
        << line.GetParsedCommand()->GetText();
    EXPECT_EQ(Part().first.identity.part, 2.0);
}

TEST_F(CueState, APresetWordAfterTheCueIsACopy)
{
    f.show.FindPreset(Scaled(4), true);
    EXPECT_EQ(TypeFresh("Cue 5 Preset 4 \r"), 0);
    EXPECT_STREQ(line.GetParsedCommand()->GetText(), "Cue 5 CopyTo Preset 4 ");
    EXPECT_EQ(Action().Fields().operation, CommandActionC::OP_COPY_TO);
    // A copy makes its destination the target: the preset named last takes that place, and cue 5,
    // the source, moves to the second target.
    EXPECT_EQ(Action().Fields().targetType, TargetType::PRESET);
    EXPECT_EQ(Action().Fields().secondTargetType, TargetType::CUE);
    EXPECT_EQ(Action().GetSecondTarget().number, Scaled(5));
    // Only for the plain cue command.
    EXPECT_EQ(TypeFresh("Record Cue 5 Preset "), 7);
}

} // namespace
