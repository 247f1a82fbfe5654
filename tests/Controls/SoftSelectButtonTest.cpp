/*
 * Drives the button through its setters and simulated mouse events and checks what comes out. The
 * look tests compare pixels of a grabbed picture, the mouse tests count pressed() and released()
 * with signal spies, and the repaint test counts paint events with an event filter. The fixture
 * makes a new button for each test, so a test may rely on the defaults until it sets something.
 * The repeat tests wait in real time and use a 15 ms interval to stay short.
 */
#include "SoftSelectButtonFixture.h"

#include <QSignalSpy>
#include <QTest>

#include <memory>

namespace {

const QColor kBlack(0, 0, 0);
// Has to equal the button's default face colour: the swatch test reads it from an untouched
// button, and the repaint test passes it as the value already stored.
const QColor kFace(15, 25, 35);
const QColor kSelectedFill(80, 74, 94);
const QColor kInfoSelectedFill(165, 155, 170);
const QColor kInfoMarkedFill(125, 115, 130);

// Counts the paints a widget receives.
class PaintCounterC : public QObject {
public:
    int paints = 0;
    // Handing the event on to the base, which returns false, lets the watched widget still paint;
    // the filter only counts.
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Paint) {
            ++paints;
        }
        return QObject::eventFilter(watched, event);
    }
};

class SoftSelectButton : public SoftSelectButtonFixture {};

// One row of the precedence table: the flags to set and the colour expected in the middle.
// infoFlat feeds two setters, the info style and the flat look.
struct LookCaseC {
    const char* name;
    bool infoFlat;
    bool pressed, selectable, selected, markable, marked;
    QColor centre;
};

// Pressed beats selected beats marked; selected or marked without its
// permission changes nothing.
TEST_F(SoftSelectButton, LookPrecedence)
{
    const LookCaseC cases[] = {
        {"normal", false, false, false, false, false, false, kFace},
        {"selected", false, false, true, true, false, false, kSelectedFill},
        {"pressed beats selected", false, true, true, true, true, true, kBlack},
        {"selected unselectable", false, false, false, true, false, false, kFace},
        {"marked unmarkable", false, false, false, false, false, true, kFace},
        {"info selected beats marked", true, false, true, true, true, true, kInfoSelectedFill},
        {"info marked", true, false, false, false, true, true, kInfoMarkedFill},
        {"info marked unmarkable", true, false, false, false, false, true, kFace},
        {"info ignores pressed", true, true, false, false, false, false, kFace},
    };
    for (const LookCaseC& c : cases) {
        SCOPED_TRACE(c.name);
        // The rows share one button, so each row sets all seven properties; one left out would
        // carry over its value from the row before.
        button->SetInfoStyle(c.infoFlat);
        button->SetFlat(c.infoFlat);
        button->SetPressedLook(c.pressed);
        button->SetSelectable(c.selectable);
        button->SetSelected(c.selected);
        button->SetMarkable(c.markable);
        button->SetMarked(c.marked);
        // No text or icon is set in this test, so the middle pixel (50, 30) shows the plain fill.
        EXPECT_EQ(PixelAt(kW / 2, kH / 2), c.centre);
    }
}

// The default face colour draws no swatch; another fills (20, 4) to
// (W - 20, H - 20), inclusive.
TEST_F(SoftSelectButton, SwatchOnlyForAnotherFaceColour)
{
    EXPECT_EQ(PixelAt(20, 4), kFace);
    const QColor red(200, 20, 20);
    button->SetFaceColor(red);
    const QImage image = button->grab().toImage();
    EXPECT_EQ(image.pixelColor(20, 4), red);
    // The last swatch pixel is (80, 40) on the 100 x 60 button. The four checks after it read one
    // pixel outside each side: x = 19, x = 81, y = 41 and y = 3.
    EXPECT_EQ(image.pixelColor(kW - 20, kH - 20), red);
    EXPECT_NE(image.pixelColor(19, 10), red);
    EXPECT_NE(image.pixelColor(kW - 19, 10), red);
    EXPECT_NE(image.pixelColor(30, kH - 19), red);
    EXPECT_NE(image.pixelColor(30, 3), red);
}

TEST_F(SoftSelectButton, InfoStyleEmitsButKeepsItsLook)
{
    button->SetInfoStyle(true);
    button->SetText("Cue");
    const QImage before = button->grab().toImage();
    QSignalSpy pressed(button, &SoftSelectButtonC::pressed);
    QTest::mousePress(button, Qt::LeftButton, {}, QPoint(kW / 2, kH / 2));
    EXPECT_EQ(pressed.count(), 1);
    EXPECT_EQ(button->grab().toImage(), before);
    // Created after the press, while the button is still held, so it counts the release alone.
    QSignalSpy released(button, &SoftSelectButtonC::released);
    QTest::mouseRelease(button, Qt::LeftButton, {}, QPoint(kW / 2, kH / 2));
    EXPECT_EQ(released.count(), 1);
}

TEST_F(SoftSelectButton, AutomaticIconHidesTextsAndNullIconShowsThem)
{
    QPixmap icon(8, 8);
    icon.fill(Qt::green);
    button->SetPixmap(icon, QRect(0, 0, -1, -1), true);
    EXPECT_TRUE(button->IsIconShown());
    EXPECT_FALSE(button->AreTextsShown());
    // A rectangle with a real size places the icon by hand, and then the texts stay shown beside
    // it; the width and height of -1 above ask for automatic placement.
    button->SetPixmap(icon, QRect(4, 4, 10, 10), false);
    EXPECT_TRUE(button->AreTextsShown());
    button->SetPixmap(icon, QRect(0, 0, -1, -1), false);
    // Placed automatically the icon fills the button inside (4, 4)-(W-5, H-5).
    EXPECT_EQ(PixelAt(kW / 2, kH / 2), QColor(Qt::green));
    button->SetPixmap(QPixmap(), QRect(0, 0, -1, -1), false);
    EXPECT_FALSE(button->IsIconShown());
    EXPECT_TRUE(button->AreTextsShown());
}

// pressed() at the press, then every interval until the release.
TEST_F(SoftSelectButton, AutoRepeatUntilRelease)
{
    button->SetAutoRepeat(true);
    button->SetAutoRepeatInterval(15);
    QSignalSpy pressed(button, &SoftSelectButtonC::pressed);
    QTest::mousePress(button, Qt::LeftButton, {}, QPoint(5, 5));
    EXPECT_EQ(pressed.count(), 1);
    // Four signals are the press itself and three repeats, about 45 ms; the 5 s limit leaves room
    // for a slow machine.
    EXPECT_TRUE(QTest::qWaitFor([&] { return pressed.count() >= 4; }, 5000));
    QTest::mouseRelease(button, Qt::LeftButton, {}, QPoint(5, 5));
    EXPECT_FALSE(button->IsRepeating());
    const int atRelease = static_cast<int>(pressed.count());
    // Four intervals long, so a timer still running would raise the count.
    QTest::qWait(60);
    EXPECT_EQ(pressed.count(), atRelease);
}

// A held button that is hidden or disabled stops repeating.
TEST_F(SoftSelectButton, RepeatStopsWhenHiddenOrDisabled)
{
    button->SetAutoRepeat(true);
    button->SetAutoRepeatInterval(15);
    QTest::mousePress(button, Qt::LeftButton, {}, QPoint(5, 5));
    ASSERT_TRUE(button->IsRepeating());
    button->hide();
    EXPECT_FALSE(button->IsRepeating());
    // The first press was not released. Showing the button again and pressing must start a new
    // repeat all the same.
    button->show();
    QTest::mousePress(button, Qt::LeftButton, {}, QPoint(5, 5));
    ASSERT_TRUE(button->IsRepeating());
    QSignalSpy pressed(button, &SoftSelectButtonC::pressed);
    button->setEnabled(false);
    EXPECT_FALSE(button->IsRepeating());
    QTest::qWait(40);
    EXPECT_EQ(pressed.count(), 0);
}

TEST_F(SoftSelectButton, SetterWithStoredValueSchedulesNoRepaint)
{
    button->SetText("Go");
    PaintCounterC counter;
    button->installEventFilter(&counter);
    // Delivers the paint still pending from the first SetText, so that it is not counted after the
    // reset below.
    QCoreApplication::processEvents();
    counter.paints = 0;
    button->SetText("Go");
    button->SetSelected(false);
    button->SetFaceColor(kFace);
    button->SetAutoRepeatInterval(SoftSelectButtonC::kDefaultRepeatMs);
    QCoreApplication::processEvents();
    EXPECT_EQ(counter.paints, 0);
    // The counter must also be seen to rise, or the zero above would prove nothing.
    button->SetText("Stop");
    QCoreApplication::processEvents();
    EXPECT_GT(counter.paints, 0);
    button->removeEventFilter(&counter);
}

} // namespace
