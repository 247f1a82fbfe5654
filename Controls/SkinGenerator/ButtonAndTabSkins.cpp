// The soft-select button: four sets of 16 x 16 corners, each a quadrant of
// one rounded frame holding its look's fill (normal: ground with a grey
// frame; selected and marked: 80, 74, 94 with an amber frame; pressed:
// black with a grey frame), and three 76 x 73 info-style faces with a label
// strip. The tab control: one-pixel frames (grey, amber when active), tabs
// that hang from the pages with rounded lower corners on a magenta mask,
// a scroll button face and its arrows on a transparent ground.
#include "Controls/SkinGenerator/ButtonAndTabSkins.h"

#include "Controls/ControlsPalette.h"
#include "Controls/SkinImageTable.h"

#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>

namespace {
using namespace ControlsPalette;

const QColor kGreyFrame(96, 100, 116);
const QColor kDimFrame(50, 56, 70);
const QColor kDimGlyph(70, 72, 86);
constexpr int kCornerSize = 16;
constexpr qreal kRadius = 6.0;

struct ButtonLookC {
    QColor fill;
    QColor frame;
};

ButtonLookC LookOfSet(QChar digit)
{
    switch (digit.toLatin1()) {
    case '2': // selected
    case '3': // marked
        return {kFrame, kAmber};
    case '4': return {Qt::black, kGreyFrame}; // pressed
    default: return {kGround, kGreyFrame};
    }
}

// One quadrant of a 32 x 32 rounded frame; the outside is the ground.
QImage DrawCorner(const QString& name)
{
    QImage image(kCornerSize, kCornerSize, QImage::Format_ARGB32);
    image.fill(kGround);
    const QChar digit = name.at(2);
    const ButtonLookC look = LookOfSet(digit);
    const bool right = name.at(1) == 'r';
    const bool bottom = name.at(0) == 'b';
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing, true);
    p.translate(right ? -kCornerSize : 0, bottom ? -kCornerSize : 0);
    const QRectF body(0.75, 0.75, 2 * kCornerSize - 1.5, 2 * kCornerSize - 1.5);
    QPainterPath path;
    path.addRoundedRect(body, kRadius, kRadius);
    p.fillPath(path, look.fill);
    p.setPen(QPen(look.frame, 1.5));
    p.drawPath(path);
    return image;
}

// A whole info-style button: a rounded face over a label strip.
QImage DrawInfoFace(int which, int width, int height)
{
    QImage image(width, height, QImage::Format_ARGB32);
    image.fill(kGround);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing, true);
    const QColor face = which == 1 ? QColor(112, 102, 128) : which == 2 ? QColor(76, 70, 90) : kGround;
    const QColor strip = which == 1 ? QColor(86, 76, 100) : which == 2 ? QColor(56, 50, 68) : QColor(30, 36, 48);
    const QColor frame = which == 3 ? kGreyFrame : kAmber;
    const QRectF body(1, 1, width - 2, height - 2);
    QPainterPath path;
    path.addRoundedRect(body, kRadius, kRadius);
    p.fillPath(path, face);
    p.save();
    p.setClipPath(path);
    p.fillRect(QRectF(0, height - 22, width, 22), strip);
    p.setPen(QPen(frame.darker(140), 1));
    p.drawLine(QPointF(2, height - 22.5), QPointF(width - 2, height - 22.5));
    p.restore();
    p.setPen(QPen(frame, which == 1 ? 2.0 : 1.5));
    p.drawPath(path);
    return image;
}

QImage DrawTabItem(int width, int height, int frames)
{
    QImage image(width, height, QImage::Format_ARGB32);
    image.fill(kMagenta);
    QPainter p(&image);
    // No antialiasing: edge pixels must not blend into the mask colour.
    const int frameWidth = width / frames;
    const QColor fills[] = {QColor(24, 32, 44), QColor(40, 44, 58), QColor(58, 46, 22)};
    const QColor pens[] = {kDimFrame, kFrame, kAmber};
    for (int frame = 0; frame < frames; ++frame) {
        const int x = frame * frameWidth;
        QPainterPath path;
        // The tab's top runs into the page above it; its lower corners round
        // off above the last row, where the strip's base line shows.
        path.addRoundedRect(QRectF(x + 1, -6, frameWidth - 3, height + 4), 5, 5);
        p.fillPath(path, fills[frame]);
        p.setPen(pens[frame]);
        p.drawPath(path);
    }
    return image;
}

QImage DrawTabSkin(const QString& file, const SkinImageEntryC& entry)
{
    if (file == "tc_frmitem.png") {
        return DrawTabItem(entry.width, entry.height, entry.frames);
    }
    QImage image(entry.width, entry.height, QImage::Format_ARGB32);
    if (file == "tc_scrollbtn.png") {
        QPainter p(&image);
        p.fillRect(image.rect(), kFrame);
        QLinearGradient fill(0, 0, 0, entry.height);
        fill.setColorAt(0, QColor(44, 46, 60));
        fill.setColorAt(1, QColor(30, 34, 46));
        p.fillRect(image.rect().adjusted(1, 1, -1, -1), fill);
        return image;
    }
    if (file == "tc_scrollglyphs.png") {
        image.fill(Qt::transparent);
        QPainter p(&image);
        const int glyphWidth = entry.width / entry.frames;
        for (int frame = 0; frame < entry.frames; ++frame) {
            const bool pointsLeft = frame < 2;
            const QColor colour = frame % 2 == 0 ? kText : kDimGlyph;
            for (int column = 0; column < glyphWidth; ++column) {
                // 5 columns, 9 to 1 pixels high towards the tip.
                const int step = pointsLeft ? column : glyphWidth - 1 - column;
                const int half = step;
                p.fillRect(QRect(frame * glyphWidth + column, entry.height / 2 - half, 1, 2 * half + 1), colour);
            }
        }
        return image;
    }
    // The frames: inactive grey, active amber.
    const int frameWidth = entry.width / entry.frames;
    QPainter p(&image);
    p.fillRect(QRect(0, 0, frameWidth, entry.height), kDimFrame);
    p.fillRect(QRect(frameWidth, 0, frameWidth, entry.height), kAmber);
    return image;
}

} // namespace

QImage DrawButtonOrTabSkin(const QString& path, const SkinImageEntryC& entry)
{
    const QString file = path.section('/', -1);
    if (path.startsWith("softselectbutton/")) {
        if (file.startsWith("SSButton")) {
            return DrawInfoFace(file.at(8).digitValue(), entry.width, entry.height);
        }
        // "tl.png" is the first set: give every name its digit.
        const QString name = file.section('.', 0, 0);
        return DrawCorner(name.size() == 2 ? name + '1' : name);
    }
    if (path.startsWith("tabcontroldci/")) {
        return DrawTabSkin(file, entry);
    }
    return {};
}
