#pragma once

#include "Controls/CellDecorationC.h"

// A one-pixel plus sign of its own colour near a corner of the cell.
class CornerCrossDecorationC : public CellDecorationC {
public:
    enum Corner { TopLeft = 0, TopRight = 1, BottomLeft = 2, BottomRight = 3 };

    CornerCrossDecorationC(int size, QColor color, int corner);
    void Draw(QPainter* painter, const QRect& cell, QColor color) override;

private:
    int m_size;
    QColor m_color;
    int m_corner;
};
