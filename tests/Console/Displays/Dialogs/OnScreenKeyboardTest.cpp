// The on-screen keyboard over a small map (character keys with two, four
// and five states, the action keys) in both modes, and the edit-label
// dialog through the console's dialogs.

#include "Console/Displays/Dialogs/ConsoleDialogsC.h"
#include "Console/Displays/Dialogs/DialogEditLabelC.h"
#include "Console/Displays/Dialogs/DisplayKeyboardC.h"
#include "Console/Displays/Dialogs/Key.h"
#include "Console/Input/ISoundRequestsC.h"
#include "Controls/KeyboardKeyState.h"
#include "Controls/KeyboardMap.h"
#include "tests/Console/Displays/GalleryShot.h"
#include "tests/Console/Workspace/WorkspaceTestApp.h"

#include <QCoreApplication>
#include <QKeyEvent>

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Row 0: a (two states), b (four: b B b' B'), e (five, AltGr "€"), ".", "?",
// a gap, "ab" (multi-character). Row 1: Backspace, Tab, Caps, Enter,
// Shift, space, AltGr, Esc.
constexpr const char* MAP = R"(<?xml version="1.0" encoding="UTF-8"?>
<Keyboard>
  <Row>
    <Key><State Name="a"/><State Name="A"/></Key>
    <Key><State Name="b"/><State Name="B"/><State Name="b2"/><State Name="B3"/></Key>
    <Key><State Name="e"/><State Name="E"/><State Name="e2"/><State Name="E3"/><State Name="&#x20AC;"/></Key>
    <Key><State Name="."/></Key>
    <Key><State Name="?"/></Key>
    <Key Scale="0.5"/>
    <Key><State Name="ab"/></Key>
    <Key><State Name="&#x0141;"/></Key>
  </Row>
  <Row>
    <Key Scale="2"><State Action="1"/></Key>
    <Key><State Action="2"/></Key>
    <Key><State Action="3"/></Key>
    <Key><State Action="4"/></Key>
    <Key><State Action="5"/></Key>
    <Key Scale="4"><State Action="6"/></Key>
    <Key><State Action="7"/></Key>
    <Key><State Action="8"/></Key>
  </Row>
</Keyboard>)";

// Keeps the owner label of each click and drops other requests. The label is copied into a string,
// so the caller's pointer need not outlive the call.
struct SoundsC : ISoundRequestsC {
    std::vector<std::string> clicks;
    void Raise(Request request, const char* ownerLabel) override
    {
        if (request == Request::Click)
            clicks.emplace_back(ownerLabel);
    }
};

// Holds the key map and records what a keyboard reports back. Keyboards built from Services call
// into this object, so they must be gone before the fixture is.
class OnScreenKeyboard : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (!EnsureWorkspaceApplication())
            GTEST_SKIP() << "another suite made a plain core application";
        // A fatal failure in SetUp keeps the test body from running, so no test works on a map
        // that did not load.
        ASSERT_TRUE(m_map.LoadDocument(QByteArray(MAP)));
    }
    // Every call returns a new set of services over the same map and the same recorders. No
    // capsLock callback is set; a test that needs one adds it to its copy.
    DisplayKeyboardServicesC Services()
    {
        DisplayKeyboardServicesC services;
        services.map = &m_map;
        services.textKey = [this](char code) { m_codes.push_back(code); };
        services.closeDisplay = [this] { ++m_closed; };
        services.suppressScrollLock = [this](bool on) { m_scrollSuppressed = on; };
        services.sounds = &m_sounds;
        return services;
    }
    // The event is delivered at once to the given widget, without the event queue or the focus.
    // The text is what the key would type and stays empty for keys such as Shift or Escape.
    static void Press(QWidget& widget, int key, const QString& text = QString())
    {
        QKeyEvent event(QEvent::KeyPress, key, Qt::NoModifier, text);
        QCoreApplication::sendEvent(&widget, &event);
    }
    static void Release(QWidget& widget, int key)
    {
        QKeyEvent event(QEvent::KeyRelease, key, Qt::NoModifier);
        QCoreApplication::sendEvent(&widget, &event);
    }
    // A missing state gives a marker text, so a comparison fails with a readable message and no
    // null pointer is followed.
    static QString Shows(const DisplayKeyboardC& keyboard, int row, int key)
    {
        const KeyboardKeyState* state = keyboard.CurrentState(row, key);
        return state != nullptr ? state->GetLabel() : QStringLiteral("<none>");
    }
    // Touches a key by its place in the map.
    static void Touch(DisplayKeyboardC& keyboard, int row, int key) { keyboard.onKey(row, key); }

    KeyboardMap m_map;
    std::vector<char> m_codes;
    int m_closed = 0;
    bool m_scrollSuppressed = false;
    SoundsC m_sounds;
};

// Positions in row 0 of the map. The gap takes a position too, so "ab" is 6 and the last key 7,
// although the gap gets no button.
enum { KEY_A = 0, KEY_B, KEY_E, KEY_DOT, KEY_QUESTION, KEY_GAP, KEY_AB, KEY_WIDE };
// Positions in row 1 count from 0 while the actions in the map count from 1: K_BACK is 0 for
// action 1, K_ESC is 7 for action 8.
enum { K_BACK = 0, K_TAB, K_CAPS, K_ENTER, K_SHIFT, K_SPACE, K_ALTGR, K_ESC };

TEST_F(OnScreenKeyboard, GapsAreNoButtonsAndKeysTakeTheirWidths)
{
    DisplayKeyboardC keyboard(nullptr, false, Services());
    // Two rows of eight entries make 16, less the gap in row 0.
    ASSERT_EQ(keyboard.GetButtons().size(), 15U);
    EXPECT_EQ(keyboard.GetButtons()[0]->width(), DisplayKeyboardC::KEY_UNIT_WIDTH);
    EXPECT_EQ(keyboard.GetButtons()[0]->height(), DisplayKeyboardC::KEY_HEIGHT);
    // Row 0 yields buttons 0 to 6, so button 7 is the first key of row 1.
    EXPECT_EQ(keyboard.GetButtons()[7]->width(), 2 * DisplayKeyboardC::KEY_UNIT_WIDTH) << "Backspace, scale 2";
    EXPECT_EQ(keyboard.GetButtons()[6]->GetKeyIndex(), KEY_WIDE) << "the gap is skipped";
    EXPECT_EQ(keyboard.GetDisplayType(), 42);
    EXPECT_TRUE(keyboard.IsWidePage());

    KeyboardMap empty;
    // Only the map is set here. The other callbacks stay empty, and building the keyboard must not
    // need them.
    DisplayKeyboardServicesC services;
    services.map = &empty;
    DisplayKeyboardC bare(nullptr, true, services);
    EXPECT_TRUE(bare.GetButtons().empty()) << "a map without rows gives no keys";
}

TEST_F(OnScreenKeyboard, ModifiersChooseTheState)
{
    DisplayKeyboardC keyboard(nullptr, true, Services());
    Touch(keyboard, 1, K_ALTGR);
    EXPECT_EQ(Shows(keyboard, 0, KEY_E), QString(QChar(0x20AC))) << "AltGr on five states: state 4";
    EXPECT_EQ(Shows(keyboard, 0, KEY_B), "b") << "AltGr on four states: plain";
    // A second touch switches AltGr off again, so the next checks see only Caps and Shift.
    Touch(keyboard, 1, K_ALTGR);
    Touch(keyboard, 1, K_CAPS);
    Touch(keyboard, 1, K_SHIFT);
    // The chosen state depends on how many states a key has: with Shift and Caps on, the
    // four-state key shows state 3 while the two-state key shows state 1.
    EXPECT_EQ(Shows(keyboard, 0, KEY_B), "B3") << "Shift with Caps on four states: 3";
    EXPECT_EQ(Shows(keyboard, 0, KEY_A), "A") << "on two states: 1";
    // The second touch of Shift switches it off and leaves Caps on, without a character typed in
    // between.
    Touch(keyboard, 1, K_SHIFT);
    EXPECT_EQ(Shows(keyboard, 0, KEY_B), "b2") << "Caps alone: 2";
    EXPECT_EQ(Shows(keyboard, 0, KEY_A), "a") << "Caps on two states: plain";
}

TEST_F(OnScreenKeyboard, ShiftOnScreenLastsOneCharacterHeldOnThePcItStays)
{
    DisplayKeyboardC keyboard(nullptr, true, Services());
    Touch(keyboard, 1, K_SHIFT);
    EXPECT_TRUE(keyboard.IsShift());
    Touch(keyboard, 0, KEY_A);
    Touch(keyboard, 0, KEY_A);
    // The first character uses up the touched Shift, so the same key gives "A" and then "a".
    EXPECT_EQ(keyboard.GetText(), "Aa");
    EXPECT_FALSE(keyboard.IsShift());

    // From here Shift comes from the PC keyboard. It must survive both a touched key and a typed
    // one until the key is released.
    Press(keyboard, Qt::Key_Shift);
    Touch(keyboard, 0, KEY_A);
    Press(keyboard, Qt::Key_B, "B");
    EXPECT_EQ(keyboard.GetText(), "AaAB");
    EXPECT_TRUE(keyboard.IsShift()) << "held: stays on";
    Release(keyboard, Qt::Key_Shift);
    EXPECT_FALSE(keyboard.IsShift());
    // The four touches are Shift and three times the "a" key.
    EXPECT_EQ(m_sounds.clicks.size(), 4U) << "a click per touch, none for the PC keys";
    EXPECT_EQ(m_sounds.clicks.front(), "DisplayKeyboardC GenKeyHit");
}

TEST_F(OnScreenKeyboard, FileNameModeDisablesAndSwallowsReservedCharacters)
{
    DisplayKeyboardC keyboard(nullptr, true, Services());
    // Finds a button by its place in row 0, because the index in GetButtons is shifted after the
    // gap. A key without a button gives null, so it is asked only for keys that have one.
    const auto button = [&](int key) {
        for (Key* candidate : keyboard.GetButtons())
            if (candidate->GetRow() == 0 && candidate->GetKeyIndex() == key)
                return candidate;
        // The cast gives both return statements the type Key*, which the lambda's deduced return
        // type requires.
        return static_cast<Key*>(nullptr);
    };
    EXPECT_TRUE(button(KEY_DOT)->isEnabled());
    keyboard.SetMode(DisplayKeyboardC::MODE_FILE_NAME);
    EXPECT_FALSE(button(KEY_DOT)->isEnabled());
    EXPECT_FALSE(button(KEY_QUESTION)->isEnabled());
    EXPECT_FALSE(button(KEY_AB)->isEnabled()) << "multi-character";
    EXPECT_TRUE(button(KEY_A)->isEnabled());
    keyboard.SetMode(7);
    EXPECT_EQ(keyboard.GetMode(), DisplayKeyboardC::MODE_FILE_NAME) << "other modes are ignored";
    // PC keys do not go through the disabled buttons, so the file name mode has to filter typed
    // characters as well. Neither "." nor "?" may reach the text.
    Press(keyboard, Qt::Key_Period, ".");
    Press(keyboard, Qt::Key_Question, "?");
    Press(keyboard, Qt::Key_Z, "z");
    EXPECT_EQ(keyboard.GetText(), "z") << "a PC key without an on-screen key still types";
    keyboard.SetMode(DisplayKeyboardC::MODE_ANY);
    EXPECT_TRUE(button(KEY_AB)->isEnabled());
    Press(keyboard, Qt::Key_Period, ".");
    EXPECT_EQ(keyboard.GetText(), "z.");
}

TEST_F(OnScreenKeyboard, CommandModePassesCodesAndEscapeClosesTheDisplay)
{
    // With false as second argument the keyboard hands out character codes through textKey. With
    // true it collects a text of its own.
    DisplayKeyboardC keyboard(nullptr, false, Services());
    Touch(keyboard, 0, KEY_A);
    Touch(keyboard, 1, K_BACK);
    Touch(keyboard, 1, K_ENTER);
    Touch(keyboard, 1, K_SPACE);
    Touch(keyboard, 1, K_TAB);
    Touch(keyboard, 0, KEY_WIDE);
    // Six touches give five codes, since Tab adds none. The last key is U+0141, which is 321 and
    // does not fit the single-byte range, so 0 is passed.
    EXPECT_EQ(m_codes, (std::vector<char>{'a', 8, 13, 32, 0})) << "Tab passes nothing; above 255 gives 0";
    // Enter passes code 13 here and does not close the display. Only the Escape below does.
    EXPECT_EQ(m_closed, 0);
    Press(keyboard, Qt::Key_Escape);
    EXPECT_EQ(m_closed, 1);
}

TEST_F(OnScreenKeyboard, ScrollLockReadsOffWhileShown)
{
    DisplayKeyboardC keyboard(nullptr, false, Services());
    keyboard.show();
    EXPECT_TRUE(m_scrollSuppressed);
    keyboard.hide();
    EXPECT_FALSE(m_scrollSuppressed);

    // Closed by deleting it while shown, as the workspace closes a display.
    auto* deleted = new DisplayKeyboardC(nullptr, false, Services());
    deleted->show();
    EXPECT_TRUE(m_scrollSuppressed);
    delete deleted;
    EXPECT_FALSE(m_scrollSuppressed);
}

TEST_F(OnScreenKeyboard, CapsStartsAsThePcReports)
{
    DisplayKeyboardServicesC services = Services();
    // The PC state is the starting value. The callback keeps answering true, yet the key press
    // below turns Caps off, so the keyboard tracks its own state after that.
    services.capsLock = [] { return true; };
    DisplayKeyboardC keyboard(nullptr, true, services);
    EXPECT_TRUE(keyboard.IsCaps());
    Press(keyboard, Qt::Key_CapsLock);
    EXPECT_FALSE(keyboard.IsCaps());
}

TEST_F(OnScreenKeyboard, TextModeEnterAcceptsWithTheTextEscapeRejects)
{
    DialogEditLabelC accepted(nullptr, Services());
    accepted.SetLabel(QStringLiteral("Enter new folder name:"));
    Touch(*accepted.GetKeyboard(), 1, K_BACK);
    EXPECT_EQ(accepted.GetText(), "") << "Backspace on an empty text";
    Touch(*accepted.GetKeyboard(), 0, KEY_A);
    Touch(*accepted.GetKeyboard(), 0, KEY_B);
    // Step by step the text is "a", "ab", "a", "a " and "a a". Backspace takes only the last
    // character.
    Touch(*accepted.GetKeyboard(), 1, K_BACK);
    Touch(*accepted.GetKeyboard(), 1, K_SPACE);
    Touch(*accepted.GetKeyboard(), 0, KEY_A);
    accepted.resize(900, 160);
    accepted.show();
    EXPECT_EQ(accepted.GetKeyboard()->geometry(), QRect(0, 0, 900, 160)) << "the keyboard fills the dialog";
    SaveGalleryShot(accepted, QStringLiteral("keyboard_edit_label.png"));
    // Return on the PC keyboard ends the dialog just as the on-screen Enter does in the dialogs
    // test below.
    Press(*accepted.GetKeyboard(), Qt::Key_Return);
    EXPECT_EQ(accepted.result(), QDialog::Accepted);
    EXPECT_EQ(accepted.GetText(), "a a");
    EXPECT_TRUE(m_codes.empty()) << "text mode keeps its text";

    DialogEditLabelC rejected(nullptr, Services());
    rejected.show();
    Press(*rejected.GetKeyboard(), Qt::Key_Escape);
    EXPECT_EQ(rejected.result(), QDialog::Rejected);
    // In text mode Escape rejects the dialog only. The closeDisplay callback belongs to the other
    // mode and must not be called.
    EXPECT_EQ(m_closed, 0);
}

TEST_F(OnScreenKeyboard, ConsoleDialogsReturnTheTextOnlyWhenAccepted)
{
    for (const bool accept : {true, false}) {
        ConsoleDialogsServicesC services;
        services.keyboard = [this] { return Services(); };
        std::vector<bool> modal;
        services.modal = [&modal](bool on) { modal.push_back(on); };
        QString prompt;
        // Stands in for the modal event loop: it types "b", then touches Enter or Esc, and returns
        // the dialog's result at once. The cast to a reference throws if another kind of dialog is
        // passed.
        services.exec = [&](QDialog& dialog) {
            auto& label = dynamic_cast<DialogEditLabelC&>(dialog);
            prompt = label.GetKeyboard()->GetLabel();
            label.GetKeyboard()->onKey(0, KEY_B);
            label.GetKeyboard()->onKey(1, accept ? K_ENTER : K_ESC);
            return label.result();
        };
        ConsoleDialogsC dialogs(services);
        std::string entered = "kept";
        EXPECT_EQ(dialogs.RunEditLabel("Enter range name:", entered), accept);
        EXPECT_EQ(prompt, "Enter range name:");
        // The caller's string is overwritten only on acceptance. After Esc it still holds "kept",
        // although "b" had been typed.
        EXPECT_EQ(entered, accept ? "b" : "kept");
        // The modal flag must be switched off again after both answers, and exactly once.
        EXPECT_EQ(modal, (std::vector<bool>{true, false}));
    }
}

} // namespace
