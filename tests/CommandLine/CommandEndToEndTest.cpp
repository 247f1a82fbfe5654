// Keys through the console's grammar into the real engine: ten patched
// dimmers, user 1 in Live.
#include <gtest/gtest.h>

#include <vector>

#include "CommandLine/KeyText.h"
#include "ShowDataObjects/Core/ChannelLevelC.h"
#include "ShowDataObjects/Core/ChannelLevelListC.h"
#include "ShowDataObjects/Core/ParamLevelC.h"
#include "ShowDataObjects/Objects/CommandHistory.h"
#include "ShowDataObjects/Objects/CommandRecordC.h"
#include "Support/TempVekRoot.h"
#include "tests/Support/CommandEngineConsoleC.h"

namespace {

// Feeds single keys and whole text lines through a command line joined to the engine, then checks
// what comes out at the far end: the command history, the manual levels, the selection and the
// times on the changed channels. Keys and complete text are held to one shared check, so a
// difference between the two ways of typing fails one of the tests. The history is reached through
// a shared instance, so each test takes its count first and compares against that instead of a
// fixed number.
class CommandEndToEnd : public ::testing::Test {
protected:
    TempVekRoot root;
    CommandEngineConsoleC console {10};

    std::size_t History() { return CommandHistory::Instance()->Count(); }
    // The manual intensity of each channel 1..7 (-1 when it has none).
    std::vector<double> Manual()
    {
        std::vector<double> levels;
        ChannelLevelListC* manual = console.runtime.GetManualList();
        for (int channel = 1; channel <= 7; ++channel) {
            ParamLevelC* entry = manual == nullptr ? nullptr : manual->FindEntry(channel, 1, false);
            // A missing list and a missing entry both give -1, which keeps "no manual level" apart
            // from a level stored as 0.
            levels.push_back(entry == nullptr ? -1.0 : entry->GetStoredLevel());
        }
        return levels;
    }
    std::vector<int> Selected()
    {
        std::vector<int> channels;
        ChannelLevelListC* selection = console.Context().GetUserSelection(false);
        for (ChannelLevelC* record = selection->FirstRecord(); record != nullptr; record = record->Next())
            channels.push_back(record->GetChannel());
        return channels;
    }
    void ExpectChannelsOneToFiveAtFifty(std::size_t historyBefore)
    {
        // Stops here if no record was added, so Newest() is not read for a command that never ran.
        // It leaves only this helper; the calling test goes on.
        ASSERT_EQ(History(), historyBefore + 1);
        EXPECT_STREQ(CommandHistory::Instance()->Newest()->GetCommandText(), "Chan 1 Thru 5 @ 50 ");
        EXPECT_EQ(Selected(), (std::vector<int> {1, 2, 3, 4, 5}));
        // Channels 6 and 7 lie outside the range and show that "Thru 5" stops at 5.
        EXPECT_EQ(Manual(), (std::vector<double> {50, 50, 50, 50, 50, -1, -1}));
    }
};

TEST_F(CommandEndToEnd, KeysOneAtATimeSetTheLevelOnce)
{
    const std::size_t before = History();
    for (const char* key : {"Chan", "1", "Thru", "5", "@", "5", "0"})
        EXPECT_EQ(console.Key(key), 0) << key;
    // Nothing is recorded before Enter, although "@ 50" already reads as a complete command.
    EXPECT_EQ(History(), before);
    EXPECT_EQ(console.Key("\r"), 0);
    ExpectChannelsOneToFiveAtFifty(before);
    // Another Enter is dropped.
    EXPECT_EQ(console.Key("\r"), 0);
    EXPECT_EQ(History(), before + 1);
}

TEST_F(CommandEndToEnd, TheSameWordsAsOneTextGiveTheSameResult)
{
    const std::size_t before = History();
    EXPECT_EQ(console.Line().FeedText("Chan 1 Thru 5 @ 50 \r ", CommandLineC::INPUT_TYPED, true), 0);
    ExpectChannelsOneToFiveAtFifty(before);
}

TEST_F(CommandEndToEnd, TimeAndDelayReachTheChangedChannels)
{
    EXPECT_EQ(console.Line().FeedText("Chan 1 Thru 2 @ 50 Time 3 Delay 1 \r ", CommandLineC::INPUT_TYPED, true), 0);
    ChannelLevelListC* changed = console.runtime.GetChangedChannelList();
    ASSERT_NE(changed, nullptr);
    for (int channel : {1, 2}) {
        ParamLevelC* entry = changed->FindEntry(channel, 1, false);
        ASSERT_NE(entry, nullptr) << channel;
        // Times are typed in seconds and kept in thousandths: "Time 3" gives 3000, "Delay 1" gives
        // 1000.
        EXPECT_EQ(entry->GetTime(), 3000) << channel;
        EXPECT_EQ(entry->GetDelay(), 1000) << channel;
    }
}

TEST(KeyText, DigitsStandAloneOtherKeysAreWrappedEventsPassUnchanged)
{
    // A digit gets no blanks, so that "5" and then "0" can grow into 50. "12" is more than one
    // character and is wrapped like a word.
    EXPECT_EQ(KeyTextForCommandLine("5", 0), "5");
    EXPECT_EQ(KeyTextForCommandLine(".", 0), ".");
    EXPECT_EQ(KeyTextForCommandLine("Cue", 0), " Cue ");
    EXPECT_EQ(KeyTextForCommandLine("12", 0), " 12 ");
    EXPECT_EQ(KeyTextForCommandLine("Cue", 2), "Cue");
}

} // namespace
