#include "Console/Core/SystemTime.h"

#include "Console/Core/SingletonHolder.h"

namespace {
SingletonHolder<SystemTime> s_systemTime(NamedLock::SystemTime);
}

SystemTime* SystemTime::Instance() { return s_systemTime.Instance(); }

void SystemTime::Shutdown() { s_systemTime.Shutdown(); }

QString SystemTime::FormatClock(const QTime& time) { return time.toString(QStringLiteral("h:mm:ss AP")); }

void SystemTime::Refresh(const QTime& time)
{
    const QString text = FormatClock(time);
    if (text != m_ClockText) {
        m_ClockText = text;
        Touch(0.0);
    }
}
