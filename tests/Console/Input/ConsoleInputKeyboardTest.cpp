/*
 * Drives the console input processor with PC and console keys and checks where a key ends up: the
 * command line, a navigation handler, the focus widget, the browser or the macro editor. Queued
 * keys take effect when ClearQueue runs them, so a test queues the edges, calls ClearQueue and
 * then reads line->fed, the recorded calls or the last command. HandleKeyboardNavigationKey and
 * HandleTextKey bypass the queue and act within the call. The fixture's workspace, modifiers and
 * softkeys are state that a test sets beforehand to choose the route.
 */
#include "InputProcessorFixture.h"

#include <QtCore/qnamespace.h>

namespace {

using P = ConsoleInputProcessorC;
using InputKeyboard = InputProcessorFixture;

TEST_F(InputKeyboard, PlainKeysQueueTheirConsoleKey)
{
    EXPECT_FALSE(processor->QueueKeyboardKey(Qt::Key_F13, P::EDGE_DOWN, false)) << "not mapped";
    EXPECT_TRUE(processor->QueueKeyboardKey(Qt::Key_Q, P::EDGE_DOWN, false));
    // The return value says that the key is mapped, not that something was queued: the repeat
    // returns true and the length stays 1.
    EXPECT_TRUE(processor->QueueKeyboardKey(Qt::Key_Q, P::EDGE_DOWN, true));
    EXPECT_EQ(processor->QueueLength(), 1u) << "the keyboard's own auto-repeat queues nothing";
    EXPECT_TRUE(processor->QueueKeyboardKey(Qt::Key_Q, P::EDGE_UP, false));
    processor->ClearQueue();
    // A press and a release went in, yet Cue is fed once.
    EXPECT_EQ(line->fed, std::vector<std::string>{" Cue "});
    EXPECT_EQ(processor->GetLastSource(), P::SOURCE_KEYBOARD);
}

TEST_F(InputKeyboard, AModifiedKeyReleasesItsVariantWhateverIsHeldThen)
{
    modifiers.shift = true;
    modifiers.ctrl = true;
    processor->QueueKeyboardKey(Qt::Key_B, P::EDGE_DOWN, false);
    modifiers.shift = false;
    modifiers.ctrl = false;
    // Both modifiers are gone by now, so the release has to find the variant chosen at the press.
    // Looked up afresh, it would release plain B and leave the variant down.
    processor->QueueKeyboardKey(Qt::Key_B, P::EDGE_UP, false);
    processor->ClearQueue();
    EXPECT_EQ(processor->GetLastCommandText(), "Block") << "Shift wins, and the release after Shift was let go";

    // A combination without a console key builds nothing.
    line->fed.clear();
    modifiers.ctrl = true;
    processor->QueueKeyboardKey(Qt::Key_E, P::EDGE_DOWN, false);
    processor->QueueKeyboardKey(Qt::Key_E, P::EDGE_UP, false);
    processor->ClearQueue();
    EXPECT_TRUE(line->fed.empty());
}

// A chord typed fast is let go before the program handles it, and the next
// chord's modifier may be held before a plain key is handled: the key takes
// the modifiers its own event carries, whatever the keyboard holds by then.
TEST_F(InputKeyboard, AKeyTakesTheModifiersOfItsOwnEventNotOfTheKeyboardLater)
{
    KeyModifiersC alt;
    alt.alt = true;
    const KeyModifiersC plain;
    struct CaseC {
        const char* what;
        bool altHeldNow;
        KeyModifiersC pressed;
        KeyModifiersC released;
        const char* command;
    };
    const CaseC cases[] = {
        {"an Alt chord let go before it is handled", false, alt, plain, "Intensity Palette"},
        {"an Alt chord, its key let go first", false, alt, alt, "Intensity Palette"},
        {"a plain key with the next chord's Alt held", true, plain, alt, "Time"},
        {"a plain key after an Alt chord", false, plain, plain, "Time"},
    };
    for (const CaseC& c : cases) {
        modifiers.alt = c.altHeldNow;
        processor->QueueKeyboardKey(Qt::Key_I, P::EDGE_DOWN, false, c.pressed);
        processor->QueueKeyboardKey(Qt::Key_I, P::EDGE_UP, false, c.released);
        processor->ClearQueue();
        EXPECT_EQ(processor->GetLastCommandText(), c.command) << c.what;
    }
    // Every key pressed was released: no console key stays down.
    EXPECT_FALSE(processor->KeyState(116).down) << "Intensity Palette";
    EXPECT_FALSE(processor->KeyState(18).down) << "Time";
}

// The console lost the keyboard while keys were held (their releases go to
// another window): they are let go, Help among them, so the next key runs
// instead of being explained; their late releases give nothing.
TEST_F(InputKeyboard, KeysHeldWhenTheKeyboardIsLostAreLetGo)
{
    KeyModifiersC alt;
    alt.alt = true;
    processor->QueueKeyboardKey(Qt::Key_F1, P::EDGE_DOWN, false, {});
    processor->QueueKeyboardKey(Qt::Key_I, P::EDGE_DOWN, false, alt);
    processor->ClearQueue();
    ASSERT_TRUE(processor->IsHelpKeyHeld());

    processor->ReleaseKeyboardKeys();
    // Run before the checks, so that they see the state after anything the release may have
    // queued.
    processor->ClearQueue();
    EXPECT_FALSE(processor->IsHelpKeyHeld());
    EXPECT_FALSE(processor->KeyState(116).down) << "Intensity Palette";

    processor->QueueKeyboardKey(Qt::Key_F1, P::EDGE_UP, false, {});
    processor->QueueKeyboardKey(Qt::Key_I, P::EDGE_UP, false, {});
    // Read before the next ClearQueue, which would empty the queue and hide a release that had
    // been queued.
    EXPECT_EQ(processor->QueueLength(), 0u) << "the late releases";

    line->fed.clear();
    processor->QueueKeyboardKey(Qt::Key_Q, P::EDGE_DOWN, false, {});
    processor->QueueKeyboardKey(Qt::Key_Q, P::EDGE_UP, false, {});
    processor->ClearQueue();
    EXPECT_EQ(line->fed, std::vector<std::string>{" Cue "}) << "runs, not explained";
}

TEST_F(InputKeyboard, HeldPlainArrowRepeatsThroughTheProcessorOnly)
{
    processor->QueueKeyboardKey(Qt::Key_Down, P::EDGE_DOWN, false);
    processor->ClearQueue();
    EXPECT_EQ(calls.Count("DoNavigateDown"), 1);
    // The keyboard's nine repeats queue nothing; only the clock counts. Eight steps of 62 ms make
    // 496, short of 500, and the ninth makes 558, so the processor repeats once: one press and one
    // repeat give 2 calls.
    for (int i = 0; i < 9; ++i) {
        processor->QueueKeyboardKey(Qt::Key_Down, P::EDGE_DOWN, true);
        clock.Advance(62);
        processor->ClearQueue();
    }
    EXPECT_EQ(calls.Count("DoNavigateDown"), 2) << "one repeat of the processor's own after 500 ms";
    processor->QueueKeyboardKey(Qt::Key_Down, P::EDGE_UP, false);
    processor->ClearQueue();
    // -1 means that no key is repeating; the release has to end the repeat, or the arrow would go
    // on by itself.
    EXPECT_EQ(processor->GetRepeatKey(), -1);
}

// The result tells the caller whether the widget may still take the key, not whether the console
// used it: true for the digit, false for the arrow, but also false for Q and F12, which do nothing
// here.
TEST_F(InputKeyboard, NavigationKeysGoToTheirHandlersAtOnce)
{
    EXPECT_FALSE(processor->HandleKeyboardNavigationKey(Qt::Key_Down, P::EDGE_DOWN)) << "the arrow was used";
    EXPECT_EQ(calls.calls, std::vector<std::string>{"DoNavigateDown"});
    EXPECT_TRUE(processor->HandleKeyboardNavigationKey(Qt::Key_7, P::EDGE_DOWN))
        << "digits are not used here: the widget may take them";
    EXPECT_FALSE(processor->HandleKeyboardNavigationKey(Qt::Key_Q, P::EDGE_DOWN)) << "not a navigation key";
    EXPECT_FALSE(processor->HandleKeyboardNavigationKey(Qt::Key_F12, P::EDGE_DOWN)) << "no console key";
    EXPECT_FALSE(processor->HandleKeyboardNavigationKey(Qt::Key_Tab, P::EDGE_DOWN));
    EXPECT_TRUE(processor->KeyState(209).down) << "Tab pressed SHEET";
    EXPECT_EQ(processor->QueueLength(), 0u) << "nothing is queued";
    // Calling front() on an empty vector is undefined, so the test has to stop here if nothing was
    // recorded.
    ASSERT_FALSE(macros.stops.empty());
    EXPECT_EQ(macros.stops.front(), -1) << "the own user's macro is stopped";
}

TEST_F(InputKeyboard, TypedCharacterRunsAsTextInput)
{
    // No ClearQueue is needed: the character reaches the line within the call.
    EXPECT_TRUE(processor->HandleTextKey('a'));
    EXPECT_EQ(line->fed, std::vector<std::string>{"a"});
    EXPECT_EQ(processor->GetLastCommandText(), "Text Input");
    EXPECT_EQ(processor->GetLastKeyText(), "a");
    EXPECT_EQ(processor->GetLastSource(), P::SOURCE_KEYBOARD);

    // While a macro is being recorded the same call goes to the editor instead, with -1 in the
    // place of a console key and the character after it.
    workspace.macroRecording = true;
    line->fed.clear();
    EXPECT_TRUE(processor->HandleTextKey('b'));
    EXPECT_TRUE(line->fed.empty());
    EXPECT_EQ(calls.calls, std::vector<std::string>{"MacroEditorKey -1 b"});
}

TEST_F(InputKeyboard, ModalModeTypesConsoleKeysIntoTheFocusWidget)
{
    workspace.modal = 1;
    // One edge of one console key, and the Qt key it should type into the focus widget.
    struct Row {
        int key;
        int edge;
        int qtKey; // 0: nothing sent
    };
    // Digit 7 and Escape type on the press but not on a double tap, whereas Backspace and Down do
    // type on one, so quick repeated taps still count. Keys 38 and 213 both give Return, and 62
    // sends nothing on either edge.
    const Row rows[] = {
        {7, P::EDGE_DOWN, Qt::Key_7},          {7, P::EDGE_UP, 0},
        {7, P::EDGE_DOUBLE_TAP, 0},            {36, P::EDGE_DOUBLE_TAP, Qt::Key_Backspace},
        {38, P::EDGE_DOWN, Qt::Key_Return},    {213, P::EDGE_DOWN, Qt::Key_Return},
        {209, P::EDGE_DOWN, Qt::Key_Tab},      {355, P::EDGE_DOWN, Qt::Key_Escape},
        {355, P::EDGE_DOUBLE_TAP, 0},          {61, P::EDGE_DOWN, Qt::Key_Down},
        {61, P::EDGE_DOUBLE_TAP, Qt::Key_Down},
        {62, P::EDGE_DOWN, 0},                 {62, P::EDGE_UP, 0},
    };
    for (const Row& row : rows) {
        // Emptied per row, so a size of 1 counts this row's key alone.
        focusKeys.keys.clear();
        Key(row.key, row.edge);
        if (row.qtKey == 0) {
            EXPECT_TRUE(focusKeys.keys.empty()) << row.key << " edge " << row.edge;
        } else {
            ASSERT_EQ(focusKeys.keys.size(), 1u) << row.key << " edge " << row.edge;
            EXPECT_EQ(focusKeys.keys[0].first, row.qtKey) << row.key;
        }
    }
    EXPECT_TRUE(line->fed.empty()) << "nothing reaches the command line";
    // The rows for key 62 come after the arrow's and did not take over the repeat.
    EXPECT_EQ(processor->GetRepeatKey(), 61) << "the arrow's press still started the auto-repeat";

    Tap(120); // Page_Mode goes on
    EXPECT_TRUE(processor->IsPageMode());
}

TEST_F(InputKeyboard, BrowserFocus)
{
    workspace.browserFocus = true;
    workspace.browserOpen = true;
    workspace.browserListFocused = true;
    Tap(37); // Delete to the browser on the release
    Tap(26); // any key while its list has the focus chooses the entry
    Tap(61); // arrows go on
    EXPECT_EQ(calls.calls, (std::vector<std::string>{"BrowserKey 37", "BrowserKey 26", "DoNavigateDown"}));
    EXPECT_TRUE(line->fed.empty());

    calls.calls.clear();
    // The list no longer has the focus, so key 26 stops being a choice in it. The test leaves
    // browserFocus true: one tap hands the focus back twice but feeds Cue once.
    workspace.browserListFocused = false;
    Tap(26); // the focus goes back, the key goes on
    EXPECT_EQ(calls.Count("ReturnFocusFromBrowser"), 2);
    EXPECT_EQ(line->fed, std::vector<std::string>{" Cue "});
}

TEST_F(InputKeyboard, RecordingMacroEditorCapturesKeys)
{
    workspace.macroRecording = true;
    // Slot 1 belongs to Softkey 2, so key 123 must arrive at the editor as 44.
    softkeys.slots[1] = 44;
    Tap(26);
    Tap(123); // Softkey_2 is recorded as the key it stands for
    Tap(61);  // arrows go on
    Tap(21);  // Learn goes on to the learn stage
    EXPECT_EQ(calls.calls, (std::vector<std::string>{"MacroEditorKey 26", "MacroEditorKey 44", "DoNavigateDown"}));
    // Learn leaves no editor call; its toggled state is the sign that it got through.
    EXPECT_TRUE(processor->KeyState(21).toggled);
}

TEST_F(InputKeyboard, ScrollLockCanBeSuppressed)
{
    EXPECT_FALSE(processor->IsScrollLockOn());
    modifiers.scrollLock = true;
    EXPECT_TRUE(processor->IsScrollLockOn());
    // Suppression hides Scroll Lock without changing it: modifiers.scrollLock is still true when
    // the next check reads false. Shift is still reported while it is in force.
    processor->SetScrollLockSuppressed(true);
    EXPECT_FALSE(processor->IsScrollLockOn());
    modifiers.shift = true;
    EXPECT_TRUE(processor->IsShiftDown());
}

} // namespace
