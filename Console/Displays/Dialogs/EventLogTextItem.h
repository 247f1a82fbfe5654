#pragma once
// A text line of the event log panel.

#include "Console/Displays/Dialogs/EventLogItem.h"

class EventLogTextItem : public EventLogItem {
public:
    EventLogTextItem(const QString& text, const QColor& colour, const QFont& font)
        : EventLogItem(ITEM_TEXT, text, colour, font)
    {
    }
    bool Paint(QRect& rect, QPainter& painter) override { return PaintText(rect, painter); }
};
