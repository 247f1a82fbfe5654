// Go To Cue and Load Cue through the console's grammar.
#include <gtest/gtest.h>

#include <vector>

#include "CommandLine/GoToCueStateC.h"
#include "Engine/Context/TextEventRecordC.h"
#include "MainGrammarFixture.h"

namespace {

// Types the commands that send a fader to a cue or load one, and checks the event record they fill
// rather than the action. Cue, fader numbers, time and options are gathered in that one record,
// and the parser refuses combinations that contradict each other. TypeFresh clears the line first,
// so no option carries over from one command to the next.
class GoToCueState : public ::testing::Test {
protected:
    TextEventRecordC& Record() { return line.GetParsedCommand()->TargetRecord(); }
    std::int32_t TypeFresh(const char* text)
    {
        line.Clear();
        return f.Type({text});
    }

    MainGrammarFixtureC f;
    CommandLineC& line = f.Line();
};

TEST_F(GoToCueState, TheRecordGetsTheCueFaderTimeAndMode)
{
    struct CaseC {
        const char* typed;
        std::int32_t cueType;
        TObjectId cue;
        std::vector<std::int32_t> faders;
        std::int32_t time;
        const char* shown;
    };
    // "GoTo Cue" with Enter alone fills in cue 0 and writes it into the text. Without a typed time
    // a go-to stores -2, also when "Time" has no number after it, and a load stores -1. 130 is
    // 1:30, so 90000 milliseconds.
    const CaseC cases[] = {
        {"GoTo Cue \r", 2, TObjectId(GoToCueStateC::CUE_ZERO, 1.0, -1.0), {}, -2, "GoTo Cue 0 "},
        {"GoTo Cue 5 \r", 2, TObjectId(Scaled(5), 1.0, -1.0), {}, -2, "GoTo Cue 5 "},
        {"GoTo Cue 5 Fader 3 \r", 2, TObjectId(Scaled(5), 1.0, -1.0), {3}, -2, "GoTo Cue 5 Fader 3 "},
        {"GoTo Cue 5 Time 130 \r", 2, TObjectId(Scaled(5), 1.0, -1.0), {}, 90000, "GoTo Cue 5 Time 1:30 "},
        {"GoTo Cue 5 Time \r", 2, TObjectId(Scaled(5), 1.0, -1.0), {}, -2, "GoTo Cue 5 Time "},
        {"GoTo Cue Out \r", 3, TObjectId(), {}, -2, "GoTo Cue Out "},
        {"LoadCue 5 Fader 2 \r", 1, TObjectId(Scaled(5), 1.0, -1.0), {2}, -1, "LoadCue 5 Fader 2 "},
    };
    for (const CaseC& c : cases) {
        EXPECT_EQ(TypeFresh(c.typed), 0) << c.typed;
        EXPECT_EQ(Record().GetCueType(), c.cueType) << c.typed;
        EXPECT_EQ(Record().GetCue(), c.cue) << c.typed;
        EXPECT_EQ(Record().GetNumbers(), c.faders) << c.typed;
        EXPECT_EQ(Record().GetCueTime(), c.time) << c.typed;
        EXPECT_STREQ(line.GetParsedCommand()->GetText(), c.shown) << c.typed;
    }
    // One execution for each of the seven rows; a row added to the table changes this number.
    EXPECT_EQ(f.Executions(), 7);
}

TEST_F(GoToCueState, OptionsAreSetAndContradictionsRefused)
{
    EXPECT_EQ(TypeFresh("GoTo Cue 5 SingleParam MovesOnly PlusLinks \r"), 0);
    EXPECT_TRUE(Record().IsSingleParam());
    EXPECT_TRUE(Record().IsMovesOnly());
    EXPECT_TRUE(Record().IsPlusLinks());
    EXPECT_FALSE(Record().IsMultiParam());

    EXPECT_EQ(TypeFresh("GoTo Cue 5 LoadForGo \r"), 0);
    EXPECT_TRUE(Record().IsLoadForGo());
    // "LoadForGo" turns the go-to into a load, so the record carries the load type although "GoTo"
    // was typed.
    EXPECT_EQ(Record().GetCueType(), TextEventRecordC::CUE_TYPE_LOAD);

    struct CaseC {
        const char* typed;
        std::int32_t result;
    };
    // Faders run from 1 to 31: 0 and 32 give 11, and so does a number too long for an integer.
    // "SingleParam" and "MultiParam" exclude each other in either order.
    const CaseC cases[] = {
        {"LoadCue \r", 7},
        {"LoadCue Out ", 7},
        {"LoadCue 5 Time ", 7},
        {"GoTo Cue 5 SingleParam MultiParam ", 7},
        {"GoTo Cue 5 MultiParam SingleParam ", 7},
        {"GoTo Cue 5 SingleParam LoadForGo ", 7},
        {"GoTo Cue 5 MultiParam LoadForGo ", 7},
        {"GoTo Cue 5 MovesOnly LoadForGo ", 7},
        {"GoTo Cue 5 PlusLinks LoadForGo ", 7},
        {"GoTo Cue 5 Fader 32 ", 11},
        {"GoTo Cue 5 Fader 0 ", 11},
        {"GoTo Cue 5 Fader 888888888888888888888 ", 11},
        {"GoTo Cue 5 Fader 31 ", 0},
        {"GoTo Cue 5 Fader Foo ", 7},
        {"GoTo Cue 5 Foo ", 7},
    };
    for (const CaseC& c : cases)
        EXPECT_EQ(TypeFresh(c.typed), c.result) << c.typed;
}

} // namespace
