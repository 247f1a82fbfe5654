// The hue and saturation wheel: its square, the pick, the mark table and
// gamut outline, dimming and the incremental marker redraw, read back from
// the pictures it draws and the signals it emits.
#include "QtAppFixture.h"

#include "Controls/QColorPickerHSControl.h"

#include <QPaintEvent>
#include <QSignalSpy>
#include <QTest>

#include <cmath>
#include <vector>

namespace {

using ColorWheel = QtAppFixture;

// Records the areas Qt asks the wheel to paint.
class RecordingWheel : public QColorPickerHSControl {
public:
    QRegion painted;

protected:
    void paintEvent(QPaintEvent* event) override
    {
        painted += event->region();
        QColorPickerHSControl::paintEvent(event);
    }
};

std::vector<int> Codes(const QSignalSpy& spy)
{
    std::vector<int> codes;
    for (const QList<QVariant>& call : spy) {
        codes.push_back(call.at(0).toInt());
    }
    return codes;
}

GamutTableC FlatGamut(double reach)
{
    GamutTableC table;
    for (int i = 0; i < QColorPickerHSControl::kGamutEntries; ++i) {
        table[static_cast<std::size_t>(i)] = GamutEntryC{double(i), reach, 0.0};
    }
    return table;
}

// A hidden widget gets its resize event when shown: sized and shown.
void ShowSized(QWidget& widget, int width, int height)
{
    widget.resize(width, height);
    widget.show();
}

QColor PixelAt(const QColorPickerHSControl& wheel, QPoint point)
{
    return wheel.ShownImage().toImage().pixelColor(point);
}

TEST_F(ColorWheel, WideWidgetCentresTheSquareAndResizeRebuildsTheWheel)
{
    QColorPickerHSControl wheel;
    QSignalSpy spy(&wheel, &QColorPickerHSControl::notify);
    ShowSized(wheel, 200, 100);
    EXPECT_EQ(wheel.WheelSquare(), QRect(QPoint(50, 0), QPoint(149, 99)));
    EXPECT_EQ(wheel.Radius(), 50);
    EXPECT_EQ(QColorPickerHSControl::RingStep(wheel.Radius()), 1);
    EXPECT_EQ(Codes(spy), std::vector<int>{QColorPickerHSControl::NOTIFY_RESIZED});
    // Outside the disc the ground; near the rim at the left red (the last
    // wedge, hue 359, closes the circle there), at the top the ramp's colour
    // of 90 degrees (63, 192, 0: HSV hue 100), in the middle nearly white.
    EXPECT_EQ(PixelAt(wheel, {10, 50}), QColor(0, 0, 0));
    const QColor left = PixelAt(wheel, {52, 50});
    EXPECT_LE((left.hsvHue() + 1) % 360, 2);
    EXPECT_GT(left.hsvSaturation(), 240);
    EXPECT_NEAR(PixelAt(wheel, {100, 2}).hsvHue(), 100, 2);
    EXPECT_LT(PixelAt(wheel, {99, 49}).hsvSaturation(), 20);
    EXPECT_EQ(QColorPickerHSControl::RingStep(300), 4);

    spy.clear();
    wheel.resize(0, 100);
    EXPECT_TRUE(spy.isEmpty());
}

// A wheel of rings four pixels apart whose wedges meet a pixel off the
// rings' centre: along each ray the hue holds and the saturation falls ring
// by ring toward the centre, and going round the rays the hue climbs the
// ramp once.
TEST_F(ColorWheel, LargeWheelHueFollowsTheAngleAndSaturationTheRing)
{
    QColorPickerHSControl wheel;
    ShowSized(wheel, 600, 600);
    ASSERT_EQ(QColorPickerHSControl::RingStep(wheel.Radius()), 4);
    const QImage image = wheel.ShownImage().toImage();
    const double radius = wheel.Radius();
    auto at = [&](double degrees, double reach) {
        const double angle = degrees * M_PI / 180.0;
        return image.pixelColor(QPoint(int(radius - reach * radius * std::cos(angle)),
                                       int(radius - reach * radius * std::sin(angle))));
    };
    int climbs = 0;
    int previousHue = at(0.5, 0.9).hsvHue();
    for (double degrees = 10.5; degrees < 360.0; degrees += 10.0) {
        SCOPED_TRACE(degrees);
        const int hue = at(degrees, 0.9).hsvHue();
        climbs += hue < previousHue ? 1 : 0; // the ramp's one wrap from 359 to 0
        previousHue = hue;
        int previousSaturation = 256;
        for (double reach = 0.95; reach > 0.15; reach -= 0.1) {
            const QColor pixel = at(degrees, reach);
            EXPECT_NEAR(pixel.hsvHue(), hue, 2) << reach;
            EXPECT_NEAR(pixel.hsvSaturation(), 255 * reach, 6) << reach;
            EXPECT_LT(pixel.hsvSaturation(), previousSaturation) << reach;
            previousSaturation = pixel.hsvSaturation();
        }
    }
    EXPECT_LE(climbs, 1);
}

TEST_F(ColorWheel, PressPicksHueAndSaturation)
{
    struct Case {
        const char* name;
        Qt::MouseButton button;
        QPoint offset; // from the centre of the 101-pixel square
        std::vector<int> codes;
        int hue;
        int saturation;
    };
    const std::vector<Case> cases = {
        {"above", Qt::LeftButton, {0, -30}, {0, 1}, 90, 59},
        {"right", Qt::LeftButton, {30, 0}, {0, 1}, 180, 59},
        {"left", Qt::LeftButton, {-30, 0}, {0, 1}, 360, 59},
        {"below", Qt::LeftButton, {0, 50}, {0, 1}, 270, 99},
        {"centre", Qt::LeftButton, {0, 0}, {0, 1}, 0, 0},
        {"outside the disc", Qt::LeftButton, {-49, -49}, {0}, 7, 7},
        {"right button", Qt::RightButton, {0, -30}, {0}, 7, 7},
        {"middle button", Qt::MiddleButton, {0, -30}, {}, 7, 7},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QColorPickerHSControl wheel;
        ShowSized(wheel, 101, 101);
        wheel.SetHueSat(7, 7);
        QSignalSpy spy(&wheel, &QColorPickerHSControl::notify);
        QTest::mouseClick(&wheel, c.button, {}, QPoint(50, 50) + c.offset);
        EXPECT_EQ(Codes(spy), c.codes);
        int hue = -1;
        int saturation = -1;
        wheel.GetHueSat(hue, saturation);
        EXPECT_EQ(hue, c.hue);
        EXPECT_EQ(saturation, c.saturation);
    }
}

TEST_F(ColorWheel, OutlineIsTheIntersectionOfTheGamutsSinceTheLastClear)
{
    QColorPickerHSControl wheel;
    ShowSized(wheel, 200, 200);
    const int radius = wheel.Radius();
    GamutTableC wide = FlatGamut(0.9);
    wide[90].saturation = 0.8;
    GamutTableC narrow = FlatGamut(0.9);
    narrow[90].saturation = 0.6;
    wheel.AddMark(1, 90, 50, &wide);
    wheel.AddMark(2, 90, 50, &narrow);
    // Entry 90 is hue 90, straight up from the centre.
    const QPainterPath::Element top = wheel.GamutOutline().elementAt(90);
    EXPECT_EQ(top.x, radius);
    EXPECT_EQ(top.y, radius - int(radius * 0.6));
    EXPECT_EQ(wheel.GamutOutline().elementAt(0).x, radius - int(radius * 0.9));

    wheel.ClearMarks();
    EXPECT_EQ(wheel.MarkCount(), 0);
    EXPECT_TRUE(wheel.GamutOutline().isEmpty());
    const GamutTableC after = FlatGamut(0.95);
    wheel.AddMark(3, 0, 0, &after);
    EXPECT_EQ(wheel.GamutOutline().elementAt(90).y, radius - int(radius * 0.95));

    // Drawn with the default pen: one black pixel on the wheel.
    wheel.Redraw(false);
    EXPECT_EQ(PixelAt(wheel, {radius, radius - int(radius * 0.95)}), QColor(0, 0, 0));
}

TEST_F(ColorWheel, MarkTableRefusesPastTheLimitOrFiveThousand)
{
    QColorPickerHSControl wheel;
    wheel.SetMarkLimit(3);
    for (int i = 0; i < 5; ++i) {
        wheel.AddMark(i, 0, 0, nullptr);
    }
    EXPECT_EQ(wheel.MarkCount(), 3);

    wheel.ClearMarks();
    wheel.SetMarkLimit(6000); // more channels than the table holds
    for (int i = 0; i < QColorPickerHSControl::kMaxMarks + 10; ++i) {
        wheel.AddMark(i, i % 360, 50, nullptr);
    }
    EXPECT_EQ(wheel.MarkCount(), QColorPickerHSControl::kMaxMarks);
}

TEST_F(ColorWheel, BrightnessRedrawsOnlyWhenItChanges)
{
    QColorPickerHSControl wheel;
    ShowSized(wheel, 101, 101);
    const QPoint rimLeft(3, 50);
    const QColor undimmed = PixelAt(wheel, rimLeft);
    // A mark added since the last redraw shows whether a redraw happened.
    wheel.AddMark(1, 180, 50, nullptr);
    const QPoint markCentre = wheel.MarkerCorner(180, 50) + QPoint(QColorPickerHSControl::kMarkerOffset, QColorPickerHSControl::kMarkerOffset);
    const QColor beforeMark = PixelAt(wheel, markCentre + QPoint(3, 0));

    wheel.SetBrightness(255);
    EXPECT_EQ(PixelAt(wheel, markCentre + QPoint(3, 0)), beforeMark);

    wheel.SetBrightness(0);
    EXPECT_EQ(PixelAt(wheel, rimLeft), QColor(0, 0, 0));
    EXPECT_NE(undimmed, QColor(0, 0, 0));
    // The marker is drawn over the black wheel: its white ring shows.
    EXPECT_EQ(PixelAt(wheel, markCentre + QPoint(3, 0)), QColor(255, 255, 255));

    wheel.SetBrightness(128);
    const QColor half = PixelAt(wheel, rimLeft);
    EXPECT_GT(half.value(), 100);
    EXPECT_LT(half.value(), 150);
}

TEST_F(ColorWheel, IncrementalRedrawTouchesOnlyTheMarkerAreas)
{
    RecordingWheel wheel;
    ShowSized(wheel, 300, 300);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&wheel));
    wheel.AddMark(1, 0, 80, nullptr);
    wheel.AddMark(2, 90, 40, nullptr);
    wheel.Redraw(true);
    const QImage unmarkedFrom = [&] {
        QColorPickerHSControl bare;
        ShowSized(bare, 300, 300);
        return bare.ShownImage().toImage();
    }();
    QCoreApplication::processEvents();

    const QPoint oldCorner = wheel.MarkerCorner(0, 80);
    wheel.ClearMarks();
    wheel.AddMark(1, 200, 60, nullptr);
    wheel.AddMark(2, 90, 40, nullptr);
    wheel.painted = QRegion();
    wheel.Redraw(false);
    QCoreApplication::processEvents();

    QRegion expected;
    for (const QPoint corner : {oldCorner, wheel.MarkerCorner(90, 40), wheel.MarkerCorner(200, 60)}) {
        expected += QRect(corner, QSize(9, 9));
    }
    EXPECT_FALSE(wheel.painted.isEmpty());
    EXPECT_TRUE(wheel.painted.subtracted(expected).isEmpty());
    // The old marker's place is the bare wheel again; the new one is marked.
    const QImage shown = wheel.ShownImage().toImage();
    EXPECT_EQ(shown.copy(QRect(oldCorner, QSize(9, 9))), unmarkedFrom.copy(QRect(oldCorner, QSize(9, 9))));
    const QPoint newCorner = wheel.MarkerCorner(200, 60);
    EXPECT_NE(shown.copy(QRect(newCorner, QSize(9, 9))), unmarkedFrom.copy(QRect(newCorner, QSize(9, 9))));
}

// A thousand moving marks: their repaint is asked for in runs of tiles, few
// rectangles that cover every old and new marker area (each area on its own
// made scheduling slower than a whole redraw), and nothing far from them.
TEST_F(ColorWheel, ManyMovingMarksRepaintInRunsCoveringEveryMarker)
{
    RecordingWheel wheel;
    ShowSized(wheel, 300, 300);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&wheel));
    constexpr int kMarks = 1000;
    const auto place = [&](int round) {
        wheel.ClearMarks();
        for (int i = 0; i < kMarks; ++i) {
            wheel.AddMark(i, (i * 7 + round * 13) % 360, (i * 3 + round * 5) % 101, nullptr);
        }
    };
    place(1);
    wheel.Redraw(true);
    QCoreApplication::processEvents();
    place(2);
    wheel.painted = QRegion();
    wheel.Redraw(false);
    QCoreApplication::processEvents();

    for (int round : {1, 2}) {
        for (int i = 0; i < kMarks; i += 37) {
            const QPoint corner = wheel.MarkerCorner((i * 7 + round * 13) % 360, (i * 3 + round * 5) % 101);
            EXPECT_TRUE(wheel.painted.contains(QRect(corner, QSize(9, 9)) & wheel.rect())) << round << " " << i;
        }
    }
    EXPECT_LE(wheel.painted.rectCount(), 100);
    EXPECT_FALSE(wheel.painted.contains(QPoint(2, 2))) << "a corner far from the wheel";
}

} // namespace
