/*
 * Exercises the macro editor through its public calls: tokens go in, the cursor moves, and the
 * tests read back lines, cursor position, scroll value and painted pixels. Most tests follow one
 * order: Paint so that the font is measured, Fill so that the tokens end with the end token, then
 * SetCursorEnabled, because inserting and deleting do nothing without a cursor. Line and Chars
 * turn a laid-out line into something easy to compare. The blink and gallery tests build their own
 * editors, since they need a blink source or a parent window.
 */
#include "GallerySupport.h"
#include "QtAppFixture.h"

#include "Controls/ControlsPalette.h"
#include "Controls/QMacroEditorControl.h"

#include <QPaintEvent>
#include <QTest>

#include <algorithm>
#include <vector>

namespace {

// Closes a macro. Its text is empty, so it adds nothing but a trailing bar to what Line returns,
// yet the cursor can stand on it and it counts as a token.
const MacroTokenC kEnd{QString(), -1, 0, 0};
// The text is the single character 15, which GetTokenText hands back unchanged; expected strings
// therefore spell it as QString(QChar(15)).
const MacroTokenC kEnter{QString(QChar(15)), QMacroEditorControl::kEnterKeyId, 0, 0};

// The default key id serves tests that compare texts; it must differ from kEnterKeyId, or the
// token would break the line.
MacroTokenC Key(const QString& text, int keyId = 7)
{
    return {text, keyId, 0, 0};
}

// Records the regions it is asked to repaint.
class RecordingEditor : public QMacroEditorControl {
public:
    using QMacroEditorControl::QMacroEditorControl;
    // Grows with each paint event and is not reset here, so a test clears it just before the
    // action it wants to observe.
    std::vector<QRegion> m_painted;

protected:
    void paintEvent(QPaintEvent* event) override
    {
        m_painted.push_back(event->region());
        QMacroEditorControl::paintEvent(event);
    }
};

// Stands in for the blink timer: nothing ticks by itself, a test calls Notify on the stored
// observer. The pointers are not owned, so the source has to outlive the editors registered with
// it.
class FakeBlinkSource : public IBlinkSourceC {
public:
    void AddObserver(IBlinkObserverC* observer) override { m_observers.push_back(observer); }
    // Erases all entries equal to the observer, so an empty list afterwards proves that the editor
    // signed off.
    void RemoveObserver(IBlinkObserverC* observer) override { std::erase(m_observers, observer); }
    std::vector<IBlinkObserverC*> m_observers;
};

class MacroEditor : public QtAppFixture {
protected:
    // Sizes the control and paints it once, so that the font is measured.
    void Paint(int width, int height)
    {
        editor.resize(width, height);
        (void)editor.grab();
    }
    // Replaces the whole content. The end token is added here, so callers pass the macro without
    // it, and an empty list gives a line with one token.
    void Fill(const std::vector<MacroTokenC>& tokens)
    {
        editor.Clear();
        for (const MacroTokenC& token : tokens) {
            editor.AppendToken(token);
        }
        editor.AppendToken(kEnd);
    }
    // Joins the token texts with bars. The empty end token leaves a bar at the end: the tokens 50
    // and end read "50|", while a line that ends in Enter closes with character 15.
    QString Line(int line) const
    {
        QStringList texts;
        for (int i = 0; i < editor.GetTokenCount(line); ++i) {
            texts << editor.GetTokenText(line, i);
        }
        return texts.join('|');
    }
    QString CursorText() const { return editor.GetTokenText(editor.GetCursorLine(), editor.GetCursorToken()); }
    // The width of a line in characters: each token with its leading blank.
    int Chars(int line) const
    {
        // CHAN and THRU make (4 + 1) + (4 + 1) = 10 characters; an end token adds 1 for its blank.
        int chars = 0;
        for (int i = 0; i < editor.GetTokenCount(line); ++i) {
            chars += int(editor.GetTokenText(line, i).size()) + 1;
        }
        return chars;
    }

    RecordingEditor editor;
};

TEST_F(MacroEditor, EmptyMacroIsOneLineWhoseEndTokenCannotBeDeleted)
{
    Paint(300, 200);
    Fill({});
    ASSERT_EQ(editor.GetLineCount(), 1);
    EXPECT_EQ(editor.GetTokenCount(0), 1);
    // The cursor is still off, so both edits are refused and the macro stays as it was.
    EXPECT_EQ(editor.InsertToken(Key("GO")), QMacroEditorControl::kResultNothingDone);
    EXPECT_EQ(editor.DeleteToken(), QMacroEditorControl::kResultNothingDone);
    editor.SetCursorEnabled(true);
    // With the cursor on the end token the call reports Ok although the token stays, so the result
    // code alone does not tell whether something was removed.
    EXPECT_EQ(editor.DeleteToken(), QMacroEditorControl::kResultOk);
    EXPECT_EQ(editor.GetTokenCount(0), 1);
    // Out-of-range lookups are neutral.
    EXPECT_EQ(editor.GetTokenText(0, 1), QString());
    EXPECT_EQ(editor.GetTokenKey(3, 0), 0);
    EXPECT_EQ(editor.GetTokenCount(-1), 0);
}

TEST_F(MacroEditor, EnterEndsItsLineAndDeleteJoinsTheLinesAgain)
{
    Paint(300, 200);
    // The last token carries a value and a kind besides its text; they are read back below as 50
    // and 2 to show that the layout keeps them with the token.
    Fill({Key("CHAN"), Key("1"), kEnter, MacroTokenC{"50", -1, 50, 2}});
    ASSERT_EQ(editor.GetLineCount(), 2);
    EXPECT_EQ(Line(0), "CHAN|1|" + QString(QChar(15)));
    EXPECT_EQ(editor.GetTokenKey(0, 2), QMacroEditorControl::kEnterKeyId);
    EXPECT_EQ(Line(1), "50|");
    EXPECT_EQ(editor.GetTokenValue(1, 0), 50);
    EXPECT_EQ(editor.GetTokenKind(1, 0), 2);

    editor.SetCursorEnabled(true);
    // Two steps lead from CHAN over 1 to the Enter token at index 2.
    editor.MoveCursor(Qt::Key_Right);
    editor.MoveCursor(Qt::Key_Right);
    ASSERT_EQ(editor.GetTokenKey(editor.GetCursorLine(), editor.GetCursorToken()), QMacroEditorControl::kEnterKeyId);
    EXPECT_EQ(editor.DeleteToken(), QMacroEditorControl::kResultOk);
    EXPECT_EQ(editor.GetLineCount(), 1);
    EXPECT_EQ(Line(0), "CHAN|1|50|");
    EXPECT_EQ(CursorText(), "50");
}

TEST_F(MacroEditor, TokensThatOverflowWrapWithTheirBlankOncePainted)
{
    // Before the first paint nothing is measured, so only Enter breaks lines.
    editor.resize(160, 200);
    Fill({Key("CHAN"), Key("THRU"), Key("FULL"), Key("AT"), Key("RECORD"), Key("CUE")});
    EXPECT_EQ(editor.GetLineCount(), 1);

    Paint(160, 200);
    // Filled again because the font is known only now; the same tokens have to break by width this
    // time.
    Fill({Key("CHAN"), Key("THRU"), Key("FULL"), Key("AT"), Key("RECORD"), Key("CUE")});
    editor.SetCursorEnabled(true);
    // The cursor cell is one character wide, which gives the test the font's width without asking
    // for the font. CursorRect needs the cursor switched on.
    const int charWidth = editor.CursorRect().width();
    ASSERT_GT(charWidth, 0);
    // 160 - 20 - 20 leaves 120 pixels for text. With characters 10 pixels wide that would be 12 to
    // a line: CHAN THRU takes 10, and FULL with its blank would make 15, so it wraps.
    const int textWidth = 160 - 2 * 10 - 20;
    ASSERT_GT(editor.GetLineCount(), 2);
    // Checks both sides of the break: the line fits, and the first token of the next line would
    // not have fitted any more. The last line is left out, as it has no successor.
    for (int line = 0; line + 1 < editor.GetLineCount(); ++line) {
        SCOPED_TRACE(line);
        EXPECT_LE(Chars(line) * charWidth, textWidth);
        const int next = int(editor.GetTokenText(line + 1, 0).size()) + 1;
        EXPECT_GT((Chars(line) + next) * charWidth, textWidth);
    }
}

TEST_F(MacroEditor, InsertKeepsTheCursorOnItsTokenAndEnterMovesBothDown)
{
    Paint(400, 200);
    Fill({Key("A"), Key("B"), Key("C")});
    EXPECT_EQ(editor.InsertToken(Key("X")), QMacroEditorControl::kResultNothingDone);
    editor.SetCursorEnabled(true);
    editor.MoveCursor(Qt::Key_Right);
    ASSERT_EQ(CursorText(), "B");

    // The new token goes in before the cursor token, so the cursor index rises from 1 to 2 and
    // still names B.
    EXPECT_EQ(editor.InsertToken(Key("X")), QMacroEditorControl::kResultOk);
    EXPECT_EQ(Line(0), "A|X|B|C|");
    EXPECT_EQ(CursorText(), "B");

    EXPECT_EQ(editor.InsertToken(kEnter), QMacroEditorControl::kResultOk);
    EXPECT_EQ(Line(0), "A|X|" + QString(QChar(15)));
    EXPECT_EQ(Line(1), "B|C|");
    EXPECT_EQ(editor.GetCursorLine(), 1);
    EXPECT_EQ(editor.GetCursorToken(), 0);
}

TEST_F(MacroEditor, CursorMovesStopAtTheEndsAndAResizeResetsIt)
{
    Paint(400, 200);
    Fill({Key("A"), Key("B"), kEnter, Key("C")});
    editor.SetCursorEnabled(true);
    // At the first token Left and Up have nowhere to go, and F1 is not a cursor key; the position
    // must survive all three.
    editor.MoveCursor(Qt::Key_Left);
    editor.MoveCursor(Qt::Key_Up);
    editor.MoveCursor(Qt::Key_F1);
    EXPECT_EQ(editor.GetCursorLine(), 0);
    EXPECT_EQ(editor.GetCursorToken(), 0);

    // Right past a line's end goes to the next line; Left comes back.
    for (int i = 0; i < 3; ++i) {
        editor.MoveCursor(Qt::Key_Right);
    }
    EXPECT_EQ(CursorText(), "C");
    editor.MoveCursor(Qt::Key_Right);
    editor.MoveCursor(Qt::Key_Right); // on the end token: nothing further
    EXPECT_EQ(editor.GetCursorToken(), 1);
    editor.MoveCursor(Qt::Key_Left);
    editor.MoveCursor(Qt::Key_Left);
    EXPECT_EQ(editor.GetCursorLine(), 0);
    EXPECT_EQ(editor.GetCursorToken(), 2);
    // Down onto a shorter line lowers the token index to its last token.
    editor.MoveCursor(Qt::Key_Down);
    EXPECT_EQ(editor.GetCursorLine(), 1);
    EXPECT_EQ(editor.GetCursorToken(), 1);

    Paint(380, 180); // a hidden control gets its resize at the paint
    EXPECT_EQ(editor.GetCursorLine(), 0);
    EXPECT_EQ(editor.GetCursorToken(), 0);
}

TEST_F(MacroEditor, MovingBelowTheShownLinesScrollsButNeverPastTheLastPage)
{
    Paint(300, 100);
    std::vector<MacroTokenC> tokens;
    for (int i = 0; i < 9; ++i) {
        tokens.push_back(Key(QString::number(i)));
        tokens.push_back(kEnter);
    }
    Fill(tokens);
    const QScrollBarControl& bar = editor.ScrollBar();
    // The editor is never shown, so isVisible would be false here; isVisibleTo asks whether the
    // bar would appear together with the editor.
    ASSERT_TRUE(bar.isVisibleTo(&editor));
    EXPECT_EQ(editor.GetLineCount(), 10);
    EXPECT_EQ(bar.Maximum(), 9);
    const int page = bar.PageStep();
    ASSERT_GT(page, 0);
    ASSERT_LT(page, 10);

    editor.SetCursorEnabled(true);
    for (int line = 1; line < 10; ++line) {
        const int firstBefore = bar.Value();
        editor.MoveCursor(Qt::Key_Down);
        SCOPED_TRACE(line);
        EXPECT_EQ(editor.GetCursorLine(), line);
        // Still shown: no scroll; below the shown lines: the cursor line
        // becomes the first shown, at most the last full page.
        EXPECT_EQ(bar.Value(), line < firstBefore + page ? firstBefore : std::min(line, 9 - page + 1));
        EXPECT_FALSE(editor.CursorRect().isNull());
    }
}

TEST_F(MacroEditor, BlinkTickRepaintsOnlyTheCursorCell)
{
    // Declared outside the inner block so that it is still alive when the editor is destroyed and
    // removes itself.
    FakeBlinkSource blink;
    {
        RecordingEditor blinking(nullptr, &blink);
        ASSERT_EQ(blink.m_observers.size(), 1u);
        blinking.resize(300, 120);
        // The test counts real paint events, and Qt delivers none for an update of a hidden
        // widget.
        blinking.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&blinking));
        blinking.AppendToken(Key("GO"));
        blinking.AppendToken(kEnd);
        blinking.SetCursorEnabled(true);
        (void)blinking.grab(); // measures the font
        // Lets paints left over from showing and filling run out, so that what is recorded after
        // the clear comes from the tick.
        QApplication::processEvents();
        const QRect cell = blinking.CursorRect();
        ASSERT_FALSE(cell.isNull());
        blinking.m_painted.clear();

        blink.m_observers.front()->Notify(true);
        QApplication::processEvents();
        ASSERT_EQ(blinking.m_painted.size(), 1u);
        // Exactly one paint whose region equals the cursor cell: a tick must not redraw the text
        // around it.
        EXPECT_EQ(blinking.m_painted.front(), QRegion(cell));
        EXPECT_EQ(blinking.CursorColour(), QColor(0, 0, 0));
        blink.m_observers.front()->Notify(false);
        EXPECT_EQ(blinking.CursorColour(), QColor(160, 160, 160));

        // Without a cursor a tick changes nothing.
        blinking.SetCursorEnabled(false);
        // Switching the cursor off may itself repaint; that has to be done before the record is
        // cleared.
        QApplication::processEvents();
        blinking.m_painted.clear();
        blink.m_observers.front()->Notify(true);
        QApplication::processEvents();
        EXPECT_TRUE(blinking.m_painted.empty());
    }
    EXPECT_TRUE(blink.m_observers.empty());
}

TEST_F(MacroEditor, Gallery)
{
    if (kGalleryUnderTsan) {
        GTEST_SKIP() << "gallery pictures are skipped under the race detector";
    }
    QWidget window;
    PrepareGalleryWindow(window, {380, 150}, ControlsPalette::kGround);
    // Declared after the window and so destroyed before it; otherwise the parent would try to
    // delete an object on the stack.
    RecordingEditor shown(&window);
    shown.setGeometry(10, 10, 360, 130);
    shown.show();
    window.show();
    (void)window.grab();
    for (const char* text : {"CHAN", "1", "THRU", "24", "AT", "50"}) {
        shown.AppendToken(Key(text));
    }
    shown.AppendToken(kEnter);
    for (const char* text : {"RECORD", "CUE", "5", "LABEL", "CHASE", "SLOW", "TIME", "4"}) {
        shown.AppendToken(Key(text));
    }
    shown.AppendToken(kEnter);
    shown.AppendToken(Key("GO"));
    shown.AppendToken(kEnd);
    shown.SetCursorEnabled(true);
    shown.MoveCursor(Qt::Key_Down);
    shown.MoveCursor(Qt::Key_Right);
    const QImage shot = window.grab().toImage();
    SaveGalleryShot(shot, "macro_editor.png", 2);
    // CursorRect is in the editor's coordinates, the picture in the window's, hence the shift by
    // the editor's position.
    const QRect cell = shown.CursorRect().translated(shown.pos());
    EXPECT_EQ(shot.pixelColor(cell.center()), QColor(160, 160, 160));
    EXPECT_EQ(shot.pixelColor(shown.pos() + QPoint(12, 12)), QColor(Qt::black));
    // The cell covers only the token's leading blank: without the cursor
    // nothing of the text shows where it stood.
    shown.SetCursorEnabled(false);
    const QImage plain = window.grab().toImage();
    // QRect's bottom and right are the last pixels inside the rectangle, so the loops include
    // them.
    for (int y = cell.top(); y <= cell.bottom(); ++y) {
        for (int x = cell.left(); x <= cell.right(); ++x) {
            ASSERT_EQ(plain.pixelColor(x, y), QColor(Qt::black)) << x << "," << y;
        }
    }
}

} // namespace
