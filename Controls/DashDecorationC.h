#pragma once

#include "Controls/CellDecorationC.h"

// A short white line across the cell, 23 pixels below its top.
class DashDecorationC : public CellDecorationC {
public:
    void Draw(QPainter* painter, const QRect& cell, QColor color) override;
};
