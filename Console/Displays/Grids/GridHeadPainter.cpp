/*
 * Paints a black background and, from the left, a caption head followed by one head per parameter
 * number in ascending order.
 */
#include "Console/Displays/Grids/GridHeadPainter.h"

#include "Controls/ControlFonts.h"

#include <QPainter>

namespace {

const QColor kHeadFill(30, 34, 46);
const QColor kHeadText(165, 155, 170);
const QColor kHeadLine(60, 66, 82);
constexpr int kHeadHeight = 20;
constexpr int kFirstWidth = 60;
constexpr int kColumnWidth = 70;

} // namespace

void PaintGridHeads(QPainter& painter, const QRect& damaged, int width, const QString& first,
                    const std::set<int>& parameters)
{
    painter.fillRect(damaged, Qt::black);
    painter.setFont(ControlFont(QStringLiteral("Arial"), 9, QFont::Bold));
    QRect head(0, 0, kFirstWidth, kHeadHeight);
    // Captures the rectangle by reference, so moving it places the next head.
    auto paint = [&](const QString& text) {
        painter.fillRect(head, kHeadFill);
        painter.setPen(kHeadLine);
        // A one pixel pen draws a QRect outline one pixel beyond its right and bottom, hence the
        // reduction.
        painter.drawRect(head.adjusted(0, 0, -1, -1));
        painter.setPen(kHeadText);
        painter.drawText(head, Qt::AlignCenter, text);
    };
    paint(first);
    head = QRect(kFirstWidth, 0, kColumnWidth, kHeadHeight);
    for (int parameter : parameters) {
        // With a width of 200, heads start at 60 and 130 and the loop ends at 200.
        if (head.left() >= width) {
            break;
        }
        paint(QString::number(parameter));
        head.translate(kColumnWidth, 0);
    }
}
