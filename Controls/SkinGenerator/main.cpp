// Draws every skin image the controls load (the table kSkinImages) with
// QPainter and writes them, with the .qrc that compiles them in, into a
// folder: vek-skingen <folder> (Controls/images in the source tree).
//
// The look: near-black grounds, hairline frames (80, 74, 94), amber
// (199, 139, 7) for the pressed state, light text colour (165, 155, 170)
// for arrows, soft gradients and one-pixel bevels.
#include "Controls/ControlsPalette.h"
#include "Controls/ShellSkinTextures.h"
#include "Controls/SkinImageTable.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QImage>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QPolygonF>
#include <QRegularExpression>
#include <QString>
#include <QTextStream>

#include <cmath>
#include <cstdio>

// The soft-select button: four sets of 16 x 16 corners, each a quadrant of
// one rounded frame holding its look's fill (normal: ground with a grey
// frame; selected and marked: 80, 74, 94 with an amber frame; pressed:
// black with a grey frame), and three 76 x 73 info-style faces with a label
// strip. The tab control: one-pixel frames (grey, amber when active), tabs
// that hang from the pages with rounded lower corners on a magenta mask,
// a scroll button face and its arrows on a transparent ground.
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

// The soft-select button's and the tab control's images; a null image for
// a path of another control.
static QImage DrawButtonOrTabSkin(const QString& path, const SkinImageEntryC& entry)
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

namespace {
using namespace ControlsPalette;

enum class Look { Face, Thumb, Track, Arrow, Grip, Header };

struct ImageKindC {
    Look look;
    bool vertical;
    bool first; // the up / left arrow
};

ImageKindC KindOf(const QString& path)
{
    const bool vertical = path.contains("sb_vert");
    const QChar digit = path.at(path.lastIndexOf('.') - 1);
    if (path.contains("header")) {
        return {Look::Header, false, true};
    }
    if (path.contains("sb_size")) {
        return {Look::Grip, true, true};
    }
    switch (digit.toLatin1()) {
    case '0': return {Look::Face, vertical, true};
    case '1': return {Look::Face, vertical, false};
    case '2': return {Look::Thumb, vertical, true};
    case '3': return {Look::Track, vertical, true};
    case '4': return {Look::Arrow, vertical, true};
    default: return {Look::Arrow, vertical, false};
    }
}

void DrawFace(QPainter& p, const QRect& frame, bool pressed)
{
    p.fillRect(frame, pressed ? kAmber : kFrame);
    QLinearGradient fill(frame.topLeft(), frame.bottomLeft());
    fill.setColorAt(0, pressed ? QColor(70, 52, 18) : QColor(44, 46, 60));
    fill.setColorAt(1, pressed ? QColor(50, 38, 14) : QColor(30, 34, 46));
    p.fillRect(frame.adjusted(1, 1, -1, -1), fill);
}

void DrawThumb(QPainter& p, const QRect& frame, bool pressed, bool vertical)
{
    p.fillRect(frame, kGround);
    p.setRenderHint(QPainter::Antialiasing, true);
    const QRectF body = QRectF(frame).adjusted(1.5, 1.5, -1.5, -1.5);
    QLinearGradient fill(vertical ? body.topLeft() : body.topLeft(),
                         vertical ? body.topRight() : body.bottomLeft());
    fill.setColorAt(0, pressed ? QColor(120, 86, 20) : QColor(78, 74, 96));
    fill.setColorAt(1, pressed ? QColor(86, 62, 14) : QColor(52, 50, 66));
    QPainterPath path;
    path.addRoundedRect(body, 3, 3);
    p.fillPath(path, fill);
    p.setPen(QPen(pressed ? kAmber : QColor(110, 104, 128), 1));
    p.drawPath(path);
    // A one-pixel highlight inside the top edge.
    p.setPen(QPen(QColor(255, 255, 255, 40), 1));
    p.drawLine(QPointF(body.left() + 3, body.top() + 1), QPointF(body.right() - 3, body.top() + 1));
    p.setRenderHint(QPainter::Antialiasing, false);
}

void DrawTrack(QPainter& p, const QRect& frame, bool pressed)
{
    p.fillRect(frame, pressed ? QColor(34, 40, 52) : QColor(22, 30, 40));
    p.setPen(pressed ? QColor(40, 46, 58) : QColor(26, 34, 45));
    p.drawPoint(frame.topLeft());
    p.drawPoint(frame.bottomRight());
}

// Arrows are drawn pixel row by pixel row: symmetric, crisp, and with no
// edge pixels blended into the mask colour.
void DrawArrow(QPainter& p, const QRect& frame, bool pressed, bool vertical, bool first)
{
    p.fillRect(frame, kMagenta);
    const QColor colour = pressed ? kAmber : kText;
    constexpr int kSteps = 4;
    const int l = frame.left(), t = frame.top(), w = frame.width(), h = frame.height();
    for (int i = 0; i < kSteps; ++i) {
        const int step = first ? i : kSteps - 1 - i;
        if (vertical) {
            // 10 x 8: rows 2..5, 2 to 8 pixels wide around the middle.
            const int half = step + 1;
            p.fillRect(QRect(l + w / 2 - half, t + 2 + i, 2 * half, 1), colour);
        } else {
            // 9 x 9: columns 2..5, 1 to 7 pixels high around the middle.
            p.fillRect(QRect(l + 2 + i, t + h / 2 - step, 1, 2 * step + 1), colour);
        }
    }
}

// A column header cell: a soft vertical gradient, a one-pixel light bevel
// at the top, a hairline frame at the bottom and right.
void DrawHeader(QPainter& p, const QRect& frame)
{
    QLinearGradient fill(frame.topLeft(), frame.bottomLeft());
    fill.setColorAt(0, QColor(46, 50, 66));
    fill.setColorAt(1, QColor(26, 32, 44));
    p.fillRect(frame, fill);
    p.setPen(QColor(70, 74, 92));
    p.drawLine(frame.topLeft(), frame.topRight());
    p.setPen(kFrame);
    p.drawLine(frame.bottomLeft(), frame.bottomRight());
    p.drawLine(frame.topRight(), frame.bottomRight());
}

// The drag wheel: a ribbed cylinder seen from the front, one frame per
// seventh of the rib spacing, so that stepping through the frames turns it.
QImage DrawScroller(const SkinImageEntryC& entry)
{
    constexpr int kRibs = 10;
    constexpr double kPi = 3.14159265358979323846;
    QImage image(entry.width, entry.height, QImage::Format_ARGB32);
    image.fill(Qt::black);
    QPainter p(&image);
    const int frameWidth = entry.width / entry.frames;
    const double radius = entry.height / 2.0 - 1.0;
    const double centre = entry.height / 2.0;
    const double ribAngle = 2.0 * kPi / kRibs;
    for (int frame = 0; frame < entry.frames; ++frame) {
        const QRect body(frame * frameWidth + 2, 0, frameWidth - 4, entry.height);
        QLinearGradient shade(0, 0, 0, entry.height);
        shade.setColorAt(0.0, QColor(10, 12, 16));
        shade.setColorAt(0.5, QColor(70, 74, 88));
        shade.setColorAt(1.0, QColor(10, 12, 16));
        p.fillRect(body, shade);
        // A frame further on shows the ribs moved up by a seventh of a rib.
        const double phase = ribAngle * frame / entry.frames;
        for (int rib = 0; rib < kRibs; ++rib) {
            const double angle = rib * ribAngle + phase;
            if (std::cos(angle) <= 0.1) {
                continue; // on the far side of the wheel
            }
            const int y = int(centre - radius * std::sin(angle));
            const int light = int(40 + 90 * std::cos(angle));
            p.setPen(QColor(light, light, light + 10));
            p.drawLine(body.left() + 1, y, body.right() - 1, y);
            p.setPen(QColor(5, 6, 8));
            p.drawLine(body.left() + 1, y + 1, body.right() - 1, y + 1);
        }
        p.setPen(kFrame);
        p.drawLine(body.topLeft(), body.bottomLeft());
        p.drawLine(body.topRight(), body.bottomRight());
    }
    return image;
}

// The slider's button icons and the lists' scroll arrows (a light arrow on
// a transparent ground) and the slider's handle (a bevelled grey cap with an amber index line at both sides).
QImage DrawSliderImage(const SkinImageEntryC& entry)
{
    QImage image(entry.width, entry.height, QImage::Format_ARGB32);
    image.fill(Qt::transparent);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing, true);
    const double w = entry.width;
    const double h = entry.height;
    if (entry.path == "slidercontrol/handle.png") {
        const QRectF cap(1, 1, w - 2, h - 2);
        QLinearGradient shade(0, 0, 0, h);
        shade.setColorAt(0.0, QColor(120, 116, 132));
        shade.setColorAt(0.45, QColor(70, 68, 82));
        shade.setColorAt(0.55, QColor(60, 58, 72));
        shade.setColorAt(1.0, QColor(34, 34, 44));
        p.setPen(QPen(QColor(150, 146, 160), 1.5));
        p.setBrush(shade);
        p.drawRoundedRect(cap, 5, 5);
        // The index line stops short of the middle, where the value is written.
        p.setPen(QPen(kAmber, 2));
        p.drawLine(QPointF(6, h / 2), QPointF(w * 0.22, h / 2));
        p.drawLine(QPointF(w * 0.78, h / 2), QPointF(w - 6, h / 2));
        return image;
    }
    const bool up = entry.path.ends_with("uparrow.png");
    const double tipY = up ? h * 0.2 : h * 0.8;
    const double baseY = up ? h * 0.8 : h * 0.2;
    const QPolygonF arrow{{w / 2, tipY}, {w / 2 - h * 0.6, baseY}, {w / 2 + h * 0.6, baseY}};
    p.setPen(Qt::NoPen);
    p.setBrush(kText);
    p.drawPolygon(arrow);
    return image;
}

// The pill bars of the fader strips and the timeline: 50 x 50 ends of a
// horizontal bar on a transparent ground. Rows 8 to 41 are the body (a
// light rim on top, the colour, a dark rim below), so that column 48 of
// every left end is a clean cross-section. A hollowed end has a round bite
// taken out of it and a connector stub at mid-height pointing outwards.
QImage DrawTimelineImage(const QString& path)
{
    constexpr int kSize = 50;
    constexpr int kTop = 8;
    constexpr int kBottom = 41;
    constexpr double kRadius = (kBottom - kTop + 1) / 2.0;
    const QString name = QFileInfo(path).baseName();
    if (name == "connector") {
        constexpr int kConnectorWidth = 3;
        QImage connector(kConnectorWidth, kSize, QImage::Format_ARGB32);
        connector.fill(Qt::transparent);
        QPainter(&connector).fillRect(QRect(0, 22, kConnectorWidth, 6), QColor(150, 146, 160));
        return connector;
    }
    QImage image(kSize, kSize, QImage::Format_ARGB32);
    image.fill(Qt::transparent);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing, true);
    QColor body(180, 0, 0);
    QColor rim = body.lighter(150);
    QColor shadow = body.darker(200);
    if (name.startsWith("complete")) {
        body = kAmber;
        rim = body.lighter(140);
        shadow = body.darker(200);
    } else if (name.startsWith("inactive")) {
        body = Qt::black;
        rim = QColor(130, 130, 140);
        shadow = QColor(90, 90, 100);
    }
    const int sideAt = name.indexOf(QRegularExpression("[lr](normal|follow|hang)$"));
    const bool right = name.at(sideAt) == 'r';
    const QString shape = name.mid(sideAt + 1);
    const bool hollow = (!right && shape == "follow") || (right && shape == "hang");
    // Drawn as a left end; a right end is its mirror image.
    QPainterPath bar;
    if (hollow) {
        bar.addRect(QRectF(6, kTop, kSize - 6, kBottom - kTop + 1));
        QPainterPath bite;
        bite.addEllipse(QPointF(6, (kTop + kBottom + 1) / 2.0), kRadius * 0.7, kRadius * 0.7);
        bar = bar.subtracted(bite);
    } else {
        bar.addRoundedRect(QRectF(4, kTop, kSize + 2 * kRadius, kBottom - kTop + 1), kRadius, kRadius);
    }
    p.setClipPath(bar);
    QLinearGradient shade(0, kTop, 0, kBottom + 1);
    shade.setColorAt(0.0, rim);
    shade.setColorAt(0.12, body);
    shade.setColorAt(0.88, body);
    shade.setColorAt(1.0, shadow);
    p.fillRect(QRect(0, kTop, kSize, kBottom - kTop + 1), shade);
    p.setClipping(false);
    if (name.startsWith("inactive")) {
        p.setPen(QPen(rim, 1.0));
        p.setBrush(Qt::NoBrush);
        p.drawPath(bar);
    }
    if (hollow) {
        p.fillRect(QRectF(0, (kTop + kBottom + 1) / 2.0 - 3, 8, 6), QColor(150, 146, 160));
    }
    p.end();
    return right ? image.mirrored(true, false) : image;
}

// The playback control's glyphs: white shapes with a dark rim on a
// transparent ground, centred in the image (go: a play triangle; stop: a
// square; halt: two bars; back: a bar and a triangle pointing back;
// resume: a bar and a play triangle).
QImage DrawPlaybackImage(const SkinImageEntryC& entry)
{
    QImage image(entry.width, entry.height, QImage::Format_ARGB32);
    image.fill(Qt::transparent);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing, true);
    p.setPen(QPen(QColor(0, 0, 0, 170), 1.0));
    p.setBrush(QColor(245, 245, 245));
    const QString name = QFileInfo(QString::fromLatin1(entry.path.data(), int(entry.path.size()))).baseName();
    const double cx = entry.width / 2.0;
    const double cy = entry.height / 2.0;
    if (name == "go") {
        p.drawPolygon(QPolygonF{{cx - 6.5, cy - 8.5}, {cx - 6.5, cy + 8.5}, {cx + 8.5, cy}});
    } else if (name == "stop") {
        p.drawRect(QRectF(cx - 6.5, cy - 6.5, 13, 13));
    } else if (name == "halt") {
        p.drawRect(QRectF(cx - 6.5, cy - 7.5, 4.5, 15));
        p.drawRect(QRectF(cx + 2, cy - 7.5, 4.5, 15));
    } else if (name == "back") {
        p.drawRect(QRectF(cx - 8.5, cy - 7.5, 3, 15));
        p.drawPolygon(QPolygonF{{cx + 8.5, cy - 7.5}, {cx + 8.5, cy + 7.5}, {cx - 4, cy}});
    } else {
        p.drawRect(QRectF(cx - 8.5, cy - 7.5, 3, 15));
        p.drawPolygon(QPolygonF{{cx - 3, cy - 7.5}, {cx - 3, cy + 7.5}, {cx + 9.5, cy}});
    }
    return image;
}

// The browser's border: a one-pixel outline (grey, amber when active)
// around a band, with rounded outer corners in the five-pixel ends of the
// top and bottom images; the top image is the title strip (a soft
// gradient), the inner edge of every side a dark hairline. Drawn pixel by
// pixel: the edges are stretched and tiled and must stay crisp.
struct BorderLookC {
    QColor outline;
    QColor bandTop;
    QColor band;
};

BorderLookC BorderLook(int frame)
{
    if (frame == 1) {
        return {kAmber, QColor(138, 96, 12), QColor(92, 64, 10)};
    }
    return {QColor(84, 90, 108), QColor(52, 58, 74), QColor(34, 40, 52)};
}

const QColor kInnerEdge(8, 12, 18);

QImage DrawBrowserBorder(const QString& file, const SkinImageEntryC& entry)
{
    QImage image(entry.width, entry.height, QImage::Format_ARGB32);
    image.fill(kGround);
    const int frameWidth = entry.width / entry.frames;
    const int h = entry.height;
    for (int frame = 0; frame < entry.frames; ++frame) {
        const BorderLookC look = BorderLook(frame);
        const int x0 = frame * frameWidth;
        const int x1 = x0 + frameWidth - 1;
        auto set = [&](int x, int y, const QColor& colour) { image.setPixelColor(x, y, colour); };
        if (file == "br_frmtop.png") {
            for (int y = 1; y < h; ++y) {
                const double t = double(y - 1) / (h - 2);
                const QColor colour =
                    QColor::fromRgbF(look.bandTop.redF() + (look.band.redF() - look.bandTop.redF()) * t,
                                     look.bandTop.greenF() + (look.band.greenF() - look.bandTop.greenF()) * t,
                                     look.bandTop.blueF() + (look.band.blueF() - look.bandTop.blueF()) * t);
                for (int x = x0 + 1; x < x1; ++x) {
                    set(x, y, colour);
                }
                set(x0, y, look.outline);
                set(x1, y, look.outline);
            }
            for (int x = x0 + 2; x < x1 - 1; ++x) {
                set(x, 0, look.outline);
            }
            // Rounded outer corners; the ground shows outside them.
            set(x0, 1, kGround);
            set(x1, 1, kGround);
            set(x0 + 1, 1, look.outline);
            set(x1 - 1, 1, look.outline);
            for (int x = x0 + 3; x <= x1 - 3; ++x) {
                set(x, h - 1, kInnerEdge);
            }
        } else if (file == "br_frmbottom.png") {
            for (int y = 0; y < h - 1; ++y) {
                for (int x = x0 + 1; x < x1; ++x) {
                    set(x, y, look.band);
                }
                set(x0, y, look.outline);
                set(x1, y, look.outline);
            }
            for (int x = x0 + 2; x < x1 - 1; ++x) {
                set(x, h - 1, look.outline);
            }
            set(x0, h - 2, kGround);
            set(x1, h - 2, kGround);
            set(x0 + 1, h - 2, look.outline);
            set(x1 - 1, h - 2, look.outline);
            for (int x = x0 + 3; x <= x1 - 3; ++x) {
                set(x, 0, kInnerEdge);
            }
        } else {
            // The sides: outline outside, band, dark hairline inside.
            const bool left = file == "br_frmleft.png";
            for (int y = 0; y < h; ++y) {
                for (int x = x0; x <= x1; ++x) {
                    const int fromOutside = left ? x - x0 : x1 - x;
                    set(x, y, fromOutside == 0 ? look.outline : fromOutside == frameWidth - 1 ? kInnerEdge : look.band);
                }
            }
        }
    }
    return image;
}

// The current row's overlay, stretched over the row: a light line on top, a
// soft gloss fading down to the middle and a dark line at the bottom, on a
// transparent ground so that the row's fill shows through.
QImage DrawBrowserItem(const SkinImageEntryC& entry)
{
    QImage image(entry.width, entry.height, QImage::Format_ARGB32);
    image.fill(Qt::transparent);
    const int frameWidth = entry.width / entry.frames;
    const int h = entry.height;
    for (int frame = 0; frame < entry.frames; ++frame) {
        const bool active = frame == 1;
        for (int x = frame * frameWidth; x < (frame + 1) * frameWidth; ++x) {
            image.setPixelColor(x, 0, active ? QColor(255, 236, 190, 170) : QColor(255, 255, 255, 70));
            for (int y = 1; y < h / 2; ++y) {
                const int alpha = (active ? 60 : 30) * (h / 2 - y) / (h / 2);
                image.setPixelColor(x, y, QColor(255, 255, 255, alpha));
            }
            image.setPixelColor(x, h - 1, active ? QColor(96, 62, 0, 220) : QColor(0, 0, 0, 110));
        }
    }
    return image;
}

// The tree's buttons on the magenta mask: a 9 x 9 box with a plus
// (collapsed) or a minus (expanded), or no box for a leaf, on the tree
// lines (down to the next sibling unless the item is the last child, and
// across to the text); the last frame is the bare line. Pixel by pixel, so
// that no edge blends into the mask.
QImage DrawBrowserButtons(const SkinImageEntryC& entry)
{
    const QColor line(150, 152, 166);
    const QColor boxEdge(206, 206, 216);
    const QColor boxFill(36, 42, 56);
    const QColor sign(255, 255, 255);
    QImage image(entry.width, entry.height, QImage::Format_ARGB32);
    image.fill(kMagenta);
    const int frameWidth = entry.width / entry.frames;
    const int h = entry.height;
    for (int frame = 0; frame < entry.frames; ++frame) {
        const int x0 = frame * frameWidth;
        const int cx = x0 + frameWidth / 2 - 1;
        const int cy = h / 2;
        const bool last = frame < 6 && frame % 2 == 1;
        const bool box = frame < 4;
        const bool plus = frame < 2;
        for (int y = 0; y <= (last ? cy : h - 1); ++y) {
            image.setPixelColor(cx, y, line);
        }
        if (frame == 6) {
            continue;
        }
        for (int x = cx; x < x0 + frameWidth; ++x) {
            image.setPixelColor(x, cy, line);
        }
        if (!box) {
            continue;
        }
        for (int y = cy - 4; y <= cy + 4; ++y) {
            for (int x = cx - 4; x <= cx + 4; ++x) {
                const bool edge = y == cy - 4 || y == cy + 4 || x == cx - 4 || x == cx + 4;
                image.setPixelColor(x, y, edge ? boxEdge : boxFill);
            }
        }
        for (int d = -2; d <= 2; ++d) {
            image.setPixelColor(cx + d, cy, sign);
            if (plus) {
                image.setPixelColor(cx, cy + d, sign);
            }
        }
    }
    return image;
}

QImage DrawBrowserImage(const SkinImageEntryC& entry)
{
    const QString file = QFileInfo(QString::fromLatin1(entry.path.data(), int(entry.path.size()))).fileName();
    if (file == "br_buttons.png") {
        return DrawBrowserButtons(entry);
    }
    if (file == "br_frmitem.png") {
        return DrawBrowserItem(entry);
    }
    return DrawBrowserBorder(file, entry);
}

// The colour wheel's marker: a white ring with a black rim on either side,
// so that it reads on any hue and on the dimmed wheel; drawn pixel by pixel
// on the magenta the wheel makes transparent.
QImage DrawWheelMarker(const SkinImageEntryC& entry)
{
    QImage image(entry.width, entry.height, QImage::Format_ARGB32);
    image.fill(QColor(255, 0, 255));
    const double centre = (entry.width - 1) / 2.0;
    for (int y = 0; y < entry.height; ++y) {
        for (int x = 0; x < entry.width; ++x) {
            const double r = std::hypot(x - centre, y - centre);
            if (r >= 1.5 && r < 2.5) {
                image.setPixelColor(x, y, QColor(0, 0, 0));
            } else if (r >= 2.5 && r < 3.5) {
                image.setPixelColor(x, y, QColor(255, 255, 255));
            } else if (r >= 3.5 && r < 4.6) {
                image.setPixelColor(x, y, QColor(0, 0, 0));
            }
        }
    }
    return image;
}

// A rounded frame on a transparent ground: a hairline edge, a dark band
// and a black inner edge where the text area starts.
QImage DrawEditorFrame(const SkinImageEntryC& entry)
{
    QImage image(entry.width, entry.height, QImage::Format_ARGB32);
    image.fill(Qt::transparent);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing, true);
    const QRectF outer(0.5, 0.5, entry.width - 1.0, entry.height - 1.0);
    QPainterPath path;
    path.addRoundedRect(outer, kRadius, kRadius);
    QLinearGradient band(0, 0, 0, entry.height);
    band.setColorAt(0.0, QColor(40, 46, 60));
    band.setColorAt(1.0, kGround);
    p.fillPath(path, band);
    p.setPen(QPen(kFrame, 1.0));
    p.drawPath(path);
    p.setPen(QPen(QColor(4, 6, 10), 1.0));
    p.drawRect(QRectF(entry.left - 11.5, entry.top - 1.5, entry.width - entry.left - entry.right + 22.0,
                      entry.height - entry.top - entry.bottom + 2.0));
    return image;
}

// The foot strip of the central information area: a dark band with a lit
// top edge. It is stretched to the page's width, so it holds no divider:
// the page draws those at its button areas. The single tabs of a page's
// choices (current amber, the others a lighter dark) carry their dividers.
QImage DrawCiaTab(const SkinImageEntryC& entry)
{
    const bool active = entry.path == "cia/ciatabactive.png";
    const bool tab = entry.path != "cia/cianotab.png";
    const QColor top = active ? QColor(236, 168, 36) : (tab ? QColor(70, 66, 84) : QColor(46, 44, 56));
    const QColor middle = active ? QColor(184, 118, 10) : (tab ? QColor(42, 40, 52) : QColor(30, 29, 38));
    const QColor bottom = active ? QColor(112, 64, 0) : (tab ? QColor(20, 20, 27) : QColor(14, 14, 20));
    QImage image(entry.width, entry.height, QImage::Format_ARGB32);
    QPainter p(&image);
    QLinearGradient band(0, 0, 0, entry.height);
    band.setColorAt(0.0, top);
    band.setColorAt(0.45, middle);
    band.setColorAt(1.0, bottom);
    p.fillRect(image.rect(), band);
    p.setPen(QColor(98, 92, 114));
    p.drawLine(0, 0, entry.width - 1, 0);
    p.setPen(QColor(6, 6, 9));
    p.drawLine(0, entry.height - 1, entry.width - 1, entry.height - 1);
    if (tab) {
        p.setPen(QColor(6, 6, 9));
        p.drawLine(entry.width - 1, 0, entry.width - 1, entry.height - 1);
        p.setPen(active ? QColor(248, 196, 90) : QColor(98, 92, 114));
        p.drawLine(0, 0, 0, entry.height - 2);
    }
    return image;
}

// The wheel chooser's grid cells: one rounded dark cell drawn across the
// three cells of a row (the left image rounds the left end, the right image
// the right end, the middle one is straight), amber when selected; the
// title row is a lighter band without a bottom rim.
QImage DrawPatchSelectorCell(const SkinImageEntryC& entry)
{
    const bool header = entry.path.find("header_") != std::string_view::npos;
    const bool selected = entry.path.find("_sel.png") != std::string_view::npos;
    const bool left = entry.path.find("left") != std::string_view::npos;
    const bool right = entry.path.find("right") != std::string_view::npos;
    QImage image(entry.width, entry.height, QImage::Format_ARGB32);
    image.fill(Qt::transparent);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    const qreal radius = 8.0;
    const qreal inset = header ? 1.0 : 3.0;
    // Extend the shape past the straight ends so that only the rounded ends
    // show their corners.
    QRectF shape(left ? inset : -radius * 2, inset, entry.width - inset, entry.height - 2 * inset);
    shape.setRight(right ? entry.width - inset : entry.width + radius * 2);
    QLinearGradient face(0, 0, 0, entry.height);
    if (selected) {
        face.setColorAt(0.0, QColor(236, 168, 36));
        face.setColorAt(1.0, QColor(150, 90, 4));
    } else if (header) {
        face.setColorAt(0.0, QColor(70, 66, 84));
        face.setColorAt(1.0, QColor(40, 38, 50));
    } else {
        face.setColorAt(0.0, QColor(36, 36, 46));
        face.setColorAt(1.0, QColor(18, 18, 24));
    }
    p.setBrush(face);
    p.setPen(QPen(selected ? QColor(255, 214, 120) : QColor(92, 88, 108), 1.0));
    p.drawRoundedRect(shape, radius, radius);
    return image;
}

// The CIA's label button: a rounded face whose colour runs from the lit
// top to the deep bottom, a hairline rim and a lit top edge. The columns
// of the 4-row stretch band (rows 52 to 55) hold one colour each row, so
// the tall layout may stretch it.
QImage DrawLabelButton(const SkinImageEntryC& entry)
{
    const bool active = entry.path.find("inactive") == std::string_view::npos;
    const bool alternate = entry.path.find("alt.png") != std::string_view::npos;
    QColor top(58, 60, 76);
    QColor bottom(20, 22, 30);
    QColor rim(92, 88, 108);
    if (active) {
        top = alternate ? QColor(250, 196, 72) : QColor(236, 168, 36);
        bottom = alternate ? QColor(150, 96, 8) : QColor(132, 74, 0);
        rim = QColor(255, 214, 120);
    } else if (alternate) {
        top = QColor(40, 56, 72);
        bottom = QColor(12, 20, 30);
        rim = QColor(76, 96, 118);
    }
    QImage image(entry.width, entry.height, QImage::Format_ARGB32);
    image.fill(Qt::black);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing, true);
    const QRectF body(0.5, 0.5, entry.width - 1.0, entry.height - 1.0);
    QPainterPath path;
    path.addRoundedRect(body, kRadius, kRadius);
    QLinearGradient face(0, 0, 0, entry.height);
    face.setColorAt(0.0, top);
    face.setColorAt(1.0, bottom);
    p.fillPath(path, face);
    p.setPen(QPen(rim, 1.0));
    p.drawPath(path);
    p.setPen(QPen(top.lighter(130), 1.0));
    p.drawLine(QPointF(kRadius, 1.5), QPointF(entry.width - kRadius, 1.5));
    return image;
}

// The channel grid's cell face: a rounded panel over the whole cell, its
// fill by state (active dark, specified lighter, selected amber-lit with an
// amber rim), and a small glyph of the light under its number: a lamp
// outline (a conventional light) or a moving head on its yoke. The "hc"
// set is brighter. Drawn at double scale (104 wide).
QImage DrawChannelArrayFace(const SkinImageEntryC& entry)
{
    const bool contrast = entry.path.find("/hc") != std::string_view::npos;
    const bool moving = entry.path.find("moving") != std::string_view::npos;
    const bool selected = entry.path.find("selected") != std::string_view::npos;
    const bool specified = entry.path.find("specified") != std::string_view::npos;
    const int lift = contrast ? 22 : 0;
    QColor top(30 + lift, 34 + lift, 46 + lift);
    QColor bottom(14 + lift / 2, 16 + lift / 2, 24 + lift / 2);
    QColor rim(60 + lift, 64 + lift, 82 + lift);
    QColor glyph(52 + lift, 56 + lift, 72 + lift);
    if (specified) {
        top = QColor(62 + lift, 66 + lift, 88 + lift);
        bottom = QColor(34 + lift, 36 + lift, 52 + lift);
        rim = QColor(140 + lift, 134 + lift, 160 + lift);
        glyph = QColor(92 + lift, 94 + lift, 118 + lift);
    }
    if (selected) {
        top = QColor(86 + lift, 58 + lift / 2, 12);
        bottom = QColor(40 + lift / 2, 26 + lift / 2, 6);
        rim = contrast ? QColor(255, 190, 40) : QColor(199, 139, 7);
        glyph = QColor(130 + lift, 92 + lift / 2, 20);
    }
    QImage image(entry.width, entry.height, QImage::Format_ARGB32);
    image.fill(Qt::black);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing, true);
    const qreal rimWidth = selected ? 4.0 : 2.0;
    const QRectF body(rimWidth / 2, rimWidth / 2, entry.width - rimWidth, entry.height - rimWidth);
    QPainterPath path;
    path.addRoundedRect(body, 2 * kRadius, 2 * kRadius);
    QLinearGradient face(0, 0, 0, entry.height);
    face.setColorAt(0.0, top);
    face.setColorAt(1.0, bottom);
    p.fillPath(path, face);
    p.setPen(QPen(rim, rimWidth));
    p.drawPath(path);
    // The glyph, small, between the channel number and the level (design
    // rows 23 to 32 of the cell, doubled here).
    const qreal cx = entry.width / 2.0;
    const qreal cy = 55.0;
    const qreal size = 8.0;
    p.setPen(QPen(glyph, 1.5));
    p.setBrush(Qt::NoBrush);
    if (moving) {
        // Yoke, head and base.
        p.drawLine(QPointF(cx - size, cy + size), QPointF(cx + size, cy + size));
        p.drawLine(QPointF(cx, cy + size), QPointF(cx, cy + size * 0.6));
        p.drawArc(QRectF(cx - size, cy - size * 0.8, 2 * size, 2 * size * 0.7), 180 * 16, 180 * 16);
        p.drawEllipse(QRectF(cx - size * 0.55, cy - size * 0.9, size * 1.1, size * 1.1));
    } else {
        // A lamp housing with its lens and hanging clamp.
        p.drawLine(QPointF(cx, cy - size), QPointF(cx, cy - size * 0.6));
        p.drawRoundedRect(QRectF(cx - size * 0.7, cy - size * 0.6, size * 1.4, size * 1.2), 3, 3);
        p.drawLine(QPointF(cx - size * 0.45, cy + size * 0.6), QPointF(cx - size * 0.7, cy + size));
        p.drawLine(QPointF(cx + size * 0.45, cy + size * 0.6), QPointF(cx + size * 0.7, cy + size));
        p.drawLine(QPointF(cx - size * 0.7, cy + size), QPointF(cx + size * 0.7, cy + size));
    }
    return image;
}

// The cue-list grid's pieces: the group box behind a column group, the
// column separators, the cell slots (cellbkg: frame 0 the highlighted entry
// in amber, 2 an ordinary entry, 3 the bare slot frame, 6 the timing slot)
// and the box pieces of the object lists (param: normal, selected, cursor,
// absent; each piece only the edges its name gives).
QImage DrawGridListImage(const SkinImageEntryC& entry)
{
    QImage image(entry.width, entry.height, QImage::Format_ARGB32);
    image.fill(Qt::transparent);
    QPainter p(&image);
    const int frameWidth = entry.width / entry.frames;
    const QColor line(44, 50, 64);
    if (entry.path == "gridcuelist/line.png" || entry.path == "gridcuelist/linerow.png") {
        for (int frame = 0; frame < entry.frames; ++frame)
            p.fillRect(QRect(frame * frameWidth, 0, 1, entry.height), frame == 0 ? line : QColor(30, 34, 44));
        return image;
    }
    if (entry.path == "gridcuelist/linerowbkg.png") {
        image.fill(QColor(10, 14, 20));
        return image;
    }
    p.setRenderHint(QPainter::Antialiasing, true);
    if (entry.path == "gridcuelist/row.png") {
        QPainterPath path;
        path.addRoundedRect(QRectF(0.5, 0.5, entry.width - 1.0, entry.height - 1.0), 6, 6);
        p.fillPath(path, QColor(9, 13, 19));
        p.setPen(QPen(QColor(36, 42, 56), 1.0));
        p.drawPath(path);
        return image;
    }
    if (entry.path == "gridcuelist/cellbkg.png") {
        for (int frame = 0; frame < entry.frames; ++frame) {
            const QRectF r(frame * frameWidth + 0.5, 0.5, frameWidth - 1.0, entry.height - 1.0);
            QPainterPath path;
            path.addRoundedRect(r, 5, 5);
            QColor fill(26, 34, 46);
            QColor edge(62, 70, 88);
            switch (frame) {
            case 0: fill = QColor(120, 84, 8); edge = QColor(236, 168, 36); break;
            case 1: fill = QColor(60, 20, 20); edge = QColor(200, 40, 40); break;
            case 3: fill = QColor(15, 25, 35); edge = QColor(235, 235, 240); break;
            case 6: fill = QColor(20, 26, 36); edge = QColor(48, 54, 70); break;
            default: break;
            }
            p.fillPath(path, fill);
            p.setPen(QPen(edge, 1.0));
            p.drawPath(path);
        }
        return image;
    }
    // gridparam/paramN.png and channel.png.
    const QString name = QString::fromLatin1(entry.path.data(), int(entry.path.size()));
    const bool top = name.contains(QLatin1String("param2")) || name.contains(QLatin1String("param5")) ||
                     name.contains(QLatin1String("param6"));
    const bool bottom = name.contains(QLatin1String("param3")) || name.contains(QLatin1String("param7")) ||
                        name.contains(QLatin1String("param8"));
    const bool leftEdge = !name.contains(QLatin1String("param6")) && !name.contains(QLatin1String("param8")) &&
                          !name.contains(QLatin1String("param4"));
    const bool rightEdge = !name.contains(QLatin1String("param5")) && !name.contains(QLatin1String("param7")) &&
                           !name.contains(QLatin1String("param4"));
    p.setRenderHint(QPainter::Antialiasing, false);
    for (int frame = 0; frame < entry.frames; ++frame) {
        const QRect r(frame * frameWidth, 0, frameWidth, entry.height);
        static const QColor kFills[4] = {QColor(22, 30, 42), QColor(70, 52, 12), QColor(40, 60, 90),
                                         QColor(15, 25, 35)};
        static const QColor kEdges[4] = {QColor(56, 62, 80), QColor(236, 168, 36), QColor(10, 130, 255),
                                         QColor(30, 38, 50)};
        const int look = frame % 4;
        p.fillRect(r, kFills[look]);
        p.setPen(kEdges[look]);
        if (top)
            p.drawLine(r.topLeft(), r.topRight());
        if (bottom)
            p.drawLine(r.bottomLeft(), r.bottomRight());
        if (leftEdge)
            p.drawLine(r.topLeft(), r.bottomLeft());
        if (rightEdge)
            p.drawLine(r.topRight(), r.bottomRight());
    }
    return image;
}

// The on-screen keyboard's key pieces: one rounded dark key drawn across
// the three pieces (the left piece rounds the left end, the right piece the
// right end, the middle one is straight), amber-lit when pressed.
QImage DrawKeyboardKey(const SkinImageEntryC& entry)
{
    const bool pressed = entry.path.find("alt.png") != std::string_view::npos;
    const bool left = entry.path.starts_with("keyboard/left");
    const bool right = entry.path.starts_with("keyboard/right");
    QImage image(entry.width, entry.height, QImage::Format_ARGB32);
    image.fill(Qt::black);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    const qreal radius = 6.0;
    QRectF shape(left ? 1.5 : -radius * 2, 1.5, entry.width, entry.height - 3.0);
    shape.setRight(right ? entry.width - 1.5 : entry.width + radius * 2);
    QLinearGradient face(0, 0, 0, entry.height);
    if (pressed) {
        face.setColorAt(0.0, QColor(120, 80, 10));
        face.setColorAt(1.0, QColor(60, 38, 4));
    } else {
        face.setColorAt(0.0, QColor(62, 62, 78));
        face.setColorAt(1.0, QColor(22, 22, 30));
    }
    p.setBrush(face);
    p.setPen(QPen(pressed ? QColor(236, 168, 36) : QColor(96, 92, 112), 1.0));
    p.drawRoundedRect(shape, radius, radius);
    return image;
}

QImage DrawImage(const SkinImageEntryC& entry)
{
    if (entry.path.starts_with("keyboard/")) {
        return DrawKeyboardKey(entry);
    }
    if (entry.path.starts_with("channelarray/")) {
        return DrawChannelArrayFace(entry);
    }
    if (entry.path.starts_with("cia/labelbutton")) {
        return DrawLabelButton(entry);
    }
    if (entry.path == "cia/cianotab.png" || entry.path.starts_with("cia/ciatab")) {
        return DrawCiaTab(entry);
    }
    if (entry.path.starts_with("patchselectors/")) {
        return DrawPatchSelectorCell(entry);
    }
    if (entry.path == "colorpickercontrol/circle.png") {
        return DrawWheelMarker(entry);
    }
    if (entry.path == "gridcuelist/frame.png") {
        return DrawEditorFrame(entry);
    }
    if (entry.path.starts_with("gridcuelist/") || entry.path.starts_with("gridparam/")) {
        return DrawGridListImage(entry);
    }
    if (entry.path.starts_with("playbackcontrol/")) {
        return DrawPlaybackImage(entry);
    }
    if (entry.path.starts_with("browsercontrol/")) {
        return DrawBrowserImage(entry);
    }
    if (entry.path.starts_with("slidercontrol/") || entry.path.starts_with("misc/ss_")) {
        return DrawSliderImage(entry);
    }
    if (entry.path == "scrollercontrol/scroller.png") {
        return DrawScroller(entry);
    }
    const QString path = QString::fromLatin1(entry.path.data(), int(entry.path.size()));
    if (entry.path.starts_with("timeline/")) {
        return DrawTimelineImage(path);
    }
    if (QImage own = DrawButtonOrTabSkin(path, entry); !own.isNull()) {
        return own;
    }
    QImage image(entry.width, entry.height, QImage::Format_ARGB32);
    image.fill(kGround);
    QPainter p(&image);
    const ImageKindC kind = KindOf(path);
    const int frameWidth = entry.width / entry.frames;
    for (int frame = 0; frame < entry.frames; ++frame) {
        const QRect rect(frame * frameWidth, 0, frameWidth, entry.height);
        const bool pressed = frame == 1;
        switch (kind.look) {
        case Look::Face: DrawFace(p, rect, pressed); break;
        case Look::Thumb: DrawThumb(p, rect, pressed, kind.vertical); break;
        case Look::Track: DrawTrack(p, rect, pressed); break;
        case Look::Arrow: DrawArrow(p, rect, pressed, kind.vertical, kind.first); break;
        case Look::Header: DrawHeader(p, rect); break;
        case Look::Grip: p.fillRect(rect, QColor(22, 30, 40)); p.setPen(QColor(30, 38, 50)); p.drawPoint(rect.topLeft()); break;
        }
    }
    return image;
}
} // namespace

namespace {

// The shell's textures and their .qrc into the folder.
int WriteShellTextures(const QDir& root)
{
    QString qrc = "<!DOCTYPE RCC>\n<RCC version=\"1.0\">\n<qresource prefix=\"/images\">\n";
    for (const ShellTextureC& texture : DrawShellTextures()) {
        if (!texture.image.save(root.filePath(texture.name), "PNG")) {
            std::fprintf(stderr, "vek-skingen: cannot write %s\n", qPrintable(root.filePath(texture.name)));
            return 1;
        }
        qrc += "    <file>" + texture.name + "</file>\n";
    }
    qrc += "</qresource>\n</RCC>\n";
    QFile file(root.filePath("shell_images.qrc"));
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(qrc.toUtf8()) < 0) {
        std::fprintf(stderr, "vek-skingen: cannot write the .qrc\n");
        return 1;
    }
    return 0;
}

} // namespace

int main(int argc, char** argv)
{
    QGuiApplication app(argc, argv);
    if (argc == 3 && QString::fromLocal8Bit(argv[1]) == QStringLiteral("--shell")) {
        QDir().mkpath(QString::fromLocal8Bit(argv[2]));
        return WriteShellTextures(QDir(QString::fromLocal8Bit(argv[2])));
    }
    if (argc != 2) {
        std::fprintf(stderr, "usage: vek-skingen <folder> | vek-skingen --shell <folder>\n");
        return 2;
    }
    const QDir root(QString::fromLocal8Bit(argv[1]));
    QString qrc = "<!DOCTYPE RCC>\n<RCC version=\"1.0\">\n<qresource prefix=\"/images\">\n";
    for (const SkinImageEntryC& entry : kSkinImages) {
        const QString path = QString::fromLatin1(entry.path.data(), int(entry.path.size()));
        root.mkpath(QFileInfo(path).path());
        if (!DrawImage(entry).save(root.filePath(path), "PNG")) {
            std::fprintf(stderr, "vek-skingen: cannot write %s\n", qPrintable(root.filePath(path)));
            return 1;
        }
        qrc += "    <file>" + path + "</file>\n";
    }
    qrc += "</qresource>\n</RCC>\n";
    QFile file(root.filePath("controls_images.qrc"));
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(qrc.toUtf8()) < 0) {
        std::fprintf(stderr, "vek-skingen: cannot write the .qrc\n");
        return 1;
    }
    return 0;
}
