#pragma once

#include <QColor>
#include <QRect>

class QPainter;

// A small mark the grid draws over a cell after its content.
class CellDecorationC {
public:
    virtual ~CellDecorationC() = default;
    // colour: the cell's effective text colour (or transparent for merged
    // blocks); a decoration may ignore it.
    virtual void Draw(QPainter* painter, const QRect& cell, QColor color) = 0;
};
