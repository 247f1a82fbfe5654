// Renders a realistic console sheet offscreen and writes it to the build
// tree (gallery/grid.png) for the developer to look at: a 5000-row channel
// sheet with a frozen header row and channel column, a skinned header, a
// merged note, decorated cells, a selected row, both scroll bars, scrolled
// down, and an open editor over the current cell.
#include "QtAppFixture.h"

#include "Controls/ControlsPalette.h"
#include "Controls/CornerCrossDecorationC.h"
#include "Controls/DashDecorationC.h"
#include "Controls/QGridControl.h"
#include "Controls/QScrollBarControl.h"
#include "Controls/SwatchDecorationC.h"

#include <QDir>
#include <QLineEdit>
#include <QTest>

namespace {

using namespace ControlsPalette;
const QColor kHeaderText(220, 214, 228);
const QColor kTracked(120, 170, 230);
const QColor kSelectedRow(54, 44, 22);

class GridGallery : public QtAppFixture {};

// Steps run in a fixed order: fonts, margins, skin and decorations first, because cells refer to
// them by the index each Add call returns, then columns, rows and cells. Rows in view are dressed
// up last, since only scrolling settles which ones they are.
TEST_F(GridGallery, ChannelSheet)
{
    // Window, grid and later the editor are stack objects joined as parent and child. Locals are
    // destroyed in reverse order, so each child goes before its parent and no parent deletes a
    // stack object; keep the declarations in this order.
    QWidget window;
    window.resize(960, 480);
    QGridControl grid(&window);
    grid.setGeometry(0, 0, 960, 480);

    const int headerFont = grid.AddFont(new QFont("Arial", 9, QFont::Bold));
    const int levelFont = grid.AddFont(new QFont("Courier New", 9));
    const int cellMargins = grid.AddMargins(new MarginsC(6, 6, 0, 0));
    // Room for the manual-level mark right of a right-aligned level.
    const int markedMargins = grid.AddMargins(new MarginsC(6, 16, 0, 0));
    const int header = grid.AddSkin(":/images/gridspreadsheet/header.png", 4, 4, 4, 4);
    ASSERT_GE(header, 0);
    const int cross = grid.AddDecoration(new CornerCrossDecorationC(6, kAmber, CornerCrossDecorationC::TopRight));
    const int swatch = grid.AddDecoration(new SwatchDecorationC(28, 10));
    const int dash = grid.AddDecoration(new DashDecorationC);
    (void)dash;
    ASSERT_EQ(grid.SetDefaultMargins(cellMargins), 0);
    grid.SetBackgroundColor(kGround);
    grid.SetTextColor(kText);
    ASSERT_EQ(grid.SetDefaultRowLine(1, QColor(32, 38, 50), RowLineSide::Bottom), 0);
    ASSERT_EQ(grid.SetDefaultColumnLine(1, QColor(32, 38, 50), ColumnLineSide::Right), 0);
    ASSERT_EQ(grid.SetBorder(1, kFrame), 0);

    // The widths add up to 930 pixels and no column is given a stretch. The horizontal bar is
    // asserted further down to show in the 960-pixel grid, so narrowing a column here can make
    // that fail.
    struct Column {
        const char* title;
        int width;
        int alignment;
    } columns[] = {
        {"Chan", 56, Qt::AlignRight | Qt::AlignVCenter},  {"Label", 150, Qt::AlignLeft | Qt::AlignVCenter},
        {"Intens", 64, Qt::AlignRight | Qt::AlignVCenter}, {"Pan", 64, Qt::AlignRight | Qt::AlignVCenter},
        {"Tilt", 64, Qt::AlignRight | Qt::AlignVCenter},   {"Colour", 84, Qt::AlignLeft | Qt::AlignVCenter},
        {"Zoom", 64, Qt::AlignRight | Qt::AlignVCenter},   {"Edge", 64, Qt::AlignRight | Qt::AlignVCenter},
        {"Gobo", 96, Qt::AlignLeft | Qt::AlignVCenter},    {"Cue", 56, Qt::AlignRight | Qt::AlignVCenter},
        {"Part", 48, Qt::AlignRight | Qt::AlignVCenter},   {"Device", 120, Qt::AlignLeft | Qt::AlignVCenter},
    };
    const int columnCount = int(std::size(columns));
    // Updates stay off while 12 columns and 5001 rows go in, because with updates on each
    // structural call lays the grid out again.
    grid.SetUpdatesEnabled(false);
    for (int c = 0; c < columnCount; ++c) {
        // Columns 0, 2 to 4, 6 and 7 hold numbers in a fixed-pitch font, so their digits line up;
        // the rest pass -1 for no font of their own.
        ASSERT_EQ(grid.InsertColumn(c, columns[c].width, 0, columns[c].alignment, Qt::transparent, Qt::transparent,
                                    c == 0 || (c >= 2 && c <= 4) || c == 6 || c == 7 ? levelFont : -1),
                  c);
    }
    ASSERT_EQ(grid.SetColumnMargins(2, markedMargins), 0);
    constexpr int kRows = 5000;
    // Row 0 carries the titles, so the data rows run from 1 to 5000 and a row's index is also its
    // channel number.
    ASSERT_EQ(grid.InsertRow(0, 22, -1, Qt::transparent, kHeaderText, headerFont), 0);
    for (int r = 1; r <= kRows; ++r) {
        ASSERT_EQ(grid.InsertRow(r, -1, -1, Qt::transparent, Qt::transparent, -1), r);
    }
    for (int c = 0; c < columnCount; ++c) {
        ASSERT_EQ(grid.SetCellText(0, c, columns[c].title), 0);
        ASSERT_EQ(grid.SetCellSkin(0, c, header), 0);
        ASSERT_EQ(grid.SetCellFont(0, c, headerFont), 0); // over the level columns' font
    }
    const char* labels[] = {"Stage wash L", "Stage wash R", "Back light", "Spot SR", "Spot SL", "Cyc top",
                            "Cyc bottom", "Side boom", "Followspot", "Audience blinder"};
    const char* gobos[] = {"Open", "Breakup", "Leaves", "Dots", "Window"};
    const QColor colours[] = {QColor(230, 60, 40), QColor(40, 90, 230), QColor(250, 200, 60), QColor(60, 200, 120),
                              QColor(240, 240, 235)};
    // Values come from remainders of the channel number, so each run gives the same sheet. Channel
    // 1200 gets the label Stage wash L 121, level 44400 % 101 = 61, pan 15600 % 540 - 270 = 210
    // and Universe 3/177. It divides by 4 and by 6, so its level is both tracked and marked.
    for (int r = 1; r <= kRows; ++r) {
        const int channel = r;
        grid.SetCellText(r, 0, QString::number(channel));
        grid.SetCellText(r, 1, QString("%1 %2").arg(labels[channel % 10]).arg(channel / 10 + 1));
        grid.SetCellText(r, 2, channel % 7 == 0 ? QString("FL") : QString::number((channel * 37) % 101));
        grid.SetCellText(r, 3, QString::number((channel * 13) % 540 - 270));
        grid.SetCellText(r, 4, QString::number((channel * 29) % 270 - 135));
        grid.SetCellText(r, 5, "");
        grid.SetCellDecoration(r, 5, swatch);
        // The rows share one swatch decoration that was built without a colour, so each channel's
        // colour is handed over as the text colour of a cell whose text is empty.
        grid.SetCellTextColor(r, 5, colours[channel % 5]);
        grid.SetCellText(r, 6, QString::number((channel * 11) % 100));
        grid.SetCellText(r, 7, QString::number((channel * 17) % 100));
        grid.SetCellText(r, 8, gobos[channel % 5]);
        grid.SetCellText(r, 9, QString::number(channel % 40 + 1));
        grid.SetCellText(r, 10, channel % 3 == 0 ? QString::number(channel % 4 + 1) : QString());
        grid.SetCellText(r, 11, QString("Universe %1/%2").arg(channel / 512 + 1).arg(channel % 512 + 1));
        if (channel % 4 == 0) {
            grid.SetCellTextColor(r, 2, kTracked); // tracked level
        }
        if (channel % 6 == 0) {
            grid.SetCellDecoration(r, 2, cross); // manual level mark
        }
    }
    // Freezing comes after the inserts because a count above the existing rows or columns is
    // refused.
    ASSERT_EQ(grid.SetFrozenRows(1), 0);
    ASSERT_EQ(grid.SetFrozenColumns(1), 0);
    grid.SetCurrentCellMode(true);
    grid.SetUpdatesEnabled(true);

    QLineEdit editor(&grid);
    editor.setStyleSheet("QLineEdit { background: rgb(8, 12, 18); color: rgb(255, 214, 120);"
                         " border: 1px solid rgb(199, 139, 7); padding: 0px 3px; }");
    // One line edit serves the whole level column: the data cells of column 2 refer to it by this
    // index.
    const int edit = grid.AddEditor(&editor, GridEditorMode::InPlace);
    ASSERT_GE(edit, 0);
    for (int r = 1; r <= kRows; ++r) {
        grid.SetCellEditor(r, 2, edit);
    }

    // Showing the window and running the events lets the grid take its size before the test
    // scrolls it and asks for rows and cell rectangles.
    window.show();
    QApplication::processEvents();
    grid.EnsureVisible(1200 + 1, 1); // internal row of channel 1200
    ASSERT_TRUE(grid.VerticalBar().isVisible());
    ASSERT_TRUE(grid.HorizontalBar().isVisible());
    ASSERT_GT(grid.FirstScrolledRow(), 1000);
    // Rows relative to the top of the scrolled area: a selected row, a
    // merged note, the edited cell and the current cell.
    const int first = grid.FirstScrolledRow();
    const int kSelected = first + 4;
    const int kNoteRow = first + 7;
    ASSERT_EQ(grid.SetRowBackgroundColor(kSelected, kSelectedRow), 0);
    ASSERT_EQ(grid.SetRowTextColor(kSelected, kAmber), 0);
    ASSERT_EQ(grid.SetCellText(kNoteRow, 1, "Note: these channels are re-patched for the matinee"), 0);
    ASSERT_EQ(grid.SetCellBackgroundColor(kNoteRow, 1, QColor(30, 40, 56)), 0);
    ASSERT_EQ(grid.SetCellTextColor(kNoteRow, 1, kHeaderText), 0);
    // The block spans columns 1 to 5 of one row, 150 + 3 * 64 + 84 = 426 pixels by their set
    // widths, which gives the long note more than its own column's 150.
    ASSERT_EQ(grid.MergeCells(kNoteRow, 1, kNoteRow, 5), 0);

    // The click makes this level cell the current one, and StartEdit then opens the editor there.
    // It has to be column 2, the one whose cells were given an editor.
    QTest::mouseClick(&grid, Qt::LeftButton, {}, grid.CellRect(first + 2, 2).center());
    ASSERT_EQ(grid.CurrentRow(), first + 2);
    grid.StartEdit();
    ASSERT_EQ(grid.OpenEditor(), &editor);
    editor.setText("75");
    editor.setCursorPosition(2);
    editor.deselect();
    grid.Redraw(GridRedrawMode::Full);
    QApplication::processEvents();

    const QImage shot = window.grab().toImage();
    QDir().mkpath(VEK_GALLERY_DIR);
    const QString path = QString(VEK_GALLERY_DIR) + "/grid.png";
    ASSERT_TRUE(shot.save(path));
    std::printf("gallery: %s\n", qPrintable(path));
    // The scroll bars and their corner at four times the size, to look at
    // the skins pixel by pixel.
    const QRect corner(shot.width() - 100, shot.height() - 100, 100, 100);
    ASSERT_TRUE(shot.copy(corner).scaled(corner.size() * 4, Qt::IgnoreAspectRatio, Qt::FastTransformation)
                    .save(QString(VEK_GALLERY_DIR) + "/grid-corner-x4.png"));
    // The header skin, the selected row and the frame are there.
    EXPECT_EQ(shot.pixelColor(0, 0), kFrame);
    // Column 8 is left-aligned behind a 6-pixel margin, has no decoration and lies clear of the
    // note and the editor. The default lines sit at the right and bottom of a cell, so 2 pixels in
    // from the top left is plain row colour.
    const QRect selected = grid.CellRect(kSelected, 8);
    EXPECT_EQ(shot.pixelColor(selected.left() + 2, selected.top() + 2), kSelectedRow);
}

} // namespace

namespace {

// The scroll bars alone, at four times the size: vertical and horizontal at
// rest, and each with its second button held down.
TEST_F(GridGallery, ScrollBars)
{
    QWidget window;
    window.resize(120, 120);
    QPalette ground = window.palette();
    ground.setColor(QPalette::Window, ControlsPalette::kGround);
    window.setPalette(ground);
    window.setAutoFillBackground(true);
    QScrollBarControl vertical(&window);
    vertical.setGeometry(10, 10, 20, 100);
    QScrollBarControl verticalHeld(&window);
    verticalHeld.setGeometry(40, 10, 20, 100);
    QScrollBarControl horizontal(&window);
    ASSERT_TRUE(horizontal.LoadSkin(QScrollBarControl::kDefaultSkinFolder, QScrollBarControl::kStyleHorizontal));
    horizontal.setGeometry(70, 10, 40, 20);
    QScrollBarControl grip(&window);
    ASSERT_TRUE(grip.LoadSkin(QScrollBarControl::kDefaultSkinFolder, QScrollBarControl::kStyleSizeGrip));
    grip.setGeometry(70, 40, 20, 20);
    // The grip is left out, as it is given no range or value. Only the last call asks for a
    // repaint at once; the range and page step leave theirs for later.
    for (QScrollBarControl* bar : {&vertical, &verticalHeld, &horizontal}) {
        bar->SetRange(0, 99, RepaintMode::Later);
        bar->SetPageStep(20, RepaintMode::Later);
        bar->SetValue(30, RepaintMode::Now);
    }
    window.show();
    QApplication::processEvents();
    // PartRect is in the bar's own coordinates, as mousePress expects. The button stays down until
    // after the grab, so that its pressed look is in the picture.
    QTest::mousePress(&verticalHeld, Qt::LeftButton, {},
                      verticalHeld.PartRect(QScrollBarControl::SecondButton).center());
    QApplication::processEvents();
    const QImage shot = window.grab().toImage();
    QTest::mouseRelease(&verticalHeld, Qt::LeftButton, {},
                        verticalHeld.PartRect(QScrollBarControl::SecondButton).center());
    ASSERT_TRUE(shot.scaled(shot.size() * 4, Qt::IgnoreAspectRatio, Qt::FastTransformation)
                    .save(QString(VEK_GALLERY_DIR) + "/scrollbars-x4.png"));
    // The held button shows its pressed frame: amber somewhere in it.
    const QRect held = verticalHeld.PartRect(QScrollBarControl::SecondButton).translated(verticalHeld.pos());
    bool amber = false;
    // QRect's bottom and right are the last pixels inside, hence the inclusive bounds. One exact
    // match is enough; a blended shade does not count.
    for (int y = held.top(); y <= held.bottom(); ++y) {
        for (int x = held.left(); x <= held.right(); ++x) {
            amber = amber || shot.pixelColor(x, y) == ControlsPalette::kAmber;
        }
    }
    EXPECT_TRUE(amber);
}

} // namespace
