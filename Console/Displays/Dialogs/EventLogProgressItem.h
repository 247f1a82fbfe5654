#pragma once
// A progress bar of the event log panel: its text, then a bar 100 pixels
// wide with the percentage (progress clamped to 0.0 .. 1.0).

#include "Console/Displays/Dialogs/EventLogItem.h"

class EventLogProgressItem : public EventLogItem {
public:
    static constexpr int BAR_WIDTH = 100;
    static constexpr int DARKER = 150;

    EventLogProgressItem(const QString& text, const QColor& colour, const QFont& font)
        : EventLogItem(ITEM_PROGRESS, text, colour, font)
    {
    }
    void SetProgress(float value);
    float GetProgress() const { return m_Progress; }
    // The percentage drawn: progress x 100, truncated.
    int Percent() const;
    // "50%".
    QString PercentText() const;
    bool Paint(QRect& rect, QPainter& painter) override;

private:
    float m_Progress = 0.0F;
};
