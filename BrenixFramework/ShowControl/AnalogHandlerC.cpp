/*
 * Rebuilds its event records whenever a list is loaded and offers each incoming level to the
 * records with that input address, firing any resulting action through the sink at once. Until the
 * first load there are no events and the handler is disabled.
 */
#include "BrenixFramework/ShowControl/AnalogHandlerC.h"

#include "BrenixFramework/ShowControl/IShowControlSinkC.h"
#include "BrenixFramework/ShowControl/ShowControlStatusText.h"
#include "ShowDataObjects/Objects/EventListC.h"

#include <algorithm>

AnalogHandlerC::AnalogHandlerC(IShowControlSinkC& sink, std::int32_t listNumber, IShowCtrlCallback* callback)
    : ShowControlHandlerC(TYPE_ANALOG, sink, listNumber, callback)
{
}

void AnalogHandlerC::GetInputMask(ShowControlInputMask& mask)
{
    mask.Clear();
    mask.Add(ShowControlInputMask::WORD_ANALOG, m_group);
}

void AnalogHandlerC::AnalogLevel(std::int32_t address, std::int32_t level)
{
    if (!m_enabled)
        return;
    const std::int32_t clamped = std::clamp(level, 0, AnalogEventC::LEVEL_MAX);
    for (AnalogEventC& event : m_events) {
        ShowControlAction action;
        // The address is tested first, so a level of another input leaves this event's last level
        // and switch state untouched.
        if (event.address == address && event.ProcessLevel(clamped, action))
            GetSink().Fire(action);
    }
}

void AnalogHandlerC::Load(EventListC& list)
{
    m_group = list.GetSource();
    // Dropping the records also forgets their last levels, so the first level after a reload
    // counts as new even when the input has not moved.
    m_events.clear();
    m_events.reserve(list.Events().Count());
    for (const auto& [number, object] : list.Events().Objects())
        m_events.push_back(AnalogEventC::FromShowEvent(*static_cast<const ShowEventC*>(object)));
    m_enabled = list.GetExternalClock();
}

std::string AnalogHandlerC::StatusText()
{
    return ShowControlStatusText(m_enabled ? SHOW_CONTROL_TEXT_ENABLED : SHOW_CONTROL_TEXT_DISABLED);
}
