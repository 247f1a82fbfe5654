/*
 * Adjusts the send rate from how each reported backlog compares with the one before; after a reset
 * the stored backlog is 0, so the first update only records its value.
 */
#include "BrenixFramework/MultiConsole/TransferPacerC.h"

#include <cstdio>

void TransferPacerC::reset()
{
    m_packetsPerTick = START;
    m_lastBacklog = 0;
}

std::string TransferPacerC::update(std::uint32_t backlog)
{
    const std::uint32_t last = m_lastBacklog.exchange(backlog);
    if (backlog >= last || backlog == KNEE) {
        return {};
    }
    const std::uint32_t old = m_packetsPerTick.load();
    std::uint32_t next = old;
    const char* way = nullptr;
    if (backlog < KNEE) {
        next = old + START;
        way = "faster";
    } else {
        const std::uint32_t excess = backlog - KNEE;
        // Tested before subtracting because the values are unsigned: 12 with backlog 25 gives 7,
        // while 12 with backlog 30 gives 2, raised to START below.
        next = old > excess ? old - excess : START;
        if (next < START) {
            next = START;
        }
        way = "slower";
    }
    m_packetsPerTick = next;
    char text[96];
    std::snprintf(text, sizeof text, "TransferSpeed: %s from %u to %u ppt (%u backedup)", way, old, next, backlog);
    return text;
}
