// The on-screen keyboard over test maps: key sizes and gaps, what each
// input mode enables, the length limit, the Shift/Caps latches, physical
// keys, the slide-in; and the activation of a layout (map and session
// layout together).

#include "ShellFixture.h"

#include "Controls/KeyboardMap.h"
#include "Platform/KeyboardLayout.h"
#include "XPE/Qel_Launch/ActivateKeyboardLayout.h"
#include "XPE/Qel_Launch/Key.h"
#include "XPE/Qel_Launch/Keyboard.h"
#include "XPE/Qel_Launch/TextBox.h"

#include <QLabel>

#include <cerrno>
#include <cstdio>
#include <string>
#include <vector>

namespace {

// Row 0: "a" (A in Shift), a 5-state "q", a 2-state "w", digits, ".", hex
// letters, "-", reserved "?" ":" "\", a two-character "ab", an "Action" 12
// key named "z", a 1.5-wide and a -2-wide key, a gap.
// Row 1: Shift, Caps, space, Backspace, Enter.
constexpr const char* TEST_MAP = R"(<Keyboard>
<Row>
 <Key><State Name="a"/><State Name="A"/><State Name="a2"/><State Name="A3"/></Key>
 <Key><State Name="q"/><State Name="Q"/><State Name="qc"/><State Name="QC"/><State Name="@"/></Key>
 <Key><State Name="w"/><State Name="W"/></Key>
 <Key><State Name="7"/></Key>
 <Key><State Name="."/></Key>
 <Key><State Name="F"/></Key>
 <Key><State Name="f"/></Key>
 <Key><State Name="-"/></Key>
 <Key><State Name="?"/></Key>
 <Key><State Name=":"/></Key>
 <Key><State Name="\"/></Key>
 <Key><State Name="ab"/></Key>
 <Key><State Action="12" Name="z"/></Key>
 <Key Scale="1.5"><State Name="x"/></Key>
 <Key Scale="-2"><State Name="y"/></Key>
 <Key Scale="2"/>
</Row>
<Row>
 <Key><State Action="5"/></Key>
 <Key><State Action="3"/></Key>
 <Key><State Action="6"/></Key>
 <Key><State Action="1"/></Key>
 <Key><State Action="4"/></Key>
</Row>
</Keyboard>)";

} // namespace

// Exercises the on-screen keyboard dialog over a map held in memory, then the activation of a
// layout over map files below the test's root. Keyboard tests build a dialog in a given mode,
// press keys by label or by place in the action row, or send key events, and read back text,
// latches and result. Activation tests replace the session's layout switch with a recorder. They
// share the program-wide map, so it is cleared where an earlier load could be mistaken for a new
// one.
class KeyboardTest : public ShellFixture {
protected:
    void SetUp() override
    {
        ShellFixture::SetUp();
        Graphics::Create();
        // A fatal failure here keeps the test body from running, so no test works on a map that
        // failed to load.
        ASSERT_TRUE(map.LoadDocument(TEST_MAP));
    }

    std::unique_ptr<Keyboard> Make(int mode, int maxLength = 0, const QString& initial = QString(), bool caps = false)
    {
        // The keyboard gets the address of the fixture's map, which outlives it because the tests
        // hold the keyboard in a local. A maximum length of 0 means no limit.
        return std::make_unique<Keyboard>(initial, nullptr, mode, maxLength, caps, &map);
    }
    // The 15 character keys of row 0 come first and the gap makes no key, so index 0 to 4 picks
    // Shift, Caps, space, Backspace and Enter: index 3 is Keys()[18], Backspace.
    static Key* ActionKey(const Keyboard& keyboard, int index) { return keyboard.Keys()[15 + index]; }

    KeyboardMap map;
};

TEST_F(KeyboardTest, KeysTakeTheMapsWidthsAndLabels)
{
    auto keyboard = Make(MODE_TEXT);
    ASSERT_EQ(keyboard->Keys().size(), 20U); // 15 keys and 5 actions; the gap is no key
    EXPECT_EQ(keyboard->KeyLabelled("z")->isEnabled(), true);
    // A scale of 1.5 gives 48 pixels, while the scale of -2 is held at width 0 instead of going
    // negative.
    EXPECT_EQ(keyboard->KeyLabelled("x")->width(), 48);
    EXPECT_EQ(keyboard->KeyLabelled("y")->width(), 0);
    EXPECT_EQ(keyboard->KeyLabelled("7")->height(), Keyboard::KEY_UNIT);
    EXPECT_EQ(ActionKey(*keyboard, 0)->text(), "Shift");
    EXPECT_EQ(ActionKey(*keyboard, 2)->text(), "");
}

TEST_F(KeyboardTest, ModesEnableOnlyWhatTheyAccept)
{
    struct CaseC {
        int mode;
        std::vector<const char*> on;
        std::vector<const char*> off;
        bool space;
    };
    // Labels are judged whole: "ab" stays off in hex mode although "a" alone is on, and only text
    // mode takes it. Digits mode refuses even ".", which the address mode adds. The space key is
    // on for text and computer names only.
    const std::vector<CaseC> cases = {
        {MODE_TEXT, {"a", "7", "?", "ab"}, {}, true},
        {MODE_DIGITS, {"7"}, {"a", ".", "F", "ab"}, false},
        {MODE_IP_ADDRESS, {"7", "."}, {"a", "F", "-"}, false},
        {MODE_HEX, {"7", "F", "f", "-", "a"}, {"w", ".", "ab"}, false},
        {MODE_COMPUTER_NAME, {"a", "7", ".", "F", "-"}, {"?", ":", "\\", "ab"}, true},
    };
    for (const CaseC& c : cases) {
        auto keyboard = Make(c.mode);
        for (const char* label : c.on)
            EXPECT_TRUE(keyboard->KeyLabelled(label)->isEnabled()) << c.mode << " " << label;
        for (const char* label : c.off)
            EXPECT_FALSE(keyboard->KeyLabelled(label)->isEnabled()) << c.mode << " " << label;
        EXPECT_EQ(ActionKey(*keyboard, 2)->isEnabled(), c.space) << c.mode;
    }
    EXPECT_EQ(QString(Keyboard::RESERVED).size(), 13);
}

TEST_F(KeyboardTest, AModeOutsideTheRangeIsText)
{
    // 5 and -1 lie just outside the range of modes; the constructor falls back to text instead of
    // keeping them.
    EXPECT_EQ(Make(5)->Mode(), MODE_TEXT);
    EXPECT_EQ(Make(-1)->Mode(), MODE_TEXT);
}

TEST_F(KeyboardTest, TheMaximumLengthCutsAtOnce)
{
    auto keyboard = Make(MODE_TEXT, 15);
    // Types 16 characters against a limit of 15; the last one, a "5", must be dropped from both
    // the text and the display.
    for (int typed = 0; typed < 16; ++typed)
        keyboard->DoAction(Keyboard::ACTION_CHARACTER, QString::number(typed % 10));
    EXPECT_EQ(keyboard->text(), "012345678901234");
    EXPECT_EQ(keyboard->Display()->text(), "012345678901234");
    // Backspace takes off the 15th character. Had the dropped one been kept out of sight, the text
    // would still be 15 long.
    ActionKey(*keyboard, 3)->click();
    EXPECT_EQ(keyboard->text(), "01234567890123");
}

TEST_F(KeyboardTest, ShiftLatchesForOneLetterUnlessHeld)
{
    auto keyboard = Make(MODE_TEXT);
    ActionKey(*keyboard, 0)->click();
    EXPECT_TRUE(keyboard->ShiftLatched());
    EXPECT_TRUE(ActionKey(*keyboard, 0)->isChecked());
    // The key is found as "A" only because the latch has switched the labels; clicking it uses the
    // latch up.
    keyboard->KeyLabelled("A")->click();
    EXPECT_EQ(keyboard->text(), "A");
    EXPECT_FALSE(keyboard->ShiftLatched());

    // A physical Shift held down keeps the latch across several letters, where a clicked one ends
    // after the first. It is the key release that drops it and brings the lower-case labels back.
    QKeyEvent shiftDown(QEvent::KeyPress, Qt::Key_Shift, Qt::ShiftModifier);
    QApplication::sendEvent(keyboard.get(), &shiftDown);
    keyboard->KeyLabelled("A")->click();
    keyboard->KeyLabelled("W")->click();
    EXPECT_EQ(keyboard->text(), "AAW");
    EXPECT_TRUE(keyboard->ShiftLatched());
    QKeyEvent shiftUp(QEvent::KeyRelease, Qt::Key_Shift, Qt::NoModifier);
    QApplication::sendEvent(keyboard.get(), &shiftUp);
    EXPECT_FALSE(keyboard->ShiftLatched());
    EXPECT_NE(keyboard->KeyLabelled("a"), nullptr);
}

TEST_F(KeyboardTest, ShiftWithCapsPicksTheStateTheKeyHas)
{
    // A key's states count from 0: plain, Shift, Caps, Shift with Caps. Opened with Caps on, "q"
    // shows state 2, "qc".
    auto keyboard = Make(MODE_TEXT, 0, QString(), true);
    EXPECT_TRUE(keyboard->CapsLatched());
    EXPECT_NE(keyboard->KeyLabelled("qc"), nullptr);
    // Both latches ask for state 3. "w" has only states 0 and 1 and falls back to its Shift state,
    // while "7" keeps its single one.
    ActionKey(*keyboard, 0)->click();
    EXPECT_NE(keyboard->KeyLabelled("QC"), nullptr); // state 3 of 5
    EXPECT_NE(keyboard->KeyLabelled("W"), nullptr);  // state 1 of 2
    EXPECT_NE(keyboard->KeyLabelled("7"), nullptr);  // one state only
}

TEST_F(KeyboardTest, OpensEmptyShowsTheOldTextAndEscapeRejects)
{
    auto keyboard = Make(MODE_TEXT, 0, "abc");
    EXPECT_EQ(keyboard->Display()->text(), "");
    EXPECT_EQ(keyboard->InitialLabel()->text(), "(abc)");
    // Enter without typing accepts an empty text; the old text is only shown and is not handed
    // back.
    ActionKey(*keyboard, 4)->click();
    EXPECT_EQ(keyboard->result(), QDialog::Accepted);
    EXPECT_EQ(keyboard->text(), "");

    KeyboardMap empty;
    // Without any on-screen keys, physical ones still work and pass the same mode filter: the
    // letter is refused, the digit taken.
    Keyboard bare("abc", nullptr, MODE_DIGITS, 0, false, &empty);
    QKeyEvent letter(QEvent::KeyPress, Qt::Key_A, Qt::NoModifier, "a");
    QApplication::sendEvent(&bare, &letter);
    QKeyEvent digit(QEvent::KeyPress, Qt::Key_5, Qt::NoModifier, "5");
    QApplication::sendEvent(&bare, &digit);
    EXPECT_EQ(bare.text(), "5");
    // A new QDialog already has the result Rejected, so without this line the check after Escape
    // would pass even if the key did nothing.
    bare.setResult(QDialog::Accepted);
    QKeyEvent escape(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
    QApplication::sendEvent(&bare, &escape);
    EXPECT_EQ(bare.result(), QDialog::Rejected);
}

TEST_F(KeyboardTest, RisesTenPixelsPerTickUntilCentred)
{
    Graphics::ContentArea = QRect(100, 100, 600, 400);
    auto keyboard = Make(MODE_TEXT);
    keyboard->show();
    const int start = keyboard->y();
    // With the timer stopped, only the direct calls below move the window, so one call is one
    // step.
    keyboard->SlideTimer().stop();
    keyboard->onTimer();
    EXPECT_EQ(keyboard->y(), start - Keyboard::SLIDE_STEP);
    // The area's top is 100 and its bottom, in QRect's counting, 100 + 400 - 1 = 499, so its
    // centre is 299. The position must be met exactly even if the distance is no multiple of the
    // step; the bound of 1000 ends the loop if it never is.
    for (int tick = 0; tick < 1000 && keyboard->y() != (100 + 499) / 2 - keyboard->height() / 2; ++tick)
        keyboard->onTimer();
    EXPECT_EQ(keyboard->y(), (100 + 499) / 2 - keyboard->height() / 2);
    EXPECT_FALSE(keyboard->SlideTimer().isActive());
    keyboard->hide();
}

// Gives the activation tests a system folder below the test's root and a layout object that
// records the names asked for and returns a chosen result, so the real session is never switched.
class KeyboardLayoutActivation : public ShellFixture {
protected:
    std::string Folder() const { return root.Mapped("C:\\WINDOWS\\system32"); }
    // Map files carry the layout id in decimal, whereas the session layout is named in hex: 1033
    // is 0x409, hence "00000409".
    void WriteMap(const std::string& text) { TempVekRoot::WriteFile(Folder() + "/1033.keys", text); }
    Platform::RecordingKeyboardLayoutC layout;
};

TEST_F(KeyboardLayoutActivation, LoadsTheMapThenTheLayout)
{
    WriteMap(TEST_MAP);
    EXPECT_TRUE(ActivateKeyboardLayout(1033, layout));
    EXPECT_EQ(layout.names, std::vector<std::string>{"00000409"});
    EXPECT_EQ(KeyboardMap::Program().GetNumRows(), 2);
    EXPECT_EQ(ShellLog(), "");

    // Any result but 0 is an error number; here the map is usable, yet the activation fails and
    // logs the number.
    layout.result = 5;
    EXPECT_FALSE(ActivateKeyboardLayout(1033, layout));
    EXPECT_NE(ShellLog().find("Error: Could not LoadKeyboardLayout(00000409), error 5"), std::string::npos);
    KeyboardMap::Program().Clear();
}

// A map file the shell cannot use never leaves its keyboard blank: the US
// file or the built-in US map stands in, the session layout is still
// switched, and the shell log tells it in one line.
TEST_F(KeyboardLayoutActivation, AnUnusableMapGivesWayToTheUsOneAndIsLoggedOnce)
{
    KeyboardMap builtIn;
    ASSERT_TRUE(builtIn.LoadBuiltIn());
    // More than 2 rows are needed so that the row count tells the built-in map from the 2-row test
    // map and the 1-row German one.
    ASSERT_GT(builtIn.GetNumRows(), 2);
    const std::string path1031 = Folder() + "/1031.keys";
    const std::string path1033 = Folder() + "/1033.keys";
    struct CaseC {
        const char* name;
        uint32_t layoutId;
        const char* map1031; // null: no file
        const char* map1033;
        int rows;
        std::string told; // the start of the one line; empty: nothing logged
        std::string instead;
    };
    // The order of choice is the asked file, then the US file beside it, then the built-in map. In
    // the last case the damaged US file goes unmentioned because it is not needed. That German map
    // also shows that the root and row tags may have other names, here K and R.
    const CaseC cases[] = {
        {"damaged US map", 1033, nullptr, "<Keyboard><Row>", builtIn.GetNumRows(),
         "On-screen keyboard map " + path1033 + ": not readable as XML (line ", "; the built-in US map is used"},
        {"map without rows", 1033, nullptr, "<?xml version='1.0'?><Keyboard/>", builtIn.GetNumRows(),
         "On-screen keyboard map " + path1033 + ": no rows", "; the built-in US map is used"},
        {"missing German map", 1031, nullptr, TEST_MAP, 2,
         "On-screen keyboard map " + path1031 + ": cannot be opened: ", "; the map " + path1033 + " is used"},
        {"damaged German and US maps", 1031, "\x01\xff<", "<Keyboard><Row>", builtIn.GetNumRows(),
         "On-screen keyboard map " + path1031 + ": not readable as XML", "; the built-in US map is used"},
        {"usable German map", 1031, "<K><R><Key><S Name='de'/></Key></R></K>", "<Keyboard><Row>", 1, "", ""},
    };
    for (const CaseC& c : cases) {
        SCOPED_TRACE(c.name);
        // The log grows over the cases, so only what is added after this length belongs to the
        // current one.
        const std::size_t logged = ShellLog().size();
        std::remove(path1031.c_str());
        if (c.map1031 != nullptr)
            TempVekRoot::WriteFile(path1031, c.map1031);
        WriteMap(c.map1033);
        // Without this, the map of the case before could supply the expected row count.
        KeyboardMap::Program().Clear();
        layout.names.clear();

        EXPECT_TRUE(ActivateKeyboardLayout(c.layoutId, layout));
        EXPECT_EQ(KeyboardMap::Program().GetNumRows(), c.rows) << "the keyboard is never blank";
        EXPECT_EQ(layout.names, std::vector<std::string>{Platform::KeyboardLayoutName(c.layoutId)});
        const std::string log = ShellLog().substr(logged);
        if (c.told.empty()) {
            EXPECT_EQ(log, "");
            continue;
        }
        // "] " closes the prefix of a log line, so the message must begin right after it.
        const std::size_t at = log.find("] " + c.told);
        ASSERT_NE(at, std::string::npos) << log;
        const std::size_t end = log.find("\r\n", at);
        ASSERT_NE(end, std::string::npos) << log;
        // Only the start and the end of the line are compared; the reason in between is left open.
        EXPECT_EQ(log.substr(end - c.instead.size(), c.instead.size()), c.instead) << log;
        // Starts behind the "\r\n" just found, so a further line end would mean a second message.
        EXPECT_EQ(log.find("\r\n", end + 2), std::string::npos) << "one line only: " << log;
    }

    // The settings' own folder of maps takes the same way.
    const QString other = QString::fromStdString(root.Mapped("D:\\Keys"));
    TempVekRoot::WriteFile(other.toStdString() + "/1033.keys", "<Keyboard><Row>");
    KeyboardMap::Program().Clear();
    EXPECT_TRUE(ActivateKeyboardLayout(1033, layout, other));
    EXPECT_EQ(KeyboardMap::Program().GetNumRows(), builtIn.GetNumRows());
    EXPECT_NE(ShellLog().find("] On-screen keyboard map " + other.toStdString() + "/1033.keys: not readable"),
              std::string::npos)
        << ShellLog();
    KeyboardMap::Program().Clear();
}

TEST(KeyboardLayoutName, LowSixteenBitsAsEightHexDigits)
{
    EXPECT_EQ(Platform::KeyboardLayoutName(1033), "00000409");
    // 0x10407 has a bit above the low sixteen; it is cut off, which leaves 0x0407.
    EXPECT_EQ(Platform::KeyboardLayoutName(0x10407), "00000407");
    EXPECT_STREQ(Platform::XkbLayoutFor(1033), "us");
    EXPECT_EQ(Platform::XkbLayoutFor(0x7777), nullptr);
}

TEST(KeyboardLayoutCommand, SetxkbmapWithTheTablesLayout)
{
    // Stands in for the command runner: it notes each argument list and returns the set status
    // without starting a process.
    struct RunnerC final : Platform::ICommandRunnerC {
        int Run(const std::vector<std::string>& argv) override
        {
            runs.push_back(argv);
            return status;
        }
        std::vector<std::vector<std::string>> runs;
        int status = 0;
    } runner;
    Platform::KeyboardLayout layout(runner);
    EXPECT_EQ(layout.Activate(1031), 0);
    ASSERT_EQ(runner.runs.size(), 1U);
    EXPECT_EQ(runner.runs[0], (std::vector<std::string>{"setxkbmap", "-layout", "de"}));
    runner.status = 1;
    // The command's exit status is passed on unchanged.
    EXPECT_EQ(layout.Activate(1033), 1);
    // An id missing from the layout table fails before any command is run, so the count below
    // stays at 2.
    EXPECT_EQ(layout.Activate(0x7777), EINVAL);
    EXPECT_EQ(runner.runs.size(), 2U);
}
