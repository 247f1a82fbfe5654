// Draws every skin image the controls load (the table kSkinImages) with
// QPainter and writes them, with the .qrc that compiles them in, into a
// folder: vek-skingen <folder> (Controls/images in the source tree).
//
// The look: near-black grounds, hairline frames (80, 74, 94), amber
// (199, 139, 7) for the pressed state, light text colour (165, 155, 170)
// for arrows, soft gradients and one-pixel bevels.
#include "Controls/ControlsPalette.h"
#include "Controls/SkinGenerator/ButtonAndTabSkins.h"
#include "Controls/SkinImageTable.h"

#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QImage>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QTextStream>

#include <cstdio>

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

QImage DrawImage(const SkinImageEntryC& entry)
{
    const QString path = QString::fromLatin1(entry.path.data(), int(entry.path.size()));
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

int main(int argc, char** argv)
{
    QGuiApplication app(argc, argv);
    if (argc != 2) {
        std::fprintf(stderr, "usage: vek-skingen <folder>\n");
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
