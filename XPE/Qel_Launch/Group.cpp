/*
 * Paints a titled frame whose outline is worked out from the title's font metrics at each paint,
 * so a new title or font needs no stored geometry.
 */
#include "XPE/Qel_Launch/Group.h"

#include <QPainter>
#include <QPolygon>

Group::Group(const QString& title, QWidget* parent) : QWidget(parent), m_title(title) {}

void Group::setTitle(const QString& title)
{
    m_title = title;
    update();
}

QRect Group::TitleBox() const
{
    const QFontMetrics metrics(font());
    return {TITLE_LEFT, 0, metrics.horizontalAdvance(m_title) + TITLE_EXTRA_WIDTH,
            metrics.height() + TITLE_EXTRA_HEIGHT};
}

void Group::paintEvent(QPaintEvent* /*event*/)
{
    QPainter painter(this);
    const QRect box = TitleBox();
    // With a font height of 15 the box is 20 high and half is 10, so the left point and the
    // frame's left side both lie at x = 10.
    const int half = box.height() / 2;
    const int middle = box.top() + half;
    // Added up by hand because QRect::right() and bottom() give one pixel less.
    const int boxRight = box.left() + box.width();
    const int boxBottom = box.top() + box.height();
    painter.setPen(QColor(LINE_COLOUR));
    // The title box, each end a point reaching out by half its height.
    const QPolygon outline({QPoint(box.left(), box.top()), QPoint(boxRight, box.top()), QPoint(boxRight + half, middle),
                            QPoint(boxRight, boxBottom), QPoint(box.left(), boxBottom),
                            QPoint(box.left() - half, middle)});
    painter.drawPolygon(outline);
    // The frame, from the box's right point round to its left point.
    const int right = width() - EDGE;
    const int bottom = height() - EDGE;
    const QPolygon frame({QPoint(boxRight + half, middle), QPoint(right, middle), QPoint(right, bottom),
                          QPoint(half, bottom), QPoint(half, middle), QPoint(box.left() - half, middle)});
    // A polyline is not closed, so no line runs back through the title.
    painter.drawPolyline(frame);
    painter.setPen(Qt::white);
    painter.drawText(box, Qt::AlignCenter, m_title);
}
