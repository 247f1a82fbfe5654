/*
 * Paints a block of constant size in the middle of a cell, working out its place anew at each
 * draw.
 */
#include "Controls/SwatchDecorationC.h"

#include <QPainter>

SwatchDecorationC::SwatchDecorationC(int width, int height) : m_width(width), m_height(height) {}

void SwatchDecorationC::Draw(QPainter* painter, const QRect& cell, QColor color)
{
    // Half the spare space goes to each side: 10 wide in a cell of 30 starts 10 in.
    painter->fillRect(QRect(cell.left() + (cell.width() - m_width) / 2,
                            cell.top() + (cell.height() - m_height) / 2, m_width, m_height),
                      color);
}
