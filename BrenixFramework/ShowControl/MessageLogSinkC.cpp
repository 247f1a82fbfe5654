/*
 * Stamps a text with the formatted log time and writes it to the message log under a fixed
 * category, severity and source; the event-log flag makes no difference here.
 */
#include "BrenixFramework/ShowControl/MessageLogSinkC.h"

#include <cstdint>

#include "Common/FormatLogTime.h"
#include "Common/MessageLog.h"

namespace {
constexpr std::uint32_t SINK_LOG_CATEGORY = 16;
constexpr std::uint32_t SINK_LOG_SEVERITY = 4;
constexpr const char* SINK_LOG_SOURCE = "TambConsole";
} // namespace

void MessageLogSinkC::ShowMessage(const char* text, bool)
{
    if (m_log == nullptr)
        return;
    char time[64];
    FormatLogTime(time, sizeof time);
    m_log->LogMsg(SINK_LOG_CATEGORY, SINK_LOG_SEVERITY, time, SINK_LOG_SOURCE, "", text);
}
