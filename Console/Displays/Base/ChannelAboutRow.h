#pragma once
// One row of the About Channel page's parameter table: a parameter of the
// channel with its value, state letter and timing. Every text starts empty;
// the page fills the rows in its refresh and draws from them. Copies copy
// every field. No lock: GUI thread only.

#include <array>

#include <QColor>
#include <QString>

struct ChannelAboutRow {
    // The Background Values view holds value and source of four sources.
    static constexpr int BACKGROUND_TEXT_COUNT = 8;
    // The state letter's pen until the page sets one.
    static constexpr int STATE_RED = 180;

    QString m_Name;
    QString m_Value;
    QColor m_ValueColour = QColor(Qt::black);
    // 0 none, 1 to 8 a state letter.
    int m_StateCode = 0;
    QColor m_StateColour = QColor(STATE_RED, 0, 0);
    QString m_Source;
    QString m_Timing;
    std::array<QString, BACKGROUND_TEXT_COUNT> m_BackgroundTexts;
};
