/*
 * Stands in for the hardware link: it records the commands sent to it and plays scripted events
 * into the sink from a thread of its own. Script collects events, Deliver starts the thread on
 * them, and WaitUntilDelivered joins it. One mutex guards the sink, modules, script and sent
 * commands.
 */
#include "Console/Input/ScriptedTessaryC.h"

#include <utility>

// The thread uses this object, and destroying a joinable std::thread ends the program, so it is
// joined first.
ScriptedTessaryC::~ScriptedTessaryC() { WaitUntilDelivered(); }

void ScriptedTessaryC::SetSinkAndInitialize(IHardwareEventSinkC* sink)
{
    std::lock_guard<std::mutex> guard(m_lock);
    m_sink = sink;
}

std::int32_t ScriptedTessaryC::HandleForLocation(std::int32_t location)
{
    std::lock_guard<std::mutex> guard(m_lock);
    auto found = m_modules.find(location);
    return found == m_modules.end() ? 0 : found->second;
}

bool ScriptedTessaryC::FindDevice(std::int32_t moduleHandle)
{
    std::lock_guard<std::mutex> guard(m_lock);
    if (moduleHandle == 0)
        return false;
    for (const auto& [location, handle] : m_modules)
        if (handle == moduleHandle)
            return true;
    return false;
}

bool ScriptedTessaryC::SendCommand(const HardwareEvent& command)
{
    std::lock_guard<std::mutex> guard(m_lock);
    m_sent.push_back(command);
    return true;
}

void ScriptedTessaryC::AddModule(std::int32_t location, std::int32_t moduleHandle)
{
    std::lock_guard<std::mutex> guard(m_lock);
    m_modules[location] = moduleHandle;
}

void ScriptedTessaryC::RemoveModule(std::int32_t location)
{
    std::lock_guard<std::mutex> guard(m_lock);
    m_modules.erase(location);
}

void ScriptedTessaryC::Script(const std::vector<HardwareEvent>& events)
{
    std::lock_guard<std::mutex> guard(m_lock);
    m_script.insert(m_script.end(), events.begin(), events.end());
}

void ScriptedTessaryC::Deliver()
{
    // Assigning to a joinable std::thread also ends the program; waiting here keeps batches in
    // order too.
    WaitUntilDelivered();
    std::vector<HardwareEvent> events;
    {
        std::lock_guard<std::mutex> guard(m_lock);
        // The swap empties the script, so events added from now on wait for the next Deliver.
        events.swap(m_script);
    }
    m_delivery = std::thread([this, events = std::move(events)] {
        for (const HardwareEvent& event : events) {
            // Held during the callback, so the sink must not call this object's locking methods
            // from it.
            std::lock_guard<std::mutex> guard(m_lock);
            if (m_sink != nullptr)
                m_sink->CallBack(event.moduleHandle, event.location, event.deviceKind, event.eventKind, event.code,
                                 event.value);
        }
    });
}

// Must be called without m_lock held, because the thread needs it to finish.
void ScriptedTessaryC::WaitUntilDelivered()
{
    if (m_delivery.joinable())
        m_delivery.join();
}

std::vector<HardwareEvent> ScriptedTessaryC::SentCommands()
{
    std::lock_guard<std::mutex> guard(m_lock);
    return m_sent;
}

void ScriptedTessaryC::ClearSentCommands()
{
    std::lock_guard<std::mutex> guard(m_lock);
    m_sent.clear();
}
