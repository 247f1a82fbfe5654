/*
 * Checks a status strip mostly by its picture: a strip of the layout's size is made, its setters
 * are called, and the grabbed image is compared pixel by pixel or searched for exact colours. The
 * coordinates in the tests therefore hold only for the sizes that Make gives. The remaining tests
 * look at what a picture cannot show: how labels are shortened, when a repaint happens, how long
 * the shared bar images stay loaded and whether mouse presses reach the parent.
 */
#include "QtAppFixture.h"

#include "Controls/BarImagesC.h"
#include "Controls/ControlsPalette.h"
#include "Controls/SliderStatusControlC.h"

#include <QFontMetrics>
#include <QMouseEvent>
#include <QSignalSpy>
#include <QTest>

#include <memory>

namespace {

using Strip = SliderStatusControlC;
// Colours are compared exactly, so these must equal the ones the strip draws with; a shade off
// would make the counts drop to zero.
const QColor kGrey(165, 155, 170);
const QColor kNoEffect(125, 115, 130);
const QColor kRed(180, 0, 0);

// Counts exact matches, with both edges of the area included as QRect defines them. The softened
// edge pixels of text do not match, so text checks ask for more than some small number and not for
// an exact count. The area must lie inside the image.
int CountColor(const QImage& image, const QRect& area, const QColor& color)
{
    int count = 0;
    for (int y = area.top(); y <= area.bottom(); ++y) {
        for (int x = area.left(); x <= area.right(); ++x) {
            count += image.pixelColor(x, y) == color ? 1 : 0;
        }
    }
    return count;
}

class SliderStatus : public QtAppFixture {
protected:
    // A fresh strip of the layout's size (wide 76 x 36, compact 150 x 36).
    std::unique_ptr<Strip> Make(bool compact, int kind = Strip::kPlayback)
    {
        auto strip = std::make_unique<Strip>();
        strip->m_compact = compact;
        strip->resize(compact ? 150 : 76, 36);
        strip->SetKind(kind);
        return strip;
    }
};

TEST_F(SliderStatus, EmptyLookUnlessThereIsACueToShow)
{
    // A current text of "0" counts as no cue when it stands alone. Beside a pending "5" the strip
    // is no longer empty, and the "0" then gets its red current bar like any other text.
    struct Case {
        const char* current;
        const char* pending;
        bool empty;
    } cases[] = {{"", "", true}, {"0", "", true}, {"0", "5", false}, {"", "5", false}, {"4", "", false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.current) + "/" + c.pending);
        auto strip = Make(true);
        strip->SetTextAndColor(c.current, {});
        strip->SetTextAndColor4(c.pending, {});
        // The label is set in every case, so when it is missing from an empty strip, the strip has
        // left it out.
        strip->SetLabelAndColor("Front", QColor(10, 130, 255));
        const QImage shot = strip->grab().toImage();
        EXPECT_EQ(shot.pixelColor(60, 4) == QColor(15, 25, 35), c.empty);
        EXPECT_EQ(shot.pixelColor(75, 0), ControlsPalette::kFrame);
        // The label stands only beside a cue.
        EXPECT_EQ(CountColor(shot, QRect(0, 12, 150, 8), QColor(10, 130, 255)) > 0, !c.empty);
        // The current bar (red) on the left half only with a current text.
        const bool currentBar = std::string(c.current) != "" && !c.empty;
        EXPECT_EQ(shot.pixelColor(50, 26) == kRed, currentBar);
    }
}

// The end type shapes where the bars meet: the current bar's right end and
// the pending bar's left end, nothing else.
TEST_F(SliderStatus, EndTypeShapesTheJoin)
{
    // Each picture comes from a new strip, so the end type is the only difference between them.
    auto shotOf = [&](int endType) {
        auto strip = Make(false);
        strip->SetTextAndColor("1", {});
        strip->SetTextAndColor4("2", {});
        strip->SetEndType(endType);
        return strip->grab().toImage();
    };
    const QImage normal = shotOf(Strip::kEndNormal);
    const QImage hang = shotOf(Strip::kEndHang);
    const QImage follow = shotOf(Strip::kEndFollow);
    // The bars meet at the middle of the 76-pixel strip. The current bar's end is columns 23 to
    // 37, and the pending bar's starts at column 38.
    const QRect currentEnd(38 - 15, 19, 15, 15);
    const QRect pendingEnd(38, 19, 15, 15);
    EXPECT_NE(hang.copy(currentEnd), normal.copy(currentEnd));
    EXPECT_EQ(hang.copy(pendingEnd), normal.copy(pendingEnd));
    EXPECT_EQ(follow.copy(currentEnd), normal.copy(currentEnd));
    EXPECT_NE(follow.copy(pendingEnd), normal.copy(pendingEnd));
    EXPECT_EQ(shotOf(7), normal); // any other value joins plainly
}

TEST_F(SliderStatus, MeterRowsAndGrandmasterTexts)
{
    // A full bar covers rows 6 to 29, which is 24 rows. The cases follow level * 24 / 100 rounded
    // down: 4 gives 0.96 and so no row, 5 gives 1.2 and so one row, 50 gives 12 rows, from 18 to
    // 29.
    struct Case {
        int level;
        int firstRow; // of the bar, 30 when none
    } cases[] = {{4, 30}, {5, 29}, {50, 18}, {100, 6}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.level);
        auto strip = Make(true, Strip::kGrandmaster);
        strip->SetFaderLevel(c.level);
        const QImage shot = strip->grab().toImage();
        // Row 30 is just below the bar, so the value stays there when not even the lowest row is
        // grey. The scan goes up from row 29 and stops at the first pixel of another colour.
        int first = 30;
        for (int y = 29; y >= 0 && shot.pixelColor(14, y) == kGrey; --y) {
            first = y;
        }
        EXPECT_EQ(first, c.firstRow);
    }
    // "BLACKOUT" at level 0 only; red in the compact layout, and in the wide
    // one grey only at level 100.
    auto compact = Make(true, Strip::kGrandmaster);
    // No level is set before the first check, which relies on a new strip starting at 0.
    compact->SetTopText("GM");
    const QRect blackout(26, 20, 150 - 5 - 26, 13);
    EXPECT_GT(CountColor(compact->grab().toImage(), blackout, kRed), 10);
    compact->SetFaderLevel(1);
    EXPECT_EQ(CountColor(compact->grab().toImage(), blackout, kRed), 0);
    compact->SetFaderLevel(100);
    EXPECT_GT(CountColor(compact->grab().toImage(), QRect(0, 2, 150, 13), kRed), 0);
    auto wide = Make(false, Strip::kGrandmaster);
    wide->SetTopText("GM");
    wide->SetFaderLevel(100);
    EXPECT_GT(CountColor(wide->grab().toImage(), QRect(40, 2, 36, 13), kGrey), 0);
    EXPECT_EQ(CountColor(wide->grab().toImage(), QRect(40, 2, 36, 13), kRed), 0);
    // One step below full is enough to lose the grey, so the switch lies exactly at 100.
    wide->SetFaderLevel(99);
    EXPECT_EQ(CountColor(wide->grab().toImage(), QRect(40, 2, 36, 13), kGrey), 0);
}

// A submaster with no effect writes its texts in the dimmer grey.
TEST_F(SliderStatus, SubmasterWithoutEffectIsDimmed)
{
    // The inhibitive kind works the other way round: it has no effect at 100, where it holds
    // nothing back, while the other kind has none at 0. Both ends are tested so that swapping the
    // rule would show.
    struct Case {
        bool inhibitive;
        int level;
        bool dimmed;
    } cases[] = {{false, 0, true}, {false, 50, false}, {true, 100, true}, {true, 0, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.level);
        auto strip = Make(false, Strip::kSubmaster);
        strip->SetInhibitive(c.inhibitive);
        strip->SetFaderLevel(c.level);
        strip->SetTopText("S 1");
        const QImage shot = strip->grab().toImage();
        const QRect top(38, 2, 33, 13);
        EXPECT_EQ(CountColor(shot, top, kNoEffect) > 0, c.dimmed);
        EXPECT_EQ(CountColor(shot, top, kGrey) > 0, !c.dimmed);
        // Inhibitive submasters have a red meter outline, others a green one.
        EXPECT_EQ(CountColor(shot, QRect(16, 4, 9, 28), c.inhibitive ? kRed : QColor(0, 128, 0)) > 0, true);
    }
}

// Not assigned, a compact submaster shows its two tick marks and nothing
// else, framed or not; kind 3 leaves the strip black.
TEST_F(SliderStatus, UnassignedCompactAndUnknownKind)
{
    // Both texts are set so that their absence is the strip's doing. The two ticks together make
    // up 10 pixels, and the other 5390 of the 150 x 36 must be black.
    for (bool frameless : {false, true}) {
        auto strip = Make(true, Strip::kSubmaster);
        strip->m_frameless = frameless;
        strip->SetTopText("S 2");
        strip->SetSubmasterLabel("Label");
        const QImage shot = strip->grab().toImage();
        EXPECT_EQ(CountColor(shot, shot.rect(), ControlsPalette::kFrame), 10);
        EXPECT_EQ(CountColor(shot, shot.rect(), Qt::black), 150 * 36 - 10);
    }
    auto unknown = Make(false, 3);
    unknown->SetTextAndColor("5", {});
    unknown->SetTopText("x");
    const QImage shot = unknown->grab().toImage();
    EXPECT_EQ(CountColor(shot, shot.rect(), Qt::black), 76 * 36);
}

TEST_F(SliderStatus, SubmasterLabelsAreFittedToTheirBox)
{
    auto wide = Make(false, Strip::kSubmaster);
    QFont font;
    wide->SetSubmasterLabel("Warm");
    EXPECT_EQ(wide->ShownSubmasterLabel(&font), "Warm");
    EXPECT_EQ(font.pointSize(), 9);
    // A label too wide at 9 points is first tried at 7, and only if it is still too wide is it cut
    // and given three dots.
    wide->SetSubmasterLabel("Stage Wash 12");
    const QString shown = wide->ShownSubmasterLabel(&font);
    EXPECT_EQ(font.pointSize(), 7);
    ASSERT_TRUE(shown.endsWith("..."));
    EXPECT_TRUE(QString("Stage Wash 12").startsWith(shown.chopped(3)));
    EXPECT_LE(QFontMetrics(font).horizontalAdvance(shown), Strip::kWideLabelWidth);
    // Guards against cutting too much: with one more "W" before the dots the text must no longer
    // fit, so less than the width of a "W" is left unused.
    EXPECT_GT(QFontMetrics(font).horizontalAdvance(shown.chopped(3) + "W..."), Strip::kWideLabelWidth);
    // A label exactly as wide as the box is drawn whole, in Arial 9.
    const QFontMetrics arial9(QFont("Arial", 9, QFont::Normal));
    QString exact;
    // Looks for a text of exactly the box's width by trying n copies of one letter followed by
    // copies of another, up to 7 in all, such as "iWW". After the first match the innermost loop
    // no longer runs, so that match is kept. It tests the boundary, where a text equal to the
    // limit must still count as fitting.
    for (QChar a : QString("ilWMmw0aerst")) {
        for (QChar b : QString("ilWMmw0aerst")) {
            for (int length = 1; length <= 7; ++length) {
                for (int n = 0; n <= length && exact.isEmpty(); ++n) {
                    const QString candidate = QString(n, a) + QString(length - n, b);
                    if (arial9.horizontalAdvance(candidate) == Strip::kWideLabelWidth) {
                        exact = candidate;
                    }
                }
            }
        }
    }
    ASSERT_FALSE(exact.isEmpty());
    wide->SetSubmasterLabel(exact);
    EXPECT_EQ(wide->ShownSubmasterLabel(&font), exact);
    EXPECT_EQ(font.pointSize(), 9);
    auto compact = Make(true, Strip::kSubmaster);
    // In the compact layout the room for the label follows the strip's current width, so the same
    // label is cut at 60 pixels and whole at 300 without being set again.
    compact->resize(60, 36);
    compact->SetSubmasterLabel("Submaster twelve");
    EXPECT_EQ(compact->ShownSubmasterLabel(&font), "Submas...");
    compact->resize(300, 36);
    EXPECT_EQ(compact->ShownSubmasterLabel(&font), "Submaster twelve");
}

// Counts paint events on their way to the watched widget. Returning false lets them through, so
// the strip still paints as usual.
class PaintCounter : public QObject {
public:
    int paints = 0;
    bool eventFilter(QObject*, QEvent* event) override
    {
        paints += event->type() == QEvent::Paint ? 1 : 0;
        return false;
    }
};

TEST_F(SliderStatus, EqualValuesDoNotRepaint)
{
    auto strip = Make(false);
    strip->SetTextAndColor2("L1", Qt::green);
    strip->show();
    QApplication::processEvents();
    // The counter is installed only after the events of the first show are handled, so that first
    // paint is not counted.
    PaintCounter counter;
    strip->installEventFilter(&counter);
    strip->SetTextAndColor2("L1", Qt::green);
    // Neither this level nor the end type below was set before, so the test also relies on a new
    // strip starting with these values.
    strip->SetFaderLevel(0);
    strip->SetEndType(Strip::kEndFollow);
    QApplication::processEvents();
    EXPECT_EQ(counter.paints, 0);
    strip->SetTextAndColor2("L1", Qt::red); // only the colour changes
    QApplication::processEvents();
    EXPECT_EQ(counter.paints, 1);
}

TEST_F(SliderStatus, SharedImagesLiveWithTheStrips)
{
    // Requires that strips from earlier tests are gone, as any strip still alive would keep the
    // images loaded.
    ASSERT_FALSE(BarImagesC::IsLoaded());
    {
        auto first = Make(false);
        auto second = Make(true);
        EXPECT_TRUE(BarImagesC::IsLoaded());
        // Deleting one strip must not unload the images while another still uses them; they go
        // only with the last one.
        first.reset();
        EXPECT_TRUE(BarImagesC::IsLoaded());
    }
    EXPECT_FALSE(BarImagesC::IsLoaded());
    auto again = Make(false);
    EXPECT_TRUE(BarImagesC::IsLoaded());
    EXPECT_FALSE(BarImagesC::Acquire()->End(BarImagesC::Color::Inactive, BarImagesC::Side::Right,
                                           BarImagesC::Shape::Hang)
                     .isNull());
}

class PressCounter : public QWidget {
public:
    int presses = 0;

protected:
    void mousePressEvent(QMouseEvent*) override { ++presses; }
};

TEST_F(SliderStatus, PressIsKeptFromTheParent)
{
    PressCounter parent;
    parent.resize(100, 50);
    Strip* strip = new Strip(&parent);
    strip->setGeometry(0, 0, 76, 36);
    parent.show();
    QApplication::processEvents();
    QSignalSpy pressed(strip, &Strip::pressed);
    QSignalSpy released(strip, &Strip::released);
    // The right button is used because a press with any button should be reported, not only the
    // left. Qt hands a mouse press that a widget ignores on to its parent, which is what the
    // parent's counter would reveal.
    QTest::mouseClick(strip, Qt::RightButton, {}, QPoint(10, 10));
    EXPECT_EQ(pressed.count(), 1);
    EXPECT_EQ(released.count(), 1);
    // A double click sent alone, without the press and release that normally come first, must
    // count as one more press and must also stay away from the parent.
    QMouseEvent dbl(QEvent::MouseButtonDblClick, QPointF(10, 10), strip->mapToGlobal(QPointF(10, 10)),
                    Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(strip, &dbl);
    EXPECT_EQ(pressed.count(), 2);
    EXPECT_EQ(parent.presses, 0);
}

} // namespace
