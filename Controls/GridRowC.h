#pragma once

#include "Controls/GridCellC.h"

#include <memory>
#include <vector>

// One row of the grid with its cells, one per column. Unset attributes as
// in GridCellC.
class GridRowC {
public:
    virtual ~GridRowC() = default;

    QRect m_rect;
    int m_height = GridCellC::kUnset;
    int m_userValue = 0;
    int m_alignment = GridCellC::kUnset;
    int m_font = GridCellC::kUnset;
    QColor m_textColor = Qt::transparent;
    QColor m_backgroundColor = Qt::transparent;
    int m_topLineWidth = GridCellC::kUnset;
    int m_bottomLineWidth = GridCellC::kUnset;
    QColor m_topLineColor = Qt::transparent;
    QColor m_bottomLineColor = Qt::transparent;
    std::vector<std::unique_ptr<GridCellC>> m_cells;
};
