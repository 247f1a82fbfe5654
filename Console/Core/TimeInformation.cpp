/*
 * Collects named, time-stamped events during a pass and reports them at its end. BeginPass notes
 * the start, AddEvent appends, and EndPass reports and empties the list; all times are
 * steady-clock ticks, which m_Frequency relates to seconds.
 */
#include "Console/Core/TimeInformation.h"

#include "Console/Core/SingletonHolder.h"

#include <chrono>

namespace {
SingletonHolder<TimeInformation> s_timeInformation(NamedLock::TimeInformation);
}

TimeInformation::TimeInformation()
    : m_Frequency(std::chrono::steady_clock::period::den / std::chrono::steady_clock::period::num)
{
}

TimeInformation* TimeInformation::Instance() { return s_timeInformation.Instance(); }

void TimeInformation::Shutdown() { s_timeInformation.Shutdown(); }

std::int64_t TimeInformation::CounterNow()
{
    return static_cast<std::int64_t>(std::chrono::steady_clock::now().time_since_epoch().count());
}

void TimeInformation::BeginPass() { m_PassStart = CounterNow(); }

void TimeInformation::AddEvent(const QString& name) { m_events.push_back({CounterNow(), name}); }

void TimeInformation::EndPass()
{
    if (m_events.empty()) {
        return;
    }
    // Touch must come before the clear, while the events are still in the list.
    Touch(0.0);
    m_events.clear();
}
