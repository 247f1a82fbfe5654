#pragma once
// The clock text "h:mm:ss AP" of the message line, refreshed every main pass;
// it reports a change (number 0) only when the text changes, once a second.
// A pass within the second last formatted reads only the system clock: the
// local time (and with it the time zone) is looked up once per second.
//
// GUI thread only; the singleton's lock ("SystemTime") guards creation.

#include "ShowDataObjects/Core/ChangeSetC.h"

#include <QString>
#include <QTime>
#include <QtGlobal>

class SystemTime : public ChangeSetC {
public:
    static SystemTime* Instance();
    static void Shutdown();

    // The text of a time of day: hour 1 to 12 without a leading zero,
    // minutes and seconds with two digits, "AM" or "PM".
    static QString FormatClock(const QTime& time);

    // Formats the current local time; reports a change when it differs.
    void Refresh();
    // The local time of the instant (milliseconds since the epoch, UTC),
    // formatted only when its second differs from the one last formatted.
    void RefreshAt(qint64 msecsSinceEpoch);
    void Refresh(const QTime& time);
    QString GetClockText() const { return m_ClockText; }

private:
    static constexpr qint64 MSECS_PER_SECOND = 1000;

    // Keeps the text; reports a change when it differs.
    void SetText(const QString& text);

    QString m_ClockText;
    qint64 m_FormattedSecond = 0;
    bool m_HaveFormatted = false;
};
