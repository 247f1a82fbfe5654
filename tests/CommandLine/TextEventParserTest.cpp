// Event texts: kinds and their argument forms, cue numbers, unknown and
// incomplete events, direct keywords; and how the command line runs them.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "CommandLine/TextEventParser.h"
#include "Engine/Context/CommandActionC.h"
#include "Engine/Context/TextEventRecordC.h"
#include "ShowDataObjects/Objects/SystemSettingsC.h"
#include "tests/CommandLine/CommandLineFixture.h"

namespace {

// The tests look at one record from two sides: the parser is either called directly or reached
// through FeedText, and both write to the command line's own target record.
class TextEvents : public ::testing::Test {
protected:
    // Parses the text into the command line's record (reset first).
    std::int32_t Parse(const char* text)
    {
        // Without the reset, a kind or value left by the case before could make the next case
        // pass.
        record.Reset();
        // The parser takes a writable buffer, so the literal is copied, with one more byte for its
        // terminator.
        std::vector<char> buffer(text, text + std::strlen(text) + 1);
        return TextEventParser(record, buffer.data());
    }
    // Keeps the messages that have both the prefix and object "422". An empty result therefore
    // means no event was logged as unknown, not that nothing was logged at all.
    std::vector<std::string> LoggedTexts()
    {
        std::vector<std::string> texts;
        for (const LoggedEventC& message : f.Messages())
            if (message.text.rfind("Unknown Event: ", 0) == 0 && message.object == "422")
                texts.push_back(message.text);
        return texts;
    }

    CommandLineFixtureC f;
    // Bound when the fixture is built. Members are initialised in the order they are declared, so
    // this must stay below f.
    TextEventRecordC& record = *f.Line().GetTargetRecord();
};

TEST_F(TextEvents, KindsTargetsAndValuesByForm)
{
    struct Case {
        const char* text;
        std::int32_t kind;
        std::vector<std::int32_t> targets;
        std::int32_t value;
    };
    // SubMove values are held to 0 to 100, so 150 gives 100 and -3 gives 0, while FineWheel keeps
    // 300. Reading a number stops at the first other character ("7x" is 7), and a word that is no
    // number is passed over in a target list ("1 2 x 3" gives 1, 2, 3). Events without a value
    // show -1. Numbers too large for 32 bits end at the limit instead of wrapping, as the last row
    // shows with INT32_MIN.
    const Case cases[] = {
        {"SubMove 5 150", 20, {5}, 100},
        {"SubMove 5 -3", 20, {5}, 0},
        {"vplaybackmove 2 40", 3, {2}, 40},
        {"GrandmasterMove 1 7x", 27, {1}, 7},
        {"SubBumpDown 12", 21, {12}, 1},
        {"SubBumpUp 12", 21, {12}, 0},
        {"Wheel 1 -7", 24, {1}, -7},
        {"FineWheel 2 300", 25, {2}, 300},
        {"AttributeWheel 3 1", 33, {3}, 1},
        {"RateWheel -4", 26, {}, -4},
        {"Blackout", 28, {1}, -1},
        {"Go 3", 1, {3}, -1},
        {"PlaybackStop 1 2 x 3", 9, {1, 2, 3}, -1},
        {"PlaybackStopBack 4", 8, {4}, -1},
        {"PlaybackOff 4", 34, {4}, -1},
        {"AddFilterCat 3", 31, {3}, -1},
        {"SubMove 5 99999999999999999999", 20, {5}, 100},
        {"Wheel 1 -99999999999999999999", 24, {1}, INT32_MIN},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Parse(c.text), 0) << c.text;
        EXPECT_EQ(record.GetEventKind(), c.kind) << c.text;
        EXPECT_EQ(record.GetNumbers(), c.targets) << c.text;
        EXPECT_EQ(record.GetValue(), c.value) << c.text;
    }
    EXPECT_TRUE(LoggedTexts().empty());
}

TEST_F(TextEvents, CueWordsSetListAndNumberInCueUnits)
{
    struct Case {
        const char* text;
        std::int32_t kind;
        std::int32_t cueType;
        std::vector<std::int32_t> targets;
        double list;
        double number;
    };
    // After "Cue" come the list and then the number. A list below 1 becomes 1, so both 0 and -3
    // give 1.0. A typed number 0 is stored as -4, and a missing one as -1. In the LoadCue row the
    // 1 before "Cue" goes to the targets, and the 1 after it is the list.
    const Case cases[] = {
        {"Go Cue 2 50000", 1, 0, {}, 2.0, 50000.0},
        {"Go Cue 2 52500", 1, 0, {}, 2.0, 52500.0},
        {"Go Cue 0 0", 1, 0, {}, 1.0, -4.0},
        {"Go Cue 2", 1, 0, {}, 2.0, -1.0},
        {"Go Cue -3 -1", 1, 0, {}, 1.0, -1.0},
        {"LoadCue 1 Cue 1 100000", 0, 1, {1}, 1.0, 100000.0},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Parse(c.text), 0) << c.text;
        EXPECT_EQ(record.GetEventKind(), c.kind) << c.text;
        EXPECT_EQ(record.GetCueType(), c.cueType) << c.text;
        EXPECT_EQ(record.GetNumbers(), c.targets) << c.text;
        EXPECT_EQ(record.GetCue().list, c.list) << c.text;
        EXPECT_EQ(record.GetCue().number, c.number) << c.text;
    }
}

TEST_F(TextEvents, UnknownOrIncompleteEventsAreLoggedAndResetTheRecord)
{
    // The target is there but the value is not. The result is 1, and the target already read must
    // not stay in the record.
    EXPECT_EQ(Parse("Wheel 1"), 1);
    // Kind 0 alone does not prove a failure, since LoadCue has that kind too. The result and the
    // empty targets complete the check.
    EXPECT_EQ(record.GetEventKind(), 0);
    EXPECT_TRUE(record.GetNumbers().empty());
    EXPECT_EQ(Parse("SubBumpUp"), 1);
    EXPECT_EQ(Parse("Bogus 4"), 1);
    EXPECT_TRUE(record.GetNumbers().empty());
    // An unknown word before a cut-off cue ends the parse without a log.
    EXPECT_EQ(Parse("Bogus Cue"), 0);
    EXPECT_EQ(record.GetEventKind(), 0);
    // Longer than the log takes: of the 150 letters, the message below keeps the first 100.
    const std::string longWord(150, 'q');
    EXPECT_EQ(Parse(longWord.c_str()), 1);
    // Four entries for the four results of 1, in order. "Bogus Cue" returned 0 and adds none, and
    // the arguments of an event are not part of its message.
    EXPECT_EQ(LoggedTexts(), (std::vector<std::string> {"Unknown Event: Wheel", "Unknown Event: SubBumpUp",
                                                        "Unknown Event: Bogus",
                                                        "Unknown Event: " + std::string(100, 'q')}));

    // Nothing to parse: taken, record untouched.
    record.SetEventKind(13);
    // Calls the parser directly, because Parse would reset the record and wipe the kind 13 that
    // has to survive.
    std::vector<char> blanks = {' ', '\n', ' ', '\0'};
    EXPECT_EQ(TextEventParser(record, blanks.data()), 0);
    EXPECT_EQ(TextEventParser(record, nullptr), 0);
    EXPECT_EQ(record.GetEventKind(), 13);
}

TEST_F(TextEvents, DirectKeywordsRunAtOnceAndLeaveTheRecord)
{
    // Both filter sets are filled first, so finding them empty afterwards shows that the keyword
    // cleared them.
    UserC& user = *f.users->GetUser(1, true);
    user.RecordFilterTypes().insert(4);
    user.RecordFilterCategories().insert(2);
    EXPECT_EQ(Parse("clearfilters"), 0);
    EXPECT_TRUE(user.RecordFilterTypes().empty());
    EXPECT_TRUE(user.RecordFilterCategories().empty());
    // Parse has reset the record, so kind 0 means that the keyword left no event in it.
    EXPECT_EQ(record.GetEventKind(), 0);

    f.show.groups.GetOrCreateLinked(Scaled(2), true);
    // Makes sure there is something to clear; otherwise the count of 0 below would prove nothing.
    ASSERT_EQ(f.show.groups.Count(), 1u);
    EXPECT_EQ(Parse("Clear_Show"), 0);
    EXPECT_EQ(f.show.groups.Count(), 0u);

    ASSERT_TRUE(f.show.PatchChannel(1, 1));
    EXPECT_EQ(Parse("Clear_Patch"), 0);
    EXPECT_EQ(f.show.GetPatch()->Count(), 0u);
}

TEST_F(TextEvents, TheCommandLineRunsAnEventWithoutTheGrammar)
{
    CommandLineC& line = f.Line();
    CountingListenerC listener;
    line.AddListener(&listener);
    f.Type({"Chan 1 "});
    // Drops what typing "Chan 1 " may have reported, so that the list checked below holds only
    // changes from the event.
    listener.changes.clear();
    // The same text as in the first table, now fed as INPUT_EVENT. It must reach the record
    // without touching the typed text or executing a command.
    EXPECT_EQ(line.FeedText("SubMove 5 150", CommandLineC::INPUT_EVENT, false), 0);
    EXPECT_STREQ(line.GetText(), "Chan 1 ");
    EXPECT_EQ(record.GetEventKind(), 20);
    EXPECT_FALSE(record.IsFaderSource()); // the origin of the feed
    EXPECT_EQ(listener.changes, (std::vector<std::int32_t> {1}));
    // Looks for "event" anywhere in the list, so other entries may stand beside it.
    EXPECT_NE(std::find(f.executors.script.ran.begin(), f.executors.script.ran.end(), "event"),
              f.executors.script.ran.end());
    EXPECT_EQ(f.Executions(), 0);
    // The listener is a local object and the command line outlives it, so it has to be taken off
    // before the test returns.
    line.RemoveListener(&listener);
}


TEST_F(TextEvents, AWheelCompletesAShortCommandAndAGoClearsAFinishedCueCommand)
{
    CommandLineC& line = f.Line();
    f.Type({"Chan 1 "});
    // The same event is fed twice. Only the MarkReusable call in between differs, and that decides
    // whether the typed command is executed.
    EXPECT_EQ(line.FeedText("Wheel 1 5", CommandLineC::INPUT_EVENT, true), 0);
    EXPECT_EQ(f.Executions(), 0); // more than the reusable part: left alone

    // From here "Chan 1 " counts as the reusable part, so nothing on the line goes beyond it and
    // the next wheel event completes the command.
    line.MarkReusable(nullptr);
    EXPECT_EQ(line.FeedText("Wheel 1 5", CommandLineC::INPUT_EVENT, true), 0);
    EXPECT_EQ(f.Executions(), 1); // completed with Enter first
    EXPECT_TRUE(line.IsFinished());
    EXPECT_EQ(record.GetEventKind(), 24);
    EXPECT_EQ(line.GetLastResult(), 0);

    // A Go after a finished command leaves a plain command on the line ...
    EXPECT_EQ(line.FeedText("Go 1", CommandLineC::INPUT_EVENT, true), 0);
    EXPECT_STREQ(line.GetText(), "Chan 1 ");
    // ... and clears a cue command in Live.
    line.GetParsedCommand()->Action().Fields().targetType = 1;
    // The same event as before. Only the target type, set to 1 by hand, differs, so that field
    // makes the line empty this time.
    EXPECT_EQ(line.FeedText("Go 1", CommandLineC::INPUT_EVENT, true), 0);
    EXPECT_STREQ(line.GetText(), "");
    EXPECT_EQ(record.GetEventKind(), 1);
}

} // namespace
