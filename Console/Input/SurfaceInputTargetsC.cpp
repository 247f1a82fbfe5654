/*
 * Splits what the hardware pump produces between three receivers held as plain pointers. Command
 * lists end at the input processor and are not shown to the next targets, log messages go to both
 * the context wrapper and the next targets, and the remaining notifications are handed on
 * unchanged. Each pointer is tested at every call, so a missing receiver drops its own share and
 * leaves the others working.
 */
#include "Console/Input/SurfaceInputTargetsC.h"

#include "Console/Input/ConsoleInputProcessorC.h"
#include "Console/Core/ContextWrapperC.h"

// Keeps the pointers without taking ownership, so the three objects must stay alive until the last
// call made here.
SurfaceInputTargetsC::SurfaceInputTargetsC(ConsoleInputProcessorC* processor, ContextWrapperC* wrapper,
                                           ISurfaceEventTargetsC* next)
    : m_processor(processor), m_wrapper(wrapper), m_next(next)
{
}

void SurfaceInputTargetsC::QueueCommands(const CommandItemListC& items, int source, int edge, int feedMode, int user,
                                         bool stopsMacro)
{
    if (m_processor != nullptr)
        m_processor->QueueCommands(items, source, edge, feedMode, user, stopsMacro);
}

void SurfaceInputTargetsC::LogMessage(const std::string& text, const char* id)
{
    // The message log keeps no ids yet; the text carries the event.
    if (m_wrapper != nullptr)
        m_wrapper->LogMessage(text.c_str());
    // Tested apart from the wrapper, so the next targets still get the text and its id when there
    // is no wrapper.
    if (m_next != nullptr)
        m_next->LogMessage(text, id);
}

void SurfaceInputTargetsC::FrameworkLog(const char* text)
{
    if (m_next != nullptr)
        m_next->FrameworkLog(text);
}

void SurfaceInputTargetsC::ModuleAppeared(int location, int view, int flag)
{
    if (m_next != nullptr)
        m_next->ModuleAppeared(location, view, flag);
}

void SurfaceInputTargetsC::ModuleRemoved(int location, int flag)
{
    if (m_next != nullptr)
        m_next->ModuleRemoved(location, flag);
}

void SurfaceInputTargetsC::OverlayButton(int monitor, int code, int value)
{
    if (m_next != nullptr)
        m_next->OverlayButton(monitor, code, value);
}

void SurfaceInputTargetsC::WingAppeared(int slot, int reserved, std::int32_t moduleHandle)
{
    if (m_next != nullptr)
        m_next->WingAppeared(slot, reserved, moduleHandle);
}

void SurfaceInputTargetsC::WingRemoved(std::int32_t moduleHandle)
{
    if (m_next != nullptr)
        m_next->WingRemoved(moduleHandle);
}

void SurfaceInputTargetsC::WingKey(std::int32_t moduleHandle, int key, int edge)
{
    if (m_next != nullptr)
        m_next->WingKey(moduleHandle, key, edge);
}

void SurfaceInputTargetsC::WingFader(std::int32_t moduleHandle, int fader, int value)
{
    if (m_next != nullptr)
        m_next->WingFader(moduleHandle, fader, value);
}

void SurfaceInputTargetsC::WingBitmapWritten(std::int32_t moduleHandle)
{
    if (m_next != nullptr)
        m_next->WingBitmapWritten(moduleHandle);
}
