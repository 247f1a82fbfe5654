/*
 * Paints a fixed set of images in memory and returns them paired with their file names. Each
 * drawing function starts from Blank, paints on that image with its own QPainter or pixel loop,
 * and hands it back by value, so the functions share only the colour constants and can run in any
 * order. DrawShellTextures calls them and fixes which picture gets which name. The logo and the
 * icon draw text, so a QGuiApplication must exist first.
 */
#include "Controls/ShellSkinTextures.h"

#include <QFont>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QRadialGradient>

// Named, not anonymous: the library compiles in unity batches.
namespace ShellSkin {

const QColor kNavy(28, 44, 64);
const QColor kGold(113, 86, 20);
const QColor kAmber(208, 159, 49);
const QColor kLight(181, 183, 186);
const QColor kPanel(36, 38, 44);

QImage Blank(int width, int height, const QColor& fill = Qt::transparent)
{
    // QImage leaves new pixels uninitialised, so the fill is needed even where a caller paints
    // over much of the image.
    QImage image(width, height, QImage::Format_ARGB32);
    image.fill(fill);
    return image;
}

// A rounded button face: a vertical gradient inside a frame with a bevel.
QImage DrawFace(const QColor& top, const QColor& bottom, const QColor& frame, const QColor& glow)
{
    constexpr int kWidth = 64;
    constexpr int kHeight = 56;
    QImage image = Blank(kWidth, kHeight);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing, true);
    // The 2-pixel frame pen is centred on this outline and reaches 1 pixel outwards, so the 1.5
    // inset keeps it inside the image with half a pixel to spare.
    const QRectF body(1.5, 1.5, kWidth - 3.0, kHeight - 3.0);
    QPainterPath path;
    path.addRoundedRect(body, 8, 8);
    QLinearGradient fill(0, 0, 0, kHeight);
    fill.setColorAt(0, top);
    fill.setColorAt(1, bottom);
    p.fillPath(path, fill);
    p.setPen(QPen(frame, 2));
    p.drawPath(path);
    p.setPen(QPen(glow, 1));
    // A 1-pixel line at y = 4.5 covers pixel row 4 exactly; at a whole number antialiasing would
    // smear it over two rows.
    p.drawLine(QPointF(10, 4.5), QPointF(kWidth - 10, 4.5));
    return image;
}

QImage DrawLogo()
{
    constexpr int kWidth = 360;
    constexpr int kHeight = 200;
    QImage image = Blank(kWidth, kHeight);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing, true);
    // A lens of light: a soft amber beam behind the word.
    QRadialGradient beam(QPointF(kWidth * 0.35, kHeight * 0.45), kHeight * 0.45);
    beam.setColorAt(0, QColor(208, 159, 49, 120));
    // Fades to the same colour at zero alpha. Beyond the radius the gradient repeats this last
    // stop, so filling the whole image leaves no visible edge.
    beam.setColorAt(1, QColor(208, 159, 49, 0));
    p.fillRect(image.rect(), beam);
    QFont word(QStringLiteral("Liberation Sans"), 84, QFont::Bold);
    word.setItalic(true);
    p.setFont(word);
    QLinearGradient ink(0, 30, 0, 140);
    ink.setColorAt(0, QColor(240, 210, 140));
    ink.setColorAt(1, kAmber);
    // The word becomes a path so that one shape can take both the gradient fill and the outline.
    // The point (28, 128) is the left end of its baseline, not a top corner.
    QPainterPath text;
    text.addText(28, 128, word, QStringLiteral("vek"));
    p.fillPath(text, ink);
    p.setPen(QPen(kGold, 1.5));
    p.drawPath(text);
    QFont line(QStringLiteral("Liberation Sans"), 15);
    line.setLetterSpacing(QFont::AbsoluteSpacing, 4);
    p.setFont(line);
    p.setPen(kLight);
    p.drawText(QRect(32, 144, kWidth - 40, 30), Qt::AlignLeft | Qt::AlignVCenter, QStringLiteral("LIGHTING CONSOLE"));
    p.setPen(QPen(kGold, 2));
    p.drawLine(32, 180, kWidth - 40, 180);
    return image;
}

// The grain depends only on the seed, so repeated runs give identical pixels and different seeds
// give different patterns.
QImage DrawTiled(const QColor& base, int seed)
{
    constexpr int kSize = 32;
    QImage image = Blank(kSize, kSize, base);
    // A faint, even grain so that large panels do not look flat.
    unsigned state = static_cast<unsigned>(seed) * 2654435761U;
    for (int y = 0; y < kSize; ++y) {
        for (int x = 0; x < kSize; ++x) {
            // Unsigned arithmetic wraps on overflow, which this generator relies on; a signed
            // state would be undefined behaviour.
            state = state * 1103515245U + 12345U;
            // The remainder 0 to 4 becomes a shift of -2 to 2, applied equally to all three
            // channels so that only the brightness varies: (36, 38, 44) with shift -2 gives (34,
            // 36, 42). The base channels must stay within 2 to 253, or QColor gets a value out of
            // range.
            const int shift = static_cast<int>((state >> 16) % 5) - 2;
            const QColor c = base;
            image.setPixelColor(x, y, QColor(c.red() + shift, c.green() + shift, c.blue() + shift));
        }
    }
    return image;
}

// An even bronze: tiled along all four edges it reads as one solid frame.
QImage DrawBorder()
{
    constexpr int kSize = 6;
    return Blank(kSize, kSize, kGold.darker(115));
}

QImage DrawTabHeader()
{
    QImage image = Blank(120, 32);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing, true);
    QPainterPath path;
    // The shape ends at y = 41, below the 32-pixel image, so its lower corners are cut off and
    // only the upper ones look rounded.
    path.addRoundedRect(QRectF(1, 1, 118, 40), 6, 6);
    // A light bronze bar: the page's title is drawn on it in dark navy.
    QLinearGradient fill(0, 0, 0, 32);
    fill.setColorAt(0, QColor(214, 190, 132));
    fill.setColorAt(1, QColor(168, 138, 82));
    p.fillPath(path, fill);
    p.setPen(QPen(kGold, 1.5));
    p.drawPath(path);
    return image;
}

QImage DrawMonitor(int width, int height, bool picture)
{
    QImage image = Blank(width, height);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing, true);
    // The stand's share of the height: 180 / 5 = 36 leaves a screen from y = 3 to 141. The neck
    // then starts at 180 - 36 - 3 = 141, right where the screen ends, and runs to 171, one pixel
    // into the foot that starts at 170. Without a stand the screen takes the full height.
    const int standHeight = picture ? height / 5 : 0;
    const QRectF screen(3, 3, width - 6, height - 6 - standHeight);
    p.setBrush(QColor(12, 16, 24));
    p.setPen(QPen(kLight, 3));
    p.drawRoundedRect(screen, 6, 6);
    QLinearGradient glass(screen.topLeft(), screen.bottomRight());
    glass.setColorAt(0, QColor(40, 64, 96));
    glass.setColorAt(1, QColor(16, 24, 36));
    p.fillRect(screen.adjusted(6, 6, -6, -6), glass);
    if (picture) {
        p.setBrush(kLight.darker(150));
        // Otherwise the screen's 3-pixel light pen would also outline the neck and foot.
        p.setPen(Qt::NoPen);
        p.drawRect(QRectF(width / 2.0 - 8, height - standHeight - 3, 16, standHeight - 6));
        p.drawRoundedRect(QRectF(width / 2.0 - 40, height - 10, 80, 8), 3, 3);
    }
    return image;
}

QImage DrawFaceButton()
{
    QImage image = Blank(64, 64);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing, true);
    // The centre sits up and left of the button's middle (32, 32), as if lit from there. The
    // farthest point of the disc is 10 + 28 = 38 away, just within the radius of 40.
    QRadialGradient fill(QPointF(26, 24), 40);
    fill.setColorAt(0, QColor(70, 82, 104));
    fill.setColorAt(1, kNavy);
    p.setBrush(fill);
    p.setPen(QPen(kGold, 2));
    p.drawEllipse(QRectF(4, 4, 56, 56));
    p.setPen(QPen(kAmber, 3));
    // The gradient brush is still set, but it is anchored to image coordinates, so the ring's
    // inside matches the disc around it.
    p.drawEllipse(QRectF(22, 22, 20, 20));
    return image;
}

QImage DrawIcon()
{
    QImage image = Blank(64, 64);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing, true);
    p.setBrush(kNavy);
    p.setPen(QPen(kGold, 3));
    p.drawRoundedRect(QRectF(2, 2, 60, 60), 12, 12);
    QFont word(QStringLiteral("Liberation Sans"), 28, QFont::Bold);
    word.setItalic(true);
    p.setFont(word);
    p.setPen(kAmber);
    p.drawText(QRect(0, 0, 64, 60), Qt::AlignCenter, QStringLiteral("v"));
    return image;
}

} // namespace ShellSkin

// WriteShellTextures uses each name both as the file name and as the resource entry, so names must
// stay unique or a later image overwrites an earlier one.
std::vector<ShellTextureC> DrawShellTextures()
{
    using namespace ShellSkin;
    return {
        {QStringLiteral("0.PNG"), DrawLogo()},
        {QStringLiteral("1.PNG"), DrawFace(QColor(58, 76, 102), kNavy, QColor(96, 104, 120), QColor(120, 136, 160))},
        {QStringLiteral("2.PNG"), DrawFace(QColor(92, 72, 30), QColor(50, 38, 14), kAmber, QColor(240, 200, 110))},
        {QStringLiteral("3.PNG"),
         DrawFace(QColor(44, 46, 50), QColor(34, 36, 40), QColor(62, 64, 70), QColor(54, 56, 60))},
        {QStringLiteral("4.PNG"), DrawTabHeader()},
        {QStringLiteral("5.PNG"), DrawTiled(kPanel, 5)},
        {QStringLiteral("6.PNG"), DrawTiled(QColor(30, 34, 40), 6)},
        {QStringLiteral("7.PNG"), DrawBorder()},
        {QStringLiteral("8.PNG"), DrawMonitor(160, 120, false)},
        {QStringLiteral("9.PNG"), DrawMonitor(200, 180, true)},
        {QStringLiteral("10.PNG"), DrawFaceButton()},
        {QStringLiteral("icon.PNG"), DrawIcon()},
    };
}
