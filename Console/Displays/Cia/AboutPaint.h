#pragma once
// What the About pages share when they paint: the background, the text
// pen, the title box and a helper that draws one left-aligned line. GUI
// thread.

#include <QColor>
#include <QRect>
#include <QString>

class QFont;
class QPainter;

namespace AboutPaint {
inline const QColor BACKGROUND(15, 25, 35);
inline const QColor PEN(165, 155, 170);
constexpr int TITLE_Y = 5;
constexpr int TITLE_HEIGHT = 20;
constexpr int TITLE_RIGHT_MARGIN = 80;
constexpr int ROW_X = 15;
constexpr int FIRST_ROW_HEIGHT = 15;
constexpr int ROW_HEIGHT = 12;
constexpr int ROW_WIDTH = 200;

// The title box of a page of the width.
inline QRect TitleRect(int pageWidth)
{
    return QRect(0, TITLE_Y, pageWidth - TITLE_RIGHT_MARGIN, TITLE_HEIGHT);
}
// Draws the text left-aligned on one line, unclipped, in the box.
void DrawLine(QPainter& painter, const QRect& box, const QString& text);
// Starts a page's picture: the background in the area to paint, the pen,
// the title in the title font, then the row font set for the rows.
void BeginPage(QPainter& painter, const QRect& area, int pageWidth, const QFont& titleFont, const QString& title,
               const QFont& rowFont);
} // namespace AboutPaint
