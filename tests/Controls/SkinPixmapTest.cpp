/*
 * Checks how a skin image is loaded, split into frames and painted. Each test writes small PNG
 * files to a temporary directory, loads them by path and paints them on a white canvas, where
 * counting the pixels that are no longer white turns the result into an area. This works because
 * the frames are filled with dark reds, so painted pixels cannot be mistaken for canvas. Load
 * failures come in two kinds that the tests keep apart: some leave the earlier image in place,
 * others empty the skin.
 */
#include "QtAppFixture.h"

#include "Controls/SkinPixmapC.h"

#include <QImage>
#include <QPainter>
#include <QTemporaryDir>

namespace {

class SkinPixmap : public QtAppFixture {
protected:
    // An image of the given size, each frame filled with its own colour and a
    // one-pixel frame of another, saved as PNG.
    QString MakeImage(const QString& name, int width, int height, int frames = 1)
    {
        QImage image(width, height, QImage::Format_ARGB32);
        image.fill(Qt::white);
        QPainter p(&image);
        // Whole division, guarded against zero frames. When the width does not divide evenly the
        // last columns stay white: 90 pixels in 4 frames gives 22 each and leaves 2.
        const int fw = frames > 0 ? width / frames : width;
        for (int i = 0; i < frames; ++i) {
            p.fillRect(i * fw, 0, fw, height, QColor(10 * (i + 1), 0, 0));
        }
        // The painter must let go of the image before it is saved.
        p.end();
        const QString path = dir.filePath(name);
        // EXPECT and not ASSERT, because ASSERT returns without a value and so cannot be used in a
        // function that returns one.
        EXPECT_TRUE(image.save(path, "PNG"));
        return path;
    }

    // What Paint leaves on a white 40 x 40 canvas.
    QImage PaintOnCanvas(const SkinPixmapC& skin, const QRect& rect, int frame,
                         SkinPaintArea area = SkinPaintArea::Whole)
    {
        QImage canvas(40, 40, QImage::Format_ARGB32);
        canvas.fill(Qt::white);
        QPainter p(&canvas);
        skin.Paint(&p, rect, frame, area);
        // Read while the painter is still active, so that a test can tell whether Paint left a
        // clip behind. Each call overwrites the result of the one before.
        clipAfterPaint = p.hasClipping();
        return canvas;
    }

    static int CountPainted(const QImage& canvas)
    {
        int n = 0;
        for (int y = 0; y < canvas.height(); ++y) {
            for (int x = 0; x < canvas.width(); ++x) {
                n += canvas.pixelColor(x, y) != QColor(Qt::white) ? 1 : 0;
            }
        }
        return n;
    }

    // The directory is deleted with the fixture, and every test gets a new fixture, so file names
    // can repeat between tests.
    QTemporaryDir dir;
    // Starts true so that a check for false passes only after a paint that really left no clip.
    bool clipAfterPaint = true;
};

TEST_F(SkinPixmap, LoadChecksFramesAndBorders)
{
    const QString three = MakeImage("three.png", 60, 20, 3);
    struct Case {
        int frames, left, right, top, bottom;
        bool ok;
    } cases[] = {
        {3, 10, 10, 0, 0, true},   // frame width 20 = 10 + 10
        {3, 11, 10, 0, 0, false},  // 20 < 21
        {3, 0, 0, 10, 10, true},   // height 20 = 10 + 10
        {3, 0, 0, 11, 10, false},
    };
    for (const Case& c : cases) {
        SkinPixmapC skin;
        EXPECT_EQ(skin.Load(three, c.frames, c.left, c.right, c.top, c.bottom), c.ok)
            << c.left << " " << c.right << " " << c.top << " " << c.bottom;
        EXPECT_EQ(skin.IsEmpty(), !c.ok);
    }
    SkinPixmapC skin;
    ASSERT_TRUE(skin.Load(three, 3, 10, 10, 0, 0));
    EXPECT_EQ(skin.FrameWidth(), 20);
    // A file that cannot be read empties a skin that was loaded before, unlike the bad arguments
    // in the next test.
    EXPECT_FALSE(skin.Load(dir.filePath("missing.png"), 1, 0, 0, 0, 0));
    EXPECT_TRUE(skin.IsEmpty());
}

TEST_F(SkinPixmap, BadArgumentsKeepThePreviousImage)
{
    const QString three = MakeImage("three.png", 60, 20, 3);
    SkinPixmapC skin;
    ASSERT_TRUE(skin.Load(three, 3, 2, 2, 2, 2));
    // These are refused before the old image is touched. 13 does not divide the width of 60
    // either, but that failure would have emptied the skin, so the frame count itself must be what
    // is turned away.
    for (auto [frames, border] : {std::pair{0, 0}, {13, 0}, {3, -1}}) {
        EXPECT_FALSE(skin.Load(three, frames, border, 0, 0, 0));
        EXPECT_FALSE(skin.IsEmpty());
        EXPECT_EQ(skin.FrameCount(), 3);
        EXPECT_EQ(skin.Left(), 2);
    }
    EXPECT_GT(CountPainted(PaintOnCanvas(skin, QRect(0, 0, 20, 20), 0)), 0);
}

TEST_F(SkinPixmap, WidthNotAMultipleOfTheFramesEmptiesTheSkin)
{
    SkinPixmapC skin;
    ASSERT_TRUE(skin.Load(MakeImage("ok.png", 20, 10), 1, 0, 0, 0, 0));
    // 90 / 4 leaves a remainder of 2. The arguments are acceptable but the image does not fit
    // them, so the good image loaded before is dropped and Paint draws nothing.
    EXPECT_FALSE(skin.Load(MakeImage("ninety.png", 90, 10), 4, 0, 0, 0, 0));
    EXPECT_TRUE(skin.IsEmpty());
    EXPECT_EQ(CountPainted(PaintOnCanvas(skin, QRect(0, 0, 20, 20), 0)), 0);
}

TEST_F(SkinPixmap, ScaleModeGivesOneFrameOfTheAskedSize)
{
    SkinPixmapC skin;
    // With ToSize the left and top arguments carry the wanted width and height, here 32 x 16. The
    // 5 frames are ignored and no borders remain afterwards.
    ASSERT_TRUE(skin.Load(MakeImage("big.png", 100, 50), 5, 32, 0, 16, 0, Qt::transparent, SkinBrushes::None,
                          SkinScaling::ToSize));
    EXPECT_EQ(skin.FrameCount(), 1);
    EXPECT_EQ(skin.Pixmap().size(), QSize(32, 16));
    EXPECT_EQ(skin.Left() + skin.Right() + skin.Top() + skin.Bottom(), 0);
}

TEST_F(SkinPixmap, NinePieceNeedsTheBordersRoom)
{
    SkinPixmapC skin;
    ASSERT_TRUE(skin.Load(MakeImage("frame.png", 30, 30), 1, 5, 5, 5, 5));
    // Exactly left + right wide: corners and side edges, nothing between.
    const QImage exact = PaintOnCanvas(skin, QRect(0, 0, 10, 20), 0);
    EXPECT_EQ(CountPainted(exact), 10 * 20);
    // One pixel narrower: nothing at all.
    EXPECT_EQ(CountPainted(PaintOnCanvas(skin, QRect(0, 0, 9, 20), 0)), 0);
    // Frame index out of range: nothing.
    EXPECT_EQ(CountPainted(PaintOnCanvas(skin, QRect(0, 0, 20, 20), 1)), 0);
    // Larger: the whole rectangle.
    EXPECT_EQ(CountPainted(PaintOnCanvas(skin, QRect(2, 3, 25, 17), 0)), 25 * 17);
}

TEST_F(SkinPixmap, PaintCenteredPlacesTheNaturalSize)
{
    SkinPixmapC skin;
    ASSERT_TRUE(skin.Load(MakeImage("ten.png", 10, 10), 1, 0, 0, 0, 0));
    QImage canvas(40, 40, QImage::Format_ARGB32);
    canvas.fill(Qt::white);
    QPainter p(&canvas);
    // The spare room is 15 - 10 = 5, halved and rounded down to 2, so the image covers pixels 2 to
    // 11 both ways. The checks sit just inside and just outside both corners.
    skin.PaintCentered(&p, QRect(0, 0, 15, 15), 0);
    p.end();
    EXPECT_EQ(canvas.pixelColor(1, 1), QColor(Qt::white));
    EXPECT_NE(canvas.pixelColor(2, 2), QColor(Qt::white));
    EXPECT_NE(canvas.pixelColor(11, 11), QColor(Qt::white));
    EXPECT_EQ(canvas.pixelColor(12, 12), QColor(Qt::white));
}

TEST_F(SkinPixmap, BrushOutlineFillsTheRingAndDropsTheClip)
{
    SkinPixmapC skin;
    ASSERT_TRUE(skin.Load(MakeImage("tile.png", 4, 2, 2), 2, 0, 0, 0, 0, Qt::transparent, SkinBrushes::PerFrame));
    ASSERT_TRUE(skin.HasBrushes());
    // The ring is one pixel wide: 10 x 8 less the inner 8 x 6 leaves 32 pixels. The clip flag must
    // be checked before the next PaintOnCanvas call replaces it.
    const QImage ring = PaintOnCanvas(skin, QRect(5, 5, 10, 8), 1, SkinPaintArea::OutlineOnly);
    EXPECT_FALSE(clipAfterPaint);
    EXPECT_EQ(CountPainted(ring), 10 * 8 - 8 * 6);
    EXPECT_EQ(ring.pixelColor(5, 5), QColor(20, 0, 0)); // frame 1's colour
    EXPECT_EQ(ring.pixelColor(8, 8), QColor(Qt::white));
    EXPECT_EQ(CountPainted(PaintOnCanvas(skin, QRect(5, 5, 10, 8), 0)), 80);
}

TEST_F(SkinPixmap, MaskColourBecomesTransparent)
{
    QImage image(4, 2, QImage::Format_ARGB32);
    image.fill(QColor(255, 0, 255));
    image.setPixelColor(0, 0, QColor(1, 2, 3));
    const QString path = dir.filePath("masked.png");
    // PNG keeps colours exactly, so the mask colour still matches when loaded. Painting at the
    // natural 4 x 2 size then avoids scaling, which could blend neighbouring pixels.
    ASSERT_TRUE(image.save(path, "PNG"));
    SkinPixmapC skin;
    ASSERT_TRUE(skin.Load(path, 1, 0, 0, 0, 0, QColor(255, 0, 255)));
    const QImage canvas = PaintOnCanvas(skin, QRect(0, 0, 4, 2), 0);
    EXPECT_EQ(canvas.pixelColor(0, 0), QColor(1, 2, 3));
    EXPECT_EQ(canvas.pixelColor(1, 0), QColor(Qt::white));
}

} // namespace
