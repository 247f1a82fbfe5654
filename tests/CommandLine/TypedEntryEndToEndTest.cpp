// Keys typed as an operator types them, through the console's grammar into
// the real engine: levels that start with a point, channel numbers out of
// range, relative levels right after a record, words too long for the line,
// a line that fills up, and what digits do after a palette or preset. Twenty patched dimmers, user 1 in Live.
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "ShowDataObjects/Core/ChannelLevelListC.h"
#include "ShowDataObjects/Core/ParamLevelC.h"
#include "ShowDataObjects/Core/ParameterCategories.h"
#include "ShowDataObjects/Core/ParameterTypeC.h"
#include "ShowDataObjects/Core/ParameterTypeTableC.h"
#include "Support/TempVekRoot.h"
#include "tests/Support/CommandEngineConsoleC.h"

namespace {

constexpr int CHANNELS = 20;
constexpr std::int32_t SYNTAX_ERROR = 7;
constexpr std::int32_t OUT_OF_RANGE = 11;
constexpr std::int32_t CHANNEL_LIST_EMPTY = 21;
constexpr int INTENSITY_TYPE = 1;

class TypedEntry : public ::testing::Test {
protected:
    TempVekRoot root;
    std::unique_ptr<CommandEngineConsoleC> console = std::make_unique<CommandEngineConsoleC>(CHANNELS);

    // Types the keys one at a time; the result of the last.
    std::int32_t Keys(const std::vector<std::string>& keys)
    {
        std::int32_t result = 0;
        for (const std::string& key : keys)
            result = console->Key(key.c_str());
        return result;
    }
    std::int32_t Text(const std::string& text)
    {
        return console->Line().FeedText(text.c_str(), CommandLineC::INPUT_TYPED, true);
    }
    // The channel's manual intensity (-1 without one).
    double Manual(int channel)
    {
        ChannelLevelListC* manual = console->runtime.GetManualList();
        ParamLevelC* entry = manual == nullptr ? nullptr : manual->FindEntry(channel, 1, false);
        return entry == nullptr ? -1.0 : entry->GetStoredLevel();
    }
    std::string Display() { return console->Line().GetDisplayText(); }
    void Tick(int times)
    {
        for (int i = 0; i < times; ++i)
            console->runtime.Tick(100);
    }
};

TEST_F(TypedEntry, ALevelTypedWithALeadingPointKeepsThePoint)
{
    struct CaseC {
        const char* name;
        std::vector<std::string> before; // typed first (then the fades end)
        std::vector<std::string> keys;
        double want;
    };
    const CaseC cases[] = {
        {"absolute", {}, {"Chan", "1", "7", "@", ".", "5", "\r"}, 0.5},
        {"relative", {"Chan", "1", "7", "@", "4", "0", "\r"}, {"Chan", "1", "7", "@", "+", ".", "5", "\r"}, 40.5},
        {"proportional", {"Chan", "1", "7", "@", "4", "0", "\r"}, {"Chan", "1", "7", "@", "/", ".", "5", "\r"}, 0.2},
        {"digit then point", {}, {"Chan", "1", "7", "@", "5", ".", "5", "\r"}, 5.5},
        {"one digit means tens", {}, {"Chan", "1", "7", "@", "5", "\r"}, 50.0},
    };
    for (const CaseC& c : cases) {
        console = std::make_unique<CommandEngineConsoleC>(CHANNELS);
        EXPECT_EQ(Keys(c.before), 0) << c.name;
        Tick(3);
        EXPECT_EQ(Keys(c.keys), 0) << c.name;
        EXPECT_DOUBLE_EQ(Manual(17), c.want) << c.name;
    }
    // A point alone is no level.
    EXPECT_EQ(Keys({"Chan", "1", "@", ".", "\r"}), OUT_OF_RANGE);
    EXPECT_DOUBLE_EQ(Manual(1), -1.0);
}

TEST_F(TypedEntry, AChannelOutOfRangeIsRefusedAtTheKeyThatMakesIt)
{
    struct CaseC {
        const char* name;
        std::vector<std::string> keys; // the last key is refused
        std::string display;           // what the line shows after it
    };
    const CaseC cases[] = {
        {"channel 0", {"Chan", "0"}, "Chan "},
        {"thru end 0", {"Chan", "1", "Thru", "0"}, "Chan 1 Thru "},
        {"above the show's channels", {"Chan", "2", "1"}, "Chan 2"},
        {"thru end above", {"Chan", "1", "Thru", "2", "1"}, "Chan 1 Thru 2"},
    };
    for (const CaseC& c : cases) {
        console = std::make_unique<CommandEngineConsoleC>(CHANNELS);
        std::vector<std::string> head(c.keys.begin(), c.keys.end() - 1);
        EXPECT_EQ(Keys(head), 0) << c.name;
        EXPECT_EQ(console->Key(c.keys.back().c_str()), OUT_OF_RANGE) << c.name;
        EXPECT_EQ(Display(), c.display) << c.name;
    }
}

TEST_F(TypedEntry, ARelativeLevelRightAfterARecordStartsFromTheStage)
{
    struct CaseC {
        const char* name;
        std::vector<std::string> keys;
        int channel;
        double want;
    };
    const CaseC cases[] = {
        {"plus", {"2", "@", "+", "1", "0", "\r"}, 2, 50.0},
        {"minus ten", {"3", "Minus_10"}, 3, 30.0},
        {"proportional", {"4", "@", "/", "5", "0", "\r"}, 4, 20.0},
        {"unpatched plus", {"3", "2", "@", "+", "1", "0", "\r"}, 32, 50.0},
        {"unpatched minus ten", {"3", "3", "Minus_10"}, 33, 30.0},
    };
    // Channels 1 to 5 (patched) and 31 to 35 (beyond the patch) at 40, then
    // cue 1 recorded, which the playback takes over; the level is typed
    // after that many fade steps of 22 ms (none: within the same tick).
    for (const CaseC& c : cases) {
        for (int ticks : {0, 1, 2, 5}) {
            console = std::make_unique<CommandEngineConsoleC>(CHANNELS);
            console->show.GetSystemSettings()->SetNumberOfChannels(40);
            ASSERT_EQ(Keys({"Chan", "1", "Thru", "5", "@", "4", "0", "\r"}), 0) << c.name;
            ASSERT_EQ(Keys({"Chan", "3", "1", "Thru", "3", "5", "@", "4", "0", "\r"}), 0) << c.name;
            Tick(3);
            ASSERT_EQ(Keys({"Record", "Cue", "1", "\r"}), 0) << c.name;
            for (int i = 0; i < ticks; ++i)
                console->runtime.Tick(22);
            EXPECT_EQ(Keys(c.keys), 0) << c.name << ", ticks " << ticks;
            EXPECT_DOUBLE_EQ(Manual(c.channel), c.want) << c.name << ", ticks " << ticks;
        }
    }
}

TEST_F(TypedEntry, EveryLevelWrittenStaysWithinTheParameterRange)
{
    struct CaseC {
        const char* name;
        std::vector<std::string> keys;
        double want;
    };
    const CaseC cases[] = {
        {"minus ten from 5", {"Chan", "7", "@", "0", "5", "\r", "Chan", "7", "Minus_10"}, 0.0},
        {"plus from 95", {"Chan", "7", "@", "9", "5", "\r", "Chan", "7", "@", "+", "1", "0", "\r"}, 100.0},
        {"above full", {"Chan", "7", "@", "1", "5", "0", "\r"}, 100.0},
    };
    for (const CaseC& c : cases) {
        console = std::make_unique<CommandEngineConsoleC>(CHANNELS);
        EXPECT_EQ(Keys(c.keys), 0) << c.name;
        EXPECT_DOUBLE_EQ(Manual(7), c.want) << c.name;
    }
}

TEST_F(TypedEntry, AWordTooLongForTheLineIsRefusedAndTheLineGoesOn)
{
    const std::string longWord(132, 'x');
    std::mt19937 random(11);
    std::string noise;
    for (int i = 0; i < 300; ++i)
        noise += static_cast<char>(0x80 + random() % 0x80);
    struct CaseC {
        const char* name;
        std::vector<std::string> texts; // the last one is refused
    };
    const CaseC cases[] = {
        {"a label word", {"Cue 1 Label ", longWord}},
        {"a word of keys", {"Chan 1 ", longWord}},
        {"bytes above 127", {noise}},
        {"a word typed on after a long one", {"Cue 1 Label ", std::string(126, 'y'), "z"}},
    };
    for (const CaseC& c : cases) {
        console = std::make_unique<CommandEngineConsoleC>(CHANNELS);
        ASSERT_EQ(Keys({"Record", "Cue", "1", "\r"}), 0) << c.name;
        for (std::size_t i = 0; i + 1 < c.texts.size(); ++i)
            EXPECT_EQ(Text(c.texts[i]), 0) << c.name;
        const std::string before = Display();
        EXPECT_EQ(Text(c.texts.back()), SYNTAX_ERROR) << c.name;
        EXPECT_EQ(Display(), before) << c.name;
        // Clearing works and the next command runs.
        EXPECT_EQ(Text("_RESET_COMMAND "), 0) << c.name;
        EXPECT_EQ(Display(), "") << c.name;
        EXPECT_EQ(Text("Chan 9 @ 60 \r "), 0) << c.name;
        EXPECT_DOUBLE_EQ(Manual(9), 60.0) << c.name;
    }
}

TEST_F(TypedEntry, AFullLineRefusesTheNextWordAndShowsWhatRuns)
{
    // A long selection first; then each "Chan" continues the finished
    // command, and the line grows by one channel per command until it is
    // full.
    std::string first;
    for (int item = 0; first.size() < 3500; ++item)
        first += "Chan " + std::to_string(item % CHANNELS + 1) + " + ";
    ASSERT_EQ(Text(first + "Chan 1 @ 50 \r "), 0);
    bool refused = false;
    for (int command = 1; command <= 100 && !refused; ++command) {
        const std::string channel = std::to_string(command % CHANNELS + 1);
        const std::int32_t result = Text("Chan " + channel + " @ 50 \r ");
        if (result != 0) {
            EXPECT_EQ(result, SYNTAX_ERROR) << command;
            refused = true;
            break;
        }
        // The line shows the whole of what ran, up to the command typed.
        const std::string tail = "Chan " + channel + " @ 50 ";
        ASSERT_GE(Display().size(), tail.size()) << command;
        ASSERT_EQ(Display().substr(Display().size() - tail.size()), tail) << command;
    }
    EXPECT_TRUE(refused);
    EXPECT_LT(Display().size(), COMMAND_TEXT_SIZE - 1);
    // The operator clears the line and goes on.
    EXPECT_EQ(Text("_RESET_COMMAND "), 0);
    EXPECT_EQ(Text("Chan 3 @ 20 \r "), 0);
    EXPECT_DOUBLE_EQ(Manual(3), 20.0);
    EXPECT_EQ(Display(), "Chan 3 @ 20 ");
}

TEST_F(TypedEntry, DigitsAfterAnObjectCommandStartANewCommandUnlessTheEnterWasRefused)
{
    // Channel 5 at 50 is recorded on the object and set to 20, then
    // "Chan 6 <object> 3" and Enter, each "Chan" continuing the command
    // before it. Where the
    // object holds a level of a selected channel the command runs and the
    // digits typed next start a new command. Where it holds none, the Enter
    // is refused and the line stays as typed for correction, its number open.
    struct CaseC {
        const char* name;
        const char* object;
        bool parameterTypes; // the show knows its intensity parameter
        bool runs;
    };
    const CaseC cases[] = {
        {"intensity palette", "Intensity Palette", true, true},
        {"preset", "Preset", true, true},
        {"preset, no parameter types", "Preset", false, true},
        {"focus palette of dimmers", "Focus Palette", true, false},
        {"color palette of dimmers", "Color Palette", true, false},
        {"beam palette of dimmers", "Beam Palette", true, false},
    };
    for (const CaseC& c : cases) {
        console = std::make_unique<CommandEngineConsoleC>(CHANNELS);
        if (c.parameterTypes)
            console->show.GetParameterTypeTable()->Add(
                ParameterTypeC(INTENSITY_TYPE, "Intens", "I", PARAMETER_CATEGORY_INTENSITY, 0, ""));
        ASSERT_EQ(Keys({"Chan", "5", "@", "5", "0", "\r"}), 0) << c.name;
        ASSERT_EQ(Keys({"Chan", "5", "Record", c.object, "3", "\r"}), 0) << c.name;
        ASSERT_EQ(Keys({"Chan", "5", "@", "2", "0", "\r"}), 0) << c.name;
        const std::string typed = std::string("Chan 5 + Chan 5 + Chan 5 + Chan 6 ") + c.object + " 3";
        const std::int32_t result = Keys({"Chan", "6", c.object, "3", "\r"});
        EXPECT_EQ(Keys({"1", "2"}), 0) << c.name;
        if (c.runs) {
            EXPECT_EQ(result, 0) << c.name;
            EXPECT_DOUBLE_EQ(Manual(5), 50.0) << c.name;
            EXPECT_EQ(Display(), "Chan 12") << c.name;
        } else {
            EXPECT_EQ(result, CHANNEL_LIST_EMPTY) << c.name;
            EXPECT_DOUBLE_EQ(Manual(5), 20.0) << c.name;
            EXPECT_EQ(Display(), typed + "12") << c.name;
        }
    }
}

} // namespace
