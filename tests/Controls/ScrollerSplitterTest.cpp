/*
 * Drives the wheel and the splitter with synthetic mouse events and checks the signals, frames and
 * child geometry that follow. The splitter tests share a fixture that fills both sides and sets
 * margins and minimums, but leaves the splitter hidden, since showing it changes how a position is
 * treated. Positions count from the leading margin while mouse points count from the widget's
 * corner, so the two differ by that margin in the expected values.
 */
#include "QtAppFixture.h"

#include "Controls/QScrollerControl.h"
#include "Controls/QSplitterControl.h"

#include <QSignalSpy>
#include <QTest>

namespace {

class Scroller : public QtAppFixture {};

TEST_F(Scroller, StepsOfTwoPixelsTurnTheWheel)
{
    QScrollerControl scroller;
    scroller.resize(20, 80);
    scroller.show();
    QApplication::processEvents();
    QSignalSpy spy(&scroller, &QScrollerControl::positionChanged);
    const QImage first = scroller.grab().toImage();
    int y = 60;
    QTest::mousePress(&scroller, Qt::LeftButton, {}, QPoint(10, y));
    // One pixel is below the step of two, so nothing happens yet. The reference stays at the press
    // point, which is why the next move reports the full -2 and not -1.
    QTest::mouseMove(&scroller, QPoint(10, y - 1));
    EXPECT_EQ(spy.count(), 0);
    EXPECT_EQ(scroller.Frame(), 0);
    QTest::mouseMove(&scroller, QPoint(10, y - 2));
    ASSERT_EQ(spy.count(), 1);
    EXPECT_EQ(spy.at(0).at(0).toInt(), -2);
    EXPECT_EQ(scroller.Frame(), 1);
    EXPECT_NE(scroller.grab().toImage(), first);
    y -= 2;
    // Each move turns the wheel by one frame however far it goes, so three pixels count once.
    // Starting from frame 1, six moves pass frame 6 and wrap to 0, and the picture must equal the
    // first one again.
    for (int step = 0; step < 6; ++step) {
        y -= 3;
        QTest::mouseMove(&scroller, QPoint(10, y));
    }
    EXPECT_EQ(spy.count(), 7);
    EXPECT_EQ(spy.at(6).at(0).toInt(), -3);
    EXPECT_EQ(scroller.Frame(), 0);
    EXPECT_EQ(scroller.grab().toImage(), first);
    // The pointer is at row 40 by now (60 - 2 - 18). Moving to row 44 reports +4 and turns the
    // wheel back one frame, from 0 round to 6.
    QTest::mouseMove(&scroller, QPoint(10, y + 4)); // down turns it back
    EXPECT_EQ(spy.at(7).at(0).toInt(), 4);
    EXPECT_EQ(scroller.Frame(), 6);
    QTest::mouseMove(&scroller, QPoint(10, 200)); // outside: nothing
    EXPECT_EQ(spy.count(), 8);
    QTest::mouseRelease(&scroller, Qt::LeftButton, {}, QPoint(10, y));
}

// A 200 x 300 stacked splitter with 5-pixel margins top and bottom, a
// first side of at least 40 and a second of at least 50.
class Splitter : public QtAppFixture {
protected:
    // The two children belong to the splitter, which deletes them. The splitter stays hidden here
    // so that each test decides when to show it.
    void SetUp() override
    {
        QtAppFixture::SetUp();
        splitter.resize(200, 300);
        top = new QWidget(&splitter);
        bottom = new QWidget(&splitter);
        ASSERT_EQ(splitter.SetWidget(top, SplitterSide::First), 0);
        ASSERT_EQ(splitter.SetWidget(bottom, SplitterSide::Second), 0);
        splitter.SetMargins(MarginsC(0, 0, kTop, kBottom));
        splitter.SetRange(kMinimum, kSecondMinimum);
    }
    static constexpr int kTop = 5;
    static constexpr int kBottom = 5;
    static constexpr int kMinimum = 40;
    static constexpr int kSecondMinimum = 50;
    // With a bar of 6 pixels this is 300 - 5 - 5 - 50 - 6 = 234.
    static constexpr int kMax = 300 - kTop - kBottom - kSecondMinimum - QSplitterControl::kDefaultBarThickness;
    QSplitterControl splitter;
    QWidget* top = nullptr;
    QWidget* bottom = nullptr;
};

TEST_F(Splitter, SetPositionClampsWhenVisibleAndWaitsWhenHidden)
{
    QSignalSpy spy(&splitter, &QSplitterControl::positionChanged);
    splitter.SetPosition(1000); // hidden: only stored
    EXPECT_EQ(splitter.Position(), 1000);
    EXPECT_EQ(spy.count(), 0);
    splitter.show();
    splitter.resize(200, 300);
    QApplication::processEvents();
    // Resizing to the size a widget already has sends no resize event. Going to 301 and back makes
    // sure one arrives, and with it the stored 1000 is clamped to kMax.
    splitter.resize(200, 301);
    splitter.resize(200, 300);
    EXPECT_EQ(splitter.Position(), kMax);
    spy.clear();
    splitter.SetPosition(1000);
    ASSERT_EQ(spy.count(), 1);
    EXPECT_EQ(spy.at(0).at(0).toInt(), kMax);
    splitter.SetPosition(100); // in range: no signal
    EXPECT_EQ(spy.count(), 1);
    EXPECT_EQ(top->geometry(), QRect(0, kTop, 200, 100));
    // A QRect built from two points includes both: rows 111 to 294, that is 184 rows, the 290
    // between the margins less 100 and the bar's 6.
    EXPECT_EQ(bottom->geometry(), QRect(QPoint(0, kTop + 106), QPoint(199, 300 - 1 - kBottom)));

    QWidget stranger;
    EXPECT_EQ(splitter.SetWidget(&stranger, SplitterSide::First), QSplitterControl::kWidgetRefused);
    EXPECT_EQ(splitter.SetWidget(nullptr, SplitterSide::Second), QSplitterControl::kWidgetRefused);
    QWidget* other = new QWidget(&splitter);
    // The replaced widget is hidden, and the new one takes over its place at once, without waiting
    // for a resize.
    ASSERT_EQ(splitter.SetWidget(other, SplitterSide::First), 0);
    EXPECT_TRUE(top->isHidden());
    EXPECT_EQ(other->geometry(), QRect(0, kTop, 200, 100));
}

TEST_F(Splitter, DragStopsAtTheLimitsAndAClickKeepsThePosition)
{
    splitter.show();
    QApplication::processEvents();
    splitter.SetPosition(100);
    QSignalSpy spy(&splitter, &QSplitterControl::positionChanged);
    const QPoint onBar(100, kTop + 100 + 2);
    QTest::mousePress(&splitter, Qt::LeftButton, {}, onBar);
    ASSERT_TRUE(splitter.IsDragging());
    // Treated as a drag, a release at row 107 would give 107 - 5 = 102. A click without a move
    // must keep 100, yet it still signals once.
    QTest::mouseRelease(&splitter, Qt::LeftButton, {}, onBar);
    EXPECT_EQ(splitter.Position(), 100);
    ASSERT_EQ(spy.count(), 1);
    EXPECT_EQ(spy.at(0).at(0).toInt(), 100);

    QTest::mousePress(&splitter, Qt::LeftButton, {}, onBar);
    QTest::mouseMove(&splitter, QPoint(100, 2));
    EXPECT_EQ(splitter.DragBar().top(), kTop + kMinimum);
    EXPECT_EQ(splitter.DragBar().height(), QSplitterControl::kDefaultBarThickness);
    QTest::mouseMove(&splitter, QPoint(100, 290));
    EXPECT_EQ(splitter.DragBar().top(), 300 - 1 - (kBottom + kSecondMinimum));
    QTest::mouseMove(&splitter, QPoint(100, 150));
    QTest::mouseRelease(&splitter, Qt::LeftButton, {}, QPoint(100, 150));
    EXPECT_FALSE(splitter.IsDragging());
    EXPECT_EQ(splitter.Position(), 150 - kTop);
    EXPECT_EQ(spy.last().at(0).toInt(), 150 - kTop);
    EXPECT_EQ(top->height(), 150 - kTop);
}

// Lower than both minimums: the first side keeps its minimum through
// resizes and drags, and the second side gets what is left.
TEST_F(Splitter, TooSmallForBothMinimumsKeepsTheFirst)
{
    // The second side's minimum would allow at most 60 - 5 - 5 - 50 - 6 = -6, below the first
    // side's 40. The first minimum wins, and the second side is left with 4 rows.
    splitter.resize(200, 60);
    splitter.show();
    QApplication::processEvents();
    splitter.SetPosition(0);
    EXPECT_EQ(splitter.Position(), kMinimum);
    EXPECT_EQ(bottom->height(), 60 - kTop - kBottom - kMinimum - 6);
    splitter.resize(200, 59);
    EXPECT_EQ(splitter.Position(), kMinimum);
    const QPoint onBar(100, kTop + kMinimum + 1);
    QTest::mousePress(&splitter, Qt::LeftButton, {}, onBar);
    QTest::mouseMove(&splitter, QPoint(100, 58));
    EXPECT_EQ(splitter.DragBar().top(), kTop + kMinimum);
    QTest::mouseRelease(&splitter, Qt::LeftButton, {}, QPoint(100, 58));
    EXPECT_EQ(splitter.Position(), kMinimum);
}

TEST_F(Splitter, SideBySideSplitsTheWidth)
{
    splitter.SetOrientation(SplitterOrientation::SideBySide);
    splitter.SetMargins(MarginsC(3, 4, 0, 0));
    splitter.show();
    QApplication::processEvents();
    splitter.SetPosition(60);
    EXPECT_EQ(top->geometry(), QRect(3, 0, 60, 300));
    EXPECT_EQ(splitter.BarRect(), QRect(63, 0, 6, 300));
    // The right edge is 200 - 1 - 4 = 195, as the side margins now count instead of the top and
    // bottom ones.
    EXPECT_EQ(bottom->geometry(), QRect(QPoint(69, 0), QPoint(195, 299)));
    EXPECT_EQ(splitter.GetMaxPosition(), 200 - 3 - 4 - kSecondMinimum - 6);
    QTest::mousePress(&splitter, Qt::LeftButton, {}, QPoint(65, 100));
    QTest::mouseMove(&splitter, QPoint(90, 100));
    // The pointer column less the left margin gives the position: 90 - 3 = 87. Where on the bar it
    // was gripped does not matter.
    QTest::mouseRelease(&splitter, Qt::LeftButton, {}, QPoint(90, 100));
    EXPECT_EQ(splitter.Position(), 87);
}

} // namespace
