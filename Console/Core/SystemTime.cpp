#include "Console/Core/SystemTime.h"

#include "Console/Core/SingletonHolder.h"

#include <QDateTime>

#include <cstdio>
#include <ctime>

namespace {
SingletonHolder<SystemTime> s_systemTime(NamedLock::SystemTime);

constexpr int HOURS_PER_HALF_DAY = 12;

// "h:mm:ss AP" of a time of day (hour 0..23).
QString ClockText(int hour, int minute, int second)
{
    const int shownHour = hour % HOURS_PER_HALF_DAY == 0 ? HOURS_PER_HALF_DAY : hour % HOURS_PER_HALF_DAY;
    char text[32];
    const int length = std::snprintf(text, sizeof text, "%d:%02d:%02d %s", shownHour, minute, second,
                                     hour < HOURS_PER_HALF_DAY ? "AM" : "PM");
    return QString::fromLatin1(text, length > 0 ? length : 0);
}
} // namespace

SystemTime* SystemTime::Instance() { return s_systemTime.Instance(); }

void SystemTime::Shutdown() { s_systemTime.Shutdown(); }

QString SystemTime::FormatClock(const QTime& time)
{
    return time.isValid() ? ClockText(time.hour(), time.minute(), time.second()) : QString();
}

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
    // The system's time zone is read again (a changed zone shows at the
    // next second); the conversion itself is the C library's.
    tzset();
    const std::time_t seconds = static_cast<std::time_t>(second);
    std::tm local{};
    if (localtime_r(&seconds, &local) == nullptr) {
        Refresh(QDateTime::fromMSecsSinceEpoch(msecsSinceEpoch).time());
        return;
    }
    SetText(ClockText(local.tm_hour, local.tm_min, local.tm_sec));
}

void SystemTime::Refresh(const QTime& time) { SetText(FormatClock(time)); }

void SystemTime::SetText(const QString& text)
{
    if (text != m_ClockText) {
        m_ClockText = text;
        Touch(0.0);
    }
}
