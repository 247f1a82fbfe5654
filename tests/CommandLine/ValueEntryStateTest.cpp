// The value entry state, driven through a small owner state by the real
// command line: numbers, minutes and seconds, "Thru" ranges and time codes.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "CommandLine/ValueEntryStateC.h"
#include "CommandLineFixture.h"
#include "Engine/Context/NumberLists.h"

namespace {

class ValueEntryTest : public ::testing::Test {
protected:
    ValueEntryStateC& Value() { return f.Root().value; }
    std::int32_t AnswerFor(const std::string& token) { return f.Root().AnswerFor("value", token); }

    SubStateFixtureC f;
};

struct TimeCaseC {
    const char* typed;
    std::int32_t result;
    const char* text;
    double value;
    std::int32_t milliseconds;
};

} // namespace

TEST_F(ValueEntryTest, MinutesAndSecondsAreShownAsAClockAndReadAsMilliseconds)
{
    const TimeCaseC cases[] = {
        {"Time 130\r", 0, "Time 1:30 ", 130.0, 90000},
        {"Time 5\r", 0, "Time 0:05 ", 5.0, 5000},
        {"Time 12.5\r", 0, "Time 0:12.5 ", 12.5, 12500},
        {"Time 1.5\r", 0, "Time 0:01.5 ", 1.5, 1500},
        // Seconds above 59 are limited only when minutes were typed.
        {"Time 175\r", 0, "Time 1:59 ", 159.0, 119000},
        {"Time 75\r", 0, "Time 0:75 ", 75.0, 75000},
        {"Time 1.234\r", 7, nullptr, 0.0, 0},
        {"Time 123.4\r", 7, nullptr, 0.0, 0},
        {"Time 1..2\r", 8, nullptr, 0.0, 0},
        {"Time 10000\r", 7, nullptr, 0.0, 0},
        {"Time 99999999999999999999999999999999\r", 7, nullptr, 0.0, 0},
    };
    for (const TimeCaseC& test : cases) {
        SCOPED_TRACE(test.typed);
        f.Line().Clear();
        EXPECT_EQ(f.Type({test.typed}), test.result);
        if (test.result != 0)
            continue;
        EXPECT_EQ(f.Line().GetText(), std::string(test.text));
        EXPECT_EQ(Value().GetValue(), test.value);
        EXPECT_EQ(f.Root().milliseconds, test.milliseconds);
    }
}

TEST_F(ValueEntryTest, TheClockIsShownWhileTypingAndSurvivesARejectedWord)
{
    f.Type({"Time "});
    f.Type({"1"});
    f.Type({"3"});
    EXPECT_EQ(f.Line().GetDisplayText(), std::string("Time 0:13"));
    // The rejected word goes; the clock is read back as the typed digits,
    // which stay open for more, and Enter completes them.
    EXPECT_EQ(f.Type({"0 Cue "}), 7);
    EXPECT_EQ(f.Line().GetDisplayText(), std::string("Time 130"));
    EXPECT_EQ(f.Type({"\r"}), 0);
    EXPECT_EQ(f.Line().GetText(), std::string("Time 1:30 "));
    EXPECT_EQ(f.Root().milliseconds, 90000);

    // A lone point is read as "0.".
    f.Line().Clear();
    f.Type({"Time "});
    f.Type({"."});
    EXPECT_EQ(f.Line().GetPendingWord(), std::string("0."));
}

TEST_F(ValueEntryTest, ThruFillsTheWholeNumbersUpToTheLargerValue)
{
    f.grammar.config.minutesSeconds = false;
    f.grammar.config.valueThru = true;
    f.Type({"Time 3 Thru 7\r"});
    EXPECT_EQ(NumberLists::Numbers(Value().GetValues()), (std::vector<double> {3, 4, 5, 6, 7}));
    EXPECT_EQ(Value().GetThruValue(), 7.0);

    f.Line().Clear();
    f.Type({"Time 7 Thru 3\r"});
    EXPECT_EQ(NumberLists::Numbers(Value().GetValues()), (std::vector<double> {7}));

    // "+" starts again only when the owner allows it.
    f.Line().Clear();
    EXPECT_EQ(f.Type({"Time 7 + 3\r"}), 7);
    f.Line().Clear();
    f.grammar.config.restartOnPlus = true;
    EXPECT_EQ(f.Type({"Time 7 + 3\r"}), 0);
    EXPECT_EQ(NumberLists::Numbers(Value().GetValues()), (std::vector<double> {3, 7}));
}

TEST_F(ValueEntryTest, EnterBeforeAnyDigitIsNothingTypedUnlessTheGrammarFedIt)
{
    EXPECT_EQ(f.Type({"Time \r"}), 0);
    EXPECT_EQ(AnswerFor("\r"), 3);
    EXPECT_TRUE(Value().IsComplete());

    f.Root().answers.clear();
    f.Line().Clear();
    f.Type({"Time "});
    f.Line().FeedText("\r", CommandLineC::INPUT_KEYWORD, true);
    EXPECT_EQ(AnswerFor("\r"), 7);
}

TEST_F(ValueEntryTest, TimeCodesCountFramesAtThirtyPerSecond)
{
    struct FramesCaseC {
        const char* typed;
        const char* text;
        std::int32_t result;
        std::int64_t frames;
    };
    const FramesCaseC cases[] = {
        {"Time 105\r", "Time 00:00:01:05 ", 0, 35},
        {"Time 7\r", "Time 00:00:00:07 ", 0, 7},
        {"Time 145\r", "Time 00:00:01:45 ", 0, 59}, // a frame part 45 counts as 29
        {"Time 1000000\r", "Time 01:00:00:00 ", 0, 108000},
        {"Time 1020304\r", "Time 01:02:03:04 ", 0, (3600 + 123) * 30 + 4},
        // Minutes or seconds above 59 are an error, reported apart from any
        // count (a valid 00:00:00:07 counts 7).
        {"Time 6000\r", nullptr, 7, 0},
        {"Time 600000\r", nullptr, 7, 0},
    };
    f.grammar.config.timecode = true;
    f.grammar.config.valueMax = 99999999.0;
    f.grammar.config.valueDecimals = 0;
    for (const FramesCaseC& test : cases) {
        SCOPED_TRACE(test.typed);
        f.Line().Clear();
        EXPECT_EQ(f.Type({test.typed}), test.result);
        if (test.result != 0)
            continue;
        EXPECT_EQ(f.Root().timecodeResult, 0);
        EXPECT_EQ(f.Root().frames, test.frames);
        EXPECT_EQ(f.Line().GetText(), std::string(test.text));
    }
}
