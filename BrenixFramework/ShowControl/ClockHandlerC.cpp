/*
 * Connects a local clock, a schedule and the sink: loading converts the list's events and gives
 * them to the schedule, and each tick asks the schedule which events are due and fires their
 * actions. The handler starts disabled, so ticks do nothing before a load enables it. Ticks may
 * come many times a minute, since the schedule answers only once for each new minute.
 */
#include "BrenixFramework/ShowControl/ClockHandlerC.h"

#include "BrenixFramework/ShowControl/IShowControlSinkC.h"
#include "BrenixFramework/ShowControl/LocalTimeSnapshotC.h"
#include "BrenixFramework/ShowControl/ShowControlEventAction.h"
#include "BrenixFramework/ShowControl/ShowControlStatusText.h"
#include "ShowDataObjects/Objects/EventListC.h"

#include <vector>

// The schedule's log callback captures this handler's address, so the handler must stay where it
// was built.
ClockHandlerC::ClockHandlerC(IShowControlSinkC& sink, std::int32_t listNumber, IShowCtrlCallback* callback,
                             Platform::ILocalClockC& clock)
    : ShowControlHandlerC(TYPE_CLOCK, sink, listNumber, callback)
    , m_clock(clock)
    , m_schedule([this](const std::string& line) { GetSink().LogMessage(line.c_str()); })
{
}

void ClockHandlerC::Load(EventListC& list)
{
    std::vector<ClockEventC> events;
    events.reserve(list.Events().Count());
    for (const auto& [number, object] : list.Events().Objects())
        events.push_back(ClockEventC::FromShowEvent(*static_cast<const ShowEventC*>(object)));
    // The minutes are computed here even for a disabled list.
    m_schedule.SetEvents(std::move(events), LocalTimeSnapshotC::Take(m_clock));
    m_enabled = list.GetInternalClock();
}

void ClockHandlerC::Tick()
{
    if (!m_enabled)
        return;
    // One snapshot serves the whole pass, so all events are judged against the same date and
    // minute.
    for (std::size_t index : m_schedule.Tick(LocalTimeSnapshotC::Take(m_clock))) {
        const ClockEventC& event = m_schedule.Events()[index];
        const ShowControlAction action = MakeShowControlEventAction(event.actionType, event.target, event.mode);
        // An event that yields no action is skipped, yet its minute is spent: the schedule has
        // already recorded it.
        if (action.kind != ShowControlAction::KIND_NONE)
            GetSink().Fire(action);
    }
}

std::string ClockHandlerC::StatusText()
{
    return ShowControlStatusText(m_enabled ? SHOW_CONTROL_TEXT_ENABLED : SHOW_CONTROL_TEXT_DISABLED);
}
