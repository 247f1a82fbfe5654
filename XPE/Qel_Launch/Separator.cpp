/*
 * Works its line out from the current rectangle at each paint, so it follows a resize: width 11
 * gives x = 5.
 */
#include "XPE/Qel_Launch/Separator.h"

#include <QPainter>

Separator::Separator(QWidget* parent) : QWidget(parent) {}

void Separator::paintEvent(QPaintEvent* /*event*/)
{
    QPainter painter(this);
    painter.setPen(QColor(125, 115, 130));
    const QRect frame = rect().adjusted(0, 0, -1, -1);
    const int middle = frame.left() + frame.width() / 2;
    painter.drawLine(middle, frame.top(), middle, frame.bottom());
}
