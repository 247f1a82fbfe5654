// The curve page: its title, its tabs and what a partial repaint draws.

#include "tests/Console/Displays/Cia/EffectPagesFixture.h"

#include "Console/Displays/Cia/DisplayCIACurveC.h"
#include "Controls/QCurveEditorControl.h"

#include <QImage>
#include <QPainter>

namespace {

// The tab column takes the rightmost 457 pixels, so with this width it starts at x = 567. The
// pixel positions in the tests derive from these two sizes.
constexpr int kPageWidth = 1024;
constexpr int kPageHeight = 325;
// Curve 4 as the show numbers it.
constexpr double kCurveFour = 40000.0;

class CurvePage : public PatternEditorTest {
protected:
    DisplayCIACurveC& MakePage()
    {
        page = std::make_unique<DisplayCIACurveC>(nullptr, nullptr, &queue, &source);
        page->resize(kPageWidth, kPageHeight);
        page->show();
        return *page;
    }
    // The page painted into an image, over the region only.
    QImage Render(const QRegion& region)
    {
        // The page is drawn without its child widgets, because DrawChildren is not among the
        // flags. The region's top left is passed as the target offset, which keeps every pixel at
        // its page coordinates. Without it a partial repaint would land at 0,0 and could not be
        // compared with the full image.
        QImage image(page->size(), QImage::Format_RGB32);
        image.fill(Qt::darkGreen);
        page->render(&image, region.boundingRect().topLeft(), region, QWidget::DrawWindowBackground);
        return image;
    }

    FakeEffectPagesSourceC source{context.lock};
    // Declared after the source, so it is destroyed first, while the source it was given still
    // exists.
    std::unique_ptr<DisplayCIACurveC> page;
};

TEST_F(CurvePage, TheTitleNamesTheCurrentCurveWithItsLabel)
{
    MakePage();
    // The title is asked for again after each change to the source with no refresh in between, so
    // it must be worked out at the call.
    source.targets[DisplayCIACurveC::TARGET_CURVE] = TObjectId(kCurveFour, -1.0, -1.0);
    source.curveLabels[kCurveFour] = "Soft start";
    EXPECT_EQ(page->TitleText(), "Curve 4: Soft start");
    EXPECT_EQ(page->CurveLabel(), "Soft start");
    source.curveLabels.clear();
    EXPECT_EQ(page->TitleText(), "Curve 4");
    source.targets.clear();
    EXPECT_EQ(page->TitleText().toStdString(), "Curve " + TObjectId().Format(false, DisplayCIACurveC::TARGET_CURVE));
}

TEST_F(CurvePage, APartialRepaintDrawsTheTabsAndTitleWhereAFullOneDoes)
{
    source.labels = {"Edit", "", "", "", "", "More"};
    source.targets[DisplayCIACurveC::TARGET_CURVE] = TObjectId(kCurveFour, -1.0, -1.0);
    source.curveLabels[kCurveFour] = "Soft start";
    MakePage();
    const QRect column(kPageWidth - 457, 0, 457, kPageHeight);
    const QImage full = Render(QRegion(page->rect()));
    // The parts are rows 162 to 323 and rows 0 to 29 of the column.
    for (const QRect& part : {QRect(column.x(), kPageHeight / 2, column.width(), kPageHeight / 2),
                              QRect(column.x(), 0, column.width(), 30)}) {
        const QImage partial = Render(QRegion(part));
        int lit = 0;
        for (int y = part.top(); y <= part.bottom(); ++y) {
            for (int x = part.left(); x <= part.right(); ++x) {
                ASSERT_EQ(partial.pixel(x, y), full.pixel(x, y)) << x << "," << y;
                lit += qGray(full.pixel(x, y)) > 60 ? 1 : 0;
            }
        }
        EXPECT_GT(lit, 50) << "the part shows tabs or the title";
    }
}

TEST_F(CurvePage, TabsPressTheirSoftKeysAndTheEditorTakesTheSlots)
{
    MakePage();
    const int r = kPageWidth - 1;
    const int b = kPageHeight - 1;
    // The first two releases hit the sixth tab at x = 947 (122 + 5 = 127) and the left edge of the
    // first at x = 567. The other two fall one row below the strip and one column left of it, so
    // they queue nothing.
    SendMouse(*page, QEvent::MouseButtonRelease, QPoint(r - 456 + (76 * 5), b - 1));
    SendMouse(*page, QEvent::MouseButtonRelease, QPoint(r - 456, b - 36));
    SendMouse(*page, QEvent::MouseButtonRelease, QPoint(r - 456, b));
    SendMouse(*page, QEvent::MouseButtonRelease, QPoint(r - 457, b - 5));
    EXPECT_EQ(source.queued, (std::vector<std::string>{"[127 extra kind 0]", "[122 extra kind 0]"}));

    EXPECT_EQ(page->GetCurveEditor(), page->CurveEditor());
    EXPECT_EQ(page->GetEditingItem(), page->CurveEditor());
    EXPECT_EQ(page->CurveEditor()->geometry(), QRect(0, 0, kPageWidth - 457, kPageHeight));
    EXPECT_FALSE(page->CurveEditor()->IsEditMode());
    page->ForwardSlotSelection(QCurveEditorControl::AREA_EDIT);
    EXPECT_TRUE(page->CurveEditor()->IsEditMode());
}

} // namespace
