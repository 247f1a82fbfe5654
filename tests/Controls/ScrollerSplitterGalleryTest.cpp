// Renders drag wheels in several positions and splitters (stacked, side by
// side in the middle of a drag, one side empty) and writes the picture to
// the build tree (gallery/scroller-splitter.png) to look at.
#include "GallerySupport.h"
#include "QtAppFixture.h"

#include "Controls/ControlsPalette.h"
#include "Controls/QScrollerControl.h"
#include "Controls/QSplitterControl.h"

#include <QTest>

namespace {

using namespace ControlsPalette;

class ScrollerSplitterGallery : public QtAppFixture {};

// The parent passed in is the splitter that will show the pane, because SetWidget refuses a
// stranger; that splitter then also deletes it.
QWidget* Pane(QWidget* parent, const QColor& colour)
{
    QWidget* pane = new QWidget(parent);
    PrepareGalleryWindow(*pane, {1, 1}, colour);
    return pane;
}

TEST_F(ScrollerSplitterGallery, WheelsAndSplitters)
{
    QWidget window;
    PrepareGalleryWindow(window, {560, 260}, kGround);

    // The wheels belong to the window, which deletes them. The splitters are locals declared after
    // it, so they are destroyed first and leave its child list before it goes.
    QScrollerControl* wheels[4];
    for (int i = 0; i < 4; ++i) {
        wheels[i] = new QScrollerControl(&window);
        wheels[i]->setGeometry(10 + 30 * i, 10, 20, 80);
    }
    wheels[3]->setGeometry(10, 100, 40, 150); // stretched
    const QColor first(40, 60, 90);
    const QColor second(60, 44, 30);
    QSplitterControl stacked(&window);
    stacked.setGeometry(140, 10, 130, 240);
    stacked.SetColors(kGround, kFrame);
    stacked.SetMargins(MarginsC(4, 4, 4, 4));
    ASSERT_EQ(stacked.SetWidget(Pane(&stacked, first), SplitterSide::First), 0);
    ASSERT_EQ(stacked.SetWidget(Pane(&stacked, second), SplitterSide::Second), 0);
    stacked.SetRange(40, 40);
    QSplitterControl sideBySide(&window);
    sideBySide.setGeometry(280, 10, 130, 240);
    sideBySide.SetOrientation(SplitterOrientation::SideBySide);
    sideBySide.SetColors(kGround, kAmber);
    ASSERT_EQ(sideBySide.SetWidget(Pane(&sideBySide, first), SplitterSide::First), 0);
    ASSERT_EQ(sideBySide.SetWidget(Pane(&sideBySide, second), SplitterSide::Second), 0);
    QSplitterControl oneSided(&window);
    oneSided.setGeometry(420, 10, 130, 240);
    oneSided.SetColors(QColor(30, 34, 44), kText);
    ASSERT_EQ(oneSided.SetWidget(Pane(&oneSided, first), SplitterSide::First), 0);
    window.show();
    QApplication::processEvents();
    // A hidden splitter only stores a position without clamping it, so the positions are set once
    // the window is up.
    stacked.SetPosition(90);
    sideBySide.SetPosition(40);
    oneSided.SetPosition(150);

    // Wheel i is moved up 2 * i times by two pixels, one frame each, so the wheels stop at frames
    // 0, 2, 4 and 6. For i = 3 the pointer goes from row 70 to row 58, which is also the release
    // point: 70 - 4 * 3.
    for (int i = 0; i < 4; ++i) {
        QTest::mousePress(wheels[i], Qt::LeftButton, {}, QPoint(10, 70));
        for (int step = 1; step <= 2 * i; ++step) {
            QTest::mouseMove(wheels[i], QPoint(10, 70 - 2 * step));
        }
        QTest::mouseRelease(wheels[i], Qt::LeftButton, {}, QPoint(10, 70 - 4 * i));
        ASSERT_EQ(wheels[i]->Frame(), 2 * i);
    }
    // The drag stays open across the grab so that the picture catches it; the button is released
    // only after the last check.
    QTest::mousePress(&sideBySide, Qt::LeftButton, {}, QPoint(42, 100));
    QTest::mouseMove(&sideBySide, QPoint(80, 100));
    ASSERT_TRUE(sideBySide.IsDragging());

    const QImage shot = window.grab().toImage();
    SaveGalleryShot(shot, "scroller-splitter.png");
    // The crop ends at x = 140, where the stacked splitter begins, so it holds only the wheels.
    SaveGalleryShot(shot.copy(0, 0, 140, 260), "scroller-x3.png", 3);
    // The stacked bar's inner part is in the bar colour, its ends in the ground.
    const QRect bar = stacked.BarRect().translated(stacked.pos());
    EXPECT_EQ(shot.pixelColor(bar.center()), kFrame);
    EXPECT_EQ(shot.pixelColor(bar.left(), bar.center().y()), kGround);
    QTest::mouseRelease(&sideBySide, Qt::LeftButton, {}, QPoint(80, 100));
}

} // namespace
