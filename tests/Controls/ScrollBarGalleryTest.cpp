// Renders the scroll bar in every size class and state and writes the
// picture to the build tree (gallery/scrollbars.png, and a four-times
// enlargement scrollbars-x4.png) to look at: vertical bars at the top, the
// middle and the end of a range, with a held button, a held thumb and an
// empty list; short and tiny bars; horizontal bars; the size grip.
#include "GallerySupport.h"
#include "QtAppFixture.h"

#include "Controls/ControlsPalette.h"
#include "Controls/QScrollBarControl.h"

#include <QTest>

#include <memory>
#include <vector>

namespace {

using S = QScrollBarControl;

class ScrollBarGallery : public QtAppFixture {};

TEST_F(ScrollBarGallery, SizesAndStates)
{
    QWidget window;
    PrepareGalleryWindow(window, {420, 240}, ControlsPalette::kGround);
    std::vector<std::unique_ptr<S>> bars;
    auto add = [&](int style, QRect geometry, int maximum, int value) -> S& {
        bars.push_back(std::make_unique<S>(&window));
        S& bar = *bars.back();
        EXPECT_TRUE(bar.LoadSkin(S::kDefaultSkinFolder, style));
        bar.setGeometry(geometry);
        bar.SetRange(0, maximum, RepaintMode::Later);
        bar.SetPageStep(10, RepaintMode::Later);
        bar.SetValue(value, RepaintMode::Later);
        return bar;
    };
    add(S::kStyleVertical, {10, 10, 20, 200}, 99, 0);
    add(S::kStyleVertical, {40, 10, 20, 200}, 99, 45);
    add(S::kStyleVertical, {70, 10, 20, 200}, 99, 90);
    S& heldButton = add(S::kStyleVertical, {100, 10, 20, 200}, 99, 30);
    S& heldThumb = add(S::kStyleVertical, {130, 10, 20, 200}, 5000, 2500);
    add(S::kStyleVertical, {160, 10, 20, 200}, -1, 0);
    add(S::kStyleVertical, {190, 10, 20, 30}, 99, 0);
    add(S::kStyleVertical, {190, 50, 20, 15}, 99, 0);
    add(S::kStyleHorizontal, {220, 10, 190, 20}, 99, 0);
    add(S::kStyleHorizontal, {220, 40, 190, 20}, 99, 60);
    S& heldTrack = add(S::kStyleHorizontal, {220, 70, 190, 20}, 99, 40);
    add(S::kStyleHorizontal, {220, 100, 35, 20}, 99, 0);
    add(S::kStyleHorizontal, {220, 130, 170, 20}, 99, 0);
    add(S::kStyleSizeGrip, {390, 130, 20, 20}, 0, 0);
    window.show();
    QApplication::processEvents();

    QTest::mousePress(&heldButton, Qt::LeftButton, {}, heldButton.PartRect(S::SecondButton).center());
    QTest::mousePress(&heldThumb, Qt::LeftButton, {}, heldThumb.PartRect(S::Thumb).center());
    QTest::mousePress(&heldTrack, Qt::LeftButton, {}, heldTrack.PartRect(S::TrackAfter).center());
    ASSERT_EQ(heldThumb.PressedPart(), S::Thumb);
    ASSERT_EQ(heldTrack.PressedPart(), S::TrackAfter);

    const QImage shot = window.grab().toImage();
    SaveGalleryShot(shot, "scrollbars.png");
    SaveGalleryShot(shot, "scrollbars-x4.png", 4);
    // The held button shows its pressed face, unlike the same button at rest.
    const QPoint inHeld = heldButton.geometry().topLeft() + heldButton.PartRect(S::SecondButton).topLeft() + QPoint(1, 1);
    const QPoint inRest = bars[0]->geometry().topLeft() + bars[0]->PartRect(S::SecondButton).topLeft() + QPoint(1, 1);
    EXPECT_NE(shot.pixelColor(inHeld), shot.pixelColor(inRest));
    for (auto* bar : {&heldButton, &heldThumb, &heldTrack}) {
        QTest::mouseRelease(bar, Qt::LeftButton, {}, QPoint(5, 5));
    }
}

} // namespace
