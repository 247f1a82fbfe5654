/*
 * Stamps a message with the formatted time in a stack buffer and hands it on; a null log returns
 * before any formatting.
 */
#include "Engine/Context/EngineLog.h"

#include "Common/FormatLogTime.h"
#include "Common/MessageLog.h"

void LogEngineMessage(MessageLog* log, std::uint32_t severity, const char* source, const char* object,
                      const char* text)
{
    constexpr std::uint32_t ENGINE_LOG_CATEGORY = 16;
    if (log == nullptr)
        return;
    char time[32];
    FormatLogTime(time, sizeof time);
    log->LogMsg(ENGINE_LOG_CATEGORY, severity, time, source, object, text);
}
