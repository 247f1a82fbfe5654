/*
 * Drives a time-code handler tick by tick and checks what it asks of the show. Events are written
 * into a list held by a recording sink, Load hands that list to the handler, and a clock advanced
 * by hand makes the frames passed in a tick predictable. Fired actions end up in the sink, learned
 * commands in the callback. The usual order is to add events, load, set a time or deliver a code,
 * advance the clock, tick and compare. The numbers rest on 30 frames a second, so a frame lasts
 * slightly more than 33 ms.
 */
#include "BrenixFramework/ShowControl/TimeCodeHandlerC.h"

#include "Platform/FakeClockC.h"
#include "RecordingShowControlSinkC.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Turns a time into a plain frame count at 30 frames a second: 108000 frames an hour, 1800 a
// minute. Parts are not range-checked but simply add up, so Tc(0, 0, 75, 40) is 2250 + 40 = 2290,
// the same count as Tc(0, 1, 16, 10).
constexpr std::int32_t Tc(std::int32_t h, std::int32_t m, std::int32_t s, std::int32_t f)
{
    return h * 108000 + m * 1800 + s * 30 + f;
}

// The items as "K<key>", "<number>" and "'text'".
std::vector<std::string> Describe(const CommandItemListC& items)
{
    std::vector<std::string> out;
    for (const CommandItemC& item : items.Items()) {
        switch (item.GetKind()) {
        case CommandItemC::KIND_KEY:
            out.push_back("K" + std::to_string(item.GetNumber()));
            break;
        case CommandItemC::KIND_TEXT:
            out.push_back(std::string("'") + item.GetText() + "'");
            break;
        default:
            out.push_back(std::to_string(item.GetNumber()));
            break;
        }
    }
    return out;
}

// Holds one handler for list 7 with its recording surroundings. Nothing is loaded at construction,
// so a test can shape the list first and then call Load.
class TimeCodeHandlerTest : public ::testing::Test {
protected:
    static constexpr double LIST = 7;

    TimeCodeHandlerTest() : m_handler(m_sink, static_cast<std::int32_t>(LIST), &m_callback, m_clock) {}

    EventListC& List() { return m_sink.List(LIST); }

    // Writes into the sink's list only. Tests call it before loading so that the handler takes the
    // event in; the learning test also adds one afterwards, to change the list alone.
    ShowEventC& AddEvent(double number, std::int32_t time, std::int32_t actionType, double target,
                         double targetList = -1.0, std::int32_t mode = 0)
    {
        ShowEventC& event = RecordingShowControlSinkC::Event(List(), number);
        event.SetTime(time);
        event.SetTargetType(actionType);
        event.SetTarget(TObjectId(target, targetList, -1.0));
        event.SetAction(mode);
        return event;
    }

    // A list running on its own clock at 30 fps from first to last.
    void LoadInternal(std::int32_t first = 0, std::int32_t last = Tc(1, 0, 0, 0), std::int32_t rate = 30)
    {
        // Leaves the external clock off, so the handler never waits for incoming code and runs on
        // the fake clock from the first tick.
        List().SetListType(EventListC::TYPE_SMPTE_TIME_CODE);
        List().SetFirstTime(first);
        List().SetLastTime(last);
        List().SetFrameRate(rate);
        List().SetInternalClock(true);
        List().SetExternalClock(false);
        m_handler.Load(List());
    }

    // Ticks once after ms milliseconds.
    void TickAfter(std::uint32_t ms)
    {
        m_clock.Advance(ms);
        m_handler.Tick();
    }

    // The fired actions as "kind:number" since the last call.
    std::vector<std::string> TakeFired()
    {
        std::vector<std::string> out;
        // The number is cut to a whole one, which loses nothing here: cue 5.25 is held as 52500
        // and prints as "1:52500".
        for (const ShowControlAction& action : m_sink.fired)
            out.push_back(std::to_string(action.kind) + ":" + std::to_string(static_cast<int>(action.target.number)));
        m_sink.fired.clear();
        return out;
    }

    // Clock, sink and callback stand before the handler because members are built in declaration
    // order and the handler's constructor takes all three.
    Platform::FakeClockC m_clock{5000};
    RecordingShowControlSinkC m_sink;
    RecordingShowCtrlCallbackC m_callback;
    TimeCodeHandlerC m_handler;
};

TEST_F(TimeCodeHandlerTest, LoadTakesTheListAndKeepsItsCurrentTime)
{
    AddEvent(1, Tc(0, 0, 30, 0), 1, 10000);
    AddEvent(2, Tc(0, 0, 10, 0), 1, 20000);
    AddEvent(3, Tc(0, 0, 20, 0), 1, 30000);
    AddEvent(4, Tc(0, 0, 20, 0), 1, 40000); // equal times keep the event order
    AddEvent(5, Tc(0, 0, 75, 40), 1, 50000); // stored out of range: normalised
    List().SetListType(EventListC::TYPE_MIDI_TIME_CODE);
    List().SetSource(5);
    // The last time is deliberately earlier than the first. Load replaces it with one five seconds
    // after the first: 20 s gives 25 s, or 750 frames. The rate of 29 likewise comes out as 30.
    List().SetFirstTime(Tc(0, 0, 20, 0));
    List().SetLastTime(Tc(0, 0, 10, 0));
    List().SetFrameRate(29);
    m_handler.Load(List());

    std::vector<std::int32_t> times;
    for (const TimeCodeEventC& event : m_handler.Events())
        times.push_back(event.time);
    EXPECT_EQ(times, (std::vector<std::int32_t>{Tc(0, 0, 10, 0), Tc(0, 0, 20, 0), Tc(0, 0, 20, 0), Tc(0, 0, 30, 0),
                                                 Tc(0, 1, 16, 10)}));
    // Index 1 and index 2 are both at 20 s; target 30000 shows that event 3 still comes before
    // event 4 after sorting.
    EXPECT_EQ(m_handler.Events()[1].targetNumber, 30000);
    EXPECT_EQ(m_handler.Follower().FirstTime(), Tc(0, 0, 20, 0));
    EXPECT_EQ(m_handler.Follower().LastTime(), Tc(0, 0, 25, 0));
    EXPECT_EQ(m_handler.Follower().FrameRate(), 30);
    EXPECT_TRUE(m_handler.IsMidiSource());
    EXPECT_EQ(m_handler.SourceStream(), 5);
    // The mask tells which input streams the handler wants, here MIDI time code from source 5.
    ShowControlInputMask mask;
    m_handler.GetInputMask(mask);
    ShowControlInputMask expected;
    expected.Add(ShowControlInputMask::WORD_MIDI_TIME_CODE, 5);
    EXPECT_EQ(mask, expected);

    // Loaded again at another type and time: the time stays, the next event
    // follows it; a type without a source of its own keeps the source.
    m_handler.SetTime(Tc(0, 0, 15, 0));
    List().SetListType(9);
    List().SetSource(6);
    m_handler.Load(List());
    EXPECT_EQ(m_handler.CurrentTime(), Tc(0, 0, 15, 0));
    // At 15 s the event at 10 s lies behind, so the next one is index 1 at 20 s.
    EXPECT_EQ(m_handler.NextEventIndex(), 1);
    EXPECT_EQ(m_handler.SourceStream(), 5);
    EXPECT_TRUE(m_handler.IsMidiSource());
    List().SetListType(EventListC::TYPE_SMPTE_TIME_CODE);
    m_handler.Load(List());
    // Reuses the mask that still holds the MIDI entry. The comparison with a lone SMPTE entry
    // shows that the call replaces the contents and does not add to them.
    m_handler.GetInputMask(mask);
    expected.Clear();
    expected.Add(ShowControlInputMask::WORD_SMPTE, 6);
    EXPECT_EQ(mask, expected);
}

TEST_F(TimeCodeHandlerTest, EventsFireTheirActionsAsTheClockPassesThem)
{
    // The last argument of the submaster events picks the action: mode 1 is reported as kind 13,
    // mode 3 as 14 and mode 0 as 12.
    AddEvent(1, Tc(0, 0, 0, 5), 1, 52500, 2);    // go to cue 2 / 5.25
    AddEvent(2, Tc(0, 0, 0, 6), 2, 4, -1, 1);    // submaster 4, bump up
    AddEvent(3, Tc(0, 0, 0, 7), 2, 5, -1, 3);    // down and up
    AddEvent(4, Tc(0, 0, 0, 8), 2, 6, -1, 0);    // down
    AddEvent(5, Tc(0, 0, 0, 9), 5, 99);          // no such action: nothing
    AddEvent(6, Tc(0, 0, 0, 10), 13, 12);        // macro 12
    LoadInternal();
    m_handler.Tick(); // the first frame is due at once
    EXPECT_EQ(m_handler.CurrentTime(), 1);
    // Nine ticks of 34 ms make 306 ms, enough for nine frames but not ten, so the time goes from 1
    // to 10 and each event's frame is passed in turn.
    for (int i = 0; i < 9; ++i)
        TickAfter(34);
    EXPECT_EQ(m_handler.CurrentTime(), 10);
    // Six events give five actions, as the one with action type 5 yields none. The assertion stops
    // the test before the indexing below could run past the end.
    ASSERT_EQ(m_sink.fired.size(), 5u);
    EXPECT_EQ(m_sink.fired[0].kind, ShowControlAction::KIND_GO);
    EXPECT_EQ(m_sink.fired[0].targetType, 1);
    EXPECT_EQ(m_sink.fired[0].target, TObjectId(52500, 2, -1));
    EXPECT_EQ(TakeFired(), (std::vector<std::string>{"1:52500", "13:4", "14:5", "12:6", "7:12"}));
    // -1 means no event is left ahead, and another second of running fires nothing again.
    EXPECT_EQ(m_handler.NextEventIndex(), -1);
    TickAfter(1000);
    EXPECT_TRUE(TakeFired().empty());
}

TEST_F(TimeCodeHandlerTest, AWrapFiresTheTailThenTheHead)
{
    // Events sit on both edges of the range and next to them, so one skipped or fired twice at the
    // wrap would show.
    AddEvent(1, Tc(0, 0, 0, 0), 13, 1);
    AddEvent(2, Tc(0, 0, 0, 1), 13, 2);
    AddEvent(3, Tc(0, 0, 0, 2), 13, 3);
    AddEvent(4, Tc(0, 0, 9, 29), 13, 4);
    AddEvent(5, Tc(0, 0, 10, 0), 13, 5);
    LoadInternal(0, Tc(0, 0, 10, 0));
    m_handler.SetTime(Tc(0, 0, 9, 28));
    m_handler.Tick();
    EXPECT_EQ(TakeFired(), (std::vector<std::string>{"7:4"}));
    // The three waits of 34, 33 and 33 ms add up to 100 ms, exactly three frames, so each tick
    // advances by one frame.
    TickAfter(34);
    EXPECT_EQ(m_handler.CurrentTime(), Tc(0, 0, 10, 0));
    EXPECT_EQ(TakeFired(), (std::vector<std::string>{"7:5"}));
    TickAfter(33);
    // One frame past the end is frame 301 of a 300-frame range, which becomes frame 1. Frame 0 is
    // never shown as the current time, yet its event fires in this tick, ahead of the one at frame
    // 1.
    EXPECT_EQ(m_handler.CurrentTime(), Tc(0, 0, 0, 1));
    EXPECT_EQ(TakeFired(), (std::vector<std::string>{"7:1", "7:2"}));
    TickAfter(33);
    EXPECT_EQ(TakeFired(), (std::vector<std::string>{"7:3"}));
}

TEST_F(TimeCodeHandlerTest, AtMost32EventsFirePerTick)
{
    for (int i = 1; i <= 100; ++i)
        AddEvent(i, Tc(0, 0, 1, 0), 13, i);
    LoadInternal();
    // One frame before the events. The frame due at once after SetTime reaches them, and 33 ms is
    // just too short for a second one.
    m_handler.SetTime(Tc(0, 0, 0, 29));
    std::vector<std::size_t> perTick;
    for (int i = 0; i < 5; ++i) {
        // Emptied before each tick so that the size is that tick's share. The 100 events split as
        // 32 + 32 + 32 + 4; those over the limit are kept for later ticks, not lost, while the
        // clock moves on.
        m_sink.fired.clear();
        TickAfter(33);
        perTick.push_back(m_sink.fired.size());
        if (i == 0) {
            EXPECT_EQ(m_sink.fired.front().target.number, 1);
        }
    }
    EXPECT_EQ(perTick, (std::vector<std::size_t>{32, 32, 32, 4, 0}));
    EXPECT_EQ(m_sink.fired.size(), 0u);
}

TEST_F(TimeCodeHandlerTest, ARelocationFiresOnlyTheEventsAtTheNewTime)
{
    const std::int32_t far = Tc(0, 10, 0, 0);
    // Events lie just before, at, just after and well after the target, which tells a jump from a
    // run through the frames between.
    AddEvent(1, far - 1, 13, 1);
    AddEvent(2, far, 13, 2);
    AddEvent(3, far + 1, 13, 3);
    AddEvent(4, far + 40, 13, 4);
    List().SetListType(EventListC::TYPE_SMPTE_TIME_CODE);
    List().SetExternalClock(true);
    m_handler.Load(List());
    // Code ten minutes away, 30 arrivals in a row: the last one relocates.
    for (int i = 0; i < 30; ++i) {
        const std::int32_t t = far - 29 + i;
        // Splits the count back into hours, minutes, seconds and frames, the reverse of Tc. The
        // codes run from far - 29 up to far, so the thirtieth names the target itself.
        m_handler.TimeCode(t / 108000, t / 1800 % 60, t / 30 % 60, t % 30);
        TickAfter(33);
    }
    EXPECT_EQ(m_handler.CurrentTime(), far);
    // Event 1 is one frame earlier and stays silent, although a code for its frame arrived,
    // because the handler had not relocated by then.
    EXPECT_EQ(TakeFired(), (std::vector<std::string>{"7:2"}));
    // Then it follows the code.
    m_handler.TimeCode(0, 10, 0, 5);
    TickAfter(33);
    EXPECT_EQ(TakeFired(), (std::vector<std::string>{"7:3"}));
}

TEST_F(TimeCodeHandlerTest, TimeCodeFromTheInputLocksAndADisabledSourceFreezes)
{
    AddEvent(1, Tc(0, 0, 1, 10), 13, 1);
    List().SetListType(EventListC::TYPE_SMPTE_TIME_CODE);
    List().SetInternalClock(true);
    List().SetExternalClock(true);
    m_handler.Load(List());
    EXPECT_EQ(m_handler.StatusText(), "00:00:00:00 Waiting for Input");
    // With both clocks on, the internal one does not run ahead on its own: two seconds pass and
    // the time stays 0 until a first code arrives.
    TickAfter(2000);
    EXPECT_EQ(m_handler.CurrentTime(), 0);
    EXPECT_EQ(m_handler.State(), 2);

    m_handler.TimeCode(0, 0, 1, 15); // 1.5 s away: followed at once
    TickAfter(33);
    EXPECT_EQ(m_handler.CurrentTime(), Tc(0, 0, 1, 15));
    // Being followed and not relocated to, the code at frame 45 also fires the event passed on the
    // way, at frame 40.
    EXPECT_EQ(TakeFired(), (std::vector<std::string>{"7:1"}));
    EXPECT_EQ(m_handler.State(), 0);
    EXPECT_EQ(m_handler.StatusText(), "00:00:01:15");

    // SMPTE switched off in the settings: the list stands still and reads
    // stopped, whatever arrives; MIDI time code would not matter.
    m_sink.smpteEnabled = false;
    m_handler.TimeCode(0, 0, 1, 20);
    TickAfter(33);
    TickAfter(500);
    EXPECT_EQ(m_handler.CurrentTime(), Tc(0, 0, 1, 15));
    EXPECT_EQ(m_handler.State(), 2);
    m_sink.smpteEnabled = true;
    m_sink.midiTimeCodeEnabled = false;
    TickAfter(33);
    // No new code came after the source was switched back on. The time goes to 1:20, the code that
    // arrived during the standstill, and the disabled MIDI flag has no effect on an SMPTE list.
    EXPECT_EQ(m_handler.CurrentTime(), Tc(0, 0, 1, 20));
}

TEST_F(TimeCodeHandlerTest, StatusTextAndStateFollowTheClockFlags)
{
    struct Case {
        bool internal, external, learning;
        const char* text;
        std::int32_t state;
    };
    // No case ticks its handler, so the time stays zero and the state is 2 throughout; only the
    // text varies. "Waiting for Input" needs both clocks on, while an internal clock that is off
    // reads "Clock Disabled" even with the external one on.
    const Case cases[] = {
        {true, false, false, "00:00:00:00", 2},
        {true, true, false, "00:00:00:00 Waiting for Input", 2},
        {false, true, false, "00:00:00:00 Clock Disabled", 2},
        {false, false, true, "00:00:00:00 Clock Disabled Learning", 2},
        {true, false, true, "00:00:00:00 Learning", 2},
    };
    for (const Case& c : cases) {
        // Each case gets a fresh clock and handler, so no learning flag or time carries over. List
        // 3 is shared, which is why both clock flags are written each time.
        Platform::FakeClockC clock(0);
        TimeCodeHandlerC handler(m_sink, 3, nullptr, clock);
        EventListC& list = m_sink.List(3);
        list.SetInternalClock(c.internal);
        list.SetExternalClock(c.external);
        handler.Load(list);
        handler.SetLearning(c.learning);
        EXPECT_EQ(handler.StatusText(), c.text);
        EXPECT_EQ(handler.State(), c.state) << c.text;
        EXPECT_EQ(handler.IsLearning(), c.learning);
    }
    // Running on its own clock: state 1, the time in the text.
    LoadInternal(0, Tc(2, 0, 0, 0));
    m_handler.SetTime(Tc(1, 2, 3, 4));
    // Two seconds are 60 frames, and the frame due at once after SetTime makes 61, so 03:04
    // becomes 05:05. The further 10 ms are less than a frame.
    TickAfter(2000);
    TickAfter(10);
    EXPECT_EQ(m_handler.State(), 1);
    EXPECT_EQ(m_handler.StatusText(), "01:02:05:05");
}

TEST_F(TimeCodeHandlerTest, LearningRecordsReportedActionsAsNewEvents)
{
    LoadInternal();
    m_handler.SetTime(Tc(1, 2, 3, 4));
    m_handler.SetLearning(true);
    ShowControlAction go;
    go.kind = ShowControlAction::KIND_GO;
    go.targetType = 1;
    go.target = TObjectId(52500, 3, -1);
    m_handler.ActionPerformed(go, true);
    ASSERT_EQ(m_callback.learned.size(), 1u);
    // The command carries list 7, event number 1 since the list is empty, and the time 01:02:03:04
    // run together as the number 1020304. The cue number 52500 is written as 5.25.
    EXPECT_EQ(Describe(m_callback.learned[0]),
              (std::vector<std::string>{"K552", "K491", "7", "K57", "1", "K18", "1020304", "K26", "'1 / 5.25'", "K38"}));
    EXPECT_TRUE(m_callback.fired.empty());

    // The next number follows the list's last event; each kind its target.
    AddEvent(4.5, 0, 0, 0);
    struct Case {
        std::int32_t kind;
        double number;
        std::vector<std::string> tail;
    };
    const Case cases[] = {
        {ShowControlAction::KIND_FIRE, 12, {"K102", "12", "K38"}},
        {ShowControlAction::KIND_BUMP_DOWN, 3, {"K28", "3", "K38"}},
        {ShowControlAction::KIND_BUMP_UP, 3, {"K28", "3", "K494", "K38"}},
        {ShowControlAction::KIND_NONE, 0, {"K38"}},
    };
    for (const Case& c : cases) {
        m_callback.learned.clear();
        ShowControlAction action;
        action.kind = c.kind;
        action.target = TObjectId(c.number, -1, -1);
        m_handler.ActionPerformed(action, true);
        ASSERT_EQ(m_callback.learned.size(), 1u) << c.kind;
        // The head is the same for each kind because the clock is not ticked and the list does not
        // change; only the tail after the time depends on the action.
        std::vector<std::string> expected = {"K552", "K491", "7", "K57", "5", "K18", "1020304"};
        expected.insert(expected.end(), c.tail.begin(), c.tail.end());
        EXPECT_EQ(Describe(m_callback.learned[0]), expected) << c.kind;
    }

    // Nothing without the echo flag, for other kinds, when not learning or
    // without the list in the show.
    m_callback.learned.clear();
    m_handler.ActionPerformed(go, false);
    // A copy of the action that was learned before, so the kind is the only difference. Learning
    // on the main handler ends last, since otherwise the earlier calls would be ignored for that
    // reason alone.
    ShowControlAction stop = go;
    stop.kind = ShowControlAction::KIND_STOP;
    m_handler.ActionPerformed(stop, true);
    TimeCodeHandlerC orphan(m_sink, 99, &m_callback, m_clock);
    orphan.SetLearning(true);
    orphan.ActionPerformed(go, true);
    m_handler.SetLearning(false);
    m_handler.ActionPerformed(go, true);
    EXPECT_TRUE(m_callback.learned.empty());
}

TEST_F(TimeCodeHandlerTest, WhileLearningNothingFiresAndEndingItFiresNoBacklog)
{
    AddEvent(1, Tc(0, 0, 0, 3), 13, 1);
    AddEvent(2, Tc(0, 0, 0, 10), 13, 2);
    AddEvent(3, Tc(0, 0, 0, 12), 13, 3);
    LoadInternal();
    m_handler.SetLearning(true);
    for (int i = 0; i < 9; ++i)
        TickAfter(34); // the frame due at once and one per tick
    // 306 ms give nine frames, and the one due at once makes ten. The time runs on during
    // learning, so events 1 and 2 are passed without firing.
    EXPECT_EQ(m_handler.CurrentTime(), Tc(0, 0, 0, 10));
    EXPECT_TRUE(m_sink.fired.empty());
    // Learning ends: the events passed meanwhile stay passed; the next one
    // fires when its time comes.
    m_handler.SetLearning(false);
    // Moves to frame 11, where there is no event. Event 2 at frame 10 would appear here if passed
    // events were held back for later.
    TickAfter(34);
    EXPECT_TRUE(TakeFired().empty());
    TickAfter(34);
    EXPECT_EQ(TakeFired(), (std::vector<std::string>{"7:3"}));
}

TEST_F(TimeCodeHandlerTest, SetTimeMovesTheNextEvent)
{
    AddEvent(1, Tc(0, 0, 1, 0), 13, 1);
    AddEvent(2, Tc(0, 0, 2, 0), 13, 2);
    LoadInternal();
    m_handler.SetTime(Tc(0, 0, 1, 29));
    EXPECT_EQ(m_handler.NextEventIndex(), 1);
    m_handler.SetTime(Tc(0, 0, 3, 0));
    EXPECT_EQ(m_handler.NextEventIndex(), -1);
    // An event exactly at the new time still counts as ahead, so the next tick fires it although
    // the clock has by then moved one frame on.
    m_handler.SetTime(Tc(0, 0, 1, 0));
    EXPECT_EQ(m_handler.NextEventIndex(), 0);
    m_handler.Tick(); // the frame due at once after SetTime
    EXPECT_EQ(TakeFired(), (std::vector<std::string>{"7:1"}));
}

} // namespace
