// The command line over the test root state: pending words and numbers,
// rejected words and their messages, execution and confirmation, listener
// notification, parser-state codes, parameter words, the bounds of the
// pending word and the work copy, and the archive of a line.

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "Archive/TambFile.h"
#include "CommandLine/CommandLineC.h"
#include "CommandLine/InputShortcutsC.h"
#include "CommandLine/ParserStateC.h"
#include "Engine/Context/CommandTokenListC.h"
#include "Engine/Context/ContextC.h"
#include "Engine/Context/UserC.h"
#include "ShowDataObjects/Objects/SelectionListC.h"
#include "ShowDataObjects/Core/ParameterTypeC.h"
#include "ShowDataObjects/Core/ParameterTypeTableC.h"
#include "tests/CommandLine/CommandLineFixture.h"

namespace {

// Drives one command line with typed text and checks its three views of the input: the accepted
// text, the pending word that may still grow, and the display text that joins both. Accepted words
// go on to a small test grammar, and Enter passes the command to scripted executors, whose answers
// decide whether the line finishes, asks for confirmation or shows an error. Later tests store a
// line as bytes and load it into a second fixture, or plug in shortcuts that take words before the
// grammar sees them. Result 0 means the input was taken and 7 that a word was refused.
class CommandLine : public ::testing::Test {
protected:
    CommandLineFixtureC f;
    // Must stay below f: members are initialized in the order they are declared, and this
    // reference is taken from f.
    CommandLineC& line = f.Line();
};

TEST_F(CommandLine, DigitsTypedOneAtATimeStayPendingUntilANonDigit)
{
    EXPECT_EQ(f.Type({"Chan", " ", "1", "2"}), 0);
    EXPECT_STREQ(line.GetText(), "Chan ");
    EXPECT_STREQ(line.GetPendingWord(), "12");
    EXPECT_STREQ(line.GetDisplayText(), "Chan 12");
    // The grammar is told the number at each digit, first "1" and then "12", so it has to replace
    // the earlier value instead of adding a second channel.
    EXPECT_EQ(f.Root().channels, (std::vector<std::string> {"1", "12"})); // the grammar saw the number grow
    EXPECT_EQ(f.Root().GetSubState(), TestRootStateC::WANT_CHANNEL);

    // "@" needs no blank behind it. It closes the pending 12, which moves into the text, and is
    // accepted itself in the same input.
    EXPECT_EQ(f.Type({"@"}), 0);
    EXPECT_STREQ(line.GetText(), "Chan 12 @ ");
    EXPECT_STREQ(line.GetPendingWord(), "");
    EXPECT_EQ(f.Root().GetSubState(), TestRootStateC::WANT_LEVEL);
}

TEST_F(CommandLine, AWordWithoutAFollowingBlankWaitsForTheNextInput)
{
    EXPECT_EQ(f.Type({"Chan"}), 0);
    EXPECT_STREQ(line.GetText(), "");
    EXPECT_STREQ(line.GetDisplayText(), "Chan");
    // The grammar has not been told of "Chan" yet, since the word could still grow.
    EXPECT_EQ(f.Root().GetSubState(), ICommandGrammarC::ROOT_START);

    // The leading blank ends the pending "Chan" and the trailing one ends "5", so one input
    // completes two words.
    EXPECT_EQ(f.Type({" 5 "}), 0);
    EXPECT_STREQ(line.GetText(), "Chan 5 ");
    EXPECT_EQ(f.Root().GetSubState(), TestRootStateC::HAVE_CHANNEL);
}

TEST_F(CommandLine, ARejectedWordLeavesTheTextAndNamesItselfInTheMessage)
{
    // Type returns the result of the last text only, so the 7 belongs to "Foo ".
    EXPECT_EQ(f.Type({"Chan 1 ", "Foo "}), 7);
    // The re-parsed line keeps its last number open for more digits.
    EXPECT_STREQ(line.GetDisplayText(), "Chan 1");
    EXPECT_STREQ(line.GetPendingWord(), "1");
    EXPECT_STREQ(line.GetMessageText(), "Foo - Error: Syntax Error");
    // The re-parse rebuilt the grammar: the command goes on from there.
    EXPECT_EQ(f.Type({"@ 50 \r"}), 0);
    EXPECT_EQ(f.Executions(), 1);

    // A rejected number names its last digit only.
    EXPECT_EQ(f.Type({"Chan 1 @ 5 7 "}), 7);
    // The 5 was accepted before the 7 was refused, so it survives the re-parse; only the refused
    // digit is lost.
    EXPECT_STREQ(line.GetDisplayText(), "Chan 1 @ 5");
    EXPECT_STREQ(line.GetMessageText(), "7 - Error: Syntax Error");
}

TEST_F(CommandLine, EnterExecutesOnceAndIsDroppedAfterAFinishedCommand)
{
    EXPECT_EQ(f.Type({"Chan 1 @ 50 \r"}), 0);
    EXPECT_EQ(f.Executions(), 1);
    EXPECT_TRUE(line.IsFinished());
    // Enter is not kept as part of the command's text.
    EXPECT_STREQ(line.GetParsedCommand()->GetText(), "Chan 1 @ 50 ");
    EXPECT_STREQ(line.GetText(), "Chan 1 @ 50 ");

    // The dropped Enter still reports success, so the result alone does not tell whether a command
    // ran. The execution count does.
    EXPECT_EQ(f.Type({"\r"}), 0);
    EXPECT_EQ(f.Executions(), 1);

    // A new word starts a new command on an empty line.
    EXPECT_EQ(f.Type({"Chan 2 "}), 0);
    EXPECT_STREQ(line.GetText(), "Chan 2 ");
    EXPECT_FALSE(line.IsFinished());
}

TEST_F(CommandLine, RemDimAgainAfterAFinishedRemDimCommandEndsTheDimOnce)
{
    EXPECT_EQ(f.Type({"Chan 1 @ 50 RemDim \r"}), 0);
    EXPECT_EQ(f.Executions(), 1);
    ASSERT_TRUE(line.IsFinished());

    // No Enter is needed here: the word acts as soon as its blank arrives, and the finished
    // command stays on the line.
    EXPECT_EQ(f.Type({"RemDim "}), 0);
    EXPECT_EQ(f.executors.script.endedRemainderDim, 1);
    EXPECT_FALSE(line.GetParsedCommand()->Tokens().Options().remainderDim);
    EXPECT_STREQ(line.GetText(), "Chan 1 @ 50 RemDim "); // the word was dropped, not typed
    EXPECT_EQ(f.Executions(), 1);

    // The mark is gone: a third "RemDim" is an ordinary word again, which
    // starts a new command the test grammar rejects.
    EXPECT_EQ(f.Type({"RemDim "}), 7);
    EXPECT_EQ(f.executors.script.endedRemainderDim, 1);
}

TEST_F(CommandLine, RemDimAfterAFinishedCommandWithoutTheMarkDoesNotEndADim)
{
    // The 7 is the result of "RemDim ". Without the mark from the first command the word starts a
    // new command, which the test grammar refuses.
    EXPECT_EQ(f.Type({"Chan 1 @ 50 \r", "RemDim "}), 7);
    EXPECT_EQ(f.executors.script.endedRemainderDim, 0);
}

TEST_F(CommandLine, AConfirmationWaitsForASecondEnter)
{
    // Makes the executor step "tokens" answer 22, which the line takes as a request for
    // confirmation.
    f.executors.script.answers["tokens"] = 22;
    EXPECT_EQ(f.Type({"Chan 1 @ 50 \r"}), 22);
    EXPECT_STREQ(line.GetMessageText(), "Please Confirm");
    EXPECT_FALSE(line.IsFinished());
    EXPECT_EQ(f.Root().GetSubState(), TestRootStateC::CONFIRM);

    f.executors.script.answers["tokens"] = 0;
    EXPECT_EQ(f.Type({"\r"}), 0);
    // The step ran twice: the first run asked for confirmation, the second ran with the command
    // marked as confirmed.
    EXPECT_EQ(f.Executions(), 2);
    EXPECT_TRUE(line.GetParsedCommand()->IsConfirmed());
    EXPECT_TRUE(line.IsFinished());
    EXPECT_STREQ(line.GetMessageText(), "");
}

TEST_F(CommandLine, ResultCodesShowTheirParserErrorTextAndAnOverrideTakesTheirPlace)
{
    struct Case {
        std::int32_t code;
        const char* text;
    };
    const Case cases[] = {
        {2, "Error : Parser State Not Valid"}, {9, "Error : Level out of range"},
        {15, "Error : Cue Does Not Exist"},    {20, "Error : Cue Does Not Exist"},
        {24, "Error: Not valid for this mode"}, {38, "Create New Cue to Mark In?"},
        {42, "Error Curve Does Not Exist"},    {43, "Address already in use, overwrite?"},
    };
    for (const Case& c : cases) {
        // The case before left its re-parsed "Chan 1 @ 5" on the line, so without this the next
        // command would be typed behind it.
        line.Clear();
        f.executors.script.answers["tokens"] = c.code;
        EXPECT_EQ(f.Type({"Chan 1 @ 5 \r"}), c.code);
        EXPECT_STREQ(line.GetMessageText(), c.text) << c.code;
        EXPECT_STREQ(line.GetDisplayText(), "Chan 1 @ 5") << c.code; // re-parsed without the Enter
    }

    f.executors.script.answers["tokens"] = 22;
    line.Clear();
    EXPECT_EQ(f.Type({"Chan 1 @ 5 \r"}), 22);
    // The override replaces the shown text although the last result is still 22.
    line.SetErrorCode(38);
    EXPECT_STREQ(line.GetMessageText(), "Create New Cue to Mark In?");
    line.Clear(); // clears the override
    EXPECT_STREQ(line.GetMessageText(), "");
}

TEST_F(CommandLine, AWordOf127CharactersIsRefusedAndTheLineGoesOn)
{
    // A word typed on to 127 characters is refused; what was pending stays.
    const std::string nearly(126, 'a');
    // Accepted although no such word exists: without a blank behind it the word is only pending,
    // and the grammar has not judged it.
    EXPECT_EQ(f.Type({nearly.c_str()}), 0);
    EXPECT_EQ(std::string(line.GetPendingWord()), nearly);
    // 126 characters and one more make 127, the first length that is refused. The "b" is dropped,
    // not the whole word.
    EXPECT_EQ(f.Type({"b"}), 7);
    EXPECT_EQ(std::string(line.GetPendingWord()), nearly);
    EXPECT_EQ(std::string(line.GetDisplayText()), nearly);
    // A word of 127 characters at once, too.
    line.Clear();
    EXPECT_EQ(f.Type({std::string(127, 'a').c_str()}), 7);
    EXPECT_STREQ(line.GetPendingWord(), "");
    EXPECT_STREQ(line.GetDisplayText(), "");

    // An input that does not fit behind the pending word is cut to fit: the
    // pending word runs, the number that follows is too long.
    line.Clear();
    EXPECT_EQ(f.Type({"Chan"}), 0);
    const std::string nearlyFull = std::string(4093, '1') + " ";
    // The input holds 4094 characters, and the four pending ones of "Chan" bring the total to
    // 4098.
    EXPECT_EQ(f.Type({nearlyFull.c_str()}), 7);
    EXPECT_STREQ(line.GetPendingWord(), "");
    EXPECT_STREQ(line.GetText(), "Chan ");
    EXPECT_EQ(f.Type({" 1 "}), 0); // the line still works
    EXPECT_STREQ(line.GetText(), "Chan 1 ");
}

TEST_F(CommandLine, EveryFeedButAReFeedTellsTheListenersOnceAfterTheWholeInput)
{
    CountingListenerC listener;
    line.AddListener(&listener);
    f.Type({"Chan 1 @ 5 "});
    // Reason 1 is reported for typed input; Refresh below reports 0.
    EXPECT_EQ(listener.changes, (std::vector<std::int32_t> {1}));
    f.Type({"Foo "}); // rejected: the re-parse inside tells nobody
    EXPECT_EQ(listener.changes, (std::vector<std::int32_t> {1, 1}));
    line.FeedText("Chan 2 ", CommandLineC::INPUT_REFEED, true);
    // The count is still 2, because a line fed as INPUT_REFEED is parsed without telling the
    // listeners.
    EXPECT_EQ(listener.changes.size(), 2u);
    line.Refresh();
    EXPECT_EQ(listener.changes, (std::vector<std::int32_t> {1, 1, 0}));
    f.Type({"\r"}); // the command runs; still one notification
    EXPECT_EQ(listener.changes, (std::vector<std::int32_t> {1, 1, 0, 1}));
    f.Type({"Chan 3 "}); // clears the finished line first, without a notification of its own
    EXPECT_EQ(listener.changes, (std::vector<std::int32_t> {1, 1, 0, 1, 1}));
    // The listener is local to this test while the line belongs to the fixture and outlives it, so
    // it has to be removed before the test returns.
    line.RemoveListener(&listener);
    f.Type({"Chan 4 "});
    EXPECT_EQ(listener.changes.size(), 5u);
}

TEST_F(CommandLine, ParserStateCodesFollowTheTargetTypeAndTheView)
{
    CountingListenerC listener;
    line.AddListener(&listener);
    ContextC& context = f.Context();
    struct Case {
        std::int32_t type;
        bool view;
        std::int32_t code;
    };
    // Type 1 shows the effect of the view: 7 without it, 8 with it. Codes are not unique, as types
    // 19 and 24 both give 24, and types 37 and 6 give 0.
    const Case cases[] = {
        {1, false, 7}, {1, true, 8},   {2, true, 11},  {3, false, 15}, {4, true, 14}, {5, true, 17},
        {10, false, 43}, {13, false, 25}, {14, false, 18}, {19, false, 24}, {24, false, 24}, {20, false, 35},
        {27, false, 41}, {34, false, 46}, {36, false, 50}, {37, false, 0}, {6, false, 0},
    };
    for (const Case& c : cases) {
        context.SetListView(c.view);
        // A first argument of 0 asks for the code to be derived from the target type.
        line.SetParserState(0, c.type);
        EXPECT_EQ(line.GetParserState(), c.code) << c.type << (c.view ? " view" : "");
        EXPECT_EQ(listener.states.back(), c.code);
    }
    context.SetListView(false);
    context.SetCurrentTarget(10, TObjectId(), nullptr);
    line.SetParserState(0, 10);
    // Type 10 gave 43 in the table above. With the context itself on type 10 the same call gives
    // 19, so the code depends on the context as well as on the argument.
    EXPECT_EQ(line.GetParserState(), 19);
    line.SetParserState(0, 0); // the context's own type
    EXPECT_EQ(line.GetParserState(), 19);
    line.SetParserState(21, 0); // a code as given
    EXPECT_EQ(line.GetParserState(), 21);
    line.RemoveListener(&listener);
}

TEST_F(CommandLine, LabelTextStateTakesWordsWithoutKeywordMatching)
{
    line.SetParserState(CommandLineC::STATE_LABEL_TEXT, 0);
    EXPECT_EQ(f.Type({"chan5 "}), 7); // one unknown word, not "Chan" and "5"
    EXPECT_STREQ(line.GetMessageText(), "chan5 - Error: Syntax Error");
}

TEST_F(CommandLine, ParameterWordsBecomeNamesAndAMissingParameterCutsTheText)
{
    // The test grammar does not know this name, so the refusal message reveals which word the
    // parameter number was turned into.
    f.show.parameterTypes.Add(ParameterTypeC(900, "Zoomy", "Z", 2, 0, nullptr));
    EXPECT_EQ(f.Type({"Chan 1 ChannelParam 900 "}), 7);
    EXPECT_STREQ(line.GetMessageText(), "Zoomy - Error: Syntax Error");

    line.Clear();
    // No parameter 901 was added, so the text is cut from "ChannelParam" on. The "@ 5" and the
    // Enter go with it, which is why the result is 0 and nothing runs.
    EXPECT_EQ(f.Type({"Chan 1 ChannelParam 901 @ 5 \r"}), 0);
    EXPECT_STREQ(line.GetText(), "Chan 1 ");
    EXPECT_EQ(f.Executions(), 0);

    line.Clear();
    EXPECT_EQ(f.Type({"ParamCategory 3 "}), 7);
    EXPECT_STREQ(line.GetMessageText(), "Color - Error: Syntax Error");

    // A name that holds the word is not expanded again.
    f.show.parameterTypes.Add(ParameterTypeC(902, "ChannelParam 902", "C", 2, 0, nullptr));
    line.Clear();
    EXPECT_EQ(f.Type({"ChannelParam 902 "}), 7);
    // The name contains its own trigger, so expanding the result again would never end. The
    // message names "ChannelParam" because that is the first word of the inserted name.
    EXPECT_STREQ(line.GetMessageText(), "ChannelParam - Error: Syntax Error");
}

TEST_F(CommandLine, ModeTextNamesLiveOrBlindAndTheTarget)
{
    EXPECT_EQ(line.GetModeText(), "LIVE: ");
    f.Context().SetCurrentTarget(5, TObjectId(Scaled(3), -1.0, -1.0), nullptr);
    // rfind with position 0 matches only at the beginning, so this tests for the prefix.
    EXPECT_EQ(std::string(line.GetModeText(false)).rfind("BLIND: ", 0), 0u);
    EXPECT_NE(std::string(line.GetModeText(false)), "BLIND: "); // the group is written out
}

TEST_F(CommandLine, ModeTextReadAgainFollowsEachChangeOfModeTargetAndSelection)
{
    for (double group : {3.0, 4.0, 9.0})
        f.show.groups.GetOrCreateLinked(Scaled(group), true);
    UserC& user = *f.Context().GetUser();
    EXPECT_STREQ(line.GetModeText(true), "LIVE: ");
    // A second read with nothing changed in between has to give the same text.
    EXPECT_STREQ(line.GetModeText(true), "LIVE: ");
    user.SetLastTarget(1, TObjectId(Scaled(2), 1.0, -1.0), true);
    // The list number 1 is left out of the text, while list 3 below is written in front as "3 /
    // 2.5".
    EXPECT_STREQ(line.GetModeText(true), "LIVE: Cue 2 ");
    EXPECT_STREQ(line.GetModeText(false), "LIVE: ");
    // Reading without the target in between must not change what the read with the target returns.
    EXPECT_STREQ(line.GetModeText(true), "LIVE: Cue 2 ");
    user.SetLastTarget(1, TObjectId(Scaled(2.5), 3.0, -1.0), true);
    EXPECT_STREQ(line.GetModeText(true), "LIVE: Cue 3 / 2.5 ");

    f.Context().SetCurrentTarget(5, TObjectId(Scaled(3), -1.0, -1.0), nullptr);
    EXPECT_STREQ(line.GetModeText(true), "BLIND: Group 3 ");
    EXPECT_STREQ(line.GetModeText(true), "BLIND: Group 3 ");
    f.Context().SetCurrentIdentity(TObjectId(Scaled(4), -1.0, -1.0), nullptr);
    EXPECT_STREQ(line.GetModeText(true), "BLIND: Group 4 ");

    // The selection changed in place, the identity not.
    SelectionListC& selection = *f.Context().GetCurrentList();
    selection.Clear();
    selection.GetOrCreate(Scaled(3), true);
    // One selected group is enough to take the place of the current identity, which is still group
    // 4.
    EXPECT_STREQ(line.GetModeText(true), "BLIND: Group 3 ");
    selection.GetOrCreate(Scaled(9), true);
    EXPECT_STREQ(line.GetModeText(true), "BLIND: Group 3 + 9 ");
    selection.Clear();
    // With the selection empty the text falls back to the identity, which did not change in the
    // meantime.
    EXPECT_STREQ(line.GetModeText(true), "BLIND: Group 4 ");
}

// Writes the line into memory and returns a copy of the bytes, because the writer that holds them
// ends with this function. Load uses the same version 5 and the same Serialize, which writes or
// reads according to how the file was opened.
std::vector<unsigned char> Store(CommandLineC& line)
{
    std::int32_t version = 5;
    TambFile writer;
    writer.OpenMemoryForWrite(false, &version);
    line.Serialize(writer);
    std::uint32_t size = 0;
    const unsigned char* data = writer.GetMemoryData(size);
    return std::vector<unsigned char>(data, data + size);
}

void Load(CommandLineC& line, const std::vector<unsigned char>& bytes)
{
    std::int32_t version = 5;
    TambFile reader;
    // ASSERT_TRUE returns from the function without a value, so Load has to stay void. It checks
    // the opening only, not whether the line accepted the content.
    ASSERT_TRUE(reader.OpenMemoryForRead(bytes.data(), static_cast<std::uint32_t>(bytes.size()), false, &version));
    line.Serialize(reader);
}

TEST_F(CommandLine, EveryWriteOfTheTextsMovesTheChangeCount)
{
    EXPECT_EQ(f.Type({"Chan 1 "}), 0);
    // Taken before the cases run, so that the last one has a line to load after "clear" has
    // emptied it.
    const std::vector<unsigned char> stored = Store(line);
    struct Case {
        const char* what;
        std::function<void()> change;
    } cases[] = {
        {"typed", [&] { f.Type({"@"}); }},
        {"error code", [&] { line.SetErrorCode(RESULT_NOT_VALID); }},
        {"last token", [&] { line.ClearLastToken(); }},
        {"text", [&] { line.SetText("Chan 2 "); }},
        {"pending word", [&] { line.SetPendingWord("5"); }},
        {"finished", [&] { line.SetFinished(true); }},
        {"refresh", [&] { line.Refresh(); }},
        {"clear", [&] { line.Clear(); }},
        {"load", [&] { Load(line, stored); }},
    };
    // The cases share one line and run in order, each starting from what the one before left
    // behind.
    for (const Case& c : cases) {
        std::uint64_t before = 0;
        ASSERT_TRUE(line.ReadChangeCount(before));
        c.change();
        std::uint64_t after = 0;
        line.ReadChangeCount(after);
        // Only a difference is required, because one change may move the count by more than one
        // step.
        EXPECT_NE(after, before) << c.what;
    }
    std::uint64_t before = 0;
    line.ReadChangeCount(before);
    line.GetModeText(true);
    line.GetEditText();
    line.GetMessageText();
    std::uint64_t after = 0;
    line.ReadChangeCount(after);
    EXPECT_EQ(after, before) << "reading moves nothing";
}


TEST_F(CommandLine, ALineInMidCommandAndAFinishedLineReloadAlike)
{
    // The "4" stays pending on purpose, so that the archive has to carry an unfinished word as
    // well as accepted text.
    f.Type({"Chan 1 @ ", "4"});
    const std::vector<unsigned char> midCommand = Store(line);
    CommandLineFixtureC other;
    Load(other.Line(), midCommand);
    EXPECT_STREQ(other.Line().GetDisplayText(), "Chan 1 @ 4");
    EXPECT_STREQ(other.Line().GetText(), line.GetText());
    EXPECT_FALSE(other.Line().IsFinished());
    EXPECT_EQ(other.Root().GetSubState(), TestRootStateC::WANT_LEVEL);
    // The reloaded line goes on like the stored one.
    EXPECT_EQ(other.Type({"5 \r"}), 0);
    EXPECT_EQ(other.Executions(), 1);
    // The stored 4 and the newly typed 5 join to 45, which proves that the pending digit was still
    // open after loading.
    EXPECT_STREQ(other.Line().GetParsedCommand()->GetText(), "Chan 1 @ 45 ");

    f.Type({"\r"});
    ASSERT_TRUE(line.IsFinished());
    const std::vector<unsigned char> finished = Store(line);
    CommandLineFixtureC third;
    Load(third.Line(), finished);
    EXPECT_TRUE(third.Line().IsFinished());
    // The trailing blank tells this from the line in mid command: Enter closed the 4 and moved it
    // into the text.
    EXPECT_STREQ(third.Line().GetDisplayText(), "Chan 1 @ 4 ");
    EXPECT_EQ(third.Executions(), 0); // loading runs nothing
    // The finished state came back with the line, so Enter is dropped here just as on the original
    // line.
    EXPECT_EQ(third.Type({"\r"}), 0);
    EXPECT_EQ(third.Executions(), 0);
}

TEST_F(CommandLine, ATruncatedArchiveLeavesTheLineAsItWas)
{
    f.Type({"Chan 7 "});
    std::vector<unsigned char> bytes = Store(line);
    bytes.resize(bytes.size() / 2);
    CommandLineFixtureC other;
    other.Type({"Chan 3 "});
    Load(other.Line(), bytes);
    // The other line keeps its own "Chan 3 " and takes over nothing from the half that could be
    // read.
    EXPECT_STREQ(other.Line().GetText(), "Chan 3 ");
}


// Shortcuts that take every edit command (recording it) and let "@" and "-"
// continue a finished command.
class RecordingShortcutsC : public InputShortcutsC {
public:
    // Keeps a reference, so the vector has to outlive these shortcuts.
    explicit RecordingShortcutsC(std::vector<std::string>& edits)
        : m_edits(edits)
    {
    }
    // Returning true takes the word off the input, so the grammar never sees it.
    bool RunEditCommand(CommandLineC&, const char* word, std::int32_t& result) override
    {
        m_edits.push_back(word);
        result = 0;
        return true;
    }
    bool ContinuesPrevious(CommandLineC& line, const char* token) override
    {
        return line.IsFinished() && (std::string(token) == "@" || std::string(token) == "-");
    }

private:
    std::vector<std::string>& m_edits;
};

class CommandLineWithShortcuts : public ::testing::Test {
protected:
    CommandLineWithShortcuts()
    {
        // Set in the constructor body, after f is built. The tests therefore fetch the line
        // themselves: a member initialized from f.Line() would ask for it before this maker is in
        // place.
        f.grammar.makeShortcuts = [this] { return std::make_unique<RecordingShortcutsC>(edits); };
    }
    // Declared before f so that it is destroyed after it; the shortcuts made for f's line refer to
    // this vector.
    std::vector<std::string> edits;
    CommandLineFixtureC f;
};

TEST_F(CommandLineWithShortcuts, EditCommandsAreTakenOffTheInputButUndoOnAnEmptyOrFinishedLineIsAWord)
{
    CommandLineC& line = f.Line();
    EXPECT_EQ(f.Type({"Undo "}), 7); // an ordinary word here, which the grammar rejects
    EXPECT_TRUE(edits.empty());

    EXPECT_EQ(f.Type({"Chan 1 Undo \b_CLEAR_CMD "}), 0);
    // "\b" is an edit command of its own even with no blank before the next word, so the input
    // yields three edits.
    EXPECT_EQ(edits, (std::vector<std::string> {"Undo", "\b", "_CLEAR_CMD"}));
    // The recorder changes nothing on the line, so the text shows only that the edit words were
    // kept out of it.
    EXPECT_STREQ(line.GetText(), "Chan 1 ");

    edits.clear();
    f.Type({"@ 5 \r"});
    ASSERT_TRUE(line.IsFinished());
    EXPECT_EQ(f.Type({"Undo "}), 7);
    EXPECT_TRUE(edits.empty());
}

TEST_F(CommandLineWithShortcuts, AContinuingWordBringsBackTheReusablePartOfTheLastCommand)
{
    CommandLineC& line = f.Line();
    f.Type({"Chan 1 "});
    line.MarkReusable(nullptr); // what the grammar marks after a selection
    f.Type({"@ 50 \r"});
    ASSERT_EQ(f.Executions(), 1);
    // Only the part up to the mark is kept for reuse; "@ 50 " came after it.
    EXPECT_STREQ(line.GetPreviousText(), "Chan 1 ");

    EXPECT_EQ(f.Type({"@ 60 \r"}), 0);
    EXPECT_EQ(f.Executions(), 2);
    // Just "@ 60" was typed. "Chan 1 " was put back in front because the shortcuts let "@"
    // continue a finished command.
    EXPECT_STREQ(line.GetParsedCommand()->GetText(), "Chan 1 @ 60 ");

    // A word that does not continue starts on an empty line.
    line.MarkReusable(nullptr);
    EXPECT_EQ(f.Type({"Chan 4 "}), 0);
    EXPECT_STREQ(line.GetText(), "Chan 4 ");
}

} // namespace
