// The pattern graph: the square for the control's size, drawing with the
// mouse, reading and applying the pattern, the start arrow, and the graph
// mode of the control (Edit, Apply, Restore, Clear, hide, pixels).

#include "tests/Console/Displays/Cia/PatternEditorFixture.h"

#include "Console/Displays/Cia/PatternGraphC.h"

#include <QImage>

#include <cmath>

namespace {

using PointC = PatternGraphC::PointC;

// A graph laid out for a 450 x 300 control (a 260-pixel square) in
// editing, as a time curve or a shape.
PatternGraphC EditingGraph(bool timeCurve)
{
    StepListC pattern;
    pattern.SetDimensionCount(timeCurve ? 1 : 2);
    PatternGraphC graph;
    graph.Load(pattern);
    graph.Layout(450, 300);
    graph.StartEditing(&pattern);
    graph.ClearPoints();
    return graph;
}

TEST(PatternGraph, TheSquareTakesAnEvenNumberOfCells)
{
    struct Case {
        int width;
        int height;
        int cells;
    } cases[] = {
        {450, 300, 26}, // 264 high above the strip: 26 cells of 10
        {450, 306, 26}, // 270: 27 cells, an odd count drops by one
        {200, 300, 20}, // the width is the smaller side
        {450, 40, 0},   // no room
    };
    for (const Case& c : cases) {
        EXPECT_EQ(PatternGraphC::CellsPerSide(c.width, c.height), c.cells) << c.width << "x" << c.height;
    }
}

TEST(PatternGraph, ADragRecordsOnePointPerGridStep)
{
    PatternGraphC graph = EditingGraph(false);
    EXPECT_TRUE(graph.Press(QPoint(5, 5)));
    graph.DragTo(QPoint(9, 9)); // the same 10-pixel cell
    graph.DragTo(QPoint(14, 6));
    ASSERT_EQ(graph.Points().size(), 1u);
    EXPECT_TRUE(graph.DragTo(QPoint(15, 5)));
    ASSERT_EQ(graph.Points().size(), 2u);
    EXPECT_DOUBLE_EQ(graph.Points()[1].x, 15.0 / 260.0);
    // Beyond the square the point is clamped to its edge.
    EXPECT_TRUE(graph.DragTo(QPoint(400, -30)));
    EXPECT_EQ(graph.PixelOf(graph.Points().back()), QPoint(259, 0));
    graph.Release();
    EXPECT_FALSE(graph.DragTo(QPoint(100, 100)));
}

TEST(PatternGraph, ATimeCurveNeverRunsBackwards)
{
    PatternGraphC graph = EditingGraph(true);
    graph.Press(QPoint(50, 100));
    // Back by a whole column: nothing.
    EXPECT_FALSE(graph.DragTo(QPoint(30, 150)));
    // The same column: the last point is replaced.
    EXPECT_TRUE(graph.DragTo(QPoint(55, 130)));
    ASSERT_EQ(graph.Points().size(), 1u);
    EXPECT_DOUBLE_EQ(graph.Points()[0].y, 130.0 / 260.0);
    EXPECT_TRUE(graph.DragTo(QPoint(70, 130)));
    EXPECT_EQ(graph.Points().size(), 2u);
}

TEST(PatternGraph, DrawingStopsAt256PointsAndNeedsALayoutAndEditing)
{
    PatternGraphC unlaid;
    StepListC pattern;
    unlaid.StartEditing(&pattern);
    // Before the first paint the square is empty: no drag starts.
    EXPECT_FALSE(unlaid.Press(QPoint(5, 5)));
    EXPECT_FALSE(unlaid.IsDragging());

    PatternGraphC graph = EditingGraph(false);
    std::vector<PointC> full(PatternGraphC::kMaxPoints, PointC{0.5, 0.5});
    graph.SetPoints(full);
    graph.Press(QPoint(100, 100));
    EXPECT_EQ(graph.Points().size(), std::size_t(PatternGraphC::kMaxPoints));

    // Not editing: a press starts a drag but records nothing.
    graph.EndEditing(PatternGraphC::EndMode::ClearPoints);
    EXPECT_TRUE(graph.Press(QPoint(100, 100)));
    EXPECT_TRUE(graph.Points().empty());
}

TEST(PatternGraph, LoadReadsTheActionsWithTheirDwells)
{
    StepListC pattern;
    pattern.ClearPoints();
    StepPointC* first = pattern.FindOrCreate(1, true, false);
    first->SetCoordinate(0, 1.0);
    first->SetInTime(1000);
    first->SetDwellTime(1000);
    StepPointC* second = pattern.FindOrCreate(2, true, false);
    second->SetCoordinate(0, -1.0);
    second->SetInTime(2000);
    second->SetDwellTime(0);
    pattern.TotalTime();
    PatternGraphC graph;
    EXPECT_TRUE(graph.Load(pattern));
    EXPECT_EQ(graph.Points(), (std::vector<PointC>{{0.25, 0.0}, {0.5, 0.0}, {1.0, 1.0}}));
    EXPECT_FALSE(graph.Load(pattern)); // nothing changed
    // While editing the operator's points stay.
    graph.StartEditing(&pattern);
    graph.ClearPoints();
    graph.Load(pattern);
    EXPECT_TRUE(graph.Points().empty());
}

TEST(PatternGraph, ApplyingATimeCurveKeepsTheTotalTime)
{
    EffectC effect;
    EffectStepC& step = *effect.FindOrCreateStep(1, true, false);
    StepListC& pattern = step.Pattern();
    pattern.ClearPoints();
    pattern.FindOrCreate(1, true, false)->SetInTime(4000);
    pattern.TotalTime();
    ASSERT_EQ(pattern.GetTotalTime(), 4000);
    PatternGraphC graph = EditingGraph(true);
    graph.SetPoints({{0.25, 0.0}, {0.5, 1.0}});
    graph.Apply(step);
    ASSERT_EQ(pattern.PointCount(), 2u);
    EXPECT_DOUBLE_EQ(pattern.FindPoint(1)->GetInTime(), 2000.0);
    EXPECT_DOUBLE_EQ(pattern.FindPoint(2)->GetInTime(), 2000.0);
    EXPECT_DOUBLE_EQ(pattern.FindPoint(1)->GetCoordinate(0), 1.0);
    EXPECT_DOUBLE_EQ(pattern.FindPoint(2)->GetCoordinate(0), -1.0);
    EXPECT_EQ(pattern.GetTotalTime(), 4000);
}

TEST(PatternGraph, ApplyingAShapeSpreadsTheDefaultTimeOverItsPath)
{
    EffectC effect;
    EffectStepC& step = *effect.FindOrCreateStep(1, true, false);
    StepListC& pattern = step.Pattern();
    pattern.SetDimensionCount(2);
    pattern.ClearPoints();
    pattern.TotalTime();
    ASSERT_EQ(pattern.GetTotalTime(), 0);
    PatternGraphC graph = EditingGraph(false);
    // A square: four sides of one length.
    graph.SetPoints({{0.25, 0.25}, {0.75, 0.25}, {0.75, 0.75}, {0.25, 0.75}});
    graph.Apply(step);
    ASSERT_EQ(pattern.PointCount(), 4u);
    for (int n = 1; n <= 4; ++n) {
        EXPECT_NEAR(pattern.FindPoint(n)->GetInTime(), 1250.0, 0.5) << n;
        EXPECT_DOUBLE_EQ(pattern.FindPoint(n)->GetDwellTime(), 0.0);
    }
    EXPECT_DOUBLE_EQ(pattern.FindPoint(2)->GetCoordinate(1), 0.5);
    EXPECT_DOUBLE_EQ(pattern.FindPoint(2)->GetCoordinate(0), 0.5);
    EXPECT_NEAR(pattern.GetTotalTime(), 5000, 4);
}

TEST(PatternGraph, TheStartArrowNeedsTwoDistinctPoints)
{
    PatternGraphC graph;
    double angle = 0.0;
    EXPECT_FALSE(graph.ArrowAngle(&angle));
    graph.SetPoints({{0.5, 0.5}});
    EXPECT_FALSE(graph.ArrowAngle(&angle));
    // Coincident first points (pattern data may hold them) give no arrow.
    graph.SetPoints({{0.5, 0.5}, {0.5, 0.5}, {0.7, 0.2}});
    EXPECT_FALSE(graph.ArrowAngle(&angle));
    struct Case {
        PointC second;
        double degrees;
    } cases[] = {
        {{0.5, 0.2}, 0.0},   // up
        {{0.8, 0.5}, 90.0},  // right
        {{0.5, 0.8}, 180.0}, // down
        {{0.2, 0.5}, 270.0}, // left
    };
    for (const Case& c : cases) {
        graph.SetPoints({{0.5, 0.5}, c.second});
        ASSERT_TRUE(graph.ArrowAngle(&angle));
        EXPECT_NEAR(angle, c.degrees, 1e-6) << c.second.x << "," << c.second.y;
    }
}

// ---- the control in graph mode ------------------------------------------------------------

using PatternEditorGraph = PatternEditorTest;

int CountColour(const QImage& image, QColor colour)
{
    int count = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            count += image.pixelColor(x, y) == colour ? 1 : 0;
    return count;
}

TEST_F(PatternEditorGraph, EditApplyRestoreAndClear)
{
    MakePattern(1, true, {{1.0, 1000}, {-1.0, 1000}});
    QPatternEditorControl& editor = MakeControl(450, 300);
    ASSERT_EQ(editor.GetMode(), QPatternEditorControl::MODE_GRAPH);
    ASSERT_EQ(editor.Graph().Points().size(), 2u);
    EXPECT_EQ(editor.XLabel(), QStringLiteral("TIME"));
    EXPECT_EQ(editor.YLabel(), QStringLiteral("INTENSITY"));
    // Clear outside editing does nothing.
    editor.DoSlotSelection(2);
    EXPECT_EQ(editor.Graph().Points().size(), 2u);
    editor.grab(); // lays the square out

    editor.DoSlotSelection(0); // Edit
    ASSERT_TRUE(editor.Graph().IsEditing());
    editor.DoSlotSelection(2); // Clear
    EXPECT_TRUE(editor.Graph().Points().empty());
    SendMouse(editor, QEvent::MouseButtonPress, QPoint(20, 30));
    SendMouse(editor, QEvent::MouseMove, QPoint(130, 200));
    SendMouse(editor, QEvent::MouseMove, QPoint(600, 50)); // clamped to the right edge
    SendMouse(editor, QEvent::MouseButtonRelease, QPoint(600, 50));
    ASSERT_EQ(editor.Graph().Points().size(), 3u);
    EXPECT_DOUBLE_EQ(editor.Graph().Points().back().x, 259.0 / 260.0);
    // A refresh while editing keeps the operator's line.
    editor.DoRefresh();
    EXPECT_EQ(editor.Graph().Points().size(), 3u);

    // Restore: the stored line comes back on the next refresh.
    editor.DoSlotSelection(1);
    EXPECT_FALSE(editor.Graph().IsEditing());
    editor.DoRefresh();
    EXPECT_EQ(editor.Graph().Points().size(), 2u);

    // Apply writes the drawn line, refreshes the live effect and sends the step.
    editor.DoSlotSelection(0);
    editor.DoSlotSelection(2);
    SendMouse(editor, QEvent::MouseButtonPress, QPoint(0, 0));
    SendMouse(editor, QEvent::MouseMove, QPoint(259, 259));
    SendMouse(editor, QEvent::MouseButtonRelease, QPoint(259, 259));
    editor.DoSlotSelection(0);
    EXPECT_FALSE(editor.Graph().IsEditing());
    const StepListC& pattern = context.effect.FindOrCreateStep(1, false, false)->Pattern();
    ASSERT_EQ(pattern.PointCount(), 2u);
    EXPECT_DOUBLE_EQ(pattern.FindPoint(1)->GetCoordinate(0), 1.0);
    EXPECT_DOUBLE_EQ(pattern.FindPoint(2)->GetCoordinate(0), 1.0 - 2.0 * 259.0 / 260.0);
    EXPECT_EQ(context.liveRefreshes, (std::vector<EffectC*>{&context.effect}));
    EXPECT_EQ(context.sentSteps, (std::vector<std::pair<int, int>>{{50000, 1}}));
}

TEST_F(PatternEditorGraph, HidingEndsEditingAndLeavingTheGraphEmptiesIt)
{
    MakePattern(1, true, {{1.0, 1000}, {-1.0, 1000}});
    QPatternEditorControl& editor = MakeControl(450, 300);
    editor.DoSlotSelection(0);
    ASSERT_TRUE(editor.Graph().IsEditing());
    editor.hide();
    EXPECT_FALSE(editor.Graph().IsEditing());
    EXPECT_EQ(editor.Graph().Points().size(), 2u);

    editor.show();
    editor.DoSlotSelection(0);
    context.effect.FindOrCreateStep(1, false, false)->Pattern().SetRelative(false);
    editor.DoRefresh();
    EXPECT_EQ(editor.GetMode(), QPatternEditorControl::MODE_ACTION_GRID);
    EXPECT_FALSE(editor.Graph().IsEditing());
    EXPECT_TRUE(editor.Graph().Points().empty());
}

TEST_F(PatternEditorGraph, ArrowKeysInTheGraphOnlyCompleteTheCommand)
{
    MakePattern(1, true, {{1.0, 1000}, {-1.0, 1000}});
    QPatternEditorControl& editor = MakeControl(450, 300);
    editor.OnKeyDown(Qt::Key_Left);
    editor.OnKeyDown(Qt::Key_Down);
    EXPECT_EQ(queue.queued, (std::vector<std::string>{"<key 38 mode 5>", "<key 38 mode 5>"}));
}

TEST_F(PatternEditorGraph, TheCurveAndArrowNeedTwoPoints)
{
    const QColor blue(0, 0, 255);
    const QColor green(0, 192, 0);
    struct Case {
        std::vector<std::pair<double, double>> actions;
        bool curve;
        bool arrow;
    } cases[] = {
        {{{0.5, 1000}}, false, false},
        {{{1.0, 1000}, {-1.0, 1000}, {0.0, 1000}}, true, true},
        // Coincident first points: the curve, but no arrow and no fault.
        {{{0.5, 0}, {0.5, 0}, {-0.5, 2000}}, true, false},
    };
    for (const Case& c : cases) {
        MakePattern(1, true, c.actions);
        QPatternEditorControl& editor = MakeControl(450, 300);
        ASSERT_EQ(editor.GetMode(), QPatternEditorControl::MODE_GRAPH);
        const QImage shot = editor.grab().toImage().convertToFormat(QImage::Format_RGB32);
        EXPECT_EQ(CountColour(shot, blue) > 0, c.curve) << c.actions.size();
        EXPECT_EQ(CountColour(shot, green) > 0, c.arrow) << c.actions.size();
    }
}

TEST_F(PatternEditorGraph, TheStartArrowSitsOnTheFirstPointAndPointsAlongTheLine)
{
    // A shape whose first side runs from the centre straight to the right
    // (x = (value 1 + 1) / 2, y = 1 - (value 0 + 1) / 2).
    StepListC& pattern = MakePattern(2, true, {{0.0, 1000}, {0.0, 1000}, {-0.6, 1000}});
    pattern.FindPoint(1)->SetCoordinate(1, 0.0);
    pattern.FindPoint(2)->SetCoordinate(1, 0.6);
    pattern.FindPoint(3)->SetCoordinate(1, 0.0);
    QPatternEditorControl& editor = MakeControl(450, 300);
    ASSERT_EQ(editor.GetMode(), QPatternEditorControl::MODE_GRAPH);
    const QImage shot = editor.grab().toImage().convertToFormat(QImage::Format_RGB32);
    const QPoint first(130, 130); // half of the 260-pixel square
    const QColor green(0, 192, 0);
    int count = 0;
    double sumX = 0.0;
    double sumY = 0.0;
    QRect box;
    for (int y = 0; y < shot.height(); ++y) {
        for (int x = 0; x < shot.width(); ++x) {
            if (shot.pixelColor(x, y) == green) {
                ++count;
                sumX += x;
                sumY += y;
                box |= QRect(x, y, 1, 1);
            }
        }
    }
    ASSERT_GT(count, 20);
    // Within the 20 x 20 square at the first point (the pen's half width
    // beyond it at most).
    EXPECT_TRUE(QRect(first - QPoint(12, 12), QSize(24, 24)).contains(box)) << box.x() << "," << box.y();
    // The broad back of the head lies behind the tip: left of the point,
    // and the head is symmetric about the line.
    EXPECT_LT(sumX / count, first.x());
    EXPECT_NEAR(sumY / count, first.y(), 1.5);
}

} // namespace
