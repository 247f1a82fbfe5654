// The show-control engine on a real show: commands of fired actions,
// reports, handler list, queues, gateway streams and the raw-MIDI log.

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

#include "BrenixFramework/ShowControl/MscHandlerC.h"
#include "BrenixFramework/ShowControl/ShowControlC.h"
#include "BrenixFramework/ShowControl/ShowControlHandlerFactory.h"
#include "BrenixFramework/ShowControl/ShowControlQueueC.h"
#include "BrenixFramework/ShowControl/ShowControlReport.h"
#include "BrenixFramework/ShowControl/TimeCodeC.h"
#include "ShowControlFakes.h"
#include "ShowDataObjects/Objects/EventListC.h"
#include "ShowDataObjects/Objects/SelectionListC.h"
#include "Support/ShowUnderTestC.h"
#include "Text/CommandKeywords.h"

namespace {

using Commands = std::vector<std::vector<std::string>>;

// A list handler that wants the list's source on the word of its list type
// and records what the engine offers it.
class SpyHandlerC : public ShowControlHandlerC {
public:
    // The counter belongs to the fixture and is held by reference. It goes up here and down in the
    // destructor, so it shows how many spies the engine still owns.
    SpyHandlerC(std::int32_t type, IShowControlSinkC& sink, std::int32_t list, IShowCtrlCallback* callback,
                int& alive)
        : ShowControlHandlerC(type, sink, list, callback), m_alive(alive)
    {
        ++m_alive;
    }
    ~SpyHandlerC() override { --m_alive; }

    // Copies the type and source out of the list, because GetInputMask works from these copies and
    // not from the list. The load count lets a test check how often the engine handed the list
    // over.
    void Load(EventListC& list) override
    {
        ++loads;
        listType = list.GetListType();
        source = list.GetSource();
    }
    void GetInputMask(ShowControlInputMask& mask) override
    {
        // The mask is cleared first so that it holds this one request alone. A list type other
        // than MIDI time code or analog ends in the SMPTE word.
        mask.Clear();
        mask.Add(listType == EventListC::TYPE_MIDI_TIME_CODE ? ShowControlInputMask::WORD_MIDI_TIME_CODE
                 : listType == EventListC::TYPE_ANALOG       ? ShowControlInputMask::WORD_ANALOG
                                                             : ShowControlInputMask::WORD_SMPTE,
                 source);
    }
    void Tick() override { ++ticks; }
    void TimeCode(std::int32_t h, std::int32_t m, std::int32_t s, std::int32_t f) override
    {
        // The four parts are folded into one number through TimeCodeC, so a test compares against
        // the Value() of a code it sets itself.
        TimeCodeC code;
        code.Set(h, m, s, f);
        times.push_back(code.Value());
    }
    void AnalogLevel(std::int32_t address, std::int32_t level) override { levels.emplace_back(address, level); }
    void ActionPerformed(const ShowControlAction& action, bool echo) override
    {
        // Written as kind/targetType, so a go on a cue gives "1/1", or "1/1 echo" when the flag is
        // set. The target itself is not recorded.
        actions.push_back(std::to_string(action.kind) + "/" + std::to_string(action.targetType) +
                          (echo ? " echo" : ""));
    }
    void SetLearning(bool on) override { learning = on; }
    bool IsLearning() override { return learning; }
    void SetTime(std::int32_t time) override { timeSet = time; }
    std::string StatusText() override { return "spy " + std::to_string(GetListNumber()); }
    // A fixed value that a test can recognise as coming from the spy through the engine's State().
    std::int32_t State() override { return 5; }

    int loads = 0;
    int ticks = 0;
    std::int32_t listType = 0;
    std::int32_t source = 0;
    std::vector<std::int32_t> times;
    std::vector<std::pair<std::int32_t, std::int32_t>> levels;
    std::vector<std::string> actions;
    bool learning = false;
    // -1 means that SetTime was never called, which is how a test sees that a time was withheld.
    std::int32_t timeSet = -1;

private:
    int& m_alive;
};

class ShowControlEngineTest : public ::testing::Test {
protected:
    ShowControlEngineTest()
    {
        FillCommandKeywords();
        // Set before a list exists, so handlers made later are created with this callback.
        engine.SetCallback(&callback);
    }

    // The tests call this before MakeList, because the maker is asked when a list gets its
    // handler. The engine owns the spy through the returned unique_ptr and the map keeps a plain
    // pointer beside it. Nothing removes that entry when the handler is destroyed, so spies[n]
    // must not be followed after list n is deleted.
    void UseSpies()
    {
        engine.SetHandlerMaker([this](std::int32_t listType, IShowControlSinkC& sink, std::int32_t list,
                                      IShowCtrlCallback* to) -> std::unique_ptr<ShowControlHandlerC> {
            // The spy is given the handler type that belongs to the list type, as the engine
            // treats lists differently by type, for example when learning is switched on.
            auto spy = std::make_unique<SpyHandlerC>(ShowControlHandlerTypeOf(listType), sink, list, to, alive);
            spies[list] = spy.get();
            return spy;
        });
    }

    // Type and source are set before the changes are dispatched, so the engine meets the finished
    // list and loads it once. The returned reference belongs to the show and ends with the list.
    EventListC& MakeList(double number, std::int32_t type, std::int32_t source)
    {
        EventListC* list = show.GetShowControlList()->FindOrCreate(number, true);
        list->SetListType(type);
        list->SetSource(source);
        show.DispatchAllChanges();
        return *list;
    }

    // Feeds raw MIDI as if from gateway 9. The engine queues it, so a command appears only after a
    // Tick.
    void Midi(std::int32_t stream, std::vector<std::uint8_t> bytes)
    {
        engine.MidiReceived(9, stream, ShowControlInputMask::KIND_MIDI_RAW_IN, static_cast<int>(bytes.size()),
                            bytes.data());
    }

    ShowUnderTestC show;
    FakeShowMessageSinkC messages;
    FakeShowControlGatewaysC gateways;
    FakeShowCtrlCallbackC callback;
    // Declared after the show, the sink, the gateways and the callback it points to. Members are
    // destroyed in reverse order, so those four outlive the engine.
    ShowControlC engine{&gateways, show, &messages};
    std::map<std::int32_t, SpyHandlerC*> spies;
    int alive = 0;
};

// Builds an action from numbers as the engine sees them: cue numbers are scaled by 10000, so 52500
// is cue 5.25. A list of -1 names no list and comes out as num:-1 in the command.
ShowControlAction Action(std::int32_t kind, std::int32_t targetType, double number, double list,
                         std::int32_t level = 0)
{
    ShowControlAction action;
    action.kind = kind;
    action.targetType = targetType;
    action.target = TObjectId(number, list, -1.0);
    action.level = level;
    return action;
}

TEST_F(ShowControlEngineTest, FireBuildsTheCommandOfEachActionKind)
{
    struct Case {
        const char* what;
        ShowControlAction action;
        Commands expected;
    };
    // Levels above 100 are cut, so 250 and 200 both give num:100 while 50 passes unchanged. Kind
    // 14 is the one case with two commands, and their order counts: down, then up. Kinds with an
    // empty expectation must reach the callback with nothing at all.
    const Case cases[] = {
        {"go cue 5.25 of list 2", Action(1, 1, 52500, 2), {{"Go", "num:-1", "Cue", "num:2", "num:52500", "\r"}}},
        {"stop", Action(2, 1, 70000, -1), {{"PlaybackStop", "num:-1", "Cue", "num:-1", "num:70000", "\r"}}},
        {"resume", Action(3, 1, 10000, 1), {{"PlaybackResume", "num:-1", "Cue", "num:1", "num:10000", "\r"}}},
        {"load", Action(5, 1, 10000, 1), {{"LoadCue", "num:-1", "Cue", "num:1", "num:10000", "\r"}}},
        {"submaster level cut to 100", Action(6, 8, 5, -1, 250), {{"SubMove", "num:5", "num:100", "key:38"}}},
        {"an MSC set of 200 is 100 too", Action(6, 8, 5, -1, 200), {{"SubMove", "num:5", "num:100", "key:38"}}},
        {"submaster level kept", Action(6, 8, 5, -1, 50), {{"SubMove", "num:5", "num:50", "key:38"}}},
        {"playback level", Action(6, 7, -5, -1, 40), {{"PlaybackMove", "num:-5", "num:40", "key:38"}}},
        {"grand master level", Action(6, 30, 1, -1, 100), {{"GrandmasterMove", "num:1", "num:100", "key:38"}}},
        {"macro", Action(7, 13, 12, -1), {{"key:102", "num:12", "key:38"}}},
        {"bump down", Action(12, 2, 4, -1), {{"SubBumpDown", "num:4", "key:38"}}},
        {"bump up", Action(13, 2, 4, -1), {{"SubBumpUp", "num:4", "key:38"}}},
        {"bump down and up", Action(14, 2, 3, -1),
         {{"SubBumpDown", "num:3", "key:38"}, {"SubBumpUp", "num:3", "key:38"}}},
        {"none", Action(0, 1, 1, 1), {}},
        {"timed go", Action(4, 1, 10000, 1), {}},
        {"all off", Action(8, 0, 0, -1), {}},
        {"restore", Action(9, 0, 0, -1), {}},
        {"reset", Action(10, 0, 0, -1), {}},
        {"go off", Action(11, 1, 10000, 1), {}},
    };
    for (const Case& c : cases) {
        // The fake callback collects commands across calls, so each case starts from an empty
        // list. Fire delivers directly, without a Tick.
        callback.commands.clear();
        engine.Fire(c.action);
        EXPECT_EQ(callback.commands, c.expected) << c.what;
    }

    // Without a callback, a macro action that gave a command above must be dropped quietly.
    engine.SetCallback(nullptr);
    callback.commands.clear();
    engine.Fire(Action(7, 13, 12, -1));
    EXPECT_TRUE(callback.commands.empty());
}

TEST_F(ShowControlEngineTest, ListTypesGetTheirHandlersAndATypeChangeBetweenTimeCodesKeepsIt)
{
    // No list 4 was made, so the queries must answer without a handler behind them.
    EXPECT_EQ(engine.State(4), IShowControlC::STATE_NO_HANDLER);
    EXPECT_EQ(engine.StatusText(4), "");

    MakeList(1, EventListC::TYPE_ANALOG, 1);
    MakeList(2, EventListC::TYPE_REAL_TIME_CLOCK, 1);
    EventListC& timeCode = MakeList(3, EventListC::TYPE_MIDI_TIME_CODE, 1);
    ASSERT_NE(engine.FindHandler(1), nullptr);
    EXPECT_EQ(engine.FindHandler(1)->GetType(), ShowControlHandlerC::TYPE_ANALOG);
    EXPECT_EQ(engine.FindHandler(2)->GetType(), ShowControlHandlerC::TYPE_CLOCK);
    // Kept to compare identity below: the test asks whether the same object survives, not just
    // whether one of the same type is there.
    ShowControlHandlerC* kept = engine.FindHandler(3);
    EXPECT_EQ(kept->GetType(), ShowControlHandlerC::TYPE_TIME_CODE);
    EXPECT_EQ(kept->GetCallback(), &callback);

    // MIDI and SMPTE time code share one handler type, so the engine keeps the handler and
    // whatever state it holds.
    timeCode.SetListType(EventListC::TYPE_SMPTE_TIME_CODE);
    show.DispatchAllChanges();
    EXPECT_EQ(engine.FindHandler(3), kept);

    // Analog needs another handler type, so the old handler is replaced. From here on the kept
    // pointer must not be used.
    timeCode.SetListType(EventListC::TYPE_ANALOG);
    show.DispatchAllChanges();
    ASSERT_NE(engine.FindHandler(3), nullptr);
    EXPECT_EQ(engine.FindHandler(3)->GetType(), ShowControlHandlerC::TYPE_ANALOG);

    // The range includes both ends, so 3 to 3 deletes just list 3. Its handler goes once the
    // change is dispatched.
    show.GetShowControlList()->DeleteRange(3, 3);
    show.DispatchAllChanges();
    EXPECT_EQ(engine.FindHandler(3), nullptr);
    EXPECT_EQ(engine.State(3), IShowControlC::STATE_NO_HANDLER);
}

TEST_F(ShowControlEngineTest, QueriesLearningAndTimeGoToTheListsHandler)
{
    UseSpies();
    MakeList(1, EventListC::TYPE_SMPTE_TIME_CODE, 1);
    MakeList(2, EventListC::TYPE_ANALOG, 1);
    ASSERT_EQ(spies.size(), 2u);
    // Creating the list, setting its type and setting its source are three edits but lead to one
    // load.
    EXPECT_EQ(spies[1]->loads, 1);
    EXPECT_EQ(engine.StatusText(1), "spy 1");
    EXPECT_EQ(engine.State(1), 5);

    // List number 0 asks about all lists together: it is false now and turns true below as soon as
    // list 1 is learning.
    EXPECT_FALSE(engine.IsLearning(0));
    engine.SetLearning(2, true); // not a time-code list
    EXPECT_FALSE(spies[2]->learning);
    engine.SetLearning(1, true);
    EXPECT_TRUE(engine.IsLearning(0));
    EXPECT_TRUE(engine.IsLearning(1));
    EXPECT_FALSE(engine.IsLearning(2));

    // 0:0:75.40 arrives normalised as 0:1:16.10.
    engine.SetListTime(1.0, 75 * 30 + 40);
    // The time is given in frames at 30 a second: 75 * 30 + 40 = 2290. The 40 frames hold one more
    // second and 10 frames, which makes 76 seconds, or 1 minute 16, and 10 frames.
    TimeCodeC expected;
    expected.Set(0, 1, 16, 10);
    EXPECT_EQ(spies[1]->timeSet, expected.Value());
    // List 2 is analog, so the engine must not pass the time on and the spy keeps its initial -1.
    engine.SetListTime(2.0, 30);
    EXPECT_EQ(spies[2]->timeSet, -1);
}

TEST_F(ShowControlEngineTest, ReportsBecomeActionsForEveryHandler)
{
    UseSpies();
    MakeList(1, EventListC::TYPE_SMPTE_TIME_CODE, 1);
    MakeList(2, EventListC::TYPE_ANALOG, 1);
    struct Case {
        std::int32_t type, mode;
        bool echo;
        const char* action; // "" when nothing is offered
    };
    // The report type becomes the target type, and the mode picks the kind. A cue (type 1) with
    // mode 2 or 3 gives that kind, while the unlisted mode 7 falls back to a go, "1/1". For type
    // 2, mode 1 gives kind 12 and mode 2 gives kind 13. Type 5 has no action and offers nothing.
    const Case cases[] = {
        {0, 5, false, "0/0"},        {1, 2, true, "2/1 echo"}, {1, 3, false, "3/1"},  {1, 1, true, "1/1 echo"},
        {1, 7, false, "1/1"},        {2, 2, true, "13/2 echo"}, {2, 1, false, "12/2"}, {13, 0, true, "7/13 echo"},
        {5, 0, true, ""},
    };
    for (const Case& c : cases) {
        // Both spies are emptied, as each must be offered the same action whatever the type of its
        // list.
        spies[1]->actions.clear();
        spies[2]->actions.clear();
        engine.ReportAction(c.type, TObjectId(4, 1, -1), c.mode, c.echo);
        // The empty text stands for no call at all, which differs from a list holding one empty
        // string.
        const std::vector<std::string> expected =
            *c.action == '\0' ? std::vector<std::string>{} : std::vector<std::string>{c.action};
        EXPECT_EQ(spies[1]->actions, expected) << c.type << "/" << c.mode;
        EXPECT_EQ(spies[2]->actions, expected) << c.type << "/" << c.mode;
    }
}

TEST_F(ShowControlEngineTest, AReportedCueGoIsTransmittedOnTheGatewaysOfTheTransmitStream)
{
    // Two gateways offer raw output on different streams. Only gateway 7 has stream 1, the
    // transmit stream here, so gateway 8 must stay silent.
    engine.StreamFound(7, 1, ShowControlInputMask::KIND_MIDI_RAW_OUT);
    engine.StreamFound(8, 2, ShowControlInputMask::KIND_MIDI_RAW_OUT);
    engine.Tick();
    // Drops the connect calls of the Tick, leaving only what the reports cause.
    gateways.calls.clear();
    // The two reports differ only in the echo flag, and a single send is expected from the pair.
    // The number 52500 is sent as the text 5.25, bytes 35 2E 32 35, followed by 00 and the list
    // number 2 as byte 32.
    engine.ReportAction(IShowControlC::ACTION_CUE, TObjectId(52500, 2, -1), 1, true);
    engine.ReportAction(IShowControlC::ACTION_CUE, TObjectId(52500, 2, -1), 1, false);
    EXPECT_EQ(gateways.calls, std::vector<std::string>{"send 7 F0 7F 01 02 01 01 35 2E 32 35 00 32 F7"});
}

TEST_F(ShowControlEngineTest, AQueueHoldsAtMost1023Records)
{
    ShowControlQueueC<int> queue;
    for (int i = 0; i < 1023; ++i)
        ASSERT_TRUE(queue.Push(std::make_unique<int>(i))) << i;
    // A full queue refuses the record and returns false. It does not overwrite the oldest one, as
    // the pops below show by getting 0 to 1022 in order.
    EXPECT_FALSE(queue.Push(std::make_unique<int>(1023)));
    for (int i = 0; i < 1023; ++i) {
        std::unique_ptr<int> record = queue.Pop();
        ASSERT_NE(record, nullptr);
        EXPECT_EQ(*record, i);
    }
    EXPECT_EQ(queue.Pop(), nullptr);
    // The indices wrap: the ring takes records again.
    EXPECT_TRUE(queue.Push(std::make_unique<int>(5)));

    // The engine drops the 1024th raw MIDI message of one pass.
    for (int i = 0; i < 1024; ++i)
        Midi(1, {0xF0, 0x7F, 0x01, 0x02, 0x01, 0x07, 0x0C, 0xF7});
    engine.Tick(); // the MSC handler's mask is known from here on
    // Messages that came in before the engine knew the mask give no commands, even though the
    // stream is wanted later.
    EXPECT_EQ(callback.commands.size(), 0u);
    for (int i = 0; i < 1024; ++i)
        Midi(1, {0xF0, 0x7F, 0x01, 0x02, 0x01, 0x07, 0x0C, 0xF7});
    engine.Tick();
    // Each message gives one command, so 1024 messages with one refused leave 1023.
    EXPECT_EQ(callback.commands.size(), 1023u);
}

TEST_F(ShowControlEngineTest, RawMidiIsLoggedAsOneLineAndLongMessagesAreDroppedWhole)
{
    // Logging happens inside MidiReceived, so the lines are there without a Tick.
    Midi(1, {0xF0, 0x7F, 0x01});
    // 64 bytes is the longest message still written out. Each byte takes three characters, a space
    // and two hex digits, hence the 64 * 3 below.
    std::vector<std::uint8_t> longest(64, 0x41);
    Midi(1, longest);
    // One byte over the limit. The line then names the size instead of showing a shortened dump.
    std::vector<std::uint8_t> tooLong(65, 0x41);
    Midi(1, tooLong);
    const std::vector<std::string> lines = messages.Lines();
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_EQ(lines[0], "MIDI Sys Ex Msg: f0 7f 01");
    EXPECT_EQ(lines[1].size(), std::string("MIDI Sys Ex Msg:").size() + 64 * 3);
    EXPECT_NE(lines[2].find("65 bytes"), std::string::npos) << lines[2];
    EXPECT_EQ(messages.eventLogFlags, std::vector<bool>(3, false));
    // Other stream kinds carry no raw MIDI.
    const std::uint8_t bytes[] = {0xF0, 0x7F, 0x01};
    engine.MidiReceived(9, 1, ShowControlInputMask::KIND_MIDI_IN, 3, bytes);
    EXPECT_EQ(messages.Lines().size(), 3u);
}

TEST_F(ShowControlEngineTest, TheNextTickConnectsTheStreamsTheHandlersWantAndOnlyThose)
{
    // A gateway announces SMPTE 3, MIDI IN 4 (and with it MIDI RAW IN 4) and
    // MIDI RAW OUT 1; the MSC handler listens to raw inputs 1 and 4 and
    // sends on 1.
    UseSpies();
    SystemSettingsC& settings = *show.GetSystemSettings();
    // Adds stream 4 to the receive ids, which already hold 1.
    settings.GetMscReceiveIds().FindOrCreate(4, true);
    settings.SetMscTransmitId(1);
    show.DispatchAllChanges();
    engine.StreamFound(5, 3, ShowControlInputMask::KIND_SMPTE);
    engine.StreamFound(5, 4, ShowControlInputMask::KIND_MIDI_IN);
    engine.StreamFound(5, 4, ShowControlInputMask::KIND_MIDI_RAW_IN);
    engine.StreamFound(5, 1, ShowControlInputMask::KIND_MIDI_RAW_OUT);
    engine.Tick();
    // The second number of a connect call is the stream kind and not the stream number: SMPTE
    // stream 3 shows up as 0 further down. SMPTE and plain MIDI IN stay unconnected, since no
    // handler asks for them yet.
    EXPECT_EQ(gateways.calls, (std::vector<std::string>{"connect 5 3", "connect 5 2"}));

    // Two lists want SMPTE 3: connected once; removing one keeps it,
    // removing the last disconnects it on the next tick.
    gateways.calls.clear();
    MakeList(1, EventListC::TYPE_SMPTE_TIME_CODE, 3);
    MakeList(2, EventListC::TYPE_SMPTE_TIME_CODE, 3);
    engine.Tick();
    EXPECT_EQ(gateways.calls, std::vector<std::string>{"connect 5 0"});
    gateways.calls.clear();
    show.GetShowControlList()->DeleteRange(1, 1);
    show.DispatchAllChanges();
    engine.Tick();
    EXPECT_TRUE(gateways.calls.empty());
    show.GetShowControlList()->DeleteRange(2, 2);
    show.DispatchAllChanges();
    // Dispatching the deletion only changes what is wanted. The disconnect itself waits for the
    // Tick.
    EXPECT_TRUE(gateways.calls.empty());
    engine.Tick();
    EXPECT_EQ(gateways.calls, std::vector<std::string>{"disconnect 5 0"});
    // Both spies are gone along with their lists, well before the engine is destroyed.
    EXPECT_EQ(alive, 0);
}

TEST_F(ShowControlEngineTest, AStreamFoundLaterIsConnectedAtOnceAndAFailedConnectIsTriedAgain)
{
    UseSpies();
    MakeList(1, EventListC::TYPE_SMPTE_TIME_CODE, 3);
    engine.Tick(); // SMPTE 3 wanted, no gateway has it yet
    EXPECT_TRUE(gateways.calls.empty());

    // The pair is gateway and stream kind, so the fake turns down SMPTE on gateway 5.
    gateways.refused.insert({5, 0});
    engine.StreamFound(5, 3, ShowControlInputMask::KIND_SMPTE);
    engine.Tick();
    EXPECT_EQ(gateways.calls, std::vector<std::string>{"connect 5 0"});
    gateways.refused.clear();
    // Announcing the same stream again must lead to a new attempt and must not add a second entry
    // for gateway 5, which the size check below confirms.
    engine.StreamFound(5, 3, ShowControlInputMask::KIND_SMPTE);
    engine.Tick();
    EXPECT_EQ(gateways.calls, (std::vector<std::string>{"connect 5 0", "connect 5 0"}));
    ASSERT_EQ(engine.Gateways().size(), 1u);
    EXPECT_TRUE(engine.Gateways()[0].connected[0]);

    // The gateway goes when its last stream is lost.
    engine.StreamLost(5, 3, ShowControlInputMask::KIND_SMPTE);
    engine.Tick();
    EXPECT_TRUE(engine.Gateways().empty());
}

TEST_F(ShowControlEngineTest, TimeCodeAndAnalogLevelsReachTheHandlersOfTheirStream)
{
    UseSpies();
    MakeList(1, EventListC::TYPE_SMPTE_TIME_CODE, 3);
    MakeList(2, EventListC::TYPE_MIDI_TIME_CODE, 3);
    MakeList(3, EventListC::TYPE_ANALOG, 2);
    engine.Tick();
    // One byte per part, hours on top: this is 1:02:03.04.
    const std::uint32_t packed = (1u << 24) | (2u << 16) | (3u << 8) | 4u;
    engine.TimeCodeReceived(5, 3, ShowControlInputMask::KIND_SMPTE, packed);
    engine.TimeCodeReceived(5, 4, ShowControlInputMask::KIND_SMPTE, packed);  // nobody listens
    engine.TimeCodeReceived(5, 3, ShowControlInputMask::KIND_MIDI_RAW_IN, packed); // no time code
    // The first argument is the stream. List 3 listens to stream 2 and gets address 7 with level
    // 200, while the level on stream 1 has no listener.
    engine.AnalogReceived(2, 7, 200);
    engine.AnalogReceived(1, 7, 100);
    engine.Tick();
    TimeCodeC code;
    code.Set(1, 2, 3, 4);
    EXPECT_EQ(spies[1]->times, std::vector<std::int32_t>{code.Value()});
    // List 2 has the same stream number, 3, but wants MIDI time code. Number and kind must both
    // match, so the SMPTE time passes it by.
    EXPECT_TRUE(spies[2]->times.empty());
    EXPECT_EQ(spies[3]->levels, (std::vector<std::pair<std::int32_t, std::int32_t>>{{7, 200}}));
    // One handler tick for each of the two engine ticks so far.
    EXPECT_EQ(spies[1]->ticks, 2);

    engine.TimeCodeReceived(5, 3, ShowControlInputMask::KIND_MIDI_IN, packed);
    engine.Tick();
    EXPECT_EQ(spies[2]->times, std::vector<std::int32_t>{code.Value()});
}

TEST_F(ShowControlEngineTest, TimeCodeOutOfRangeIsDroppedAndLoggedOncePerStream)
{
    UseSpies();
    MakeList(1, EventListC::TYPE_SMPTE_TIME_CODE, 3);
    engine.Tick();
    // Each value breaks one part by the smallest step: hour 24, minute 60, second 60, frame 30.
    const std::uint32_t bad[] = {(24u << 24), (60u << 16), (60u << 8), 30u};
    for (std::uint32_t value : bad)
        engine.TimeCodeReceived(5, 3, ShowControlInputMask::KIND_SMPTE, value);
    // 23:59:59.29 is the highest time that passes, so it is the only one to reach the spy.
    engine.TimeCodeReceived(5, 3, ShowControlInputMask::KIND_SMPTE, (23u << 24) | (59u << 16) | (59u << 8) | 29u);
    engine.Tick();
    EXPECT_EQ(spies[1]->times.size(), 1u) << ::testing::PrintToString(spies[1]->times);
    const std::vector<std::string> lines = messages.Lines();
    // Four bad values on one stream leave one line, which keeps a faulty source from flooding the
    // log.
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_NE(lines[0].find("SMPTE stream #3"), std::string::npos) << lines[0];
}

TEST_F(ShowControlEngineTest, NumbersOutsideOneToThirtyTwoGetNoInputAndAreLoggedOnce)
{
    UseSpies();
    SystemSettingsC& settings = *show.GetSystemSettings();
    settings.GetMscReceiveIds().FindOrCreate(40, true);
    settings.SetMscTransmitId(33);
    show.DispatchAllChanges();
    settings.SetMidiTimeCode(false); // a second settings change logs nothing new
    show.DispatchAllChanges();
    EXPECT_FALSE(engine.IsMidiTimeCodeEnabled());
    ShowControlInputMask msc;
    engine.Msc().GetInputMask(msc);
    // Stream n is bit n - 1, so receive id 1 gives the value 1. Id 40 has no bit in the word, and
    // the transmit id 33 likewise leaves its word at 0.
    EXPECT_EQ(msc.words[ShowControlInputMask::WORD_MIDI_RAW_IN], 1u); // receive ids {1, 40}
    EXPECT_EQ(msc.words[ShowControlInputMask::WORD_MIDI_RAW_OUT], 0u);

    EventListC& list = MakeList(1, EventListC::TYPE_SMPTE_TIME_CODE, 35);
    // Changes the list a second time with its source still out of range, which must not log again.
    list.SetFirstTime(30);
    show.DispatchAllChanges();
    engine.StreamFound(5, 3, ShowControlInputMask::KIND_SMPTE);
    // The stream exists under the very number the list names, yet it must not be connected.
    engine.StreamFound(5, 35, ShowControlInputMask::KIND_SMPTE);
    engine.Tick();
    EXPECT_TRUE(gateways.calls.empty());
    EXPECT_EQ(messages.Lines().size(), 3u);
}

TEST_F(ShowControlEngineTest, ARelayReferenceIsLoggedAndOtherKindsIgnored)
{
    // The relay reference is logged on the spot, without a Tick. The next call uses another kind
    // and must leave neither a line nor a command.
    engine.Fire(ShowControlC::FIRE_RELAY_REFERENCE, 5, 1, -1, 2, 0);
    engine.Fire(3, 5, 1, -1, 1, 0);
    const std::vector<std::string> lines = messages.Lines();
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_NE(lines[0].find("relay"), std::string::npos);
    EXPECT_TRUE(callback.commands.empty());
}

TEST_F(ShowControlEngineTest, SeveralProducerThreadsFeedOneTick)
{
    constexpr int THREADS = 4;
    constexpr int EACH = 200; // 800 stays below a queue's 1023
    // Makes the input mask known before the producers start; messages arriving earlier would give
    // no commands.
    engine.Tick();
    std::atomic<bool> go{false};
    std::vector<std::thread> producers;
    for (int t = 0; t < THREADS; ++t) {
        producers.emplace_back([this, t, &go] {
            // The threads wait for the flag so that they push at the same time and really compete
            // for the queues.
            while (!go.load())
                std::this_thread::yield();
            // The seventh byte differs by thread and comes back as the macro number, so thread 0
            // yields num:1 and thread 3 yields num:4.
            const std::uint8_t fire[] = {0xF0, 0x7F, 0x01, 0x02, 0x01, 0x07, static_cast<std::uint8_t>(t + 1), 0xF7};
            for (int i = 0; i < EACH; ++i) {
                engine.MidiReceived(t, 1, ShowControlInputMask::KIND_MIDI_RAW_IN, sizeof fire, fire);
                // Runs through stream numbers 1 to 32, filling a second queue alongside the MIDI
                // one.
                engine.StreamFound(t, i % 32 + 1, ShowControlInputMask::KIND_SMPTE);
            }
        });
    }
    go = true;
    std::vector<std::thread>::size_type joined = 0;
    // Consumes while the producers are still pushing. The pass limit makes a lost message end in a
    // failed check rather than an endless loop.
    for (int pass = 0; pass < 10000 && callback.commands.size() < THREADS * EACH; ++pass)
        engine.Tick();
    // All threads are joined before the ASSERT below, which may leave the test early; destroying a
    // thread that is still joinable would end the program.
    for (std::thread& producer : producers) {
        producer.join();
        ++joined;
    }
    // With no producer left, these passes empty what the loop above may have left in the queues,
    // such as late stream announcements.
    for (int pass = 0; pass < 3; ++pass)
        engine.Tick();
    EXPECT_EQ(joined, producers.size());
    ASSERT_EQ(callback.commands.size(), static_cast<std::size_t>(THREADS * EACH));
    std::map<std::string, int> perMacro;
    for (const auto& command : callback.commands)
        ++perMacro[command.at(1)];
    // Equal counts per macro show that no thread's messages were lost or doubled at the expense of
    // another's.
    EXPECT_EQ(perMacro, (std::map<std::string, int>{{"num:1", EACH}, {"num:2", EACH}, {"num:3", EACH}, {"num:4", EACH}}));
    EXPECT_EQ(messages.Lines().size(), static_cast<std::size_t>(THREADS * EACH));
    EXPECT_EQ(engine.Gateways().size(), static_cast<std::size_t>(THREADS));
}

} // namespace

namespace {

TEST_F(ShowControlEngineTest, MscOnAReceiveStreamBecomesAShowControlCommand)
{
    SystemSettingsC& settings = *show.GetSystemSettings();
    settings.SetMscReceiveEnabled(true);
    settings.SetMscReceiveChannel(1);
    settings.GetMscReceiveIds().FindOrCreate(4, true);
    show.DispatchAllChanges();
    // The new receive id has to be in the mask before the messages arrive.
    engine.Tick();
    const std::vector<std::uint8_t> go = {0xF0, 0x7F, 0x7F, 0x02, 0x01, 0x01, 0x35, 0x2E, 0x32, 0x35, 0x00, 0x32, 0xF7};
    Midi(4, go);
    Midi(2, go); // not a receive stream
    engine.Tick();
    // The text 5.25 in the message becomes 52500 again, giving the same command as a fired go on
    // that cue. A single entry proves that stream 2 was ignored.
    EXPECT_EQ(callback.commands, (Commands{{"Go", "num:-1", "Cue", "num:2", "num:52500", "\r"}}));
}

} // namespace

namespace {

TEST(ShowControlLifetimeTest, AShowReleasedFirstMayGoBeforeTheEngine)
{
    FakeShowMessageSinkC messages;
    // Both objects are on the heap so that the show can be destroyed first, the reverse of the
    // fixture's order. The engine is also built without gateways here.
    auto show = std::make_unique<ShowUnderTestC>();
    auto engine = std::make_unique<ShowControlC>(nullptr, *show, &messages);
    show->GetShowControlList()->FindOrCreate(1, true);
    show->DispatchAllChanges();
    ASSERT_NE(engine->FindHandler(1), nullptr);

    // Must come before the show is destroyed. It drops the handlers and the list pointer, and as
    // the next dispatch shows, later changes in the show no longer reach the engine.
    engine->ReleaseShow();
    EXPECT_EQ(engine->FindHandler(1), nullptr);
    EXPECT_EQ(engine->ShowControlLists(), nullptr);
    show->GetShowControlList()->FindOrCreate(2, true);
    show->DispatchAllChanges();
    EXPECT_EQ(engine->FindHandler(2), nullptr);
    show.reset();
    // A Tick must still work with neither a show nor gateways.
    engine->Tick();
    engine.reset(); // touches no show (the sanitizers would see it)
}

} // namespace
