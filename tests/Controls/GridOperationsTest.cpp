/*
 * Exercises the grid's structural and cell calls and judges them mainly by what they return: 0 or
 * the new index on success, a named error constant on refusal. Every test starts with an empty
 * grid of its own, usually filled by Build, and its steps build on each other, so moving a call
 * can change the results expected after it. Two tests also show the grid: one reads pixels from a
 * grabbed picture, the other counts painted cells through a signal.
 */
#include "QtAppFixture.h"

#include "Controls/QGridControl.h"

#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>

namespace {

using G = QGridControl;

class GridOperations : public QtAppFixture {
protected:
    // columns x rows, updates on (every structural call lays out).
    void Build(int columns, int rows)
    {
        // An ASSERT that fails in here ends Build but not the calling test, which then goes on
        // with a smaller grid.
        for (int c = 0; c < columns; ++c) {
            ASSERT_EQ(grid.InsertColumn(c, 50, 0, -1, Qt::transparent, Qt::transparent, -1), c);
        }
        for (int r = 0; r < rows; ++r) {
            ASSERT_EQ(grid.InsertRow(r, -1, -1, Qt::transparent, Qt::transparent, -1), r);
        }
    }

    // Constructed after the QtAppFixture base and destroyed before it, which matters because a
    // QWidget needs the QApplication to exist. GoogleTest makes a new fixture for each test, so no
    // cells carry over.
    QGridControl grid;
};

TEST_F(GridOperations, FreshGridHasNothingAndRefusesCells)
{
    EXPECT_EQ(grid.GetRowCount(), 0);
    EXPECT_EQ(grid.GetColumnCount(), 0);
    QString text;
    // The index arguments are ones that hold even in an empty grid: -1 for none, or 0 for the font
    // and margins it starts with. A bad index could be reported ahead of the column, as the skin
    // case in the next test shows.
    const std::vector<int> results = {
        grid.SetCellText(0, 0, "x"),          grid.GetCellText(0, 0, text),
        grid.SetCellSubText(0, 0, "x"),       grid.SetCellImage(0, 0, -1),
        grid.SetCellData(0, 0, nullptr),      grid.SetCellAlignment(0, 0, 1),
        grid.SetCellTextColor(0, 0, Qt::red), grid.SetCellBackgroundColor(0, 0, Qt::red),
        grid.SetCellSkin(0, 0, -1),           grid.SetCellFont(0, 0, 0),
        grid.SetCellMargins(0, 0, 0),         grid.SetCellEditor(0, 0, -1),
        grid.SetColumnTextColor(0, Qt::red),  grid.SetFrozenColumns(0),
        grid.MergeCells(0, 0, 0, 0),          grid.UnmergeCells(0, 0),
    };
    for (size_t i = 0; i < results.size(); ++i) {
        EXPECT_EQ(results[i], G::kBadColumn) << "call " << i;
    }
    EXPECT_EQ(grid.SetFrozenRows(0), 0); // makes the column row
    EXPECT_EQ(grid.GetRowCount(), 0);
    // Readers that return no error code answer a missing cell with null, -1 or false.
    EXPECT_EQ(grid.GetCellData(0, 0), nullptr);
    EXPECT_EQ(grid.GetCellMargins(0, 0), -1);
    EXPECT_FALSE(grid.IsCellMerged(0, 0));
}

TEST_F(GridOperations, ErrorCodesInTheirOrder)
{
    Build(1, 0);
    EXPECT_EQ(grid.InsertRow(0, -1, -1, Qt::transparent, Qt::transparent, -1), 0);
    EXPECT_EQ(grid.GetRowCount(), 1);
    EXPECT_EQ(grid.InsertRow(2, -1, -1, Qt::transparent, Qt::transparent, -1), G::kBadRow);

    // The calls run in the order written while this array is filled, before any result is
    // compared. Each has to fail without a trace, as one that succeeded would change the counts
    // the later cases rely on.
    struct Case {
        const char* what;
        int result;
        int expected;
    } cases[] = {
        {"column width 1001", grid.InsertColumn(1, 1001, 0, -1, Qt::transparent, Qt::transparent, -1),
         G::kBadColumnWidth},
        {"column width -2", grid.InsertColumn(1, -2, 0, -1, Qt::transparent, Qt::transparent, -1), G::kBadColumnWidth},
        {"stretch -1", grid.InsertColumn(1, 10, -1, -1, Qt::transparent, Qt::transparent, -1), G::kBadColumnWidth},
        {"font 1 of 1", grid.InsertColumn(1, 10, 0, -1, Qt::transparent, Qt::transparent, 1), G::kBadFont},
        {"column 3 of 1", grid.InsertColumn(3, 10, 0, -1, Qt::transparent, Qt::transparent, -1), G::kBadColumn},
        {"row height 1001", grid.InsertRow(0, 1001, -1, Qt::transparent, Qt::transparent, -1), G::kBadRowHeight},
        {"text on row = count", grid.SetCellText(1, 0, "x"), G::kBadRow},
        {"text on column = count, bad row", grid.SetCellText(5, 1, "x"), G::kBadColumn},
        {"skin = count before row check", grid.SetCellSkin(9, 9, 0), G::kBadSkin},
        {"decoration = count", grid.SetCellDecoration(0, 0, 0), G::kBadDecoration},
        {"margins = count", grid.SetCellMargins(0, 0, 1), G::kBadMargins},
        {"editor = count", grid.SetCellEditor(0, 0, 0), G::kBadEditor},
        {"border 9", grid.SetBorder(9, Qt::red), G::kBadBorder},
        {"border -1", grid.SetBorder(-1, Qt::red), G::kBadBorder},
        {"default row line 9", grid.SetDefaultRowLine(9, Qt::red, RowLineSide::Top), G::kBadRowLine},
        {"default column line 9", grid.SetDefaultColumnLine(9, Qt::red, ColumnLineSide::Left), G::kBadColumnLine},
        {"row line -2", grid.SetRowLine(0, -2, Qt::red, RowLineSide::Top), G::kBadRowLine},
        {"column line 9", grid.SetColumnLine(0, 9, Qt::red, ColumnLineSide::Left), G::kBadColumnLine},
        {"default row height 1001", grid.SetDefaultRowHeight(1001), G::kBadRowHeight},
        {"default font 1", grid.SetDefaultFont(1), G::kBadFont},
        {"default margins -1", grid.SetDefaultMargins(-1), G::kBadMargins},
        {"frozen rows 2 of 1", grid.SetFrozenRows(2), G::kBadRow},
        {"frozen columns 2 of 1", grid.SetFrozenColumns(2), G::kBadColumn},
        {"missing skin", grid.AddSkin("/nonexistent/skin.png", 0, 0, 0, 0), G::kSkinNotLoaded},
        {"column skin 0 of 0", grid.SetColumnSkin(0, 0), G::kBadSkin},
        {"row font 1 of 1", grid.SetRowFont(0, 1), G::kBadFont},
        {"column margins 1 of 1", grid.SetColumnMargins(0, 1), G::kBadMargins},
        {"delete row 1 of 1", grid.DeleteRow(1), G::kBadRow},
        {"block last before first", grid.MergeCells(0, 0, -1, 0), G::kBadBlock},
        {"unmerge without block", grid.UnmergeCells(0, 0), G::kBadBlock},
    };
    // Some cases break several rules to fix which error wins: text at row 5, column 1 reports the
    // column, and skin 0 at row 9, column 9 reports the skin. Others go one step past the end,
    // such as font 1 when only font 0 exists.
    for (const Case& c : cases) {
        EXPECT_EQ(c.result, c.expected) << c.what;
    }
    EXPECT_EQ(grid.GetColumnCount(), 1); // nothing changed by the failures
    EXPECT_EQ(grid.GetRowCount(), 1);
}

TEST_F(GridOperations, StretchMayTotalOneHundred)
{
    ASSERT_EQ(grid.InsertColumn(0, 100, 50, -1, Qt::transparent, Qt::transparent, -1), 0);
    // 50 + 60 = 110 is over the limit of 100 and refused, which leaves position 1 free for the
    // next try, where 50 + 50 = 100 just fits.
    EXPECT_EQ(grid.InsertColumn(1, 100, 60, -1, Qt::transparent, Qt::transparent, -1), G::kBadColumnWidth);
    EXPECT_EQ(grid.InsertColumn(1, 100, 50, -1, Qt::transparent, Qt::transparent, -1), 1);
}

TEST_F(GridOperations, ImageCellsHaveNoText)
{
    Build(2, 2);
    QImage image(8, 8, QImage::Format_ARGB32);
    image.fill(Qt::red);
    const QString path = QDir::temp().filePath("vek_grid_image_test.png");
    ASSERT_TRUE(image.save(path));
    ASSERT_EQ(grid.AddSkin(path, 0, 0, 0, 0), 0);
    // Text goes in first to show that an image discards it: once the image is taken away with -1,
    // the cell reads as empty.
    ASSERT_EQ(grid.SetCellText(0, 0, "before"), 0);
    ASSERT_EQ(grid.SetCellImage(0, 0, 0), 0);
    QString text;
    EXPECT_EQ(grid.GetCellText(0, 0, text), G::kImageCell);
    EXPECT_EQ(grid.GetCellSubText(0, 0, text), G::kImageCell);
    ASSERT_EQ(grid.SetCellImage(0, 0, -1), 0);
    EXPECT_EQ(grid.GetCellText(0, 0, text), 0);
    EXPECT_EQ(text, "");
    EXPECT_EQ(grid.SetCellSkin(0, 0, -5), 0); // stored as unset
    QFile::remove(path);
}

TEST_F(GridOperations, MergedBlocksGuardRowsAndShift)
{
    Build(3, 4);
    ASSERT_EQ(grid.MergeCells(0, 0, 1, 1), 0);
    EXPECT_TRUE(grid.IsCellMerged(1, 1));
    // The new block would share cell 1, 1 with the existing one, and blocks may not overlap.
    EXPECT_EQ(grid.MergeCells(1, 1, 2, 2), G::kBadBlock);
    EXPECT_EQ(grid.DeleteRow(0), G::kMergedInTheWay);
    // A row inserted above moves the block down; it unmerges at its new place.
    ASSERT_EQ(grid.InsertRow(0, -1, -1, Qt::transparent, Qt::transparent, -1), 0);
    // The block moved from rows 0 and 1 to rows 1 and 2, so row 0 is free and the old corner no
    // longer names a block.
    EXPECT_FALSE(grid.IsCellMerged(0, 0));
    EXPECT_TRUE(grid.IsCellMerged(2, 1));
    EXPECT_EQ(grid.UnmergeCells(0, 0), G::kBadBlock);
    ASSERT_EQ(grid.UnmergeCells(1, 0), 0);
    EXPECT_EQ(grid.DeleteRow(1), 0);
    EXPECT_EQ(grid.DeleteRow(0), 0);
    // A three-row block strictly contains its middle row: no insert there.
    ASSERT_EQ(grid.MergeCells(0, 0, 2, 2), 0);
    // Inserting at 0 merely shifted the earlier block; position 1 would split this one, and the
    // same holds for columns.
    EXPECT_EQ(grid.InsertRow(1, -1, -1, Qt::transparent, Qt::transparent, -1), G::kMergedInTheWay);
    EXPECT_EQ(grid.InsertColumn(1, 10, 0, -1, Qt::transparent, Qt::transparent, -1), G::kMergedInTheWay);
}

TEST_F(GridOperations, FrozenRowsCannotBeDeleted)
{
    Build(1, 3);
    ASSERT_EQ(grid.SetFrozenRows(1), 0);
    EXPECT_EQ(grid.DeleteRow(0), G::kBadRow);
    EXPECT_EQ(grid.DeleteRow(1), 0);
    // Unlike DeleteRow, this takes the frozen row as well, and the columns with it.
    grid.DeleteAllRows();
    EXPECT_EQ(grid.GetRowCount(), 0);
    EXPECT_EQ(grid.GetColumnCount(), 0);
}

TEST_F(GridOperations, TransparentDefaultLineBecomesDarkGrey)
{
    Build(1, 1);
    ASSERT_EQ(grid.SetDefaultRowLine(2, Qt::transparent, RowLineSide::Top), 0);
    grid.resize(120, 60);
    // A black ground sets the line apart from the cell: the line is 2 pixels high at the top, so y
    // 0 and 1 are grey and y 2 is ground again. The probe at x 5 lies within the 50-pixel column.
    grid.SetBackgroundColor(Qt::black);
    grid.show();
    grid.RecalcLayout();
    grid.Redraw(GridRedrawMode::Full);
    const QImage shot = grid.grab().toImage();
    EXPECT_EQ(shot.pixelColor(5, 0), QColor(30, 30, 30));
    EXPECT_EQ(shot.pixelColor(5, 1), QColor(30, 30, 30));
    EXPECT_EQ(shot.pixelColor(5, 2), QColor(Qt::black));
}

TEST_F(GridOperations, EditorsMustBeLineEditsOrComboBoxes)
{
    Build(1, 1);
    QPushButton button;
    EXPECT_EQ(grid.AddEditor(&button, GridEditorMode::InPlace), G::kBadEditorClass);
    // The refused button took no index, so editor 0 does not exist yet; the line edit below
    // becomes 0 and the same call then succeeds.
    EXPECT_EQ(grid.SetCellEditor(0, 0, 0), G::kBadEditor);
    QLineEdit edit(&grid);
    EXPECT_EQ(grid.AddEditor(&edit, GridEditorMode::InPlace), 0);
    EXPECT_TRUE(edit.isHidden());
    EXPECT_EQ(grid.SetCellEditor(0, 0, 0), 0);
}

TEST_F(GridOperations, SettersMarkOnlyChangedCellsDirty)
{
    Build(2, 2);
    grid.SetStaticLayout(true);
    grid.resize(200, 100);
    grid.show();
    grid.Redraw(GridRedrawMode::Incremental); // paints and clears every new cell
    int painted = 0;
    grid.SetBackgroundColor(Qt::transparent);
    // Connected after the first painting, so the paints of the new cells are not counted.
    QObject::connect(&grid, &QGridControl::drawCustomCellBackground,
                     [&](QPainter&, int, int, QRect) { ++painted; });
    grid.Redraw(GridRedrawMode::Incremental);
    EXPECT_EQ(painted, 0);
    ASSERT_EQ(grid.SetCellText(1, 1, "changed"), 0);
    ASSERT_EQ(grid.SetCellText(0, 0, ""), 0); // unchanged: stays clean
    grid.Redraw(GridRedrawMode::Incremental);
    // The counter is not reset in between, so 1 is the total over both redraws and belongs to cell
    // 1, 1 alone.
    EXPECT_EQ(painted, 1);
}

} // namespace
