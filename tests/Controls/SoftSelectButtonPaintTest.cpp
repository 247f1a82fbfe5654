// The soft-select button's painting, pixel by pixel: flat fills, the
// pressed frame, looks that need their permission, the square icon, the
// info style's wrapped main text and the corner text over an icon.
#include "SoftSelectButtonFixture.h"

#include <string>

namespace {

const QColor kFace(15, 25, 35);

class SoftSelectButtonPaint : public SoftSelectButtonFixture {
protected:
    QImage Shot() const { return button->grab().toImage().convertToFormat(QImage::Format_RGB32); }
    // The bounding box of the pixels that differ from the colour.
    static QRect Differing(const QImage& image, const QColor& ground)
    {
        QRect box;
        for (int y = 0; y < image.height(); ++y) {
            for (int x = 0; x < image.width(); ++x) {
                if (image.pixelColor(x, y) != ground) {
                    box |= QRect(x, y, 1, 1);
                }
            }
        }
        return box;
    }
};

// Flat and framed: every pixel, the last row and column too, has the look's
// colour; no frame, no swatch of the default face.
TEST_F(SoftSelectButtonPaint, FlatFramedButtonFillsItsWholeRectangle)
{
    button->SetFlat(true);
    EXPECT_EQ(Differing(Shot(), kFace), QRect());
    button->SetSelectable(true);
    button->SetSelected(true);
    EXPECT_EQ(Differing(Shot(), QColor(80, 74, 94)), QRect());
    button->SetPressedLook(true);
    EXPECT_EQ(Differing(Shot(), Qt::black), QRect());
}

// Pressed: black inside the pressed set's corners, whatever else is set.
TEST_F(SoftSelectButtonPaint, PressedDrawsBlackInsideThePressedCorners)
{
    button->SetSelectable(true);
    button->SetSelected(true);
    button->SetPressedLook(true);
    const QImage shot = Shot();
    const QImage pressedCorner = QImage(":/images/softselectbutton/br4.png").convertToFormat(QImage::Format_RGB32);
    ASSERT_FALSE(pressedCorner.isNull());
    EXPECT_EQ(shot.copy(100 - pressedCorner.width(), 60 - pressedCorner.height(), pressedCorner.width(),
                        pressedCorner.height()),
              pressedCorner);
    EXPECT_EQ(shot.pixelColor(50, 30), QColor(Qt::black));
}

// Selected without selectable, marked without markable: the idle picture.
TEST_F(SoftSelectButtonPaint, LookWithoutItsPermissionDrawsIdle)
{
    button->SetText("Cue");
    const QImage idle = Shot();
    button->SetMarked(true);
    EXPECT_EQ(Shot(), idle);
    button->SetMarked(false);
    button->SetSelected(true);
    EXPECT_EQ(Shot(), idle);
    button->SetSelectable(true);
    EXPECT_NE(Shot(), idle);
}

// 60 x 40, placed automatically and square: (4, 4)-(55, 35) less 10 pixels
// at the left and the right.
TEST_F(SoftSelectButtonPaint, SquareIconFitsTheCentreOfAWideButton)
{
    button->resize(60, 40);
    QPixmap icon(10, 10);
    icon.fill(Qt::green);
    button->SetPixmap(icon, QRect(0, 0, -1, -1), true);
    const QImage shot = Shot();
    QRect green;
    for (int y = 0; y < shot.height(); ++y) {
        for (int x = 0; x < shot.width(); ++x) {
            if (shot.pixelColor(x, y) == QColor(Qt::green)) {
                green |= QRect(x, y, 1, 1);
            }
        }
    }
    EXPECT_EQ(green, QRect(QPoint(14, 4), QPoint(45, 35)));
}

// Info style, empty upper text: the main text wraps within the upper two
// thirds of the text rectangle (3, 0)-(W - 6, H - 21); with an upper text
// it is one line in the middle.
TEST_F(SoftSelectButtonPaint, InfoStyleWrapsTheMainTextIntoTheUpperTwoThirds)
{
    button->resize(96, 92);
    button->SetInfoStyle(true);
    button->SetFlat(true);
    button->SetText("Amber backlight wash");
    const QRect wrapped = Differing(Shot(), kFace);
    const int textHeight = (92 - 21) - 0 + 1;
    const int wrapBottom = 2 + 2 * (textHeight / 3) - 1;
    ASSERT_FALSE(wrapped.isEmpty());
    EXPECT_GE(wrapped.top(), 2);
    EXPECT_LE(wrapped.bottom(), wrapBottom);
    EXPECT_GT(wrapped.height(), 20); // more than one line
    button->SetText("Warm");
    button->SetUpperText("Pal 4");
    const QRect twoLines = Differing(Shot(), kFace);
    EXPECT_LT(twoLines.top(), 5);     // the upper text at the top
    EXPECT_GT(twoLines.bottom(), 32); // the main text around the middle of T
    EXPECT_LT(twoLines.bottom(), 45);
}

// A word wider than the face at the main text's size is drawn whole in a
// smaller font, and one too wide even then ends in an ellipsis: neither is
// cut at both ends (text on the text rectangle's first and last columns),
// wrapping or not.
TEST_F(SoftSelectButtonPaint, AWordWiderThanTheFaceShrinksOrEndsInAnEllipsis)
{
    constexpr int kW = 75;
    constexpr int kTextLeft = 5;
    constexpr int kTextRight = kW - 6;
    button->resize(kW, 47);
    button->SetFlat(true);
    for (const bool wrap : {true, false}) {
        for (const char* word : {"Incandescent", "Incandescentincandescent"}) {
            SCOPED_TRACE(std::string(word) + (wrap ? " wrapping" : " on one line"));
            button->m_wordWrap = wrap;
            button->SetText(word);
            const QRect text = Differing(Shot(), kFace);
            ASSERT_FALSE(text.isEmpty());
            EXPECT_FALSE(text.left() <= kTextLeft && text.right() >= kTextRight)
                << "cut at both ends: " << text.left() << ".." << text.right();
            EXPECT_LT(text.height(), 20) << "one line";
        }
    }
}

// The corner text shows where the icon placed automatically hides the others.
TEST_F(SoftSelectButtonPaint, CornerTextShowsWithTheOtherTextsHidden)
{
    QPixmap icon(10, 10);
    icon.fill(Qt::darkGreen);
    button->SetPixmap(icon, QRect(0, 0, -1, -1), false);
    const QImage iconOnly = Shot();
    button->SetText("Cue");
    button->SetUpperText("List");
    EXPECT_EQ(Shot(), iconOnly);
    button->SetCornerTextColor(Qt::red);
    button->SetCornerText("12");
    const QImage withCorner = Shot();
    QRect red;
    for (int y = 0; y < withCorner.height(); ++y) {
        for (int x = 0; x < withCorner.width(); ++x) {
            const QColor c = withCorner.pixelColor(x, y);
            if (c.red() > 200 && c.green() < 60) {
                red |= QRect(x, y, 1, 1);
            }
        }
    }
    ASSERT_FALSE(red.isEmpty());
    // Bottom right of the icon's rectangle (4, 4)-(W - 5, H - 5).
    EXPECT_LE(red.right(), 100 - 5);
    EXPECT_LE(red.bottom(), 60 - 5);
    EXPECT_GT(red.left(), 70);
    EXPECT_GT(red.top(), 40);
}

} // namespace
