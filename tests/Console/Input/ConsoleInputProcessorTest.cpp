/*
 * Drives the console input processor with keys and item lists and checks what comes out: text on a
 * fake command line, calls on the workspace, soft keys and CIA, macros started or stopped, and
 * commands to the surface. Lists given to QueueCommands wait until ClearQueue drains them, while
 * the effects of Key and Tap can be checked straight away. Held and used flags live in the
 * processor, so tables of key sequences build a new one for each row. The fakes collect their
 * records, which is why tests clear them between steps. The last tests cover the handler table and
 * undo on a real show document.
 */
#include "InputProcessorFixture.h"

#include "PersistentStorage/ShowDocumentC.h"
#include "Platform/PrivateProfile.h"
#include "ShowDataObjects/Objects/CommandHistory.h"
#include "ShowDataObjects/Objects/CommandRecordC.h"

#include <atomic>
#include <functional>
#include <thread>

namespace {

using P = ConsoleInputProcessorC;

constexpr int KEY_CHAN = 460;
constexpr int KEY_ENTER = 38;
constexpr int KEY_RECORD = 27; // a key that reaches the command line as its word
constexpr int KEY_LIVE = 44;
constexpr int KEY_PREVIEW = 45;
constexpr int KEY_CUE = 26;
constexpr int KEY_COLOR_PALETTE = 114;
constexpr int KEY_ARROW_DOWN = 61;
constexpr int KEY_DRAVO_1 = 645;

using InputProcessor = InputProcessorFixture;

TEST_F(InputProcessor, CommandTextIsBuiltFromTheItems)
{
    struct Row {
        const char* name;
        std::function<void(CommandItemListC&)> fill;
        const char* text; // the last command text; null: nothing is sent
    };
    // Digit keys run on while number items are set off by spaces: Chan, key 1, key 2 gives
    // "Chan12", but Chan, number 5, Enter gives "Chan 5  \r ". Key 39 joins in the same way, so 5,
    // 39, 5 is "5.5".
    const Row rows[] = {
        {"digits join", [](CommandItemListC& l) { l.AddKey(KEY_CHAN, false, 0), l.AddKey(1, false, 0), l.AddKey(2, false, 0); },
         "Chan12"},
        {"numbers and keys are padded",
         [](CommandItemListC& l) { l.AddKey(KEY_CHAN, false, 0), l.AddNumber(5, false, 0), l.AddKey(KEY_ENTER, false, 0); },
         "Chan 5  \r "},
        {"point joins", [](CommandItemListC& l) { l.AddKey(5, false, 0), l.AddKey(39, false, 0), l.AddKey(5, false, 0); },
         "5.5"},
        {"text item", [](CommandItemListC& l) { l.AddKey(KEY_RECORD, false, 0), l.AddText("Fred", 1, false, 0); }, "Record Fred "},
        {"key outside 0..804", [](CommandItemListC& l) { l.AddKey(900, false, 0); }, nullptr},
        {"key -1", [](CommandItemListC& l) { l.AddKey(-1, false, 0); }, nullptr},
        {"key without a name", [](CommandItemListC& l) { l.AddKey(786, false, 0); }, nullptr},
        {"item of an unknown kind", [](CommandItemListC& l) { l.AddText("Go", 7, false, 0); }, nullptr},
        {"empty list", [](CommandItemListC&) {}, nullptr},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        line->fed.clear();
        CommandItemListC list;
        row.fill(list);
        processor->QueueCommands(list, P::SOURCE_CIA_AREA, P::EDGE_NONE_GIVEN, 0, -1, false);
        processor->ClearQueue();
        // The last command text can't be checked for these rows, because it still holds the text
        // of an earlier row.
        if (row.text == nullptr) {
            EXPECT_TRUE(line->fed.empty());
            continue;
        }
        EXPECT_EQ(processor->GetLastCommandText(), row.text);
        ASSERT_EQ(line->fed.size(), 1u);
        // One more space is added on each side, so "Chan12" arrives as " Chan12 ".
        EXPECT_EQ(line->fed[0], std::string(" ") + row.text + " ") << "the context wrapper pads the text";
    }
    // The five rows after the text item build nothing, and the same processor serves all rows, so
    // the text of that row must still be there.
    EXPECT_EQ(processor->GetLastCommandText(), "Record Fred ") << "input that built nothing leaves the last text";
}

TEST_F(InputProcessor, DownEdgeBuildsNothingAndTheReleaseBuildsTheText)
{
    // The diagnostics display observes the last command text (data kind 28).
    struct ObserverC : ChangeSetC::ChangeObserverC {
        void OnDataChanged(double number, double, int code) override { reports.push_back({number, code}); }
        std::vector<std::pair<double, int>> reports;
    } observer;
    processor->AddObserver(&observer);
    Key(KEY_RECORD, P::EDGE_DOWN);
    EXPECT_TRUE(line->fed.empty());
    EXPECT_TRUE(observer.reports.empty());
    // The stop happens on the press, before there is any text, and the check after the release
    // shows that it stays the only one.
    EXPECT_EQ(macros.stops, std::vector<int>{-1}) << "the press stops the user's macro";
    Key(KEY_RECORD, P::EDGE_UP);
    EXPECT_EQ(line->fed, std::vector<std::string>{" Record "});
    // One release gives exactly one report, with code 28.
    EXPECT_EQ(observer.reports, (std::vector<std::pair<double, int>>{{0.0, 28}}));
    // The observer is a local object and the processor outlives it, so it must be taken off before
    // the test ends.
    processor->RemoveObserver(&observer);
    EXPECT_EQ(macros.stops.size(), 1u) << "a release stops no macro";
    EXPECT_EQ(processor->GetLastSource(), P::SOURCE_FACEPANEL);
}

TEST_F(InputProcessor, ListsQueuedFromAnotherThreadAreDrainedInOrder)
{
    // A worker appends while the GUI thread drains: every list arrives once,
    // in the order queued.
    constexpr int kLists = 200;
    // Atomic because the worker writes it while the main thread polls it.
    std::atomic<bool> done{false};
    std::thread worker([&] {
        for (int i = 0; i < kLists; ++i) {
            CommandItemListC list(KEY_CHAN, false, 0);
            list.AddNumber(i, false, 0);
            processor->QueueCommands(list, P::SOURCE_CIA_AREA, P::EDGE_NONE_GIVEN, 0, -1, false);
        }
        // Set only after the last list is queued, so the polling loop can't give up while lists
        // are still being added.
        done = true;
    });
    while (!done) {
        processor->ClearQueue();
    }
    worker.join();
    // The loop may end between the worker's last append and the next drain, so one more drain
    // after the join picks up what is left.
    processor->ClearQueue();
    ASSERT_EQ(line->fed.size(), std::size_t(kLists));
    for (int i = 0; i < kLists; ++i) {
        // List 7 must arrive as " Chan 7  ": one trailing space belongs to the number and the
        // other comes from the wrapper. Comparing by index proves order as well as completeness.
        EXPECT_EQ(line->fed[std::size_t(i)], " Chan " + std::to_string(i) + "  ");
    }
    EXPECT_EQ(processor->QueueLength(), 0u);
}

TEST_F(InputProcessor, KeysQueuedByAHandlerRunInTheSameDrain)
{
    // A double tap of Color Palette opens the palette list, then queues a
    // reset and the list's kind.
    Key(KEY_COLOR_PALETTE, P::EDGE_DOUBLE_TAP);
    // The handler shows the list itself, and the two texts below come from lists it queues while
    // the drain is still running. No further ClearQueue is called, so they must be handled in that
    // same drain.
    EXPECT_EQ(calls.Count("ShowDisplayOfType 76"), 1);
    ASSERT_EQ(line->fed.size(), 2u);
    EXPECT_EQ(line->fed[0], " _RESET_COMMAND ");
    EXPECT_EQ(line->fed[1], " ListView Color Palette  \r  ");
    EXPECT_EQ(processor->QueueLength(), 0u);
}

TEST_F(InputProcessor, FacePanelButtonsRunTheirListFromTheSettings)
{
    struct Row {
        const char* value; // null: the key is missing
        int macro;         // the macro the release starts; 0: none
        int mode;          // expected channel display mode after the press
    };
    // A missing value, "0" and "abc" all fall back to the default for button 3, which is macro 3.
    // A negative number names a macro, so "-905" starts 905, and a positive one is a key, so "44"
    // acts as Live and sets mode 6.
    const Row rows[] = {
        {nullptr, 3, 0}, {"0", 3, 0}, {"-905", 905, 0}, {"44", 0, 6}, {"abc", 3, 0},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.value == nullptr ? "missing" : row.value);
        Platform::WritePrivateProfileString("DRAVO", "Button3", row.value, "vek.ini");
        // A new processor follows each write, so that the row runs with its own setting, and the
        // mode goes back to 0 so that a change can be seen.
        processor = MakeProcessor();
        workspace.mode = 0;
        line->fed.clear();
        // The buttons count from 0: key 645 belongs to Button0, so 645 + 3 = 648 belongs to
        // Button3.
        Key(KEY_DRAVO_1 + 3, P::EDGE_DOWN);
        EXPECT_TRUE(line->fed.empty()) << "a press builds no text";
        EXPECT_EQ(workspace.mode, row.mode);
        Key(KEY_DRAVO_1 + 3, P::EDGE_UP);
        EXPECT_EQ(processor->GetLastSource(), P::SOURCE_FACE_BUTTON);
        // The default lists call a macro: Macro, its number, Enter.
        EXPECT_TRUE(line->fed.empty());
        if (row.macro != 0) {
            ASSERT_FALSE(macros.started.empty());
            EXPECT_EQ(macros.started.back(), row.macro);
        }
        macros.started.clear();
    }
}

// Button0 is given 645, its own key. Running that as its list would lead back to the same button,
// so the key's name goes to the command line instead.
TEST_F(InputProcessor, AFaceButtonSetToAFacePanelKeyDoesNotRunItself)
{
    Platform::WritePrivateProfileString("DRAVO", "Button0", "645", "vek.ini");
    processor = MakeProcessor();
    Tap(KEY_DRAVO_1);
    EXPECT_EQ(line->fed, std::vector<std::string>{" DRAVO_1 "});
}

TEST_F(InputProcessor, ArrowAutoRepeatsOnTheFakeClock)
{
    // Passes every 62 ms; the arrow moves the workspace selection on each
    // press and each repeat.
    std::vector<std::uint32_t> moves;
    // Moves the clock in steps of 62 ms, drains once per step and notes the time of each pass that
    // moved the selection. The clock starts at 5000, so the noted times count from the press, and
    // the loop stops before a step would pass the limit.
    auto runPasses = [&](std::uint32_t until) {
        while (clock.Milliseconds() + 62 <= until) {
            clock.Advance(62);
            const int before = calls.Count("DoNavigateDown");
            processor->ClearQueue();
            if (calls.Count("DoNavigateDown") != before) {
                moves.push_back(clock.Milliseconds() - 5000);
            }
        }
    };
    Key(KEY_ARROW_DOWN, P::EDGE_DOWN);
    EXPECT_EQ(processor->GetRepeatKey(), KEY_ARROW_DOWN);
    runPasses(5000 + 1000);
    // The ninth pass is the first one past 500 ms, at 9 * 62 = 558. One pass later only 62 ms have
    // gone by, so the next repeat waits for the second, at 682, and the same spacing of 124 ms
    // gives 806 and 930.
    EXPECT_EQ(moves, (std::vector<std::uint32_t>{558, 682, 806, 930}))
        << "first repeat at the first pass after 500 ms, then after each further 100 ms";
    EXPECT_TRUE(line->fed.empty()) << "an arrow never reaches the command line";

    // Runs past 60 s of holding without a release, so the repeat has to end by itself.
    runPasses(5000 + 61000);
    const int atStop = calls.Count("DoNavigateDown");
    EXPECT_EQ(processor->GetRepeatKey(), -1) << "a key held for 60 s stops repeating";
    // Two more seconds of passes would show many moves if the repeat were still on.
    runPasses(5000 + 63000);
    EXPECT_EQ(calls.Count("DoNavigateDown"), atStop);

    // The release ends the repeat at once.
    Key(KEY_ARROW_DOWN, P::EDGE_DOWN);
    // 400 ms is below the 500 ms delay, so no repeat is due yet when the release comes. The 1000
    // ms that follow would bring one if the release had not ended it.
    clock.Advance(400);
    Key(KEY_ARROW_DOWN, P::EDGE_UP);
    const int released = calls.Count("DoNavigateDown");
    clock.Advance(1000);
    processor->ClearQueue();
    EXPECT_EQ(calls.Count("DoNavigateDown"), released);
}

TEST_F(InputProcessor, DoubleTapOpensThePreviewAndItsReleaseDoesNothing)
{
    // Cue has an action of its own for a double tap and keeps that edge; for Record the second tap
    // counts as an ordinary press.
    EXPECT_EQ(P::FilterDoubleTap(KEY_CUE), P::EDGE_DOUBLE_TAP);
    EXPECT_EQ(P::FilterDoubleTap(KEY_RECORD), P::EDGE_DOWN);
    // With no display found, showing type 23 is followed by opening it, which gives the two calls
    // checked below.
    workspace.showFinds = false;
    Key(KEY_CUE, P::EDGE_DOUBLE_TAP);
    EXPECT_EQ(calls.calls, (std::vector<std::string>{"ShowDisplayOfType 23", "OpenDisplay 23"}));
    // The double tap has used up this release, so no Cue is sent. That holds for one release only,
    // as the next one shows.
    Key(KEY_CUE, P::EDGE_UP);
    EXPECT_TRUE(line->fed.empty());
    // The next release of Cue is an ordinary key again.
    Key(KEY_CUE, P::EDGE_UP);
    EXPECT_EQ(line->fed, std::vector<std::string>{" Cue "});
}

TEST_F(InputProcessor, PreviewPicksTheBlindDisplay)
{
    Key(KEY_PREVIEW, P::EDGE_DOWN);
    // Pressed while Preview is down, the palette key picks the blind display and marks Preview as
    // used, so that its release doesn't also do what a plain tap does.
    Key(KEY_COLOR_PALETTE, P::EDGE_DOWN);
    EXPECT_EQ(workspace.mode, 3);
    EXPECT_EQ(workspace.paletteKind, 3);
    calls.calls.clear();
    Key(KEY_PREVIEW, P::EDGE_UP);
    EXPECT_TRUE(calls.calls.empty()) << "the release of Preview does nothing more";
    // Both flags must be cleared by the release; a used flag left behind would spoil the next
    // plain tap.
    EXPECT_FALSE(processor->KeyState(KEY_PREVIEW).down);
    EXPECT_FALSE(processor->KeyState(KEY_PREVIEW).used);

    // Tapped alone: the blind cue display, then the next display of type 11.
    Tap(KEY_PREVIEW);
    EXPECT_EQ(calls.calls, (std::vector<std::string>{"SetChannelDisplayMode 1 0", "ShowDisplayOfType 11"}));
    calls.calls.clear();
    Tap(KEY_PREVIEW);
    EXPECT_EQ(calls.calls, (std::vector<std::string>{"ShowNextDisplayOfType 11"}));
    EXPECT_TRUE(line->fed.empty());
}

TEST_F(InputProcessor, LiveAloneSwitchesTheDisplayAndInAListReachesTheCommandLine)
{
    Tap(KEY_LIVE);
    EXPECT_EQ(workspace.mode, 6);
    EXPECT_TRUE(line->fed.empty());
    // The same key with a number behind it is command text: Live and 1 become "Live 1 ", and no
    // display is switched for it.
    CommandItemListC list(KEY_LIVE, false, 0);
    list.AddNumber(1, false, 0);
    processor->QueueCommands(list, P::SOURCE_CIA_AREA, P::EDGE_NONE_GIVEN, 0, -1, false);
    processor->ClearQueue();
    EXPECT_EQ(processor->GetLastCommandText(), "Live 1 ");
    EXPECT_EQ(line->fed.size(), 1u);
}

TEST_F(InputProcessor, ShowControlRunsAsUserZeroOnAStandaloneConsole)
{
    CommandItemListC list(KEY_RECORD, false, 0);
    // The list is queued with mode 2 and user 5, but it comes out with source CIA_AREA and user 0,
    // so both source and user are replaced on the way.
    processor->QueueCommands(list, P::SOURCE_SHOW_CONTROL, P::EDGE_NONE_GIVEN, 2, 5, false);
    EXPECT_EQ(processor->QueueLength(), 1u);
    processor->ClearQueue();
    EXPECT_EQ(processor->GetLastSource(), P::SOURCE_CIA_AREA);
    EXPECT_EQ(processor->GetLastUser(), 0);
    FakeCommandLineC* userZero = commandLines.Of(0);
    ASSERT_NE(userZero, nullptr);
    // Mode 0 would give " Record " with its padding, as in the tests above.
    EXPECT_EQ(userZero->fed, std::vector<std::string>{"Record"}) << "feed mode 2: the text unchanged";
    EXPECT_EQ(userZero->fedFlags, std::vector<std::int32_t>{2});
}

class InputProcessorOnline : public InputProcessorFixture {
protected:
    // The network flag is set before the base set-up runs, so that the fixture is built as a
    // networked console.
    void SetUp() override
    {
        network = true;
        InputProcessorFixture::SetUp();
    }
};

TEST_F(InputProcessorOnline, ShowControlIsDroppedOnAClientNotInControl)
{
    struct Row {
        bool offline, inControl;
        std::size_t queued;
    };
    // Only the first row, online and not in control, is refused. Being offline or being in control
    // is enough on its own to let the list in.
    for (const Row& row : {Row{false, false, 0}, Row{true, false, 1}, Row{false, true, 1}}) {
        multiConsole.offline = row.offline;
        multiConsole.inControl = row.inControl;
        processor->QueueCommands(CommandItemListC(KEY_RECORD, false, 0), P::SOURCE_SHOW_CONTROL, P::EDGE_NONE_GIVEN, 2, 5,
                                 false);
        // The length is read before the drain, which shows that a refused list never enters the
        // queue.
        EXPECT_EQ(processor->QueueLength(), row.queued) << "offline " << row.offline << " in control " << row.inControl;
        processor->ClearQueue();
    }
}

TEST_F(InputProcessorOnline, TheWrappersRequestsKeepTheirOriginThroughTheSeam)
{
    // A client not in control: show-control items from the wrapper are
    // dropped, the engine's own requests still run, as user 0.
    multiConsole.offline = false;
    multiConsole.inControl = false;
    // Calls through the interface take an origin in place of source, edge, mode and user, so this
    // checks how the origin is turned into those.
    IConsoleInputC& seam = *processor;
    seam.QueueCommands(CommandItemListC(KEY_RECORD, false, 0), IConsoleInputC::InputOrigin::ShowControl);
    EXPECT_EQ(processor->QueueLength(), 0u);
    // Same list and same console state as above; only the origin differs, and that decides between
    // dropped and queued.
    seam.QueueCommands(CommandItemListC(KEY_RECORD, false, 0), IConsoleInputC::InputOrigin::Engine);
    EXPECT_EQ(processor->QueueLength(), 1u);
    processor->ClearQueue();
    EXPECT_EQ(processor->GetLastSource(), P::SOURCE_CIA_AREA);
    EXPECT_EQ(processor->GetLastUser(), 0);
}

TEST_F(InputProcessor, SoftKeysStandForTheirKeys)
{
    // Softkey_3 on a page without a third key does nothing.
    Tap(124);
    EXPECT_TRUE(line->fed.empty());
    EXPECT_TRUE(calls.calls.empty());
    // A soft key that stands for Live acts as Live.
    softkeys.slots[2] = KEY_LIVE;
    // Keys 122 to 124 read slots 0 to 2, so 124 looks up slot 2 and finds Live.
    Key(124, P::EDGE_NONE_GIVEN, P::SOURCE_CIA_AREA);
    EXPECT_EQ(workspace.mode, 6);
    // The text is that of the key stood for, not of the soft key, so the replacement comes before
    // the key is handled.
    EXPECT_EQ(processor->GetLastKeyText(), "Live");
    EXPECT_TRUE(line->fed.empty());
    // One that stands for a key without a handler reaches the command line.
    softkeys.slots[0] = KEY_CUE;
    Tap(122);
    EXPECT_EQ(line->fed, std::vector<std::string>{" Cue "});
    // Key 232 turns the soft key page; the press and release of one tap must turn it once, not
    // twice.
    Tap(232);
    EXPECT_EQ(calls.Count("Softkeys NextPage"), 1);
}

TEST_F(InputProcessor, ArrowsFollowThePageMode)
{
    Key(KEY_ARROW_DOWN, P::EDGE_DOWN);
    EXPECT_EQ(calls.calls, std::vector<std::string>{"DoNavigateDown"});
    EXPECT_TRUE(processor->KeyState(KEY_ARROW_DOWN).down);
    calls.calls.clear();
    Key(KEY_ARROW_DOWN, P::EDGE_UP);
    // The arrow acts on its press, so a second call here would move the selection two steps for
    // one key.
    EXPECT_TRUE(calls.calls.empty()) << "the release only clears the arrow's flag";
    EXPECT_FALSE(processor->KeyState(KEY_ARROW_DOWN).down);

    // The mode outlasts the tap. From here on the same arrow calls DoArrowDown instead of
    // DoNavigateDown.
    Tap(120); // Page_Mode
    EXPECT_TRUE(processor->IsPageMode());
    Key(KEY_ARROW_DOWN, P::EDGE_DOWN);
    EXPECT_EQ(calls.calls, std::vector<std::string>{"DoArrowDown"});
}

TEST_F(InputProcessor, FormatTappedSwitchesTheViewAndRestoresTheWheelMode)
{
    Tap(210);
    EXPECT_EQ(calls.calls, std::vector<std::string>{"ToggleActiveViewMode"});
    // Both entries address the same target and differ only in the last value, so order matters:
    // 1280 + 150 = 1430 comes second and is what remains set.
    const std::vector<std::array<int, 4>> expected = {{-1, 20, 1, 15375}, {-1, 20, 1, 1280 + 150}};
    EXPECT_EQ(surface.commands, expected);
    EXPECT_FALSE(processor->KeyState(210).down);
    EXPECT_TRUE(line->fed.empty());
}

TEST_F(InputProcessor, HeldKeyHandlers)
{
    struct Row {
        const char* name;
        std::vector<std::pair<int, int>> keys; // key, edge
        std::vector<std::string> calls;
    };
    // In the pairs, 2 is a press, 1 a release and -1 an event without an edge. A held key that was
    // combined with another must not also do its tap action: Expand down, arrow 59 down and up,
    // Expand up gives only ExtendGroup, while Expand alone gives ToggleGroupExpanded.
    const Row rows[] = {
        {"Expand tapped", {{379, 2}, {379, 1}}, {"ToggleGroupExpanded"}},
        {"Expand with an arrow", {{379, 2}, {59, 2}, {59, 1}, {379, 1}}, {"ExtendGroup"}},
        {"SHEET tapped", {{209, 2}, {209, 1}}, {"StepTab forward"}},
        {"SHEET with Left", {{209, 2}, {58, 2}, {58, 1}, {209, 1}}, {"StepTab back", "FocusActiveDisplay"}},
        {"About tapped", {{106, 2}, {106, 1}}, {"CIA ShowDisplay 65"}},
        {"Flexi tapped", {{211, 2}, {211, 1}}, {"Softkeys PushMode 42", "ToggleFlexi", "Softkeys PopMode"}},
        {"Flexi with a format", {{211, 2}, {523, 2}, {523, 1}, {211, 1}},
         {"Softkeys PushMode 42", "SetFlexiMode 2", "Softkeys PopMode"}},
        {"Ctrl+1 module", {{373, 2}, {373, 1}}, {"OpenFaderModule 0 5"}},
        {"slider module removed", {{377, -1}}, {"CloseFaderModule 1"}},
        {"Escape", {{214, 2}, {214, 1}}, {"CloseActiveDisplay"}},
        {"Timing", {{92, 2}, {92, 1}}, {"AltView1 on", "AltView1 off"}},
        {"Select", {{213, 2}, {213, 1}}, {"DoReturn"}},
        {"Hide CIA", {{472, 2}, {472, 1}}, {"ToggleCIASize"}},
        {"Open browser", {{398, 2}, {398, 1}}, {"Softkeys Refresh", "Softkeys PopMode", "CIA ShowDisplay 14"}},
        {"Preview then Group", {{45, 2}, {16, 2}, {45, 1}}, {"ShowDisplayOfType 26"}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // Some rows leave a key down, such as Group in the last one, so each row starts with a new
        // processor. The calls are cleared after it is made, so that only those of the row's keys
        // are compared.
        processor = MakeProcessor();
        calls.calls.clear();
        for (const auto& [key, edge] : row.keys) {
            Key(key, edge);
        }
        EXPECT_EQ(calls.calls, row.calls);
        EXPECT_TRUE(line->fed.empty());
    }
}

TEST_F(InputProcessor, OpenSetupResetsAndRunsPreviewSetup)
{
    Tap(531);
    ASSERT_EQ(line->fed.size(), 2u);
    // The setup command already carries its Enter, and the reset comes after it, not before.
    EXPECT_EQ(line->fed[0], " Preview Setup  \r  ");
    EXPECT_EQ(line->fed[1], " _RESET_COMMAND ");
}

TEST(ConsoleInputHandlerTable, RowsAreAscendingAndNameTheirHandlers)
{
    const auto rows = ConsoleInputProcessorC::HandlerTable();
    EXPECT_EQ(rows.size(), 247u);
    for (std::size_t i = 1; i < rows.size(); ++i) {
        // Strictly smaller also rules out two rows for one key.
        EXPECT_LT(rows[i - 1].key, rows[i].key);
    }
    struct Row {
        int key;
        const char* handler;
    };
    const Row samples[] = {{0, "HandleDigitKey"}, {36, "HandleClearKey"}, {62, "SendTextCommandToContext"},
                           {134, "HandleLiveBlindKey"}, {368, "HandleEncoderCategoryKey"}, {671, "HandleParameterKey"},
                           {783, "HandleDisplayKey"}, {784, "HandlePreviewKey"}, {786, "HandleFileKey"},
                           {801, "HandleFlexiKey"}, {804, "HandleFilterKey"}, {642, "HandleEncoderModeKey"}};
    for (const Row& sample : samples) {
        const auto* row = ConsoleInputProcessorC::FindHandler(sample.key);
        ASSERT_NE(row, nullptr) << sample.key;
        EXPECT_STREQ(row->name, sample.handler) << sample.key;
    }
    // The values -1 and 805 lie outside the key range. Keys 26 and 645 lie inside it but have no
    // row, which is how Cue comes to reach the command line as text.
    for (int key : {-1, 26, 645, 805}) {
        EXPECT_EQ(ConsoleInputProcessorC::FindHandler(key), nullptr) << key;
    }
}

} // namespace

namespace {

// A show whose name a command changed, journalled through the wrapper's
// show document; the command history holds the command.
class InputProcessorUndo {
public:
    // The order matters: the history must exist before the record is added, and the record must
    // lie between the two names. Undoing it then takes the name from "After" back to "Before".
    explicit InputProcessorUndo(ContextWrapperC& wrapper)
        : m_document(*wrapper.GetShowDocument())
    {
        CommandHistory::Create();
        m_document.SetContext(&wrapper, true);
        m_document.ProcessStorage();
        SetName("Before", true);
        CommandHistory::Instance()->AddRecord(new CommandRecordC("Console", "Label", 0, 1), false);
        SetName("After", false);
    }
    // Takes the shared history away again, so that the next object's Create starts with an empty
    // one.
    ~InputProcessorUndo() { CommandHistory::Shutdown(); }

    std::string Name() const { return m_document.GetShowInformationRecord().GetShowName(); }
    // The history index of the command with that text; -1 when none.
    int EntryOf(const char* command) const
    {
        const CommandHistory& history = *CommandHistory::Instance();
        for (std::size_t i = 0; i < history.Count(); ++i) {
            const char* text = history.At(i)->GetCommandText();
            if (text != nullptr && std::string(text) == command) {
                return int(i);
            }
        }
        return -1;
    }

private:
    // Sets the name, sends out the change and lets the storage handle it at once, so the new name
    // is part of the journal before the next step.
    void SetName(const char* name, bool force)
    {
        m_document.GetShowInformationRecord().SetShowName(name);
        m_document.DispatchAllChanges();
        m_document.GetStorage().ProcessNotifications(force, false, true);
    }

    // Refers to the wrapper's own document, so this object must not outlive the wrapper.
    ShowDocumentC& m_document;
};

TEST_F(InputProcessor, UndoRollsTheNewestCommandBackOnAStandaloneConsole)
{
    // -1 the newest command; p >= 1 back to history entry p - 1 (the
    // command's entry); a position past the history does nothing.
    const std::function<int(const InputProcessorUndo&)> positions[] = {
        [](const InputProcessorUndo&) { return -1; },
        [](const InputProcessorUndo& show) { return show.EntryOf("Label") + 1; },
        [](const InputProcessorUndo&) { return int(CommandHistory::Instance()->Count()) + 1; },
    };
    const char* names[] = {"Before", "Before", "After"};
    // Each position gets its own show and history, because a successful undo changes both.
    for (int i = 0; i < 3; ++i) {
        InputProcessorUndo show(*wrapper);
        ASSERT_EQ(show.Name(), "After");
        const int position = positions[i](show);
        processor->UndoToPosition(position);
        // With n commands in the history the third position is n + 1, which would mean entry n,
        // one past the last, so the name stays "After".
        EXPECT_EQ(show.Name(), names[i]) << "position " << position;
    }
}

TEST_F(InputProcessorOnline, UndoDoesNothingOnAClient)
{
    InputProcessorUndo show(*wrapper);
    // The same call brings "Before" back on a standalone console, so here it is the client role
    // that stops it.
    processor->UndoToPosition(-1);
    EXPECT_EQ(show.Name(), "After");
}

} // namespace
