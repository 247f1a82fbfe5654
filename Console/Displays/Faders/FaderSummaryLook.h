#pragma once
// The drawing the fader summary and the playback timeline share: the outer
// panel, the page column with the current page in amber, the header
// marker around the AB timeline, the row marks, "Master:" and the fader
// labels. Everything paints into the display's off-screen image; text
// antialiasing off, antialiasing on. GUI thread.

#include <QRect>
#include <QSize>

class FaderPageRowsC;
class QPainter;

namespace FaderSummaryLook {

// The summary: all rows, or only the current page's (currentRow) at the
// top; the header marker around the header timeline's rectangle.
void PaintSummary(QPainter& painter, QSize size, const FaderPageRowsC& rows, int currentRow, int basePage,
                  bool singleRow, const QRect& header);
// The timeline: the page column, the fader-row frame and labels.
void PaintTimelineFrame(QPainter& painter, QSize size, const FaderPageRowsC& rows, int currentRow, int basePage,
                        const QRect& header);

} // namespace FaderSummaryLook
