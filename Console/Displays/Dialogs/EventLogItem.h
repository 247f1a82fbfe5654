#pragma once
// One line of the event log panel: a text or a progress bar. The panel
// owns its items and deletes them through this base. Painting moves the
// rectangle's top down by what the item used; false when no room was left.

#include <QColor>
#include <QFont>
#include <QString>

class QPainter;
class QRect;

class EventLogItem {
public:
    static constexpr int ITEM_TEXT = 0;
    static constexpr int ITEM_PROGRESS = 1;

    EventLogItem(int type, const QString& text, const QColor& colour, const QFont& font)
        : m_Type(type), m_Text(text), m_Colour(colour), m_Font(font)
    {
    }
    virtual ~EventLogItem() = default;
    EventLogItem(const EventLogItem&) = delete;
    EventLogItem& operator=(const EventLogItem&) = delete;

    int GetType() const { return m_Type; }
    const QString& GetText() const { return m_Text; }
    const QColor& GetColour() const { return m_Colour; }
    const QFont& GetFont() const { return m_Font; }

    virtual bool Paint(QRect& rect, QPainter& painter) = 0;

protected:
    // The text centred at the rectangle's top; moves the top below it.
    bool PaintText(QRect& rect, QPainter& painter) const;

private:
    static constexpr int LINE_GAP = 3;
    int m_Type;
    QString m_Text;
    QColor m_Colour;
    QFont m_Font;
};
