// The learn stage: learning a macro key by key, running macros by number
// or by a direct key, and the number limits.

#include "Common/MessageLog.h"
#include "Console/Core/MessageLogWrapper.h"
#include "Engine/Context/CommandActionC.h"
#include "InputProcessorFixture.h"
#include "ShowDataObjects/Cues/TargetRefC.h"

#include <filesystem>
#include <set>

namespace {

constexpr int kLearn = 21;
constexpr int kEnter = 38;
// Direct key of macro 1. The direct keys used here follow on from it, so macro n is key 94 + n - 1
// and key 96 is macro 3.
constexpr int kMacro1 = 94;
constexpr int kMacro = 102;

// Takes the place of the macro store and writes down the calls it gets. Edits go into steps as
// text in call order, so a test can compare a whole learning session at once; nothing is stored or
// played.
class RecordingMacrosC : public FakeMacrosC {
public:
    bool StartMacro(int number, int user) override
    {
        // Noted before the lookup, so an attempt to start a macro that does not exist shows up as
        // well.
        started.push_back(number);
        return existing.count(number) != 0;
    }
    void DeleteMacro(int number) override { steps.push_back("clear " + std::to_string(number)); }
    void AppendKey(int number, int key, int value) override
    {
        steps.push_back(std::to_string(number) + " key " + std::to_string(key) + " " + std::to_string(value));
    }
    void AppendText(int number, const char* text, int textKind, int value) override
    {
        steps.push_back(std::to_string(number) + " text " + text);
    }
    void AppendNumber(int number, int n, int value) override
    {
        steps.push_back(std::to_string(number) + " number " + std::to_string(n) + " " + std::to_string(value));
    }
    void NotifyMacroStarted(int number, bool learnable) override { learnables.push_back(learnable); }
    // Macro 4 is the one that exists; starting another number returns false.
    std::set<int> existing{4};
    std::vector<int> started;
    std::vector<std::string> steps;
    std::vector<bool> learnables;
};

class MacroKeysTest : public InputProcessorFixture {
protected:
    void SetUp() override
    {
        InputProcessorFixture::SetUp();
        // The folder has to exist under the fixture's mapped root before the log opens its file in
        // it.
        std::filesystem::create_directories(root.Mapped("D:\\logs"));
        ASSERT_TRUE(log.Open("D:\\logs\\TambConsole.log", MessageLog::DEFAULT_MAX_BYTES, 5, false));
        ConsoleInputServicesC services;
        services.context = wrapper.get();
        services.clock = &clock;
        services.workspace = &workspace;
        services.macros = &recording;
        services.messageLine = &messageLine;
        services.log = &logWrapper;
        // The services go in through the constructor, so the base fixture's processor is replaced
        // by one that uses the recording macros and the log. What the pointers refer to must be
        // set up before this line.
        processor = std::make_unique<ConsoleInputProcessorC>(services);
        line->fed.clear();
    }
    void Type(std::initializer_list<int> keys)
    {
        for (const int key : keys) {
            Tap(key);
        }
    }
    std::string LastLogLine()
    {
        // Messages wait in the log until they are dispatched; without this the wrapper could miss
        // the newest one. With no lines the result is empty, so EndsWith fails and no missing line
        // is read.
        log.DispatchMessages();
        return logWrapper.Lines().empty() ? std::string() : logWrapper.GetLastLine().toStdString();
    }

    MessageLog log;
    MessageLogWrapper logWrapper{&log};
    RecordingMacrosC recording;
};

bool EndsWith(const std::string& text, const std::string& tail)
{
    // Sizes are unsigned: for a text of 3 and a tail of 4 characters, 3 - 4 would wrap round, so
    // the length is tested first. Comparing the end alone ignores whatever stands before the
    // message.
    return text.size() >= tail.size() && text.compare(text.size() - tail.size(), tail.size(), tail) == 0;
}

TEST_F(MacroKeysTest, LearnRecordsWhatIsTypedUntilLearnAgain)
{
    Type({kLearn, 1, 2, kEnter});
    EXPECT_TRUE(processor->IsLearning());
    EXPECT_EQ(processor->GetMacroNumber(), 12);
    EXPECT_TRUE(EndsWith(LastLogLine(), "Starting Macro Learning")) << LastLogLine();
    // Learning starts by emptying macro 12. The Learn, digits and Enter that chose it do not
    // become steps of it.
    EXPECT_EQ(recording.steps, std::vector<std::string>{"clear 12"});
    EXPECT_EQ(messageLine.texts.back(), "Learning Macro 12");
    EXPECT_TRUE(messageLine.blink);
    EXPECT_TRUE(line->fed.empty()) << "the learn entry never reaches the command line";

    recording.steps.clear();
    Type({1, kEnter});
    // Digit 1 is key 1 and Enter is key 38; the last 0 is the value passed along.
    EXPECT_EQ(recording.steps, (std::vector<std::string>{"12 key 1 0", "12 key 38 0"}));
    EXPECT_EQ(line->fed.size(), 2u) << "recorded keys also run";

    Tap(kLearn);
    EXPECT_FALSE(processor->IsLearning());
    EXPECT_TRUE(EndsWith(LastLogLine(), "Ending Macro Learning"));
    EXPECT_EQ(messageLine.texts.back(), "");
    EXPECT_FALSE(messageLine.blink);
}

TEST_F(MacroKeysTest, LearnEntriesByDirectKeyOrMacroWordAndTheirCancels)
{
    Type({kLearn, kMacro1 + 2});
    EXPECT_EQ(processor->GetMacroNumber(), 3) << "Learn, Macro_3 learns macro 3";
    // Learning has to be ended before the next entry, or the keys of that entry would be recorded
    // into macro 3.
    Tap(kLearn);
    Type({kLearn, kMacro, 7, kEnter});
    EXPECT_EQ(processor->GetMacroNumber(), 7);
    Tap(kLearn);
    Type({kLearn, kMacro, kMacro});
    EXPECT_FALSE(processor->IsLearning());
    EXPECT_FALSE(processor->KeyState(kLearn).toggled) << "a second Macro cancels";
    // 1, 10 and 100 are within the limit; the fourth digit makes 1001, which cancels without
    // waiting for Enter.
    Type({kLearn, 1, 0, 0, 1});
    EXPECT_FALSE(processor->KeyState(kLearn).toggled) << "above 1000 cancels";
    EXPECT_TRUE(recording.started.empty());
}

TEST_F(MacroKeysTest, AMacroCallWhileLearningIsRecordedNotRunAndEndsLearning)
{
    Type({kLearn, 1, 2, kEnter});
    recording.steps.clear();
    Type({kMacro, 5, kEnter});
    // The call is recorded in full, Enter included, before learning stops.
    EXPECT_EQ(recording.steps, (std::vector<std::string>{"12 key 102 0", "12 key 5 0", "12 key 38 0"}));
    EXPECT_TRUE(recording.started.empty());
    EXPECT_FALSE(processor->IsLearning());

    Type({kLearn, 1, 2, kEnter});
    recording.steps.clear();
    // A direct key is a complete call by itself: 95 is recorded and learning ends without Enter.
    Tap(kMacro1 + 1);
    EXPECT_EQ(recording.steps, std::vector<std::string>{"12 key 95 0"});
    EXPECT_FALSE(processor->IsLearning());
    EXPECT_TRUE(recording.started.empty());
}

TEST_F(MacroKeysTest, MacroNumberEnterRunsAndLargeNumbersCancel)
{
    Type({kMacro, 4, kEnter});
    EXPECT_EQ(recording.started, std::vector<int>{4});
    EXPECT_EQ(messageLine.texts.back(), "Running Macro 4");
    EXPECT_TRUE(messageLine.blink);
    EXPECT_EQ(recording.learnables, std::vector<bool>{true});

    Type({kMacro, 1, 0, 0, 1});
    EXPECT_FALSE(processor->KeyState(kMacro).toggled) << "cancelled at the fourth digit";
    // With the entry cancelled, Enter has no number to run, so started keeps its single 4.
    Tap(kEnter);
    EXPECT_EQ(recording.started.size(), 1u);

    // A direct key started by a macro's playback is not learnable.
    processor->QueueCommands(CommandItemListC(kMacro1 + 3, false, 0), ConsoleInputProcessorC::SOURCE_MACRO,
                             ConsoleInputProcessorC::EDGE_NONE_GIVEN, 0, -1, false);
    processor->ClearQueue();
    EXPECT_EQ(recording.started.back(), 4);
    // Key 97 is macro 4 again, as in the first run, so this flag tells the two starts apart: true
    // for the typed number, false for SOURCE_MACRO.
    EXPECT_EQ(recording.learnables.back(), false);
    EXPECT_TRUE(line->fed.empty() || line->fed.back().find("Macro") == std::string::npos);
}

TEST_F(MacroKeysTest, MacroAfterExecuteInACommandBeingTypedIsAWordOfIt)
{
    // "Cue 5 Execute" typed: the command's executed record names an object.
    line->inProgress = true;
    line->command.Action().FollowEntry().SetKind(3);
    Type({kMacro, 3});
    EXPECT_EQ(line->fed, (std::vector<std::string>{" Macro ", "3"}));
    EXPECT_FALSE(processor->KeyState(kMacro).toggled) << "the learn stage did not take Macro";

    // Once the command completed, Macro is the macro key again.
    line->fed.clear();
    // The line's inProgress and kind 3 stay as they were; finished alone gives Macro back to the
    // learn stage.
    line->finished = true;
    Type({kMacro, 4, kEnter});
    EXPECT_TRUE(line->fed.empty());
    EXPECT_EQ(recording.started, std::vector<int>{4});

    // A follow or hang names nothing to execute.
    line->finished = false;
    // inProgress is true and finished is false, as in the first case, which leaves the kind as the
    // only difference.
    line->command.Action().FollowEntry().SetKind(1);
    Type({kMacro, 4, kEnter});
    // The first 4 is from the run before; the second one proves this run.
    EXPECT_EQ(recording.started, (std::vector<int>{4, 4}));
}

} // namespace
