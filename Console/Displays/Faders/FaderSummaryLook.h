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

// The summary's strips: the first starts at STRIP_LEFT; the pitch is
// FULL_STRIP_PITCH where the summary is wide enough, else the ten strips
// share what the width leaves (never under MIN_STRIP_PITCH) so that every
// fader and the row's right end stay on the display.
constexpr int STRIP_LEFT = 90;
constexpr int FULL_STRIP_PITCH = 115;
constexpr int MIN_STRIP_PITCH = 60;
// The room right of the last strip: the inner frame and its rounding.
constexpr int STRIP_RIGHT_ROOM = 20;
int StripPitch(int width);

// The summary: all rows, or only the current page's (currentRow) at the
// top; the header marker around the header timeline's rectangle.
void PaintSummary(QPainter& painter, QSize size, const FaderPageRowsC& rows, int currentRow, int basePage,
                  bool singleRow, const QRect& header);
// The timeline: the page column, the fader-row frame and labels.
void PaintTimelineFrame(QPainter& painter, QSize size, const FaderPageRowsC& rows, int currentRow, int basePage,
                        const QRect& header);

} // namespace FaderSummaryLook
