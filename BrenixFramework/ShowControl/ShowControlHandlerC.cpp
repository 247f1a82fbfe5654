/*
 * Gives the handler's virtual methods bodies that do nothing or return a neutral value, so a
 * derived handler overrides just those it needs; the constructor stores what the getters hand out.
 */
#include "BrenixFramework/ShowControl/ShowControlHandlerC.h"

ShowControlHandlerC::ShowControlHandlerC(std::int32_t type, IShowControlSinkC& sink, std::int32_t listNumber,
                                         IShowCtrlCallback* callback)
    : m_type(type), m_sink(sink), m_listNumber(listNumber), m_callback(callback)
{
}

ShowControlHandlerC::~ShowControlHandlerC() = default;

void ShowControlHandlerC::Tick() {}

void ShowControlHandlerC::GetInputMask(ShowControlInputMask& mask)
{
    // Cleared and not left alone, so whatever the caller's mask held before does not pass for a
    // request of this handler.
    mask.Clear();
}

void ShowControlHandlerC::TimeCode(std::int32_t, std::int32_t, std::int32_t, std::int32_t) {}

void ShowControlHandlerC::MidiData(const std::uint8_t*, int) {}

void ShowControlHandlerC::AnalogLevel(std::int32_t, std::int32_t) {}

void ShowControlHandlerC::ActionPerformed(const ShowControlAction&, bool) {}

void ShowControlHandlerC::Load(EventListC&) {}

std::string ShowControlHandlerC::StatusText()
{
    return std::string();
}

std::int32_t ShowControlHandlerC::State()
{
    return STATE_NONE;
}

void ShowControlHandlerC::SetLearning(bool) {}

bool ShowControlHandlerC::IsLearning()
{
    return false;
}

void ShowControlHandlerC::SetTime(std::int32_t) {}
