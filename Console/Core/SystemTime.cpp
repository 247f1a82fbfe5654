#include "Console/Core/SystemTime.h"

#include "Console/Core/SingletonHolder.h"

#include <QDateTime>

namespace {
SingletonHolder<SystemTime> s_systemTime(NamedLock::SystemTime);
}

SystemTime* SystemTime::Instance() { return s_systemTime.Instance(); }

void SystemTime::Shutdown() { s_systemTime.Shutdown(); }

QString SystemTime::FormatClock(const QTime& time) { return time.toString(QStringLiteral("h:mm:ss AP")); }

void SystemTime::Refresh() { RefreshAt(QDateTime::currentMSecsSinceEpoch()); }

void SystemTime::RefreshAt(qint64 msecsSinceEpoch)
{
    // Floor division: the instants before the epoch keep whole seconds too.
    qint64 second = msecsSinceEpoch / MSECS_PER_SECOND;
    if (msecsSinceEpoch % MSECS_PER_SECOND < 0)
        --second;
    if (m_HaveFormatted && second == m_FormattedSecond)
        return;
    m_HaveFormatted = true;
    m_FormattedSecond = second;
    Refresh(QDateTime::fromMSecsSinceEpoch(msecsSinceEpoch).time());
}

void SystemTime::Refresh(const QTime& time)
{
    const QString text = FormatClock(time);
    if (text != m_ClockText) {
        m_ClockText = text;
        Touch(0.0);
    }
}
