/*
 * Drives the curve editor over the fakes with mouse clicks, direct key and button calls and data
 * changes, then checks the queued command text, the table's cells and grabbed pixels. Each test
 * starts with curve 7 current, a straight line from 0 to 100, in an editor sized so that one
 * percent is two graph pixels. Edits from the graph, table and strip are expected as two queue
 * entries, K552 and then the command itself. Graph presses count only in edit mode, so tests
 * switch it on through the strip first.
 */
#include "CurveEditorFakes.h"
#include "QtAppFixture.h"

#include "Controls/QCurveEditorControl.h"

#include <QTest>

#include <cstdlib>
#include <memory>

namespace {

// One matching pixel is enough. The three channel differences are summed and may reach 12, so
// slight rendering deviations still match while blended glyph edges mostly do not.
bool CellHasInk(const QImage& shot, const QRect& cell, const QColor& colour)
{
    for (int y = cell.top(); y <= cell.bottom(); ++y) {
        for (int x = cell.left(); x <= cell.right(); ++x) {
            const QColor c = shot.pixelColor(x, y);
            if (std::abs(c.red() - colour.red()) + std::abs(c.green() - colour.green()) +
                    std::abs(c.blue() - colour.blue()) <= 12) {
                return true;
            }
        }
    }
    return false;
}

// The colour just inside the cell's top-left corner, past its line and
// clear of its centred text.
QColor CellGround(const QImage& shot, const QRect& cell) { return shot.pixelColor(cell.topLeft() + QPoint(3, 2)); }

// 270 x 310 gives a graph of 200 x 200 pixels (5 pixels a 2.5 % column, 10
// a 5 % row) at (49, 39).
constexpr QSize kEditorSize(270, 310);

class CurveEditor : public QtAppFixture {
protected:
    void SetUp() override
    {
        QtAppFixture::SetUp();
        // The curve has to be in place before the editor is shown, since showing it fills the
        // table.
        m_data.curves[7].points = {{0, 0}, {100, 100}};
        m_data.current = 7;
        m_editor = std::make_unique<QCurveEditorControl>(nullptr, &m_data, &m_queue);
        m_editor->resize(kEditorSize);
        m_editor->show();
        // Drops anything queued while the editor was built and shown, so tests count their own
        // commands alone.
        m_queue.sent.clear();
    }

    void Press(QWidget* widget, QPoint point) { QTest::mouseClick(widget, Qt::LeftButton, {}, point); }
    void PressArea(int area) { Press(m_editor.get(), m_editor->ButtonRect(area).center()); }
    // A point of the graph at a fraction of its width and height from its
    // bottom-left corner.
    QPoint GraphPoint(int x, int yFromBottom) const
    {
        // QRect::bottom() is the last row inside the rectangle, so 0 means row 238 and 199 means
        // the top row, 39.
        const QRect graph = m_editor->DragRect();
        return {graph.left() + x, graph.bottom() - yFromBottom};
    }
    // Row 1 holds the outputs. Column c stands for level (c - 1) * 5, so column 3 is level 10 and
    // column 11 is level 50.
    QString OutputCell(int column) const
    {
        QString text;
        m_editor->Table().GetCellText(1, column, text);
        return text;
    }

    // The order of these members matters: the queue takes the address of a string inside m_data,
    // and the editor, declared last, is destroyed while both fakes still exist.
    FakeCurveDataC m_data;
    RecordingCommandQueueC m_queue{&m_data.lockHolder};
    std::unique_ptr<QCurveEditorControl> m_editor;
};

TEST_F(CurveEditor, LaysOutTheGraphAndTheStrip)
{
    EXPECT_EQ(m_editor->DragRect(), QRect(49, 39, 200, 200));
    EXPECT_EQ(m_editor->ButtonRect(0), QRect(0, 274, 76, 36));
    // The areas are 76 pixels wide and lie side by side, so area 5 starts at 5 * 76 = 380, beyond
    // this 270-pixel editor.
    EXPECT_EQ(m_editor->ButtonRect(5), QRect(380, 274, 76, 36));
    EXPECT_EQ(m_editor->LevelColumnWidth(), 10);
    EXPECT_EQ(m_editor->FirstColumnWidth(), 30);
    EXPECT_EQ(m_editor->Table().geometry(), QRect(0, 0, 269, 36));
}

// At two pixels a percent, x = 104 is 52 % and x = 106 is 53 %. The input snaps to a nearby point
// or else to a multiple of 5, but the output does not snap: 13 pixels up sends 07, neither a
// multiple of 5 nor the 3 stored at that point.
TEST_F(CurveEditor, DragSnapsAndSendsInputAtOutput)
{
    struct Case {
        const char* what;
        std::map<double, double> points;
        QPoint at; // x from the graph's left, y up from its bottom row
        std::string text;
    };
    const Case cases[] = {
        {"52 % with no point near snaps down to 50", {{0, 0}, {100, 100}}, {104, 100}, "50@50\r"},
        {"53 % snaps up to 55", {{0, 0}, {100, 100}}, {106, 100}, "55@50\r"},
        {"a point at 51 attracts 52 %", {{0, 0}, {51, 30}, {100, 100}}, {104, 100}, "51@50\r"},
        {"bottom row sends 0", {{0, 0}, {100, 100}}, {100, 0}, "50@0\r"},
        {"top row sends 100", {{0, 0}, {100, 100}}, {100, 199}, "50@100\r"},
        {"levels below 10 get a leading zero", {{0, 0}, {7, 3}, {100, 100}}, {14, 13}, "07@07\r"},
    };
    PressArea(QCurveEditorControl::AREA_EDIT);
    ASSERT_TRUE(m_editor->IsEditMode());
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Changed() is not called here, so the press has to take its points from the data itself
        // and not from the last refresh.
        m_data.curves[7].points = c.points;
        m_queue.sent.clear();
        Press(m_editor.get(), GraphPoint(c.at.x(), c.at.y()));
        ASSERT_EQ(m_queue.sent.size(), 2u);
        EXPECT_EQ(m_queue.sent[0].items, "K552");
        EXPECT_EQ(m_queue.sent[1].items, "T" + c.text);
    }
    // A move with the button held drags as well.
    m_queue.sent.clear();
    // Qt reports a move with NoButton as the button that caused it and the held buttons
    // separately, hence the two different arguments. The last column, 199, still has to reach
    // input 100.
    QMouseEvent move(QEvent::MouseMove, QPointF(GraphPoint(199, 0)), QPointF(GraphPoint(199, 0)), Qt::NoButton,
                     Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(m_editor.get(), &move);
    ASSERT_EQ(m_queue.sent.size(), 2u);
    EXPECT_EQ(m_queue.sent[1].items, "T100@0\r");
    // Every command goes out as a display editor's, for the current user,
    // with the key click.
    for (const RecordingCommandQueueC::SentC& sent : m_queue.sent) {
        EXPECT_EQ(sent.options.source, 6);
        EXPECT_EQ(sent.options.edge, -1);
        EXPECT_EQ(sent.options.executionMode, 0);
        EXPECT_EQ(sent.options.user, -1);
        EXPECT_TRUE(sent.options.keyClick);
    }
}

TEST_F(CurveEditor, GraphPressesSendNothingOutsideEditModeOrTheGraph)
{
    Press(m_editor.get(), GraphPoint(100, 100));
    EXPECT_TRUE(m_queue.sent.empty());
    PressArea(QCurveEditorControl::AREA_EDIT);
    // Pixel (48, 38) lies just outside the graph, whose first pixel is (49, 39). The empty queue
    // afterwards also shows that switching edit mode on sends no command.
    Press(m_editor.get(), m_editor->DragRect().topLeft() - QPoint(1, 1));
    EXPECT_TRUE(m_queue.sent.empty());
    // Hiding the page ends edit mode.
    m_editor->hide();
    EXPECT_FALSE(m_editor->IsEditMode());
}

TEST_F(CurveEditor, StripAreasToggleClearAndEdit)
{
    PressArea(QCurveEditorControl::AREA_INTERPOLATION);
    EXPECT_TRUE(m_queue.sent.empty()) << "interpolation acts only in edit mode";
    // Clear acts outside edit mode as well, unlike interpolation.
    PressArea(QCurveEditorControl::AREA_CLEAR);
    ASSERT_EQ(m_queue.Texts(), (std::vector<std::string>{"K552", "K425 K38"}));
    PressArea(3);
    PressArea(5);
    m_editor->OnButton(6);
    // Still the two entries from the clear press: areas 3 and 5 and the number 6 add nothing and
    // leave edit mode off.
    EXPECT_EQ(m_queue.sent.size(), 2u);
    EXPECT_FALSE(m_editor->IsEditMode());
    PressArea(QCurveEditorControl::AREA_EDIT);
    EXPECT_TRUE(m_editor->IsEditMode());
    m_queue.sent.clear();
    PressArea(QCurveEditorControl::AREA_INTERPOLATION);
    EXPECT_EQ(m_queue.Texts(), (std::vector<std::string>{"K552", "K408 K38"}));
}

TEST_F(CurveEditor, TableShowsOutputsOfPointsAndBetweenThem)
{
    m_data.curves[7].points = {{0, 0}, {10, 7}, {20, 100}};
    m_data.curves[7].interpolated = false;
    m_data.selection = {10};
    m_editor->resize(800, 400); // cells wide enough to show their ground
    // The points were edited directly in the map, so the table shows them only after this refresh.
    m_data.Changed();
    EXPECT_EQ(OutputCell(3), "7");  // the point at 10
    EXPECT_EQ(OutputCell(4), "7");  // 15 steps on the point at 10
    EXPECT_EQ(OutputCell(5), "FF"); // 100 at 20
    // Outputs of points in white, those between points greyed; the
    // selected level on amber.
    const QImage table = m_editor->Table().grab().toImage();
    EXPECT_TRUE(CellHasInk(table, m_editor->Table().CellRect(1, 3), QColor(Qt::white)));
    EXPECT_FALSE(CellHasInk(table, m_editor->Table().CellRect(1, 4), QColor(Qt::white)));
    EXPECT_TRUE(CellHasInk(table, m_editor->Table().CellRect(1, 4), QColor(165, 155, 170)));
    // Only level 10 is selected, so column 3 has the amber ground while its neighbour for level 15
    // stays black.
    EXPECT_EQ(CellGround(table, m_editor->Table().CellRect(1, 3)), QColor(140, 96, 4));
    EXPECT_EQ(CellGround(table, m_editor->Table().CellRect(1, 4)), QColor(Qt::black));

    // Without a current curve the output row empties; a hidden editor is
    // not refilled.
    m_data.current = 0;
    // CurrentCurve() now returns 0, and the refresh has to blank the old outputs, not leave them
    // standing.
    m_data.Changed();
    EXPECT_EQ(OutputCell(3), "");
    m_data.current = 7;
    m_editor->hide();
    m_data.Changed();
    // The curve is back, but the hidden editor ignored the change, so the cell is still blank.
    // Showing it refills the table without another Changed().
    EXPECT_EQ(OutputCell(3), "");
    m_editor->show();
    EXPECT_EQ(OutputCell(3), "7");
}

// Column 11 is level 50 and column 2 is level 5, sent with a leading zero as 05. The level row
// takes presses just like the output row. The text stops at the @ with no output or carriage
// return, unlike a drag in the graph.
TEST_F(CurveEditor, TablePressSendsTheLevelAndAtUnderTheContextLock)
{
    QGridControl& table = m_editor->Table();
    Press(&table, table.CellRect(1, 11).center());
    ASSERT_EQ(m_queue.Texts(), (std::vector<std::string>{"K552", "T50@"}));
    // The lock is already released when the click returns, so the label comes from the copy the
    // queue took; the last check confirms the release.
    EXPECT_EQ(m_queue.sent[1].lockHeldBy, "QCurveEditorControl gridNotify");
    m_queue.sent.clear();
    Press(&table, table.CellRect(0, 2).center());
    EXPECT_EQ(m_queue.Texts(), (std::vector<std::string>{"K552", "T05@"}));
    EXPECT_FALSE(m_data.locked);
}

TEST_F(CurveEditor, ArrowKeysStepTheSelectedLevels)
{
    EXPECT_FALSE(m_editor->OnKeyDown(Qt::Key_Up)) << "empty selection";
    EXPECT_TRUE(m_queue.sent.empty());
    // With nothing selected FirstSelected() is -1, and the fake's step down from there is -2 / 5 *
    // 5 = 0, hence N0.
    EXPECT_TRUE(m_editor->OnKeyDown(Qt::Key_Left));
    EXPECT_EQ(m_queue.Texts(), (std::vector<std::string>{"K552", "N0 K38"}));
    EXPECT_EQ(m_data.lockLabels.back(), "QCurveEditorControl OnKeyDown");

    m_data.curves[7].points = {{0, 0}, {42, 10}, {100, 100}};
    m_data.selection = {40};
    m_queue.sent.clear();
    // Queued commands do not move the fake's selection, so each key starts from 40. Right would
    // step to 45 but stops at the point at 42; Left finds no point nearer than 35. Up and Down go
    // out as one entry each, without K552 before it, and differ only in K41 against K40.
    EXPECT_TRUE(m_editor->OnKeyDown(Qt::Key_Right));
    EXPECT_TRUE(m_editor->OnKeyDown(Qt::Key_Left));
    EXPECT_TRUE(m_editor->OnKeyDown(Qt::Key_Up));
    EXPECT_TRUE(m_editor->OnKeyDown(Qt::Key_Down));
    EXPECT_EQ(m_queue.Texts(), (std::vector<std::string>{"K552", "N42 K38", "K552", "N35 K38",
                                                         "K10 K41 K0 K1 K38", "K10 K40 K0 K1 K38"}));

    // Having no curve differs from having no selection: the key counts as handled here, yet
    // nothing is queued.
    m_data.current = 0;
    m_queue.sent.clear();
    EXPECT_TRUE(m_editor->OnKeyDown(Qt::Key_Up)) << "no curve: the key is used up";
    EXPECT_TRUE(m_queue.sent.empty());
}

TEST_F(CurveEditor, NewCurrentCurveEndsEditMode)
{
    m_data.curves[8].points = {{0, 0}, {100, 100}};
    PressArea(QCurveEditorControl::AREA_EDIT);
    m_data.current = 8;
    // The refresh is where the editor notices the new curve number. Edit mode ends because the
    // number differs from the one shown, not because a refresh took place, as the last check
    // proves.
    m_data.Changed();
    EXPECT_EQ(m_editor->ShownCurve(), 8);
    EXPECT_FALSE(m_editor->IsEditMode());
    PressArea(QCurveEditorControl::AREA_EDIT);
    m_data.Changed();
    EXPECT_TRUE(m_editor->IsEditMode()) << "the same curve keeps edit mode";
}

TEST_F(CurveEditor, DrawsSteppedAndInterpolatedCurves)
{
    // Points at (0, 0), (40, 80), (100, 100): at input 20 the interpolated
    // line is at output 40, the stepped one still at 0.
    m_data.curves[7].points = {{0, 0}, {40, 80}, {100, 100}};
    const QRect graph = m_editor->DragRect();
    // Maps percent to pixels at two per percent: input 20, output 40 is x = 49 + 40 = 89 and y =
    // 39 + 200 - 80 = 159. One row of slack on either side allows for rounding, and the limits
    // accept a clearly red pixel.
    const auto curveNear = [&](const QImage& shot, int input, int output) {
        const int x = graph.left() + input * 2;
        const int y = graph.top() + 200 - output * 2;
        for (int dy = -1; dy <= 1; ++dy) {
            const QColor c = shot.pixelColor(x, y + dy);
            if (c.red() > 120 && c.green() < 60 && c.blue() < 60) {
                return true;
            }
        }
        return false;
    };
    // Interpolated: (20, 40) and (70, 90) lie on the lines; stepped: the
    // output holds until the next point, so (70, 80) and not (20, 40).
    QImage shot = m_editor->grab().toImage();
    EXPECT_TRUE(curveNear(shot, 20, 40));
    // Between (40, 80) and (100, 100), input 70 is halfway, so the line is at 90. That is 20
    // pixels above the stepped output of 80, far more than the slack.
    EXPECT_TRUE(curveNear(shot, 70, 90));
    EXPECT_FALSE(curveNear(shot, 70, 80));
    // No Changed() is needed, because grab() paints the editor again and the painting reads the
    // curve from the data.
    m_data.curves[7].interpolated = false;
    shot = m_editor->grab().toImage();
    EXPECT_FALSE(curveNear(shot, 20, 40));
    EXPECT_TRUE(curveNear(shot, 70, 80));
}

} // namespace
