#include "Console/Displays/Cia/AboutPaint.h"

#include <QPainter>

void AboutPaint::DrawLine(QPainter& painter, const QRect& box, const QString& text)
{
    painter.drawText(box, Qt::AlignLeft | Qt::TextSingleLine | Qt::TextDontClip, text);
}
