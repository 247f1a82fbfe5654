#pragma once

#include <QRect>

#include <vector>

class QWidget;

// Collects the small areas of a widget that an incremental redraw changed
// and schedules their repaint in one go. A few areas are scheduled as they
// are; many are merged first into runs of dirty tiles per tile row, since
// every area handed to QWidget::update on its own grows the widget's dirty
// region, whose cost rises with the number of its rectangles (thousands of
// marker areas took longer to schedule than a whole redraw). The merged
// runs cover every collected area. GUI thread only.
class RepaintAreasC {
public:
    // Up to this many areas go to the widget unmerged.
    static constexpr int kExactAreas = 64;
    static constexpr int kTileSize = 32;

    void Add(const QRect& area);
    int Count() const { return int(m_areas.size()); }
    // Schedules the repaint of every area collected, then forgets them.
    void Schedule(QWidget& widget);

private:
    std::vector<QRect> m_areas;
};
