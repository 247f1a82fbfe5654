// Renders sliders (percent at rest, an offset range with ticks every 25, a
// narrow one without ticks, one without its value text) and writes the
// picture to the build tree (gallery/sliders.png) to look at.
#include "GallerySupport.h"
#include "QtAppFixture.h"

#include "Controls/SliderControlC.h"


namespace {

class SliderGallery : public QtAppFixture {};

TEST_F(SliderGallery, Looks)
{
    QWidget window;
    PrepareGalleryWindow(window, {330, 360}, Qt::black);
    SliderControlC percent(&window);
    percent.setGeometry(10, 10, 70, 340);
    percent.SetPosition(75);
    SliderControlC offset(&window);
    offset.setGeometry(90, 10, 70, 340);
    offset.m_offset = 50;
    offset.m_maximum = 205;
    offset.m_tickStep = 25;
    offset.m_handleHeight = 40;
    offset.SetUnit("");
    offset.SetPosition(200);
    SliderControlC narrow(&window);
    narrow.setGeometry(170, 10, 50, 240);
    narrow.m_ticks = false;
    narrow.SetPosition(20);
    SliderControlC plain(&window);
    plain.setGeometry(230, 10, 90, 340);
    plain.m_showValue = false;
    plain.m_outlineColor = QColor(80, 74, 94);
    plain.SetPosition(0);
    window.show();
    QApplication::processEvents();
    const QImage shot = window.grab().toImage();
    SaveGalleryShot(shot, "sliders.png");
    // Above the handle the upper colour, below it the filled lower colour.
    const QPoint at = percent.pos() + QPoint(35, 0);
    EXPECT_EQ(shot.pixelColor(at + QPoint(0, percent.GetHandleRect().top() - 10)), percent.m_upperColor);
    EXPECT_EQ(shot.pixelColor(at + QPoint(0, percent.GetHandleRect().bottom() + 10)), percent.m_lowerColor);
}

} // namespace
