#pragma once
// The handler of one real-time-clock list (list type 4): fires the list's
// events at their minute of the day, on their weekdays or date, with times
// absolute or relative to sunrise and sunset (ClockScheduleC). The list's
// "Internal" flag enables it; a disabled list ignores the time. It wants no
// inputs.
//
// Runs under the context lock, inside the engine's tick and its change
// notifications (the folder's rule).

#include <cstdint>
#include <string>

#include "BrenixFramework/ShowControl/ClockScheduleC.h"
#include "BrenixFramework/ShowControl/ShowControlHandlerC.h"

namespace Platform {
class ILocalClockC;
}

class ClockHandlerC : public ShowControlHandlerC {
public:
    // clock: the local wall clock (outlives the handler).
    ClockHandlerC(IShowControlSinkC& sink, std::int32_t listNumber, IShowCtrlCallback* callback,
                  Platform::ILocalClockC& clock);

    // Fires the events due in a new minute (only when enabled).
    void Tick() override;
    // Reads the events, computes their minutes for today (the position from
    // vek.ini; a dropped position token goes to the message log) and takes
    // the enabled flag.
    void Load(EventListC& list) override;
    // "Enabled" or "Disabled" (the catalogue's texts).
    std::string StatusText() override;

    bool IsEnabled() const { return m_enabled; }
    const ClockScheduleC& Schedule() const { return m_schedule; }

private:
    Platform::ILocalClockC& m_clock;
    ClockScheduleC m_schedule;
    bool m_enabled = false;
};
