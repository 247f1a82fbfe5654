// Draws the magic sheets' images (the two channel symbols, the five tool
// images and the four property-grid skins) and writes them with the .qrc
// that compiles them in: vek-magicsheet-skins Console/Displays/MagicSheets/images

#include <QColor>
#include <QDir>
#include <QFile>
#include <QFont>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <QPolygon>
#include <QString>
#include <QTextStream>

#include <cstdio>
#include <functional>
#include <vector>

namespace {

// One cell of the strip that SymbolImage draws. With three frames side by side the strip is 168
// pixels wide, and either 80 or 110 high.
constexpr int SYMBOL_WIDTH = 56;
constexpr int CONVENTIONAL_HEIGHT = 80;
constexpr int MOVING_HEIGHT = 110;
constexpr int SYMBOL_FRAMES = 3;
constexpr int TOOL_SIZE = 78;
const QColor MAGENTA(255, 0, 255);

// Frame 0 normal, 1 in the last selection (amber rim), 2 selected (light
// rim): a dark body with a lens at the top, as a luminaire seen from above.
void DrawSymbol(QPainter& painter, int frame, int height, bool moving)
{
    const QColor rims[SYMBOL_FRAMES] = {QColor(120, 110, 135), QColor(199, 139, 7), QColor(205, 195, 210)};
    // Frames sit side by side, so frame 2 starts at x = 112. Each later x coordinate is relative
    // to this cell edge.
    const int x = frame * SYMBOL_WIDTH;
    painter.setRenderHint(QPainter::Antialiasing, true);
    painter.setPen(QPen(rims[frame], 2.0));
    painter.setBrush(QColor(30, 28, 40));
    // The 1.5 inset leaves room for half of the 2-pixel rim, so the stroke stays within its own
    // cell and doesn't touch the next frame.
    painter.drawRoundedRect(QRectF(x + 1.5, 1.5, SYMBOL_WIDTH - 3.0, height - 3.0), 6.0, 6.0);
    // The number plate and the level rows' frame.
    painter.setPen(Qt::NoPen);
    // Mid-grey, so that the number reads in black as well as in white.
    painter.setBrush(QColor(125, 118, 138));
    painter.drawRoundedRect(QRectF(x + 4, 6, SYMBOL_WIDTH - 8, 18), 3.0, 3.0);
    painter.setBrush(QColor(15, 25, 35));
    // The dark block starts at 27, so it is 36 pixels high for a conventional symbol and 62 for a
    // moving light. Its lower edge stays above the lens at 66 or the head at 93.
    const int rowsBottom = moving ? 89 : 63;
    painter.drawRect(QRectF(x + 3, 27, SYMBOL_WIDTH - 6, rowsBottom - 27));
    // The lens (conventional) or the yoke and head (moving light).
    painter.setPen(QPen(rims[frame], 1.5));
    painter.setBrush(QColor(70, 65, 90));
    if (moving) {
        painter.drawEllipse(QRectF(x + 8, 93, 30, 14));
        painter.drawLine(QPointF(x + 6, 100), QPointF(x + 40, 100));
    } else {
        painter.drawEllipse(QRectF(x + 10, 66, 28, 11));
    }
}

QImage SymbolImage(int height, bool moving)
{
    // RGB32 carries no alpha, so the magenta fill remains as an opaque colour outside the rounded
    // corners of each frame.
    QImage image(SYMBOL_WIDTH * SYMBOL_FRAMES, height, QImage::Format_RGB32);
    image.fill(MAGENTA);
    QPainter painter(&image);
    for (int frame = 0; frame < SYMBOL_FRAMES; ++frame)
        DrawSymbol(painter, frame, height, moving);
    return image;
}

// Prepares the background, border and a thick light pen, then hands the painter to the callback. A
// callback that sets no pen or brush of its own draws 4-pixel outlines without a fill.
QImage ToolImage(const std::function<void(QPainter&)>& draw)
{
    QImage image(TOOL_SIZE, TOOL_SIZE, QImage::Format_ARGB32);
    image.fill(QColor(40, 36, 50));
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing, true);
    painter.setPen(QPen(QColor(90, 84, 104), 1.0));
    // An outlined drawRect covers one pixel more than its width and height, so 77 puts the far
    // edges on the last column and row.
    painter.drawRect(0, 0, TOOL_SIZE - 1, TOOL_SIZE - 1);
    painter.setPen(QPen(QColor(230, 225, 235), 4.0, Qt::SolidLine, Qt::RoundCap, Qt::BevelJoin));
    painter.setBrush(Qt::NoBrush);
    draw(painter);
    return image;
}

QImage GridSkin(int width, int height, const QColor& fill, const QColor& line, bool header)
{
    QImage image(width, height, QImage::Format_ARGB32);
    image.fill(fill);
    QPainter painter(&image);
    painter.setPen(line);
    painter.drawLine(0, height - 1, width - 1, height - 1);
    painter.drawLine(width - 1, 0, width - 1, height - 1);
    // Drawn last, so the two-pixel blue bar also covers the top of the right-hand line.
    if (header)
        painter.fillRect(0, 0, width, 2, QColor(10, 130, 255));
    return image;
}

// Pairs a picture with its file name. The order of these entries becomes the order of the file
// elements in the .qrc.
struct OutputC {
    QString name;
    QImage image;
};

} // namespace

int main(int argc, char** argv)
{
    // Text drawing in label_tool.png needs the application object for its fonts. It is built
    // before the argument count is tested because Qt removes the options it recognises from argc
    // and argv.
    QGuiApplication app(argc, argv);
    if (argc != 2) {
        std::fprintf(stderr, "usage: vek-magicsheet-skins FOLDER\n");
        return 2;
    }
    const QDir root(QString::fromLocal8Bit(argv[1]));
    std::vector<OutputC> outputs;
    outputs.push_back({"convlight.png", SymbolImage(CONVENTIONAL_HEIGHT, false)});
    outputs.push_back({"movinglight.png", SymbolImage(MOVING_HEIGHT, true)});
    outputs.push_back({"arrow_tool.png", ToolImage([](QPainter& p) {
                           // Fills the arrow and thins the pen to 1 pixel, as the inherited
                           // 4-pixel stroke would swell the silhouette.
                           p.setBrush(QColor(230, 225, 235));
                           p.setPen(QPen(QColor(230, 225, 235), 1.0));
                           p.drawPolygon(QPolygon({QPoint(26, 16), QPoint(26, 58), QPoint(36, 48), QPoint(44, 62),
                                                   QPoint(50, 59), QPoint(43, 45), QPoint(56, 45)}));
                       })});
    outputs.push_back({"line_tool.png", ToolImage([](QPainter& p) { p.drawLine(18, 60, 60, 18); })});
    outputs.push_back({"rectangle_tool.png", ToolImage([](QPainter& p) { p.drawRect(18, 22, 42, 34); })});
    outputs.push_back({"label_tool.png", ToolImage([](QPainter& p) {
                           QFont font(QStringLiteral("DejaVu Sans"));
                           // A pixel size keeps the letter's height independent of the screen's
                           // resolution, which a point size would not.
                           font.setPixelSize(34);
                           font.setBold(true);
                           p.setFont(font);
                           p.drawText(QRect(0, 0, TOOL_SIZE, TOOL_SIZE), Qt::AlignCenter, QStringLiteral("A"));
                       })});
    outputs.push_back({"channel_tool.png", ToolImage([](QPainter& p) {
                           p.setPen(QPen(QColor(230, 225, 235), 2.0));
                           p.drawRoundedRect(QRectF(24, 12, 30, 54), 4.0, 4.0);
                           p.drawLine(28, 26, 50, 26);
                           p.drawEllipse(QRectF(30, 46, 18, 12));
                       })});
    outputs.push_back({"property_left.png", GridSkin(16, 23, QColor(30, 28, 40), QColor(80, 74, 94), false)});
    outputs.push_back({"property_right.png", GridSkin(16, 23, QColor(15, 25, 35), QColor(80, 74, 94), false)});
    outputs.push_back(
        {"property_header_left.png", GridSkin(16, 21, QColor(59, 54, 69), QColor(120, 110, 135), true)});
    outputs.push_back(
        {"property_header_right.png", GridSkin(16, 21, QColor(59, 54, 69), QColor(120, 110, 135), true)});

    // Creates missing parent folders too, so FOLDER itself need not exist yet. Saving an image
    // doesn't create folders.
    root.mkpath(QStringLiteral("magicsheets"));
    // Prefix and file path join into the resource name, such as
    // :/images/magicsheets/line_tool.png.
    QString qrc = "<!DOCTYPE RCC>\n<RCC version=\"1.0\">\n<qresource prefix=\"/images\">\n";
    for (const OutputC& output : outputs) {
        const QString path = QStringLiteral("magicsheets/") + output.name;
        // The .png suffix selects the format. The first failure ends the run with status 1 before
        // the .qrc is written, leaving the images saved so far in place.
        if (!output.image.save(root.filePath(path))) {
            std::fprintf(stderr, "cannot write %s\n", qPrintable(root.filePath(path)));
            return 1;
        }
        qrc += "    <file>" + path + "</file>\n";
    }
    qrc += "</qresource>\n</RCC>\n";
    // Resource entries are resolved relative to the .qrc, so it must lie in root, beside the
    // magicsheets folder.
    QFile file(root.filePath(QStringLiteral("magicsheets_images.qrc")));
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return 1;
    // The temporary stream is destroyed at the end of this statement, which flushes the text
    // before file closes.
    QTextStream(&file) << qrc;
    return 0;
}
