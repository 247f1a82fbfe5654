#include "Controls/CornerCrossDecorationC.h"

#include <QPainter>

namespace {
constexpr int kInsetX = 8; // from the right edge (top-right corner)
constexpr int kInsetY = 2; // from the top edge
}

CornerCrossDecorationC::CornerCrossDecorationC(int size, QColor color, int corner)
    : m_size(size), m_color(color), m_corner(corner)
{
}

void CornerCrossDecorationC::Draw(QPainter* painter, const QRect& cell, QColor /*color*/)
{
    // Left edge and top edge of the plus sign's square.
    int x = cell.right() - kInsetX - m_size;
    int y = cell.top() + kInsetY;
    if (m_corner == TopLeft || m_corner == BottomLeft) {
        x = cell.left() + kInsetY;
    }
    if (m_corner == BottomLeft || m_corner == BottomRight) {
        y = cell.bottom() - kInsetY - m_size;
    }
    painter->setPen(QPen(m_color, 1));
    painter->drawLine(x, y + m_size / 2, x + m_size, y + m_size / 2);
    painter->drawLine(x + m_size / 2, y, x + m_size / 2, y + m_size);
}
