/*
 * Drives a real scroll bar with synthetic mouse events and checks its value, its part rectangles
 * and the positionChanged signals. Instead of waiting for time to pass, the tests call onTimer
 * themselves and read PendingRepeatMs to see which delay is set. Mouse positions are taken from
 * PartRect, so a bar must have its size, range and page before a part is looked up. The last value
 * a user can reach is maximum - page + 1, for example 99 - 10 + 1 = 90.
 */
#include "QtAppFixture.h"

#include "Controls/QScrollBarControl.h"

#include <QMouseEvent>
#include <QSignalSpy>
#include <QTest>

namespace {

using S = QScrollBarControl;

class ScrollBar : public QtAppFixture {
protected:
    // Sets the size and lets the pending events run, so that the part rectangles fit the new size.
    // It does not choose the direction: the drag test also calls it with 200 by 20 after loading
    // the horizontal skin.
    void Vertical(int width, int height)
    {
        bar.resize(width, height);
        bar.show();
        QApplication::processEvents();
    }
    // The test framework builds a new fixture for each test, so range, value and skin do not carry
    // over from one test to another.
    QScrollBarControl bar;
};

TEST_F(ScrollBar, StepsStopAtTheEndsAndSettersAreSilent)
{
    Vertical(20, 200);
    QSignalSpy spy(&bar, &QScrollBarControl::positionChanged);
    bar.SetRange(0, 99, RepaintMode::Now);
    bar.SetPageStep(10, RepaintMode::Now);
    bar.SetValue(85, RepaintMode::Now);
    EXPECT_EQ(spy.count(), 0);
    const QPoint down = bar.PartRect(S::SecondButton).center();
    // Five clicks lead from 85 to 90 and five more press against the end. All ten report, though
    // the value no longer changes.
    for (int i = 0; i < 10; ++i) {
        QTest::mouseClick(&bar, Qt::LeftButton, {}, down);
    }
    EXPECT_EQ(bar.Value(), 90);
    EXPECT_EQ(spy.count(), 10);
    // At value = maximum - page + 1 the thumb touches the second button.
    EXPECT_EQ(bar.PartRect(S::Thumb).bottom(), bar.PartRect(S::SecondButton).top() - 1);
    bar.SetValue(0, RepaintMode::Now);
    spy.clear();
    QTest::mouseClick(&bar, Qt::LeftButton, {}, bar.PartRect(S::FirstButton).center());
    EXPECT_EQ(bar.Value(), 0);
    EXPECT_EQ(spy.count(), 1); // a press at the minimum still reports
}

TEST_F(ScrollBar, ShortBarHasHalfButtonsAndNoThumb)
{
    Vertical(20, 30);
    // On a bar 200 high the buttons are 20 high; at 30 both shrink to 10, which leaves 10 pixels
    // of track between them and no thumb.
    EXPECT_EQ(bar.PartRect(S::FirstButton), QRect(0, 0, 20, 10));
    EXPECT_EQ(bar.PartRect(S::SecondButton), QRect(0, 20, 20, 10));
    EXPECT_FALSE(bar.PartRect(S::Thumb).isValid());
    EXPECT_TRUE(bar.PartRect(S::TrackBefore).isValid());
    EXPECT_TRUE(bar.PartRect(S::TrackAfter).isValid());
}

TEST_F(ScrollBar, LongRangesKeepTheMinimumThumb)
{
    Vertical(20, 200);
    bar.SetRange(0, 100000, RepaintMode::Later);
    bar.SetPageStep(10, RepaintMode::Later);
    // Ten of 100001 values would be well under one pixel of the track, so the lower limit decides:
    // 14 pixels for a vertical bar and 8 for a horizontal one. The rectangle is current at once,
    // even with RepaintMode::Later.
    EXPECT_EQ(bar.PartRect(S::Thumb).height(), 14);
    ASSERT_TRUE(bar.LoadSkin(S::kDefaultSkinFolder, S::kStyleHorizontal));
    bar.resize(200, 20);
    QApplication::processEvents();
    EXPECT_EQ(bar.PartRect(S::Thumb).width(), 8);
}

// Both directions use one formula: the far end of the travel is the last
// value, and a thumb held without a move keeps the value it had.
TEST_F(ScrollBar, DraggingTheThumbReachesTheLastValueBothWays)
{
    struct Case {
        int style;
        QSize size;
        // 300 pixels is longer than the whole bar, so the drag overshoots and the thumb has to
        // stop at the end of its travel.
        QPoint toEnd;
    } cases[] = {{S::kStyleVertical, {20, 200}, {0, 300}}, {S::kStyleHorizontal, {200, 20}, {300, 0}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.style);
        ASSERT_TRUE(bar.LoadSkin(S::kDefaultSkinFolder, c.style));
        Vertical(c.size.width(), c.size.height());
        bar.SetRange(0, 99, RepaintMode::Later);
        bar.SetPageStep(10, RepaintMode::Later);
        bar.SetValue(7, RepaintMode::Later);
        // Created anew for each direction, so the counts below start at zero.
        QSignalSpy spy(&bar, &QScrollBarControl::positionChanged);
        const QPoint grip = bar.PartRect(S::Thumb).center();
        QTest::mousePress(&bar, Qt::LeftButton, {}, grip);
        EXPECT_EQ(bar.PendingRepeatMs(), S::kRepeatMs);
        // The timer step looks at where the thumb is. It has not moved, so 7 must stay instead of
        // being recalculated from a rounded pixel position.
        bar.onTimer();
        EXPECT_EQ(bar.Value(), 7);
        EXPECT_EQ(spy.count(), 0);
        QTest::mouseMove(&bar, grip + c.toEnd);
        EXPECT_EQ(bar.Value(), 90);
        EXPECT_EQ(spy.count(), 1);
        bar.onTimer(); // the same thumb reports once
        EXPECT_EQ(spy.count(), 1);
        QTest::mouseMove(&bar, grip - c.toEnd);
        EXPECT_EQ(bar.Value(), 0);
        QTest::mouseRelease(&bar, Qt::LeftButton, {}, grip - c.toEnd);
        // -1 means that no repeat is pending; the release has to stop the timer.
        EXPECT_EQ(bar.PendingRepeatMs(), -1);
    }
}

// A held button steps at the press, after 300 ms, then every 150 ms; off the
// button it pauses and 150 ms after it comes back it steps again.
TEST_F(ScrollBar, HeldButtonRepeatsAndPausesOffThePart)
{
    Vertical(20, 200);
    bar.SetRange(0, 99, RepaintMode::Later);
    bar.SetPageStep(10, RepaintMode::Later);
    QSignalSpy spy(&bar, &QScrollBarControl::positionChanged);
    const QPoint down = bar.PartRect(S::SecondButton).center();
    QTest::mousePress(&bar, Qt::LeftButton, {}, down);
    EXPECT_EQ(bar.Value(), 1);
    // The first delay is longer than the following ones, so that a short click makes one step.
    EXPECT_EQ(bar.PendingRepeatMs(), S::kFirstRepeatMs);
    bar.onTimer();
    EXPECT_EQ(bar.Value(), 2);
    EXPECT_EQ(bar.PendingRepeatMs(), S::kRepeatMs);
    // This point lies in the track between the buttons; the mouse button is still held, so the
    // press is paused and not ended.
    QTest::mouseMove(&bar, QPoint(10, 100));
    EXPECT_FALSE(bar.IsRepeating());
    EXPECT_EQ(bar.PendingRepeatMs(), -1);
    bar.onTimer();
    EXPECT_EQ(bar.Value(), 2);
    QTest::mouseMove(&bar, down);
    EXPECT_TRUE(bar.IsRepeating());
    EXPECT_EQ(bar.PendingRepeatMs(), S::kRepeatMs);
    // Coming back does not step by itself; the value waits for the next timer call.
    EXPECT_EQ(bar.Value(), 2);
    bar.onTimer();
    EXPECT_EQ(bar.Value(), 3);
    QTest::mouseRelease(&bar, Qt::LeftButton, {}, down);
    EXPECT_EQ(bar.PendingRepeatMs(), -1);
    bar.onTimer();
    EXPECT_EQ(bar.Value(), 3);
    // One signal from the press and two from the timer calls that found the mouse on the button;
    // the calls during the pause and after the release sent none.
    EXPECT_EQ(spy.count(), 3);

    // A double click runs the press once more: two steps from one event.
    QMouseEvent dbl(QEvent::MouseButtonDblClick, QPointF(down), bar.mapToGlobal(QPointF(down)), Qt::LeftButton,
                    Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(&bar, &dbl);
    EXPECT_EQ(bar.Value(), 5);
}

// An empty list (maximum below minimum) and a page longer than the range:
// no thumb or a thumb that fills the track, and no step below the minimum.
TEST_F(ScrollBar, EmptyAndShortRangesStayAtTheMinimum)
{
    Vertical(20, 200);
    bar.SetPageStep(10, RepaintMode::Later);
    // -1 gives an empty range, 5 a range of six values that is shorter than the page of 10.
    for (int maximum : {-1, 5}) {
        SCOPED_TRACE(maximum);
        bar.SetRange(0, maximum, RepaintMode::Later);
        bar.SetValue(0, RepaintMode::Later);
        if (maximum < 0) {
            EXPECT_FALSE(bar.PartRect(S::Thumb).isValid());
        } else {
            // The thumb takes the whole track: 200 - 2 * 20 = 160 pixels.
            EXPECT_EQ(bar.PartRect(S::Thumb), QRect(0, 20, 20, 160));
            const QPoint grip = bar.PartRect(S::Thumb).center();
            QTest::mousePress(&bar, Qt::LeftButton, {}, grip);
            // A thumb that fills the track has no travel, so the drag must leave the value at 0;
            // calculating the position must cope with a distance of zero.
            QTest::mouseMove(&bar, grip + QPoint(0, 50));
            bar.onTimer();
            QTest::mouseRelease(&bar, Qt::LeftButton, {}, grip + QPoint(0, 50));
            EXPECT_EQ(bar.Value(), 0);
        }
        // Maximum - page + 1 is below zero for both ranges, so a step forward has to be held at
        // the minimum.
        QTest::mouseClick(&bar, Qt::LeftButton, {}, bar.PartRect(S::SecondButton).center());
        EXPECT_EQ(bar.Value(), 0);
        QTest::mouseClick(&bar, Qt::LeftButton, {}, bar.PartRect(S::TrackBefore).bottomLeft());
        EXPECT_EQ(bar.Value(), 0);
    }
}

TEST_F(ScrollBar, SkinStylesLoad)
{
    EXPECT_TRUE(bar.LoadSkin(S::kDefaultSkinFolder, S::kStyleSizeGrip));
    // An unknown style and a missing folder are reported through the return value.
    EXPECT_FALSE(bar.LoadSkin(S::kDefaultSkinFolder, 8));
    EXPECT_FALSE(bar.LoadSkin("/nonexistent/", S::kStyleVertical));
    EXPECT_TRUE(bar.LoadSkin("", S::kStyleVertical));
}

} // namespace
