/*
 * Paints what comes before a page's rows: BeginPage leaves the painter with the pen, the row font
 * and unsmoothed text set, so DrawLine calls after it need no setup of their own.
 */
#include "Console/Displays/Cia/AboutPaint.h"

#include <QPainter>

void AboutPaint::DrawLine(QPainter& painter, const QRect& box, const QString& text)
{
    painter.drawText(box, Qt::AlignLeft | Qt::TextSingleLine | Qt::TextDontClip, text);
}

void AboutPaint::BeginPage(QPainter& painter, const QRect& area, int pageWidth, const QFont& titleFont,
                           const QString& title, const QFont& rowFont)
{
    painter.fillRect(area, BACKGROUND);
    painter.setRenderHint(QPainter::TextAntialiasing, false);
    painter.setPen(PEN);
    painter.setFont(titleFont);
    DrawLine(painter, TitleRect(pageWidth), title);
    painter.setFont(rowFont);
}
