/*
 * Draws one centred line of text and moves the caller's rectangle down past it, so items painted
 * in turn stack downwards.
 */
#include "Console/Displays/Dialogs/EventLogItem.h"

#include <QFontMetrics>
#include <QPainter>
#include <QRect>

bool EventLogItem::PaintText(QRect& rect, QPainter& painter) const
{
    if (rect.top() > rect.bottom())
        return false;
    // Empty text takes no height and still counts as painted.
    if (m_Text.isEmpty())
        return true;
    painter.setPen(m_Colour);
    painter.setFont(m_Font);
    const int height = QFontMetrics(m_Font).height();
    painter.drawText(QRect(rect.left(), rect.top(), rect.width(), height), Qt::AlignHCenter | Qt::AlignTop, m_Text);
    rect.setTop(rect.top() + height + LINE_GAP);
    return true;
}
