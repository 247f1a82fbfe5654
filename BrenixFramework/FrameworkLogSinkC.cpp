/*
 * Funnels the log lines of two interfaces into the framework's logMessage, with 0 as its first
 * argument for both.
 */
#include "BrenixFramework/FrameworkLogSinkC.h"

#include "BrenixFramework/Interface/IBrenixFrameworkC.h"

#include <climits>
#include <cstdint>

FrameworkLogSinkC::FrameworkLogSinkC(IBrenixFrameworkC& framework)
    : m_framework(framework)
{
    SetEnabled(true);
    SetLevels(DEFAULT_LEVEL, INT_MAX, INT_MAX);
}

void FrameworkLogSinkC::Write(void*, int32_t level, uint32_t categoryBits, uint32_t kindBits, const char* text)
{
    m_framework.logMessage(0, level, categoryBits, kindBits, text);
}

void FrameworkLogSinkC::OutputLog(int category, int severity, const char* text)
{
    // The level is fixed at 0, as this interface has none; negative values wrap, so -1 arrives as
    // 0xFFFFFFFF.
    m_framework.logMessage(0, 0, static_cast<std::uint32_t>(category), static_cast<std::uint32_t>(severity), text);
}

void FrameworkLogSinkC::Silence()
{
    SetEnabled(false);
    SetLevels(0, 0, 0);
}
