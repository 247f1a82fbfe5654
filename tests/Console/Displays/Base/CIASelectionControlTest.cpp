// The CIA's selection control: its start, the setters that repaint only on
// a change, the font of a value text that does not fit, the shared images
// and the pressed signal.

#include "tests/Console/Displays/Base/DisplayFakes.h"

#include "Console/Displays/Base/CIASelectionControlC.h"

#include <QCoreApplication>
#include <QFontMetrics>
#include <QMouseEvent>

#include <memory>

namespace {

using CIASelectionControl = DisplayServicesTest;
using CountingControlC = PaintCountingC<CIASelectionControlC>;

// Constructing a control is enough to have the shared images loaded; it need not be shown or
// painted first. The repaint test below relies on the start values checked here, since it sets the
// same ones again and expects no paint.
TEST_F(CIASelectionControl, StartsUnselectedWithEmptyTextsAndTakesNoFocus)
{
    CIASelectionControlC control(nullptr, false);
    EXPECT_EQ(control.GetValue(), CIASelectionControlC::UNSELECTED);
    EXPECT_TRUE(control.GetText().isEmpty());
    EXPECT_TRUE(control.GetSubText().isEmpty());
    EXPECT_EQ(control.focusPolicy(), Qt::NoFocus);
    EXPECT_TRUE(CIASelectionControlC::ImagesLoaded());
}

// Setters are judged by counting paint events. Qt queues a repaint and delivers it from the event
// loop, so processEvents() runs before each count is read; without it a wrongly requested paint
// would go unnoticed.
TEST_F(CIASelectionControl, EqualValuesDoNotRepaint)
{
    CountingControlC control(nullptr, false);
    control.resize(100, 50);
    control.show();
    QCoreApplication::processEvents();
    // Taken after the events of show() have run, so the first paint is not counted against the
    // setters.
    const int start = control.paints;
    // These three values equal what a new control already holds, so the count must stay exactly at
    // start.
    control.SetValue(CIASelectionControlC::UNSELECTED);
    control.SetText(QString());
    control.SetSubText(QString());
    QCoreApplication::processEvents();
    EXPECT_EQ(control.paints, start);

    // A real change must paint at least once. The check is "greater than" because the number of
    // paint events Qt delivers for one change is not fixed.
    control.SetValue(CIASelectionControlC::SELECTED);
    QCoreApplication::processEvents();
    EXPECT_GT(control.paints, start);
    const int afterValue = control.paints;
    control.SetText(QStringLiteral("Full"));
    QCoreApplication::processEvents();
    EXPECT_GT(control.paints, afterValue);
    const int afterText = control.paints;
    // Both values were set above, so this covers equality with a value set later, not just with
    // the start values.
    control.SetText(QStringLiteral("Full"));
    control.SetValue(CIASelectionControlC::SELECTED);
    QCoreApplication::processEvents();
    EXPECT_EQ(control.paints, afterText);
}

// The font follows from the text, the control's size and its layout flags. A short text gets 10
// point bold; one that does not fit gets 7 point without bold.
TEST_F(CIASelectionControl, AValueWiderThanTheControlDrawsInTheSmallFont)
{
    CIASelectionControlC control(nullptr, false);
    control.resize(100, 50);
    control.SetText(QStringLiteral("On"));
    EXPECT_EQ(control.ValueFont().pointSize(), 10);
    EXPECT_TRUE(control.ValueFont().bold());

    // Just wider than w - 6 in the main font.
    QString text = QStringLiteral("A");
    // Measured while the text is still "On", so these are the metrics of the large bold font. With
    // a width of 100 the loop stops at the first string wider than 94 pixels.
    const QFontMetrics main(control.ValueFont());
    while (main.horizontalAdvance(text) <= control.width() - 6)
        text += QLatin1Char('W');
    control.SetText(text);
    EXPECT_EQ(control.ValueFont().pointSize(), 7);
    EXPECT_FALSE(control.ValueFont().bold());

    // The tall layout also takes the small font when the text needs more
    // height than it has below the caption.
    control.m_Tall = true;
    // Both flags are set before the size and text, so the tall wrapped layout applies when the
    // font is read. Seven words wrapped into 100 pixels need several lines, more than a height of
    // 40 leaves.
    control.m_WrapText = true;
    control.resize(100, 40);
    control.SetText(QStringLiteral("one two three four five six seven"));
    EXPECT_EQ(control.ValueFont().pointSize(), 7);
}

// No text is set, so the pixel at (10, 40) shows the background alone. The checks use margins
// instead of exact colours: a red of 200 with a blue of 40 passes, as 200 is above both 120 and 40
// + 80.
TEST_F(CIASelectionControl, SelectedLooksAmberAndUnselectedDark)
{
    CIASelectionControlC control(nullptr, false);
    control.resize(100, 50);
    const QImage unselected = control.grab().toImage();
    control.SetValue(CIASelectionControlC::SELECTED);
    const QImage selected = control.grab().toImage();
    const QColor dark(unselected.pixel(10, 40));
    const QColor amber(selected.pixel(10, 40));
    EXPECT_LT(dark.value(), 80);
    EXPECT_GT(amber.red(), amber.blue() + 80);
    EXPECT_GT(amber.red(), 120);
}

// The instance count is shared by the whole process, so the 2 and 0 expected here hold only if no
// other control is alive. A control left over from another test would break them.
TEST_F(CIASelectionControl, TheLastControlDestroyedFreesTheSharedImages)
{
    auto first = std::make_unique<CIASelectionControlC>(nullptr, false);
    auto second = std::make_unique<CIASelectionControlC>(nullptr, true);
    EXPECT_EQ(CIASelectionControlC::InstanceCount(), 2);
    first.reset();
    EXPECT_TRUE(CIASelectionControlC::ImagesLoaded());
    second.reset();
    EXPECT_EQ(CIASelectionControlC::InstanceCount(), 0);
    EXPECT_FALSE(CIASelectionControlC::ImagesLoaded());
    // A control made after the count fell to zero must load the images again, which a load done
    // once per process would fail.
    CIASelectionControlC again(nullptr, true);
    EXPECT_TRUE(CIASelectionControlC::ImagesLoaded());
}

TEST_F(CIASelectionControl, AnyButtonPressEmitsPressed)
{
    CIASelectionControlC control(nullptr, false);
    control.resize(100, 50);
    int presses = 0;
    QObject::connect(&control, &CIASelectionControlC::pressed, [&presses] { ++presses; });
    // sendEvent() delivers at once, so the presses are counted without running the event loop. The
    // event must also end up accepted, since Qt passes an ignored press on to the parent widget.
    for (Qt::MouseButton button : {Qt::LeftButton, Qt::RightButton}) {
        QMouseEvent press(QEvent::MouseButtonPress, QPointF(20, 20), control.mapToGlobal(QPointF(20, 20)), button,
                          button, Qt::NoModifier);
        QCoreApplication::sendEvent(&control, &press);
        EXPECT_TRUE(press.isAccepted());
    }
    EXPECT_EQ(presses, 2);
}

// The press lands where the value is drawn: the pointer hides over the
// control after it, so that its image covers nothing there, until the
// mouse moves on; the value, and a new one set meanwhile, is drawn all the
// while.
TEST_F(CIASelectionControl, APressHidesThePointerOverTheValueUntilTheMouseMoves)
{
    CIASelectionControlC control(nullptr, true);
    control.SetSubText(QStringLiteral("Up"));
    control.SetText(QStringLiteral("5"));
    control.resize(140, 48);
    control.show();
    // Sends one mouse event at the centre, shifted by the offset. Qt expects NoButton as the cause
    // of a move, while the buttons argument tells whether one is held during it.
    const auto send = [&control](QEvent::Type type, Qt::MouseButtons buttons, QPointF at = {}) {
        const QPointF centre = QPointF(control.rect().center()) + at;
        QMouseEvent event(type, centre, control.mapToGlobal(centre),
                          type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton, buttons, Qt::NoModifier);
        QCoreApplication::sendEvent(&control, &event);
    };
    // Crops the lower half of the control, below the caption. grab() does not include the pointer,
    // so the image proves what is drawn and the cursor shape is checked separately.
    const auto value = [&control] { return control.grab().toImage().copy(0, 24, 140, 24); };
    const QImage five = value();
    EXPECT_NE(control.cursor().shape(), Qt::BlankCursor) << "the pointer shows before a press";

    send(QEvent::MouseButtonPress, Qt::LeftButton);
    EXPECT_EQ(control.cursor().shape(), Qt::BlankCursor);
    EXPECT_EQ(value(), five) << "the value stays drawn under the pointer";
    send(QEvent::MouseMove, Qt::LeftButton);
    send(QEvent::MouseButtonRelease, Qt::NoButton);
    EXPECT_EQ(control.cursor().shape(), Qt::BlankCursor) << "a move of the press keeps it hidden";

    // A value typed meanwhile shows at once.
    control.SetText(QStringLiteral("7"));
    QCoreApplication::processEvents();
    const QImage seven = value();
    EXPECT_NE(seven, five);
    EXPECT_EQ(control.cursor().shape(), Qt::BlankCursor);

    // No button is held now, yet the position is still that of the press. The control therefore
    // has to compare positions, not just react to any move event.
    send(QEvent::MouseMove, Qt::NoButton);
    EXPECT_EQ(control.cursor().shape(), Qt::BlankCursor) << "a report of the place pressed is no move";
    // The centre of 140 by 48 is (69, 23), so this move arrives at (77, 23).
    send(QEvent::MouseMove, Qt::NoButton, QPointF(8, 0));
    EXPECT_NE(control.cursor().shape(), Qt::BlankCursor) << "the mouse moved on: the pointer shows";
    // Hides the pointer again, so that the leave event has something to undo.
    send(QEvent::MouseButtonPress, Qt::LeftButton);
    QEvent leave(QEvent::Leave);
    QCoreApplication::sendEvent(&control, &leave);
    EXPECT_NE(control.cursor().shape(), Qt::BlankCursor) << "leaving shows it too";
    EXPECT_EQ(value(), seven);
}

} // namespace
