#pragma once
// The clock text "h:mm:ss AP" of the message line, refreshed every main pass;
// it reports a change (number 0) only when the text changes, once a second.
//
// GUI thread only; the singleton's lock ("SystemTime") guards creation.

#include "ShowDataObjects/Core/ChangeSetC.h"

#include <QString>
#include <QTime>

class SystemTime : public ChangeSetC {
public:
    static SystemTime* Instance();
    static void Shutdown();

    // The text of a time of day: hour 1 to 12 without a leading zero,
    // minutes and seconds with two digits, "AM" or "PM".
    static QString FormatClock(const QTime& time);

    // Formats the current local time; reports a change when it differs.
    void Refresh() { Refresh(QTime::currentTime()); }
    void Refresh(const QTime& time);
    QString GetClockText() const { return m_ClockText; }

private:
    QString m_ClockText;
};
