// The show-control event commands through the console's grammar: time
// codes and their limits, several times in one command, frame rates, the
// analog address, fired submasters and cues, and Enter after completion.
#include <gtest/gtest.h>

#include <string>

#include "CommandLine/ShowControlStateC.h"
#include "Engine/Context/CommandActionC.h"
#include "Engine/Context/ParsedCommandC.h"
#include "MainGrammarFixture.h"
#include "ShowDataObjects/Core/TargetTypeCodes.h"
#include "ShowDataObjects/Objects/EventListC.h"
#include "ShowDataObjects/Objects/ShowEventC.h"
#include "Text/CommandKeywords.h"

namespace {

// One hour as time code, and in frames at 30 a second.
constexpr const char* ONE_HOUR = "1000000";
constexpr std::int32_t ONE_HOUR_FRAMES = 3600 * 30;

class ShowControlState : public ::testing::Test {
protected:
    ShowControlState()
    {
        // List 1 runs on MIDI; list 2 on analog inputs. Event 3 of list 1
        // fires a cue of list 4.
        f.show.FindShowControlList(TObjectId(-1.0, 1.0, -1.0), true)->SetSource(ShowControlStateC::SOURCE_MIDI);
        f.show.FindShowControlList(TObjectId(-1.0, 2.0, -1.0), true)->SetSource(ShowControlStateC::SOURCE_ANALOG);
        f.show.FindShowControlEvent(TObjectId(6.0, 1.0, -1.0), true);
        ShowEventC* fires = f.show.FindShowControlEvent(TObjectId(3.0, 1.0, -1.0), true);
        fires->SetTargetType(TargetType::CUE);
        fires->SetTarget(TObjectId(Scaled(2), 4.0, -1.0));
    }
    CommandActionC& Action() { return line.GetParsedCommand()->Action(); }
    std::int32_t TypeFresh(const std::string& text)
    {
        line.Clear();
        return f.Type({text.c_str()});
    }

    MainGrammarFixtureC f;
    CommandLineC& line = f.Line();
};

TEST_F(ShowControlState, TimeCodesBecomeFramesAndEachTimeStartsAfresh)
{
    EXPECT_EQ(TypeFresh(std::string("Event 5 Time ") + ONE_HOUR + " \r"), 0);
    EXPECT_EQ(Action().Fields().timeValue, ONE_HOUR_FRAMES);
    EXPECT_EQ(Action().Fields().targetType, TargetType::EVENT);
    EXPECT_STREQ(line.GetParsedCommand()->GetText(), "Event 5 Time 01:00:00:00 ");
    EXPECT_EQ(f.Executions(), 1);

    EXPECT_EQ(TypeFresh(std::string("Event 1 / FirstTime ") + ONE_HOUR + " LastTime 2000000 \r"), 0);
    EXPECT_EQ(Action().Fields().firstTime, ONE_HOUR_FRAMES);
    EXPECT_EQ(Action().Fields().lastTime, 2 * ONE_HOUR_FRAMES);

    // Seconds above 59 are no time code.
    EXPECT_EQ(TypeFresh("Event 5 Time 16000 \r"), 7);
    // Time words on an event whose source has no time code.
    EXPECT_EQ(TypeFresh("Event 2 / 5 Time "), RESULT_NO_TIMECODE);
    EXPECT_EQ(TypeFresh("Event 2 / FirstTime "), RESULT_NO_TIMECODE);
}

TEST_F(ShowControlState, FrameRatesRoundToTheRatesOfTimeCode)
{
    const std::pair<const char*, std::int32_t> cases[] = {{"29", 30}, {"24", 24}, {"25", 25}, {"20", 24}, {"30", 30}};
    for (const auto& c : cases) {
        EXPECT_EQ(TypeFresh(std::string("Event 1 / FrameRate ") + c.first + " \r"), 0) << c.first;
        EXPECT_EQ(Action().Fields().frameRate, c.second) << c.first;
    }
}

TEST_F(ShowControlState, AddressIsAnAnalogInputOrElseATime)
{
    EXPECT_EQ(TypeFresh("Event 2 / 5 Address 7 \r"), 0);
    EXPECT_EQ(Action().Fields().timeValue, 7);
    EXPECT_EQ(TypeFresh("Event 2 / 5 Address 33 "), 11);
    EXPECT_EQ(TypeFresh("Event 2 / 5 Source 33 "), 11);

    EXPECT_EQ(TypeFresh(std::string("Event 5 Address ") + ONE_HOUR + " \r"), 0);
    EXPECT_EQ(Action().Fields().timeValue, ONE_HOUR_FRAMES);
    EXPECT_NE(std::string(line.GetParsedCommand()->GetText()).find("Time"), std::string::npos)
        << line.GetParsedCommand()->GetText();
}

TEST_F(ShowControlState, FiredSubmastersAndCues)
{
    EXPECT_EQ(TypeFresh("Event 5 Sub 3 On \r"), 0);
    EXPECT_EQ(Action().Fields().onOff, ShowControlStateC::SWITCH_ON);
    EXPECT_EQ(Action().Fields().secondTargetType, TargetType::SUBMASTER);
    EXPECT_EQ(Action().GetSecondTarget().number, 3.0);

    // Another word after the submaster is the event's own.
    EXPECT_EQ(TypeFresh("Event 5 Sub 3 Label doors \r"), 0);
    EXPECT_EQ(Action().Fields().onOff, ShowControlStateC::SWITCH_NONE);
    EXPECT_STREQ(Action().GetLabel(), "doors");

    // A cue takes its list from the nearest earlier entry that fires one.
    EXPECT_EQ(TypeFresh("Event 5 Cue 7 \r"), 0);
    EXPECT_EQ(Action().Fields().secondTargetType, TargetType::CUE);
    EXPECT_EQ(Action().GetSecondTarget().list, 4.0);
    EXPECT_EQ(Action().GetSecondTarget().number, Scaled(7));
}

TEST_F(ShowControlState, EnterAfterTheCommandIsCompleteIsRefused)
{
    ShowControlStateC state(&line);
    state.SetSubState(3);
    line.GetParsedCommand()->Action().ReplaceTarget(TObjectId(5.0, 1.0, -1.0));
    EXPECT_EQ(state.FeedKeyword(KW_Insert, CommandLineC::INPUT_TYPED), 0);
    EXPECT_TRUE(Action().Fields().insert);
    EXPECT_EQ(state.FeedKeyword(KW_ENTER, CommandLineC::INPUT_TYPED), 0);
    EXPECT_TRUE(state.IsComplete());
    EXPECT_EQ(state.FeedKeyword(KW_ENTER, CommandLineC::INPUT_TYPED), 7);
}

} // namespace
