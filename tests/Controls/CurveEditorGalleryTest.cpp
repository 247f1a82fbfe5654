// Renders the curves page's editor into the build tree to look at: a
// stepped curve outside edit mode and an interpolated one in edit mode with
// a selected level (gallery/curveeditor.png).
#include "CurveEditorFakes.h"
#include "GallerySupport.h"
#include "QtAppFixture.h"

#include "Controls/QCurveEditorControl.h"

#include <QTest>

namespace {

class CurveEditorGallery : public QtAppFixture {
protected:
    void SetUp() override
    {
        if (kGalleryUnderTsan) {
            GTEST_SKIP() << "no pictures under ThreadSanitizer";
        }
        QtAppFixture::SetUp();
    }
};

TEST_F(CurveEditorGallery, SteppedAndInterpolatedInEditMode)
{
    constexpr QSize kSize(640, 380);
    constexpr int kGap = 10;
    FakeCurveDataC stepped;
    stepped.curves[3].interpolated = false;
    stepped.curves[3].points = {{0, 0}, {15, 20}, {35, 45}, {60, 70}, {80, 85}, {100, 100}};
    stepped.current = 3;
    FakeCurveDataC interpolated;
    interpolated.curves[4].points = {{0, 0}, {20, 5}, {40, 18}, {55, 40}, {75, 72}, {90, 93}, {100, 100}};
    interpolated.selection = {55};
    interpolated.current = 4;
    RecordingCommandQueueC queue;

    QWidget window;
    PrepareGalleryWindow(window, {kSize.width() + 2 * kGap, 2 * kSize.height() + 3 * kGap}, QColor(16, 18, 24));
    auto* first = new QCurveEditorControl(&window, &stepped, &queue);
    first->setGeometry(QRect(QPoint(kGap, kGap), kSize));
    auto* second = new QCurveEditorControl(&window, &interpolated, &queue);
    second->setGeometry(QRect(QPoint(kGap, 2 * kGap + kSize.height()), kSize));
    window.show();
    second->OnButton(QCurveEditorControl::AREA_EDIT);
    ASSERT_TRUE(second->IsEditMode());
    SaveGalleryShot(window.grab().toImage(), "curveeditor.png");
}

} // namespace
