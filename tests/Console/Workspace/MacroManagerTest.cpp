// The macro player against a recording queue and message line, on a fake
// steady clock: one command per user and pass, loops, waits, starts and
// stops.

#include "Console/Workspace/MacroManager.h"
#include "Console/Input/IMessageLineC.h"
#include "Platform/FakeClockC.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Feeds macros key by key into one MacroManager, starts them for a user and compares the commands
// that come out of each pass with expected strings. The fixture hands the player a fake clock, a
// recording message line and a queue callback that turns each command into text with Describe.
// Pass empties the command list, steps the player once and only then moves the clock by 62 ms, so
// a step sees the time left by the pass before it. Values and messages pile up over a whole test.
constexpr int kOne = 1;
constexpr int kTwo = 2;
constexpr int kFive = 5;
constexpr int kCue = 26;
constexpr int kEnter = MacroManager::KEY_ENTER;
constexpr int kPassMs = 62;

class RecordingMessagesC : public IMessageLineC {
public:
    // An emptied message is recorded too: user 4 with an empty text becomes "4:".
    void ShowText(int user, const std::string& text) override { texts.push_back(std::to_string(user) + ":" + text); }
    void Blink(int user, bool on) override { blinks.push_back(std::to_string(user) + (on ? ":on" : ":off")); }
    std::vector<std::string> texts;
    std::vector<std::string> blinks;
};

// "user: item item ..." per queued command; keys as their id, numbers as
// #n, texts in quotes.
std::string Describe(const CommandItemListC& items, int user)
{
    // For user 1, the number 12, the text Front and the key 26 give "1: #12 'Front' 26"; a kind
    // that is neither number nor text is written as its bare number.
    std::string out = std::to_string(user) + ":";
    for (const CommandItemC& item : items.Items()) {
        out += " ";
        if (item.GetKind() == CommandItemC::KIND_NUMBER)
            out += "#" + std::to_string(item.GetNumber());
        else if (item.GetKind() == CommandItemC::KIND_TEXT)
            out += std::string("'") + item.GetText() + "'";
        else
            out += std::to_string(item.GetNumber());
    }
    return out;
}

class MacroManagerTest : public ::testing::Test {
protected:
    MacroManagerTest() : m_player(Services()) {}

    MacroManagerServicesC Services()
    {
        MacroManagerServicesC services;
        services.clock = &m_clock;
        services.messages = &m_messages;
        services.queue = [this](const CommandItemListC& items, std::int32_t value, int user) {
            m_queued.push_back(Describe(items, user));
            m_values.push_back(value);
        };
        return services;
    }

    void Keys(int number, std::initializer_list<int> keys)
    {
        // The value field stays 0 for all of them, so it cannot split a command in tests that use
        // this helper.
        for (int key : keys)
            m_player.AppendKey(number, key, 0);
    }

    // One main pass; returns what it queued.
    std::vector<std::string> Pass()
    {
        // m_values is not emptied here, so tests read its last entry instead of counting entries.
        m_queued.clear();
        m_player.Step();
        m_clock.Advance(kPassMs);
        return m_queued;
    }

    using Commands = std::vector<std::string>;

    Platform::FakeClockC m_clock{1000};
    RecordingMessagesC m_messages;
    std::vector<std::string> m_queued;
    std::vector<std::int32_t> m_values;
    // Must stay the last member: its constructor argument holds the addresses of the clock and the
    // message line, which therefore have to be built before it and destroyed after it.
    MacroManager m_player;
};

TEST_F(MacroManagerTest, OneCommandPerPassThenTheItemsAreCleared)
{
    Keys(3, {kOne, kEnter, kTwo, kEnter});
    ASSERT_TRUE(m_player.StartMacro(3, 4));
    EXPECT_EQ(Pass(), (Commands{"4: 1 38"}));
    EXPECT_EQ(Pass(), (Commands{"4: 2 38"}));
    EXPECT_TRUE(m_messages.texts.empty());
    // Both commands are out, so this third pass finds nothing left and ends the macro.
    EXPECT_EQ(Pass(), Commands{});
    EXPECT_EQ(m_messages.texts, (std::vector<std::string>{"4:"})) << "the end empties the user's message";
    EXPECT_TRUE(m_messages.blinks.empty()) << "the end leaves the message flag";
    EXPECT_FALSE(m_player.IsRunning(4));
    EXPECT_EQ(Pass(), Commands{});
    EXPECT_EQ(m_messages.texts.size(), 1u) << "a finished record stays quiet";
}

TEST_F(MacroManagerTest, NumbersAndTextsBeforeAKeyGoOutAsTheirOwnCommand)
{
    m_player.AppendNumber(5, 12, 0);
    m_player.AppendText(5, "Front", CommandItemC::KIND_TEXT, 0);
    m_player.AppendKey(5, kCue, 0);
    m_player.AppendKey(5, kTwo, 0);
    m_player.AppendKey(5, kEnter, 0);
    // User -1 comes out as user 1 in the expected commands.
    ASSERT_TRUE(m_player.StartMacro(5, -1));
    EXPECT_EQ(Pass(), (Commands{"1: #12 'Front'", "1: 26 2 38"}));
}

TEST_F(MacroManagerTest, AChangeOfTheValueFieldEndsACommand)
{
    m_player.AppendKey(6, kCue, 1);
    m_player.AppendKey(6, kOne, 1);
    // The value goes from 1 to 7 here, which splits the keys although no Enter stands between
    // them.
    m_player.AppendKey(6, kTwo, 7);
    ASSERT_TRUE(m_player.StartMacro(6, 2));
    EXPECT_EQ(Pass(), (Commands{"2: 26 1"}));
    EXPECT_EQ(m_values.back(), 1) << "the value field of the last item taken";
    EXPECT_EQ(Pass(), (Commands{"2: 2"}));
    EXPECT_EQ(m_values.back(), 7);
}

TEST_F(MacroManagerTest, ACountedLoopRunsItsBodyCountPlusOneTimes)
{
    // The digit right after the loop key is the count: 2 gives 2 + 1 = 3 runs of the body.
    Keys(7, {MacroManager::KEY_LOOP_BEGIN, kTwo, kCue, kEnter, MacroManager::KEY_LOOP_END});
    ASSERT_TRUE(m_player.StartMacro(7, 1));
    Commands all;
    // A fixed number of passes lets a loop that fails to end show up as extra commands instead of
    // a hang.
    for (int pass = 0; pass < 20; ++pass) {
        for (const std::string& command : Pass())
            all.push_back(command);
    }
    EXPECT_EQ(all, (Commands{"1: 26 38", "1: 26 38", "1: 26 38"})) << "the count's digit is never sent";
    EXPECT_FALSE(m_player.IsRunning(1));
}

TEST_F(MacroManagerTest, ALoopWithoutCountRepeatsUntilStopped)
{
    Keys(8, {MacroManager::KEY_LOOP_BEGIN, kCue, kEnter, MacroManager::KEY_LOOP_END});
    ASSERT_TRUE(m_player.StartMacro(8, 1));
    int sent = 0;
    for (int pass = 0; pass < 40; ++pass)
        sent += static_cast<int>(Pass().size());
    // The bound lets about every second pass send nothing, 19 commands in 40 passes being enough.
    EXPECT_GE(sent, 19);
    m_player.StopMacro(1);
    EXPECT_EQ(m_messages.texts, (std::vector<std::string>{"1:"}));
    // A stop also turns the blinking off, unlike a macro that runs to its end.
    EXPECT_EQ(m_messages.blinks, (std::vector<std::string>{"1:off"}));
    EXPECT_EQ(Pass(), Commands{});
}

TEST_F(MacroManagerTest, AWaitHoldsTheMacroOnTheSteadyClock)
{
    Keys(9, {MacroManager::KEY_WAIT, kFive, kCue, kEnter});
    ASSERT_TRUE(m_player.StartMacro(9, 1));
    EXPECT_EQ(Pass(), Commands{}) << "the wait key arms the wait";
    int passes = 1;
    Commands sent;
    // The limit of 200 passes, 12400 ms, keeps a wait that does not end from hanging the test.
    while (sent.empty() && passes < 200) {
        sent = Pass();
        ++passes;
    }
    EXPECT_EQ(sent, (Commands{"1: 26 38"}));
    // The clock moves after the step, so the sending pass saw passes - 1 advances. The first
    // multiple of 62 past 5000 is 81 * 62 = 5022.
    const int heldMs = (passes - 1) * kPassMs;
    EXPECT_GE(heldMs, 5000);
    EXPECT_LE(heldMs, 5000 + 2 * kPassMs);
}

TEST_F(MacroManagerTest, AWaitAcrossTheClocksWrapLastsItsLength)
{
    // The 32-bit count returns to 0 after 1001 ms, in the middle of the wait. A plain "now >= end"
    // test would let the wait finish at once.
    m_clock.Set(0xFFFFFFFFu - 1000u);
    Keys(9, {MacroManager::KEY_WAIT, kFive, kCue, kEnter});
    ASSERT_TRUE(m_player.StartMacro(9, 1));
    Pass();
    // 80 - 1 = 79 passes follow the arming one, the last stepping at 79 * 62 = 4898 ms, still
    // inside the wait.
    for (int pass = 0; pass < 5000 / kPassMs - 1; ++pass)
        EXPECT_EQ(Pass(), Commands{}) << "pass " << pass;
}

TEST_F(MacroManagerTest, AWaitingUserDoesNotHoldTheOthers)
{
    Keys(10, {MacroManager::KEY_WAIT, kFive, kCue, kEnter});
    Keys(11, {kOne, kEnter, kTwo, kEnter});
    ASSERT_TRUE(m_player.StartMacro(10, 2));
    ASSERT_TRUE(m_player.StartMacro(11, 3));
    EXPECT_EQ(Pass(), (Commands{"3: 1 38"}));
    EXPECT_EQ(Pass(), (Commands{"3: 2 38"}));
}

TEST_F(MacroManagerTest, TwoUsersAdvanceSideBySide)
{
    Keys(12, {kOne, kEnter, kTwo, kEnter});
    ASSERT_TRUE(m_player.StartMacro(12, 5));
    ASSERT_TRUE(m_player.StartMacro(12, 2));
    // Each user has an own position in the shared macro, and the commands come in user order, not
    // in start order.
    EXPECT_EQ(Pass(), (Commands{"2: 1 38", "5: 1 38"}));
    EXPECT_EQ(Pass(), (Commands{"2: 2 38", "5: 2 38"}));
}

TEST_F(MacroManagerTest, AFailedStartStopsWhatTheUserRan)
{
    Keys(1000, {kOne, kEnter, kTwo, kEnter});
    m_player.AppendKey(1001, kOne, 0);
    // Refused are 0, 1001 although it was given a key, and 44, which has no items; 1000 still
    // starts.
    for (const int number : {0, 1001, 44}) {
        ASSERT_TRUE(m_player.StartMacro(1000, 1));
        EXPECT_FALSE(m_player.StartMacro(number, 1)) << number;
        EXPECT_FALSE(m_player.IsRunning(1)) << number;
        EXPECT_EQ(Pass(), Commands{}) << number;
    }
}

TEST_F(MacroManagerTest, DeleteRemovesAMacroAndAppendRecreatesIt)
{
    Keys(20, {kOne, kEnter});
    m_player.DeleteMacro(20);
    EXPECT_FALSE(m_player.StartMacro(20, 1));
    // With false the lookup must not create the macro, so null proves that it is gone.
    EXPECT_EQ(m_player.GetMacroList().FindOrCreate(20, false), nullptr);
    m_player.AppendText(20, "Go", CommandItemC::KIND_TEXT, 3);
    ASSERT_TRUE(m_player.StartMacro(20, 1));
    EXPECT_EQ(Pass(), (Commands{"1: 'Go'"}));
    EXPECT_EQ(m_values.back(), 3);
}

TEST_F(MacroManagerTest, StoppingAnIdleUserLeavesTheMessageAlone)
{
    m_player.StopMacro(3);
    EXPECT_TRUE(m_messages.texts.empty());
    EXPECT_TRUE(m_messages.blinks.empty());
}

} // namespace
