// Draws the command line's three completion marks (a tick in a rounded
// badge, 14 x 16: amber for Live, blue for Blind, grey for an inactive
// area) and writes them with the .qrc that compiles them in:
// vek-line-skins Console/Displays/Lines/images

#include <QColor>
#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <QString>
#include <QTextStream>

#include <cstdio>

namespace {

// Pixel size of each mark. The tick's coordinates in MarkImage are written for this size and do
// not scale with it.
constexpr int MARK_WIDTH = 14;
constexpr int MARK_HEIGHT = 16;

struct MarkC {
    const char* file;
    QColor fill;
    QColor tick;
};

QImage MarkImage(const MarkC& mark)
{
    // The pixels of a new QImage are uninitialised, so the transparent fill is what keeps the
    // corners outside the badge clear.
    QImage image(MARK_WIDTH, MARK_HEIGHT, QImage::Format_ARGB32);
    image.fill(Qt::transparent);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing, true);
    p.setPen(QPen(mark.fill.lighter(130), 1.0));
    p.setBrush(mark.fill);
    // The half-pixel offsets put the 1-pixel outline on whole pixels: x runs from 0.5 to 13.5 and
    // y from 1.5 to 14.5, which leaves rows 0 and 15 empty.
    p.drawRoundedRect(QRectF(0.5, 1.5, MARK_WIDTH - 1.0, MARK_HEIGHT - 3.0), 3.0, 3.0);
    QPainterPath tick;
    tick.moveTo(3.2, 8.2);
    tick.lineTo(6.0, 11.2);
    tick.lineTo(10.8, 4.8);
    p.setPen(QPen(mark.tick, 2.0, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.setBrush(Qt::NoBrush);
    p.drawPath(tick);
    return image;
}

} // namespace

int main(int argc, char** argv)
{
    // Comes before the argument check because Qt takes its own options out of argc, so 2 means the
    // program name and the folder.
    QGuiApplication app(argc, argv);
    if (argc != 2) {
        std::fprintf(stderr, "usage: vek-line-skins FOLDER\n");
        return 2;
    }
    const QDir root(QString::fromLocal8Bit(argv[1]));
    const MarkC marks[] = {
        {"complete.png", QColor(199, 139, 7), QColor(20, 14, 0)},
        {"complete2.png", QColor(10, 130, 255), QColor(235, 245, 255)},
        {"complete3.png", QColor(125, 115, 130), QColor(30, 28, 40)},
    };
    // QImage::save creates no folders, so this one must exist before the loop.
    root.mkpath(QStringLiteral("commandline"));
    QString qrc = "<!DOCTYPE RCC>\n<RCC version=\"1.0\">\n<qresource prefix=\"/images\">\n";
    for (const MarkC& mark : marks) {
        // Serves both as the path on disk and as the .qrc entry, which is resolved relative to the
        // .qrc in the root folder.
        const QString name = QStringLiteral("commandline/") + QString::fromLatin1(mark.file);
        if (!MarkImage(mark).save(root.filePath(name))) {
            std::fprintf(stderr, "vek-line-skins: cannot write %s\n", qPrintable(root.filePath(name)));
            return 1;
        }
        qrc += "    <file>" + name + "</file>\n";
    }
    qrc += "</qresource>\n</RCC>\n";
    QFile file(root.filePath(QStringLiteral("lines_images.qrc")));
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
        std::fprintf(stderr, "vek-line-skins: cannot write the .qrc\n");
        return 1;
    }
    // The temporary stream flushes when it is destroyed at the end of this statement, while the
    // file is still open.
    QTextStream(&file) << qrc;
    return 0;
}
