/*
 * Draws the item's text and below it a bar, whose filled part and label both come from the clamped
 * progress. The rectangle carries the position from the text to the bar and on to the next item.
 */
#include "Console/Displays/Dialogs/EventLogProgressItem.h"

#include <QFontMetrics>
#include <QPainter>
#include <QRect>

#include <algorithm>

void EventLogProgressItem::SetProgress(float value)
{
    m_Progress = std::clamp(value, 0.0F, 1.0F);
}

int EventLogProgressItem::Percent() const
{
    // BAR_WIDTH is 100, so one number serves as the percentage and as the filled pixels: 0.5 gives
    // 50.
    return static_cast<int>(m_Progress * static_cast<float>(BAR_WIDTH));
}

QString EventLogProgressItem::PercentText() const
{
    return QStringLiteral("%1%").arg(Percent());
}

bool EventLogProgressItem::Paint(QRect& rect, QPainter& painter)
{
    if (!PaintText(rect, painter))
        return false;
    // The text used up the room: the bar is left out, but the item still counts as painted.
    if (rect.top() > rect.bottom())
        return true;
    const int fontHeight = QFontMetrics(GetFont()).height();
    const int centre = rect.left() + rect.width() / 2;
    const int top = rect.top();
    const int filled = Percent();
    const QColor dark = GetColour().darker(DARKER);
    painter.setFont(GetFont());
    painter.setPen(GetColour());
    painter.setBrush(Qt::NoBrush);
    painter.drawRect(centre - BAR_WIDTH / 2 - 2, top - 2, BAR_WIDTH + 2, fontHeight + 4);
    const QRect bar(centre - BAR_WIDTH / 2, top - 1, BAR_WIDTH, fontHeight + 2);
    const QRect done(bar.left(), bar.top(), filled, bar.height());
    painter.fillRect(done, dark);
    const QString label = PercentText();
    painter.save();
    // The label is drawn twice in the same place, first clipped to the unfilled part in the dark
    // colour, then to the filled part in black, so its colour changes exactly at the edge of the
    // fill.
    painter.setClipRect(QRect(done.right() + 1, bar.top(), BAR_WIDTH - filled, bar.height()));
    painter.setPen(dark);
    painter.drawText(bar, Qt::AlignCenter, label);
    painter.setClipRect(done);
    painter.setPen(Qt::black);
    painter.drawText(bar, Qt::AlignCenter, label);
    painter.restore();
    rect.setTop(top + fontHeight + 4);
    return true;
}
