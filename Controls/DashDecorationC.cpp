/*
 * Draws a centred white dash, ignoring the colour passed in.
 */
#include "Controls/DashDecorationC.h"

#include <QPainter>

namespace {
constexpr int kDashOffsetY = 23;
constexpr int kDashHalfGap = 7;
}

void DashDecorationC::Draw(QPainter* painter, const QRect& cell, QColor /*color*/)
{
    // With left 0 and right 99, d is (99 - 7) / 2 = 46, so the line runs from 46 to 53.
    const int d = (cell.right() - cell.left() - kDashHalfGap) / 2;
    const int y = cell.top() + kDashOffsetY;
    painter->setPen(QPen(Qt::white, 1));
    painter->drawLine(cell.left() + d, y, cell.right() - d, y);
}
