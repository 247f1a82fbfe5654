/*
 * Turns the counters and the sending operations into text lines for the ACN log. WriteTrace tests
 * each flag bit separately, and for the block counts and the two dumps also the level, while
 * WritePacketTrace walks a block from PDU to PDU by the length that each one carries. Both build a
 * line in a fixed stack buffer, and their hex dumps go through AppendWhileRoom, which ends them at
 * the cut.
 */
#include "Acn/Dmp/CDMPDiagnostics.h"

#include "Acn/ACNLog.h"
#include "Acn/PduEncoding.h"

#include <cstdio>
#include <cstring>

namespace {

// Lines stop taking bytes once they are this long.
constexpr size_t DIAGNOSTIC_LINE_CUT = 252;

void WriteCdiLine(CACNLog* log, void* context, const char* text)
{
    // The text goes in as an argument of "%s", so a percent sign in it is not read as a format.
    ACNLogMessage(log, context, ACN_LOG_LEVEL_FAILURE, ACN_LOG_CATEGORY_LIBRARY, ACN_LOG_KIND_PROGRESS, "%s", text);
}

// Appends "format" of value to line while the line is shorter than the
// cut; false once it is not.
bool AppendWhileRoom(char* line, size_t capacity, const char* format, unsigned value)
{
    // The test is made before appending, so the last item may pass the cut: a line of 251
    // characters still takes one "%.2x " item and ends at 254. The capacity given to snprintf is
    // the hard bound.
    const size_t used = std::strlen(line);
    if (used >= DIAGNOSTIC_LINE_CUT)
        return false;
    std::snprintf(line + used, capacity - used, format, value);
    return true;
}

} // namespace

// An empty clock is replaced by the system's time. m_startTime is read through m_clock, which
// works only because m_clock is declared before it in the class; swapping the two would call a
// clock not yet constructed.
CDMPDiagnostics::CDMPDiagnostics(CalendarClock clock)
    : m_clock(clock ? std::move(clock) : CalendarClock([] { return std::time(nullptr); })), m_startTime(m_clock())
{
}

void CDMPDiagnostics::WriteTrace(CACNLog* log, void* context, uint32_t vector, const CSessionID& session,
                                 int32_t member, const CDMPAddress& address, uint32_t length, const uint8_t* data,
                                 const std::function<void()>& sessionDump) const
{
    if (!m_trace)
        return;
    char line[ACN_LOG_LINE_MAX + 1];
    if (m_flags & ELAPSED_TIME) {
        const std::time_t now = m_clock();
        // A clock that was set back gives 0 instead of a huge unsigned number. An elapsed time of
        // 3725 seconds is written as 1h:2m:5s.
        const unsigned elapsed = now > m_startTime ? static_cast<unsigned>(now - m_startTime) : 0u;
        std::snprintf(line, sizeof line, "CDI: Elapsed time(%us): %dh:%dm:%ds", elapsed,
                      static_cast<int>(elapsed / 3600), static_cast<int>(elapsed / 60 % 60),
                      static_cast<int>(elapsed % 60));
        WriteCdiLine(log, context, line);
    }
    if (m_flags & SINGLE_COUNTS) {
        std::snprintf(line, sizeof line, "CDI: # single commands: sent %u  received %u", m_singleSent,
                      m_singleReceived.load());
        WriteCdiLine(log, context, line);
    }
    if (m_flags & MULTIPLE_COUNTS) {
        std::snprintf(line, sizeof line, "CDI: # multiple commands: sent %u  received %u", m_multipleSent,
                      m_multipleReceived.load());
        WriteCdiLine(log, context, line);
    }
    if (m_level > 1 && (m_flags & BLOCK_COUNTS)) {
        std::snprintf(line, sizeof line, "CDI: # PDU blocks sent: %u  received: %u", m_blocksSent,
                      m_blocksReceived);
        WriteCdiLine(log, context, line);
    }
    if (m_level > 2 && (m_flags & SESSION_DUMP) && sessionDump)
        sessionDump();
    if (m_level >= 5 && (m_flags & COMMAND_DUMP)) {
        const std::time_t now = m_clock();
        std::tm local{};
        localtime_r(&now, &local);
        char when[64] = {};
        asctime_r(&local, when);  // 24 characters and a line break
        char memberText[16] = "";
        if (member != -1)
            std::snprintf(memberText, sizeof memberText, "0x%x", static_cast<unsigned>(member));
        std::snprintf(line, sizeof line, "CDI: %s Command(%u) Session(0x%x:%u:%u) member(%s) address(%u)", when,
                      vector, static_cast<unsigned>(session.Leader()), static_cast<unsigned>(session.Number()),
                      static_cast<unsigned>(session.Interface()), memberText, address.address);
        WriteCdiLine(log, context, line);
        if (length >= 1 && data != nullptr) {
            std::snprintf(line, sizeof line, "CDI: --Data(%u)[ ", length);
            bool whole = true;
            // The loop ends at the data's end or at the first octet refused, and whole then
            // selects the closing "]" or "...".
            for (uint32_t i = 0; i < length && whole; ++i)
                whole = AppendWhileRoom(line, sizeof line, "%.2x ", data[i]);
            std::strncat(line, whole ? "]" : "...", sizeof line - std::strlen(line) - 1);
            WriteCdiLine(log, context, line);
        }
    }
}

void CDMPDiagnostics::WritePacketTrace(CACNLog* log, void* context, const char* cidText, const uint8_t* block,
                                       uint32_t length) const
{
    if (!PacketTrace() || !ACNLogWanted(log, ACN_LOG_LEVEL_PACKET, 4, 4))
        return;
    int32_t level = 0;
    uint32_t categories = 0;
    uint32_t kinds = 0;
    log->GetLevels(level, categories, kinds);
    if ((categories & 4) == 0 || (kinds & 4) == 0)
        return;
    uint32_t position = 0;
    // The subtraction cannot wrap, because position advances only by lengths already checked
    // against what remains.
    while (length - position >= 2) {
        bool vectorInherited = false;
        bool headerInherited = false;
        bool dataInherited = false;
        uint32_t pduLength = 0;
        // The size of the flags and length depends on the first octet, so it is checked before the
        // parser reads further.
        if (length - position < PDUFlagsLengthSize(block[position]))
            break;
        ParsePDUFlagsLength(block + position, vectorInherited, headerInherited, dataInherited, pduLength);
        // A length of 0 would keep position in place and loop forever, and one past the block
        // would read beyond it.
        if (pduLength < 2 || pduLength > length - position)
            break;
        char line[ACN_LOG_LINE_MAX + 1];
        std::snprintf(line, sizeof line, "--> Send Packet(%s...)[%u][ ", cidText, pduLength);
        for (uint32_t i = 0; i < pduLength; ++i) {
            if (!AppendWhileRoom(line, sizeof line, "0x%x ", block[position + i]))
                break;
        }
        if (std::strlen(line) < DIAGNOSTIC_LINE_CUT)
            std::strncat(line, "]", sizeof line - std::strlen(line) - 1);
        ACNLogMessage(log, context, ACN_LOG_LEVEL_PACKET, ACN_LOG_CATEGORY_LIBRARY, ACN_LOG_KIND_PROGRESS, "%s",
                      line);
        position += pduLength;
    }
}
