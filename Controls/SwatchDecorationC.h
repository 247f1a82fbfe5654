#pragma once

#include "Controls/CellDecorationC.h"

// A rectangle of a fixed size, centred in the cell, filled with the colour
// the grid passes.
class SwatchDecorationC : public CellDecorationC {
public:
    SwatchDecorationC(int width, int height);
    void Draw(QPainter* painter, const QRect& cell, QColor color) override;

private:
    int m_width;
    int m_height;
};
