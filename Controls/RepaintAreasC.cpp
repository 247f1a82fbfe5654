/*
 * Queues changed rectangles and turns them into widget.update calls, either one for one or as
 * clipped runs of tiles marked in a temporary grid.
 */
#include "Controls/RepaintAreasC.h"

#include <QWidget>

#include <algorithm>

void RepaintAreasC::Add(const QRect& area)
{
    if (!area.isEmpty()) {
        m_areas.push_back(area);
    }
}

void RepaintAreasC::Schedule(QWidget& widget)
{
    if (int(m_areas.size()) <= kExactAreas) {
        for (const QRect& area : m_areas) {
            widget.update(area);
        }
        m_areas.clear();
        return;
    }
    const QRect bounds = widget.rect();
    // Rounds up so that a partial tile at the edge gets its own column: width 100 gives (100 + 31)
    // / 32 = 4.
    const int columns = (bounds.width() + kTileSize - 1) / kTileSize;
    const int rows = (bounds.height() + kTileSize - 1) / kTileSize;
    if (columns <= 0 || rows <= 0) {
        m_areas.clear();
        return;
    }
    std::vector<unsigned char> dirty(std::size_t(columns) * std::size_t(rows), 0);
    for (const QRect& area : m_areas) {
        // Clipping keeps the tile indices computed below inside the dirty grid.
        const QRect inside = area & bounds;
        if (inside.isEmpty()) {
            continue;
        }
        // QRect's bottom and right are inclusive, hence <=: left 30 with width 4 ends at 33 and
        // marks columns 0 and 1.
        for (int row = inside.top() / kTileSize; row <= inside.bottom() / kTileSize; ++row) {
            for (int column = inside.left() / kTileSize; column <= inside.right() / kTileSize; ++column) {
                dirty[std::size_t(row) * std::size_t(columns) + std::size_t(column)] = 1;
            }
        }
    }
    m_areas.clear();
    for (int row = 0; row < rows; ++row) {
        const unsigned char* line = &dirty[std::size_t(row) * std::size_t(columns)];
        for (int column = 0; column < columns;) {
            if (line[column] == 0) {
                ++column;
                continue;
            }
            const int first = column;
            while (column < columns && line[column] != 0) {
                ++column;
            }
            const QRect run(first * kTileSize, row * kTileSize, (column - first) * kTileSize, kTileSize);
            // Tiles at the right and bottom edges can overhang the widget.
            widget.update(run & bounds);
        }
    }
}
