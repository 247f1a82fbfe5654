/*
 * Filters a log line against the sink's settings, formats it into a stack buffer and hands it to
 * the sink. ACNLogMessage only wraps its variadic arguments for ACNLogMessageV, which does the
 * filtering and the formatting.
 */
#include "Acn/ACNLog.h"

#include <cstdarg>
#include <cstdio>

bool ACNLogWanted(const CACNLog* sink, int32_t level, uint32_t categoryBits, uint32_t kindBits)
{
    if (sink == nullptr || !sink->IsEnabled())
        return false;
    int32_t sinkLevel = 0;
    uint32_t categoryMask = 0;
    uint32_t kindMask = 0;
    sink->GetLevels(sinkLevel, categoryMask, kindMask);
    // With a sink level of 3, a message of level 3 passes and one of level 4 does not.
    return sinkLevel >= level && (categoryBits & categoryMask) != 0 && (kindBits & kindMask) != 0;
}

void ACNLogMessage(CACNLog* sink, void* context, int32_t level, uint32_t categoryBits, uint32_t kindBits,
                   const char* format, ...)
{
    va_list args;
    va_start(args, format);
    ACNLogMessageV(sink, context, level, categoryBits, kindBits, format, args);
    va_end(args);
}

void ACNLogMessageV(CACNLog* sink, void* context, int32_t level, uint32_t categoryBits, uint32_t kindBits,
                    const char* format, va_list arguments)
{
    if (format == nullptr || !ACNLogWanted(sink, level, categoryBits, kindBits))
        return;
    char line[ACN_LOG_LINE_MAX + 1];
    const int written = std::vsnprintf(line, sizeof line, format, arguments);
    // A formatting error still writes a line, but an empty one.
    if (written < 0)
        line[0] = '\0';
    sink->Write(context, level, categoryBits, kindBits, line);
}
