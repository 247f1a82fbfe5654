/*
 * Drives a real QGridControl widget and judges it by cell geometry, bar visibility, the notify
 * signal and the pixels of a grabbed picture. A test fills the fixture's grid with columns and
 * rows, sets texts, colours, merges or editors, and then calls Show, which fixes the size, lays
 * out and paints. Rectangles, mouse positions and pictures are taken after that, since they depend
 * on the finished layout. Inserting answers with an index and the asserted setters with 0, so a
 * failed preparation stops a test before its real checks.
 */
#include "QtAppFixture.h"

#include "Controls/QComboBoxEx.h"
#include "Controls/QGridControl.h"
#include "Controls/TextContrast.h"

#include <QLineEdit>
#include <QPainter>
#include <QResizeEvent>
#include <QSignalSpy>
#include <QTest>

#include <algorithm>

namespace {

using G = QGridControl;

class GridView : public QtAppFixture {
protected:
    // Appends equal columns at indexes 0 to count - 1, so the grid must have no columns yet. An
    // ASSERT leaves only the function it stands in, so a failed insert ends this helper and marks
    // the test failed, but the test body still runs on.
    void AddColumns(int count, int width, int stretch)
    {
        for (int c = 0; c < count; ++c) {
            ASSERT_GE(grid.InsertColumn(c, width, stretch, -1, Qt::transparent, Qt::transparent, -1), 0);
        }
    }
    // Inserts at the current row count, so each row goes to the end and a second call adds to the
    // first: 3 rows and then 20 give 23. Updates are off during the loop and come on again once,
    // after the last row.
    void AddRows(int count)
    {
        grid.SetUpdatesEnabled(false);
        for (int r = 0; r < count; ++r) {
            ASSERT_GE(grid.InsertRow(grid.GetRowCount(), -1, -1, Qt::transparent, Qt::transparent, -1), 0);
        }
        grid.SetUpdatesEnabled(true);
    }
    // The order matters: the widget gets its size and is shown, the pending events are delivered,
    // and only then are layout and picture brought up to date. After this call CellRect, the bars
    // and grab() all speak of the same state.
    void Show(int width, int height)
    {
        grid.resize(width, height);
        grid.show();
        QApplication::processEvents();
        grid.RecalcLayout();
        grid.Redraw(GridRedrawMode::Full);
    }
    QPoint Centre(int row, int column) const { return grid.CellRect(row, column).center(); }

    // Lives as long as the fixture object, which GoogleTest creates anew for each test, so no
    // columns, rows or scroll position carry over.
    QGridControl grid;
};

TEST_F(GridView, StretchSharesTheSpareWidth)
{
    AddColumns(2, 100, 50);
    AddRows(3);
    Show(300, 200);
    // 300 pixels less two columns of 100 leave 100 spare. Equal stretch values of 50 share that
    // evenly, so each column gets 50 more and is 150 wide.
    EXPECT_EQ(grid.GetColumnWidth(0), 150);
    EXPECT_EQ(grid.GetColumnWidth(1), 150);
    EXPECT_FALSE(grid.VerticalBar().isVisible());
    // Rows enough for the vertical bar: 80 spare, 40 each, last to the edge.
    AddRows(20);
    // The bar takes 20 pixels, hence 280 - 200 = 80 spare and 140 for column 0. The last cell
    // still reaches pixel 299, the widget's edge, because its rectangle runs on under the bar.
    EXPECT_TRUE(grid.VerticalBar().isVisible());
    EXPECT_EQ(grid.GetColumnWidth(0), 140);
    EXPECT_EQ(grid.CellRect(0, 1).right(), 299);
    EXPECT_FALSE(grid.HorizontalBar().isVisible());
}

TEST_F(GridView, TooWideColumnsDropStretchAndScrollHorizontally)
{
    AddColumns(2, 100, 10);
    ASSERT_EQ(grid.InsertColumn(2, 200, 0, -1, Qt::transparent, Qt::transparent, -1), 2);
    AddRows(2);
    Show(300, 200);
    // The widths add up to 100 + 100 + 200 = 400, more than the 300 on hand, so there is nothing
    // to share out and the stretch of 10 has no effect. The bar then lies along the bottom, 20
    // high from y = 180, over the full width because two rows need no vertical bar.
    EXPECT_EQ(grid.GetColumnWidth(0), 100);
    EXPECT_TRUE(grid.HorizontalBar().isVisible());
    EXPECT_EQ(grid.HorizontalBar().geometry(), QRect(0, 180, 300, 20));
}

TEST_F(GridView, StructuralChangeResetsTheScrollPosition)
{
    AddColumns(2, 100, 0);
    AddRows(50);
    Show(300, 200);
    ASSERT_TRUE(grid.VerticalBar().isVisible());
    // With rows 0 to 49 this index, 50, is one past the last row. The test needs only that the
    // grid scrolls away from the top, so that the reset below can be seen.
    grid.EnsureVisible(grid.GetRowCount(), 0);
    EXPECT_GT(grid.FirstScrolledRow(), 0);
    // A new height for one row makes the old scroll position meaningless, so the grid goes back to
    // the first row. Code that changes heights must scroll again if it wants to keep its place.
    ASSERT_EQ(grid.SetRowHeight(3, 25), 0);
    EXPECT_EQ(grid.FirstScrolledRow(), 0);
}

TEST_F(GridView, MergedBlockCoversTheLinesInside)
{
    AddColumns(2, 100, 0);
    AddRows(2);
    ASSERT_EQ(grid.SetDefaultColumnLine(1, Qt::red, ColumnLineSide::Right), 0);
    ASSERT_EQ(grid.SetCellBackgroundColor(0, 0, Qt::blue), 0);
    ASSERT_EQ(grid.SetCellText(0, 0, "a text wider than one column of the grid"), 0);
    // The arguments are the two corners of the block, both included: here row 0, columns 0 to 1.
    ASSERT_EQ(grid.MergeCells(0, 0, 0, 1), 0);
    Show(250, 100);
    const QImage shot = grid.grab().toImage();
    // CellRect answers for the single cell even inside a merged block, so this is the right edge
    // of column 0 and not of the block. That is where the red line runs, as the unmerged row 1
    // confirms.
    const int lineX = grid.CellRect(0, 0).right();
    EXPECT_EQ(shot.pixelColor(lineX, grid.CellRect(1, 0).center().y()), QColor(Qt::red));
    // Inside the block the line is gone and the text runs on past it.
    bool textRight = false;
    // Looks at up to 60 pixel columns right of the line for anything that is not the blue fill,
    // and stops at the first column that has it.
    for (int x = lineX + 1; x < lineX + 60 && !textRight; ++x) {
        for (int y = grid.CellRect(0, 1).top(); y <= grid.CellRect(0, 1).bottom(); ++y) {
            textRight = textRight || shot.pixelColor(x, y) != QColor(Qt::blue);
        }
    }
    EXPECT_TRUE(textRight);
    const QRect second = grid.CellRect(0, 1);
    // The corner must be blue as well. Without this check a second cell left unpainted would also
    // count as "not blue" above and pass for text.
    EXPECT_EQ(shot.pixelColor(second.right() - 3, second.bottom() - 1), QColor(Qt::blue));
    EXPECT_NE(shot.pixelColor(lineX, grid.CellRect(0, 0).top() + 1), QColor(Qt::red));
}

TEST_F(GridView, MergedBlockWithoutBackgroundDrawsItsTextOnce)
{
    // A header block over three columns, the background left to the owner.
    AddColumns(3, 100, 0);
    AddRows(2);
    // With a transparent background the grid emits drawCustomBackground, and the handler below
    // paints everything black. White text on black lets the test find ink by lightness alone.
    grid.SetBackgroundColor(Qt::transparent);
    QObject::connect(&grid, &QGridControl::drawCustomBackground,
                     [&](QPainter& painter) { painter.fillRect(painter.window(), Qt::black); });
    grid.SetTextColor(Qt::white);
    ASSERT_EQ(grid.SetCellText(0, 0, "Timing"), 0);
    ASSERT_EQ(grid.SetCellAlignment(0, 0, Qt::AlignHCenter | Qt::AlignVCenter), 0);
    ASSERT_EQ(grid.MergeCells(0, 0, 0, 2), 0);
    Show(300, 100);
    const QImage shot = grid.grab().toImage();
    // Tells whether a pixel lighter than 128 lies between two x positions, over the height of row
    // 0. Only the text is that light here.
    const auto inked = [&](int left, int right) {
        const QRect cell = grid.CellRect(0, 0);
        for (int x = left; x <= right; ++x) {
            for (int y = cell.top(); y <= cell.bottom(); ++y) {
                if (shot.pixelColor(x, y).lightness() > 128) {
                    return true;
                }
            }
        }
        return false;
    };
    // The title stands over the middle of the block, not over its first cell as well.
    EXPECT_TRUE(inked(grid.CellRect(0, 1).left(), grid.CellRect(0, 1).right()));
    EXPECT_FALSE(inked(grid.CellRect(0, 0).left() + 2, grid.CellRect(0, 0).right() - 2));
    // Incremental passes keep it so.
    ASSERT_EQ(grid.SetCellText(0, 0, "Flags"), 0);
    // The new text goes through the incremental path, which must also respect the merge. One line
    // of pixels at mid height is enough here, and the failing x is printed.
    grid.Redraw(GridRedrawMode::Incremental);
    const QImage again = grid.grab().toImage();
    for (int x = grid.CellRect(0, 0).left() + 2; x < grid.CellRect(0, 0).right() - 2; ++x) {
        ASSERT_LT(again.pixelColor(x, grid.CellRect(0, 0).center().y()).lightness(), 129) << x;
    }
}

TEST_F(GridView, ShownCharactersReplaceStoredOnesOnlyWhenPainted)
{
    // Three cells of one row: the stored control character shown as an
    // arrow, the arrow itself, and the plain text.
    AddColumns(3, 80, 0);
    AddRows(1);
    const QString stored = QStringLiteral("A\x0F");
    // The replacement applies to painting and to ShownText. GetCellText must go on giving the
    // stored control character, or callers would read back a text they never wrote.
    grid.SetShownCharacter(QChar(0x0F), QChar(0x21B5));
    ASSERT_EQ(grid.SetCellText(0, 0, stored), 0);
    ASSERT_EQ(grid.SetCellText(0, 1, QStringLiteral("A\u21B5")), 0);
    ASSERT_EQ(grid.SetCellText(0, 2, QStringLiteral("A")), 0);
    Show(240, 60);
    QString text;
    ASSERT_EQ(grid.GetCellText(0, 0, text), 0);
    EXPECT_EQ(text, stored);
    EXPECT_EQ(grid.ShownText(stored), QStringLiteral("A\u21B5"));
    const QImage shot = grid.grab().toImage();
    const auto cell = [&](int column) { return shot.copy(grid.CellRect(0, column)); };
    // Cells 0 and 1 must match pixel by pixel. The comparison with the plain "A" proves that the
    // arrow is really drawn, since two cells that both lost it would match too.
    EXPECT_EQ(cell(0), cell(1));
    EXPECT_NE(cell(0), cell(2));
}

TEST_F(GridView, DeletingAllRowsHidesTheBars)
{
    AddColumns(5, 100, 0);
    AddRows(50);
    Show(300, 200);
    ASSERT_TRUE(grid.VerticalBar().isVisible());
    // Five columns of 100 are still wider than the 300 pixel grid, yet the horizontal bar must go
    // as well: without rows there is nothing to scroll in either direction.
    grid.DeleteAllRows();
    EXPECT_FALSE(grid.VerticalBar().isVisible());
    EXPECT_FALSE(grid.HorizontalBar().isVisible());
}

TEST_F(GridView, OnlyTheColumnRowDrawsTheBackground)
{
    AddColumns(2, 100, 0);
    grid.SetBackgroundColor(QColor(1, 2, 3));
    Show(200, 100);
    const QImage shot = grid.grab().toImage();
    EXPECT_EQ(shot.pixelColor(50, 50), QColor(1, 2, 3));
    // Both start at 0, a valid index, so the -1 checked below can only have been written by
    // HitTest.
    int row = 0, column = 0;
    EXPECT_EQ(grid.HitTest(QPoint(10, 10), row, column), G::kHitNothing);
    EXPECT_EQ(row, -1);
}

TEST_F(GridView, PressesReportFrozenAndScrolledCells)
{
    AddColumns(3, 60, 0);
    AddRows(6);
    ASSERT_EQ(grid.SetFrozenRows(1), 0);
    grid.SetCurrentCellMode(true);
    Show(200, 200);
    // The arguments of notify are, in order, the code, the kind of hit, the row, the column and
    // the editor widget. The tests below index the spy by these positions.
    QSignalSpy spy(&grid, &QGridControl::notify);

    // A press in the frozen row is reported but does not move the current cell, so there is one
    // notification and not two.
    QTest::mouseClick(&grid, Qt::LeftButton, {}, Centre(0, 1));
    ASSERT_EQ(spy.count(), 1);
    EXPECT_EQ(spy[0][0].toUInt(), uint(G::kNotifyPress));
    EXPECT_EQ(spy[0][1].toInt(), int(G::kHitFrozen));
    EXPECT_EQ(grid.CurrentRow(), 1); // unchanged: the first scrolling row

    spy.clear();
    QTest::mouseClick(&grid, Qt::LeftButton, {}, Centre(3, 2));
    ASSERT_EQ(spy.count(), 2);
    // The current cell moves first and the press is told second. The press still counts as a hit
    // on a scrolled cell, because the cell was not yet current when the button went down; pressing
    // it again below gives kHitCurrent.
    EXPECT_EQ(spy[0][0].toUInt(), uint(G::kNotifyCurrentCell));
    EXPECT_EQ(spy[0][2].toInt(), 3);
    EXPECT_EQ(spy[0][3].toInt(), 2);
    EXPECT_EQ(spy[1][0].toUInt(), uint(G::kNotifyPress));
    EXPECT_EQ(spy[1][1].toInt(), int(G::kHitScrolled));
    EXPECT_EQ(grid.CurrentRow(), 3);

    // The current cell is filled amber.
    const QImage shot = grid.grab().toImage();
    // One pixel in from the corner is fill and not text or border.
    EXPECT_EQ(shot.pixelColor(grid.CellRect(3, 2).topLeft() + QPoint(1, 1)), QColor(199, 139, 7));
    spy.clear();
    QTest::mouseClick(&grid, Qt::LeftButton, {}, Centre(3, 2));
    EXPECT_EQ(spy[0][1].toInt(), int(G::kHitCurrent));
}

// An amber text in the current cell stays readable on the amber fill.
TEST_F(GridView, TheCurrentCellsTextReadsOnItsFill)
{
    const QColor amber(199, 139, 7);
    for (int c = 0; c < 3; ++c)
        ASSERT_GE(grid.InsertColumn(c, 80, 0, -1, Qt::transparent, amber, -1), 0);
    AddRows(6);
    ASSERT_EQ(grid.SetFrozenRows(1), 0);
    ASSERT_EQ(grid.SetCellText(3, 2, QStringLiteral("MMMM")), 0);
    grid.SetCurrentCellMode(true);
    Show(300, 200);
    QTest::mouseClick(&grid, Qt::LeftButton, {}, Centre(3, 2));
    ASSERT_EQ(grid.CurrentRow(), 3);
    const QImage shot = grid.grab().toImage();
    const QRect cell = grid.CellRect(3, 2);
    double best = 1.0;
    for (int y = cell.top(); y <= cell.bottom(); ++y)
        for (int x = cell.left(); x <= cell.right(); ++x)
            best = std::max(best, TextContrast::Ratio(shot.pixelColor(x, y), amber));
    EXPECT_GE(best, TextContrast::kMinimumRatio);
}

TEST_F(GridView, LineEditorWritesOnReturnThenCloses)
{
    AddColumns(2, 100, 0);
    AddRows(3);
    // The editor is a child of the grid but lives on the stack. It is destroyed at the end of the
    // test, before the grid, and a Qt child takes itself off its parent then, so it is not deleted
    // twice.
    QLineEdit edit(&grid);
    ASSERT_EQ(grid.AddEditor(&edit, GridEditorMode::InPlace), 0);
    ASSERT_EQ(grid.SetCellEditor(1, 1, 0), 0);
    ASSERT_EQ(grid.SetCellText(1, 1, "50"), 0);
    grid.SetCurrentCellMode(true);
    Show(300, 200);
    // The first click makes the cell current. The spy is attached only afterwards, so its first
    // entry belongs to the double click.
    QTest::mouseClick(&grid, Qt::LeftButton, {}, Centre(1, 1));
    QSignalSpy spy(&grid, &QGridControl::notify);
    QTest::mouseDClick(&grid, Qt::LeftButton, {}, Centre(1, 1));
    ASSERT_GE(spy.count(), 2);
    EXPECT_EQ(spy[0][0].toUInt(), uint(G::kNotifyEditorOpened));
    EXPECT_EQ(grid.OpenEditor(), &edit);
    EXPECT_TRUE(edit.isVisible());
    EXPECT_EQ(edit.text(), "50");
    // The editor may overlap the cell by one pixel on each side and no more.
    EXPECT_TRUE(grid.CellRect(1, 1).adjusted(-1, -1, 1, 1).contains(edit.geometry()));

    spy.clear();
    edit.setText("75");
    QTest::keyClick(&edit, Qt::Key_Return);
    ASSERT_GE(spy.count(), 2);
    // The value is written while the editor is still named in the signal, and only then is the
    // closing told, with a null widget. A receiver that needs the editor must take it from the
    // first of the two.
    EXPECT_EQ(spy[0][0].toUInt(), uint(G::kNotifyValueWritten));
    EXPECT_EQ(spy[0][4].value<QWidget*>(), &edit);
    EXPECT_EQ(spy[1][0].toUInt(), uint(G::kNotifyEditorClosed));
    EXPECT_EQ(spy[1][4].value<QWidget*>(), nullptr);
    QString text;
    ASSERT_EQ(grid.GetCellText(1, 1, text), 0);
    EXPECT_EQ(text, "75");
    EXPECT_FALSE(edit.isVisible());
    EXPECT_EQ(grid.OpenEditor(), nullptr);
}

TEST_F(GridView, EscapeClosesTheEditorWithoutWriting)
{
    AddColumns(1, 100, 0);
    AddRows(2);
    QLineEdit edit(&grid);
    ASSERT_EQ(grid.AddEditor(&edit, GridEditorMode::InPlace), 0);
    ASSERT_EQ(grid.SetCellEditor(0, 0, 0), 0);
    ASSERT_EQ(grid.SetCellText(0, 0, "keep"), 0);
    grid.SetCurrentCellMode(true);
    Show(200, 100);
    // No click is needed: without frozen rows the current cell starts at row 0, column 0, the one
    // cell that has an editor.
    grid.StartEdit();
    ASSERT_EQ(grid.OpenEditor(), &edit);
    edit.setText("typed");
    // The key goes to the grid and not to the line edit, so the grid itself must handle it while
    // an editor is open.
    QTest::keyClick(&grid, Qt::Key_Escape);
    EXPECT_EQ(grid.OpenEditor(), nullptr);
    QString text;
    grid.GetCellText(0, 0, text);
    EXPECT_EQ(text, "keep");
}

TEST_F(GridView, DirectComboCyclesItsItems)
{
    AddColumns(1, 100, 0);
    AddRows(1);
    QComboBoxEx combo(&grid);
    combo.addItems({"Off", "On", "Auto"});
    ASSERT_EQ(grid.AddEditor(&combo, GridEditorMode::Direct), 0);
    ASSERT_EQ(grid.SetCellEditor(0, 0, 0), 0);
    grid.SetCurrentCellMode(true);
    Show(200, 100);
    auto cellText = [&] {
        QString text;
        grid.GetCellText(0, 0, text);
        return text;
    };
    // A text that is no item: nothing happens.
    ASSERT_EQ(grid.SetCellText(0, 0, "Unknown"), 0);
    QTest::mouseDClick(&grid, Qt::LeftButton, {}, Centre(0, 0));
    EXPECT_EQ(cellText(), "Unknown");
    ASSERT_EQ(grid.SetCellText(0, 0, "On"), 0);
    // Starting from "On", each double click moves one item on and wraps after the last: "Auto",
    // then "Off", then "On". The combo box never opens as an editor.
    for (const char* expected : {"Auto", "Off", "On"}) {
        QTest::mouseDClick(&grid, Qt::LeftButton, {}, Centre(0, 0));
        EXPECT_EQ(cellText(), expected);
    }
    EXPECT_EQ(grid.OpenEditor(), nullptr);
}

TEST_F(GridView, ResizeKeepingTheInnerSizeRepaintsNothing)
{
    AddColumns(2, 100, 0);
    AddRows(3);
    grid.SetBackgroundColor(Qt::transparent);
    Show(300, 200);
    int backgrounds = 0;
    // Connected after Show, so the first paints are not counted. The background is transparent,
    // which makes this signal a counter of repaints.
    QObject::connect(&grid, &QGridControl::drawCustomBackground, [&](QPainter&) { ++backgrounds; });
    QResizeEvent same(grid.size(), grid.size());
    QApplication::sendEvent(&grid, &same);
    EXPECT_EQ(backgrounds, 0);
    grid.resize(310, 200);
    QApplication::processEvents();
    EXPECT_EQ(backgrounds, 1);
}

TEST_F(GridView, LastColumnLosesTheBarWidthInScrollingRows)
{
    AddColumns(2, 100, 0);
    AddRows(30);
    ASSERT_EQ(grid.SetFrozenRows(1), 0);
    ASSERT_EQ(grid.SetCellBackgroundColor(0, 1, QColor(0, 0, 200)), 0);
    ASSERT_EQ(grid.SetCellBackgroundColor(1, 1, QColor(0, 200, 0)), 0);
    grid.SetBackgroundColor(Qt::black);
    // Hidden bar pending while the first redraw runs: paint into the back
    // buffer, then look at the picture.
    Show(230, 200);
    // The columns need 200 pixels and 230 - 20 = 210 remain beside the bar, so only the vertical
    // bar appears.
    ASSERT_TRUE(grid.VerticalBar().isVisible());
    ASSERT_FALSE(grid.HorizontalBar().isVisible());
    grid.Redraw(GridRedrawMode::Full);
    const QImage shot = grid.grab().toImage();
    const QRect frozen = grid.CellRect(0, 1);
    const QRect scrolling = grid.CellRect(1, 1);
    // Frozen row: the background stays full width (under the bar's column).
    EXPECT_EQ(shot.pixelColor(frozen.right() - 5, frozen.center().y()), QColor(0, 0, 200));
    // Scrolling row: the last 20 pixels are not the cell's.
    EXPECT_EQ(shot.pixelColor(scrolling.right() - 25, scrolling.center().y()), QColor(0, 200, 0));
    EXPECT_EQ(shot.pixelColor(scrolling.right() - 5, scrolling.center().y()), QColor(Qt::black));
}

// The grid's own vertical bar scrolls it: a held down button steps at the
// press and again with each repeat, a press on the track a page on.
TEST_F(GridView, ItsScrollBarScrollsIt)
{
    AddColumns(2, 100, 0);
    AddRows(50);
    Show(300, 200);
    ASSERT_TRUE(grid.VerticalBar().isVisible());
    // VerticalBar() hands out a const reference; the test needs a mutable one to send events and
    // to call onTimer.
    QScrollBarControl* bar = const_cast<QScrollBarControl*>(&grid.VerticalBar());
    const QPoint down = bar->PartRect(QScrollBarControl::SecondButton).center();
    QTest::mousePress(bar, Qt::LeftButton, {}, down);
    EXPECT_EQ(grid.FirstScrolledRow(), 1);
    // Calls the repeat by hand, so the test need not wait for a real timer.
    bar->onTimer();
    EXPECT_EQ(grid.FirstScrolledRow(), 2);
    QTest::mouseRelease(bar, Qt::LeftButton, {}, down);
    const int page = bar->PageStep();
    // A page of 1 could not be told from a single step, so the check below would prove nothing.
    ASSERT_GT(page, 1);
    QTest::mouseClick(bar, Qt::LeftButton, {}, bar->PartRect(QScrollBarControl::TrackAfter).center());
    EXPECT_EQ(grid.FirstScrolledRow(), 2 + page);
}

} // namespace
