#pragma once
// The timing events of one main pass on the high-resolution counter, for the
// diagnostics display: BeginPass stamps the start, AddEvent one stage each,
// EndPass reports a change (number 0) so that the observers read the events
// now, then forgets them. A pass without events tells no observer.
//
// GUI thread only; the singleton's lock ("TimeInformation") guards creation.

#include "ShowDataObjects/Core/ChangeSetC.h"

#include <QString>

#include <cstdint>
#include <vector>

class TimeInformation : public ChangeSetC {
public:
    struct EventC {
        std::int64_t counter;
        QString name;
    };

    TimeInformation();

    static TimeInformation* Instance();
    static void Shutdown();

    void BeginPass();
    void AddEvent(const QString& name);
    void EndPass();

    const std::vector<EventC>& Events() const { return m_events; }
    std::int64_t PassStart() const { return m_PassStart; }
    std::int64_t Frequency() const { return m_Frequency; }

    // The high-resolution counter now (steady clock, in Frequency units).
    static std::int64_t CounterNow();

private:
    std::vector<EventC> m_events;
    std::int64_t m_PassStart = 0;
    std::int64_t m_Frequency;
};
