/*
 * Tests the console's three text holders: the per-user message line, the wrapper that keeps log
 * lines, and the single pending error message. The tests change a holder directly, then check its
 * text and, where an observer is attached, the number of reports it got. Blinking depends on ticks
 * of a blink phase, and logged messages come back as lines when the log dispatches, so the tests
 * tick or dispatch before they read.
 */
#include "Console/Core/AppObserverList.h"
#include "tests/Console/Core/CountingObserverC.h"
#include "Console/Core/BlinkPhaseC.h"
#include "Console/Input/InputProcessorMessageManager.h"
#include "Console/Core/MessageLogWrapper.h"
#include "Support/TempVekRoot.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

namespace {

std::string Str(const QString& text) { return text.toStdString(); }

// ---- the message line store -------------------------------------------------------------------

TEST(InputProcessorMessageManager, EntriesPerUser)
{
    InputProcessorMessageManager messages(nullptr);
    CountingObserverC observer;
    messages.AddObserver(&observer);
    messages.SetMessage("Record Cue 3", 3);
    EXPECT_EQ(Str(messages.GetMessage(3)), "Record Cue 3");
    EXPECT_EQ(Str(messages.GetMessage(4)), "");
    EXPECT_EQ(observer.changes, 1);
    // A user without an entry is not given one by SetBlink.
    messages.SetBlink(true, 4);
    EXPECT_FALSE(messages.GetBlink(4));
    // -1 is the console's own user.
    messages.SetOwnUser(3);
    EXPECT_EQ(Str(messages.GetMessage(-1)), "Record Cue 3");
    messages.SetMessage("own", -1);
    EXPECT_EQ(Str(messages.GetMessage(3)), "own");
    messages.RemoveObserver(&observer);
}

TEST(InputProcessorMessageManager, BlinkingAlternatesWithTheEmptyText)
{
    BlinkPhaseC blink;
    InputProcessorMessageManager messages(&blink);
    CountingObserverC observer;
    messages.AddObserver(&observer);
    messages.SetMessage("steady", 2);
    messages.SetMessage("Press Enter", 5);
    messages.SetMessage("Saving", 6);
    messages.SetBlink(true, 5);
    messages.SetBlink(true, 6);
    EXPECT_EQ(Str(messages.GetMessage(5)), "Press Enter"); // the flag alone shows nothing new
    // Setting up the messages may already have raised reports, so the count starts afresh for the
    // ticks.
    observer.changes = 0;

    std::vector<std::string> shown;
    for (int tick = 0; tick < 4; ++tick) {
        blink.Tick();
        shown.push_back(Str(messages.GetMessage(5)));
        EXPECT_EQ(Str(messages.GetMessage(2)), "steady");
    }
    // The first tick shows the text and the second hides it, so after four ticks the line is in
    // its off phase; the next step depends on that.
    EXPECT_EQ(shown, (std::vector<std::string>{"Press Enter", "", "Press Enter", ""}));
    EXPECT_EQ(observer.changes, 4); // one report per tick for both users

    // Cleared in the off phase: blank until the next message.
    messages.SetBlink(false, 5);
    blink.Tick();
    blink.Tick();
    EXPECT_EQ(Str(messages.GetMessage(5)), "");
    messages.SetMessage("Press Enter", 5);
    EXPECT_EQ(Str(messages.GetMessage(5)), "Press Enter");
    messages.RemoveObserver(&observer);
}

TEST(InputProcessorMessageManager, NoBlinkingNoReport)
{
    BlinkPhaseC blink;
    InputProcessorMessageManager messages(&blink);
    messages.SetMessage("steady", 1);
    CountingObserverC observer;
    messages.AddObserver(&observer);
    // The only message has no blink flag, so a tick changes nothing on show and the observer hears
    // nothing.
    blink.Tick();
    EXPECT_EQ(observer.changes, 0);
    messages.RemoveObserver(&observer);
}

TEST(InputProcessorMessageManager, MessageLineShowsCatalogueTexts)
{
    InputProcessorMessageManager messages(nullptr);
    IMessageLineC& line = messages;
    // Going through the interface shows that its texts land in the same per-user store GetMessage
    // reads; Clear leaves user 2 with an empty text.
    line.Show(2, 14, 14);
    EXPECT_EQ(Str(messages.GetMessage(2)), "(untitled)");
    line.Clear(2);
    EXPECT_EQ(Str(messages.GetMessage(2)), "");
}

// ---- the message log wrapper ------------------------------------------------------------------------

class MessageLogWrapperTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        std::filesystem::create_directories(root.Mapped("D:\\logs"));
        ASSERT_TRUE(log.Open("D:\\logs\\TambConsole.log", MessageLog::DEFAULT_MAX_BYTES, 5, false));
    }

    // Declared before the log, so the log is destroyed before the temporary root its file lies in.
    TempVekRoot root;
    MessageLog log;
};

TEST_F(MessageLogWrapperTest, EventsAndErrorsComeBackAsLines)
{
    MessageLogWrapper wrapper(&log);
    CountingObserverC observer;
    wrapper.AddObserver(&observer);
    wrapper.LogEvent("Show saved", "7");
    wrapper.LogError("Parameter Mapping priority Error", "423");
    // Dispatch is what brings the two messages back to the wrapper; each one adds a line and a
    // report.
    log.DispatchMessages();
    ASSERT_EQ(wrapper.Lines().size(), 2u);
    EXPECT_EQ(observer.changes, 2);
    // "<category 16> INF Vek Consol\t<time right-aligned in 20>\tShow saved"
    const std::string category = MessageLog::CategoryName(MessageLogWrapper::CATEGORY_APP);
    const std::string event = Str(wrapper.Lines()[0]);
    EXPECT_EQ(event.substr(0, 19), category + " INF Vek Consol\t");
    // The prefix takes 19 characters and the time 20, so the tab before the text stands at index
    // 39.
    EXPECT_EQ(event.substr(39), "\tShow saved");
    EXPECT_EQ(Str(wrapper.GetLastLine()).substr(0, 8), category + " ERR ");
    EXPECT_EQ(Str(wrapper.GetLastLine()).substr(39), "\tParameter Mapping priority Error");
    wrapper.RemoveObserver(&observer);
}

TEST_F(MessageLogWrapperTest, LinesAreCutAndBounded)
{
    MessageLogWrapper wrapper(&log);
    // Called directly, so no dispatch is needed; the 300-character text forces the cut.
    wrapper.OnLogMessage("SYS", "WRN", "2026 1 01 00:00:00", "Other", "", std::string(300, 'x').c_str());
    EXPECT_EQ(wrapper.GetLastLine().size(), MessageLogWrapper::LINE_LENGTH);
    // Numbers 2 to 501 add 500 lines to the long one, 501 in all. The limit is 500, so the oldest,
    // the long one, drops out and 2 becomes the front.
    for (int line = 2; line <= 501; ++line) {
        wrapper.OnLogMessage("APP", "INF", "t", "Vek Console", "", std::to_string(line).c_str());
    }
    ASSERT_EQ(wrapper.Lines().size(), 500u);
    EXPECT_TRUE(Str(wrapper.Lines().front()).ends_with("\t2"));
    EXPECT_TRUE(Str(wrapper.GetLastLine()).ends_with("\t501"));
}

TEST_F(MessageLogWrapperTest, LeavesTheLogWhenDestroyed)
{
    {
        MessageLogWrapper wrapper(&log);
    }
    // A dispatch after the wrapper went reaches nobody.
    ASSERT_TRUE(log.LogMsg(16, 4, "t", "x", "", "after"));
    // LogMsg had to accept the message first; with nothing to deliver, this dispatch would prove
    // nothing.
    log.DispatchMessages();
}

TEST(MessageLogWrapper, WithoutALogNothingIsWritten)
{
    MessageLogWrapper wrapper(nullptr);
    wrapper.LogEvent("text", "1");
    wrapper.LogError("text", "1");
    EXPECT_TRUE(wrapper.Lines().empty());
}

// ---- the error-message state -------------------------------------------------------------------------

TEST_F(MessageLogWrapperTest, ErrorMessageIsLoggedAndClearedOnce)
{
    struct Observer : AppObserverList::ObserverC {
        void OnMessageChanged() override { ++calls; }
        int calls = 0;
    };
    MessageLogWrapper wrapper(&log);
    AppObserverList errors(&wrapper);
    Observer observer;
    errors.AddObserver(&observer);

    // The shown text joins both parts, while only the first goes to the log, as the line's ending
    // below shows.
    errors.SetMessage("Error in processing keyboard command.", " (F13)");
    EXPECT_EQ(Str(errors.m_Text), "Error in processing keyboard command. (F13)");
    EXPECT_TRUE(errors.m_Active);
    EXPECT_EQ(observer.calls, 1);
    log.DispatchMessages();
    ASSERT_EQ(wrapper.Lines().size(), 1u);
    EXPECT_TRUE(Str(wrapper.GetLastLine()).ends_with("\tError in processing keyboard command."));

    // The return value says whether a message was pending, which is also the condition for a
    // report.
    EXPECT_TRUE(errors.ClearMessage());
    EXPECT_FALSE(errors.m_Active);
    EXPECT_EQ(observer.calls, 2);
    EXPECT_FALSE(errors.ClearMessage()); // nothing pending: nobody is told
    EXPECT_EQ(observer.calls, 2);
    errors.RemoveObserver(&observer);
}

} // namespace
