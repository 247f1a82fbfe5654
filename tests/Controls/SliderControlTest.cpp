#include "QtAppFixture.h"

#include "Controls/SliderControlC.h"

#include <QMouseEvent>
#include <QSignalSpy>
#include <QTest>

namespace {

// A 60 x 300 slider: buttons of 32, handle of 32, so the handle's top
// travels over 300 - 64 - 32 = 204 rows.
class Slider : public QtAppFixture {
protected:
    void SetUp() override
    {
        QtAppFixture::SetUp();
        slider.resize(60, 300);
        slider.show();
        QApplication::processEvents();
    }
    void DoubleClick(QPoint at)
    {
        QMouseEvent event(QEvent::MouseButtonDblClick, QPointF(at), slider.mapToGlobal(QPointF(at)),
                          Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(&slider, &event);
    }
    SliderControlC slider;
};

TEST_F(Slider, SetPositionClampsSilently)
{
    QSignalSpy spy(&slider, &SliderControlC::SliderMoved);
    slider.SetPosition(150);
    EXPECT_EQ(slider.ShownValue(), 100);
    EXPECT_EQ(slider.ValueText(), "100%");
    EXPECT_EQ(slider.GetHandleRect().top(), 32 + 2); // the maximum at the top
    slider.SetPosition(-5);
    EXPECT_EQ(slider.ShownValue(), 0);
    EXPECT_EQ(slider.GetHandleRect(), QRect(0, 300 - 1 - 32 - 32, 60, 32)); // just above the down button
    EXPECT_EQ(spy.count(), 0);
}

TEST_F(Slider, OffsetRangeDragsToTheTopAndEmitsOnEveryMove)
{
    slider.m_offset = 50;
    slider.m_maximum = 205;
    slider.SetPosition(10); // below the offset
    EXPECT_EQ(slider.ShownValue(), 50);
    QSignalSpy spy(&slider, &SliderControlC::SliderMoved);
    const QPoint grip = slider.GetHandleRect().center();
    QTest::mousePress(&slider, Qt::LeftButton, {}, grip);
    EXPECT_TRUE(slider.m_grabbed);
    QTest::mouseMove(&slider, grip - QPoint(0, 102));
    EXPECT_NEAR(slider.ShownValue(), 50 + 205 / 2, 1);
    QTest::mouseMove(&slider, QPoint(30, 1));
    QTest::mouseMove(&slider, QPoint(30, 1)); // the same place emits again
    EXPECT_EQ(slider.ShownValue(), 255);
    EXPECT_EQ(spy.count(), 3);
    QTest::mouseRelease(&slider, Qt::LeftButton, {}, QPoint(30, 1));
    EXPECT_FALSE(slider.m_grabbed);
}

TEST_F(Slider, ButtonsStepAndStopSilentlyAtTheEnds)
{
    QSignalSpy spy(&slider, &SliderControlC::SliderMoved);
    slider.SetPosition(99);
    QTest::mouseClick(&slider.m_upButton, Qt::LeftButton, {}, QPoint(10, 10));
    EXPECT_EQ(slider.ShownValue(), 100);
    EXPECT_EQ(spy.count(), 1);
    slider.UpButtonClick(); // held at the maximum: nothing
    QTest::mouseClick(&slider.m_upButton, Qt::LeftButton, {}, QPoint(10, 10));
    EXPECT_EQ(slider.ShownValue(), 100);
    EXPECT_EQ(spy.count(), 1);
    slider.SetPosition(0);
    QTest::mouseClick(&slider.m_downButton, Qt::LeftButton, {}, QPoint(10, 10));
    EXPECT_EQ(slider.ShownValue(), 0);
    EXPECT_EQ(spy.count(), 1);
    // A press on a button does not grab the track.
    QTest::mousePress(&slider, Qt::LeftButton, {}, QPoint(30, 5));
    EXPECT_FALSE(slider.m_grabbed);
    QTest::mouseRelease(&slider, Qt::LeftButton, {}, QPoint(30, 5));
}

TEST_F(Slider, DoubleClickCentresTheHandle)
{
    QSignalSpy spy(&slider, &SliderControlC::SliderMoved);
    for (int row : {80, 150, 230}) {
        SCOPED_TRACE(row);
        DoubleClick(QPoint(30, row));
        EXPECT_NEAR(slider.GetHandleRect().center().y(), row, 2);
        QTest::mouseRelease(&slider, Qt::LeftButton, {}, QPoint(30, row));
    }
    EXPECT_EQ(spy.count(), 3);
}

// Ticks in a colour of their own, counted down a column outside the track,
// with the handle's image left out (it covers a tick).
TEST_F(Slider, TenStepsDrawElevenTicks)
{
    slider.m_outlineColor = Qt::red;
    slider.m_showValue = false;
    slider.m_handle = QPixmap();
    const QImage shot = slider.grab().toImage();
    int lines = 0;
    bool inLine = false;
    for (int y = 32; y < 300 - 32; ++y) {
        const QColor c = shot.pixelColor(3, y);
        const bool lit = c.red() > 60 && c.green() < 30 && c.blue() < 30;
        lines += lit && !inLine ? 1 : 0;
        inLine = lit;
    }
    EXPECT_EQ(lines, 11);
}

// A maximum of 0, or a control too low for its buttons and handle: the
// handle sits at the bottom and drags and double clicks change nothing.
TEST_F(Slider, NoRoomOrNoRangeIgnoresDrags)
{
    struct Case {
        int maximum;
        int height;
    } cases[] = {{0, 300}, {100, 80}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.height);
        slider.m_maximum = c.maximum;
        slider.resize(60, c.height);
        slider.m_value = 0;
        QSignalSpy spy(&slider, &SliderControlC::SliderMoved);
        EXPECT_EQ(slider.GetHandleRect().top(), c.height - 1 - 32 - 32);
        const QPoint grip = slider.GetHandleRect().center();
        QTest::mousePress(&slider, Qt::LeftButton, {}, QPoint(30, c.height / 2));
        QTest::mouseMove(&slider, QPoint(30, 0));
        QTest::mouseRelease(&slider, Qt::LeftButton, {}, QPoint(30, 0));
        DoubleClick(grip);
        EXPECT_EQ(slider.m_value, 0);
        EXPECT_EQ(spy.count(), 0);
        (void)slider.grab(); // paints without dividing by zero
    }
}

} // namespace
