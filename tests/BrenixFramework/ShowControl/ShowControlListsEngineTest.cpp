// The time-code, clock and analog handlers inside the engine, on a real
// show: their input reaches them through the engine's queues and what they
// fire comes back as console commands.

#include <gtest/gtest.h>

#include "BrenixFramework/ShowControl/ShowControlC.h"
#include "BrenixFramework/ShowControl/ShowControlHandlerFactory.h"
#include "BrenixFramework/ShowControl/ShowControlInputMask.h"
#include "Platform/FakeClockC.h"
#include "Platform/FakeLocalClockC.h"
#include "ScopedTimeZone.h"
#include "ShowControlFakes.h"
#include "ShowDataObjects/Objects/EventListC.h"
#include "ShowDataObjects/Objects/ShowEventC.h"
#include "ShowDataObjects/Objects/SystemSettingsC.h"
#include "Support/ShowUnderTestC.h"
#include "Support/TempVekRoot.h"
#include "Text/CommandKeywords.h"

namespace {

using Commands = std::vector<std::vector<std::string>>;

// Keeps learned commands apart from fired ones.
class LearningCallbackC : public FakeShowCtrlCallbackC {
public:
    void OnLearnedItems(const CommandItemListC& items) override
    {
        // The base method converts the items and appends them to commands. The result is copied
        // from there and taken off again, so commands ends as it was and holds fired commands
        // alone.
        FakeShowCtrlCallbackC::OnShowControlItems(items);
        learned.push_back(commands.back());
        commands.pop_back();
    }
    Commands learned;
};

// One byte for each field with the hours on top, the form in which the tests hand codes to the
// engine. It differs from the 30-slot frame count used for event times: 0:0:1.15 is 0x010F here
// but 45 there. Each field must stay below 256.
std::uint32_t PackedCode(std::uint32_t h, std::uint32_t m, std::uint32_t s, std::uint32_t f)
{
    return (h << 24) | (m << 16) | (s << 8) | f;
}

// The engine is declared last because it is built on the gateways, the show and the message sink,
// and its handler maker uses the two clocks. Members are destroyed in reverse order, so the engine
// goes before all of these and before the callback.
class ShowControlListsEngineTest : public ::testing::Test {
protected:
    ShowControlListsEngineTest()
    {
        FillCommandKeywords();
        engine.SetCallback(&callback);
        // Handlers made by the engine run on the fixture's clocks, so time moves only when a test
        // moves it.
        engine.SetHandlerMaker([this](std::int32_t listType, IShowControlSinkC& sink, std::int32_t list,
                                      IShowCtrlCallback* to) {
            return MakeShowControlHandlerOnClocks(listType, sink, list, to, ShowControlClocks{&clock, &localClock});
        });
    }

    // The show keeps the list and the caller gets a reference for further settings. Each test
    // dispatches the show's changes once its lists are set up, before it feeds or ticks the
    // engine.
    EventListC& MakeList(double number, std::int32_t type, std::int32_t source)
    {
        EventListC* list = show.GetShowControlList()->FindOrCreate(number, true);
        list->SetListType(type);
        list->SetSource(source);
        return *list;
    }

    // What the time means depends on the type of the list: a 30-slot frame count on time code and
    // clock lists, the number of the input on analog lists.
    ShowEventC& AddEvent(EventListC& list, double number, std::int32_t time, std::int32_t actionType,
                         const TObjectId& target, std::int32_t mode = 0)
    {
        ShowEventC* event = list.Events().FindOrCreate(number, true, nullptr, true);
        event->SetTime(time);
        event->SetTargetType(actionType);
        event->SetTarget(target);
        event->SetAction(mode);
        return *event;
    }

    TempVekRoot root;
    ScopedTimeZone zone{"Europe/Rome"};
    Platform::FakeClockC clock{1000};
    // A Monday, one minute before the event of the clock test is due.
    Platform::FakeLocalClockC localClock{2026, 12, 14, 20, 59, 0};
    ShowUnderTestC show;
    FakeShowMessageSinkC messages;
    FakeShowControlGatewaysC gateways;
    LearningCallbackC callback;
    ShowControlC engine{&gateways, show, &messages};
};

// The events lie at 1, 1.5 and 3 seconds (30, 45 and 90 frames). The list listens to source 3,
// which gateway 9 offers, so a tick after StreamFound must have led to exactly one connect.
TEST_F(ShowControlListsEngineTest, SmpteCodeFromAGatewayStreamFiresTheListsEventsInOrder)
{
    EventListC& list = MakeList(1, EventListC::TYPE_SMPTE_TIME_CODE, 3);
    list.SetExternalClock(true);
    AddEvent(list, 1, 30, 1, TObjectId(52500, 2, -1));
    AddEvent(list, 2, 45, 13, TObjectId(4, -1, -1));
    AddEvent(list, 3, 90, 2, TObjectId(6, -1, -1), 3);
    show.DispatchAllChanges();
    engine.StreamFound(9, 3, ShowControlInputMask::KIND_SMPTE);
    engine.Tick();
    EXPECT_TRUE(engine.CurrentMask().Has(ShowControlInputMask::WORD_SMPTE, 3));
    EXPECT_EQ(gateways.calls, std::vector<std::string>{"connect 9 0"});

    // These codes lead the list up to frame 29, one short of the first event, so nothing may fire
    // yet. Each step of 33 ms is about one frame at 30 per second, and the tick takes the queued
    // code to the handler.
    for (std::uint32_t frame = 25; frame <= 29; ++frame) {
        engine.TimeCodeReceived(9, 3, ShowControlInputMask::KIND_SMPTE, PackedCode(0, 0, 0, frame));
        clock.Advance(33);
        engine.Tick();
    }
    EXPECT_TRUE(callback.commands.empty());
    // The codes are frames 45, 75 and 105. The step from 29 to 45 passes the first two events, the
    // step to 75 passes none and the step to 105 passes the third, so events between two codes
    // fire although no code names their frame.
    for (std::uint32_t second = 1; second <= 3; ++second) {
        engine.TimeCodeReceived(9, 3, ShowControlInputMask::KIND_SMPTE, PackedCode(0, 0, second, 15));
        clock.Advance(33);
        engine.Tick();
    }
    // Three events give four commands, because the third, with mode 3, presses the bump and
    // releases it again.
    const Commands expected = {{"Go", "num:-1", "Cue", "num:2", "num:52500", "\r"},
                               {"key:102", "num:4", "key:38"},
                               {"SubBumpDown", "num:6", "key:38"},
                               {"SubBumpUp", "num:6", "key:38"}};
    EXPECT_EQ(callback.commands, expected);
    EXPECT_EQ(engine.StatusText(1), "00:00:03:15 Clock Disabled");
    EXPECT_EQ(engine.State(1), 0);

    // Switching SMPTE off in the settings freezes the list.
    show.GetSystemSettings()->SetSmpteTimeCode(false);
    // The state follows the dispatched setting at once, with no tick between.
    show.DispatchAllChanges();
    EXPECT_EQ(engine.State(1), 2);
}

TEST_F(ShowControlListsEngineTest, LearningThroughTheEngineRecordsAReportedGo)
{
    EventListC& list = MakeList(7, EventListC::TYPE_SMPTE_TIME_CODE, 1);
    list.SetInternalClock(true);
    show.DispatchAllChanges();
    engine.SetTime(7, 108000 + 3600 + 90 + 4); // 01:02:03:04
    engine.SetLearning(7, true);
    // The list that learns is number 7, yet the question with 0 is answered with true, so 0 is not
    // taken as the number of a list here.
    EXPECT_TRUE(engine.IsLearning(0));
    engine.ReportAction(1, TObjectId(52500, 3, -1), 0, true);
    // The list's time, 01:02:03:04, appears in its decimal form 1020304, and the cue number 52500
    // appears as 5.25. The reported action is recorded only, so no command is fired.
    const Commands expected = {
        {"key:552", "key:491", "num:7", "key:57", "num:1", "key:18", "num:1020304", "key:26", "1 / 5.25", "key:38"}};
    EXPECT_EQ(callback.learned, expected);
    EXPECT_TRUE(callback.commands.empty());
    EXPECT_EQ(engine.StatusText(7), "01:02:03:04 Learning");
}

TEST_F(ShowControlListsEngineTest, AnalogLevelsThroughTheQueueDriveTheListsEvents)
{
    EventListC& list = MakeList(3, EventListC::TYPE_ANALOG, 2);
    list.SetExternalClock(true);
    AddEvent(list, 1, 7, 8, TObjectId(4, -1, -1));  // submaster 4 follows input 7
    AddEvent(list, 2, 8, 13, TObjectId(11, -1, -1)); // input 8 switches macro 11
    show.DispatchAllChanges();
    engine.Tick();
    EXPECT_TRUE(engine.CurrentMask().Has(ShowControlInputMask::WORD_ANALOG, 2));
    // The levels wait in the queue until the one tick below. Level 128 of 255 is 50 percent, and
    // its repeat adds no second command; the two levels of input 8 give one macro command between
    // them. The last call names group 1, while the list listens to 2.
    engine.AnalogReceived(2, 7, 128);
    engine.AnalogReceived(2, 7, 128);
    engine.AnalogReceived(2, 8, 100);
    engine.AnalogReceived(2, 8, 171);
    engine.AnalogReceived(1, 8, 0); // another group
    engine.Tick();
    const Commands expected = {{"SubMove", "num:4", "num:50", "key:38"}, {"key:102", "num:11", "key:38"}};
    EXPECT_EQ(callback.commands, expected);
    EXPECT_EQ(engine.StatusText(3), "Enabled");
}

TEST_F(ShowControlListsEngineTest, AClockListFiresAtItsMinute)
{
    EventListC& list = MakeList(4, EventListC::TYPE_REAL_TIME_CLOCK, 1);
    list.SetInternalClock(true);
    // 21 * 1800 * 60 is 21 * 108000, that is 21:00 in frame slots.
    ShowEventC& event = AddEvent(list, 1, 21 * 1800 * 60, 13, TObjectId(3, -1, -1));
    event.SetWeekdayMode(true);
    event.SetDays(1); // Mondays
    show.DispatchAllChanges();
    engine.Tick();
    EXPECT_TRUE(callback.commands.empty());
    localClock.Set(2026, 12, 14, 21, 0, 0);
    // Two ticks fall into the same minute, and the event must fire on just one of them.
    engine.Tick();
    engine.Tick();
    const Commands expected = {{"key:102", "num:3", "key:38"}};
    EXPECT_EQ(callback.commands, expected);
    EXPECT_EQ(engine.StatusText(4), "Enabled");
    // State 2 goes together with the status Enabled on a clock list, so this value alone does not
    // tell that a list is off.
    EXPECT_EQ(engine.State(4), 2);
}

} // namespace
