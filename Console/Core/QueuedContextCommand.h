#pragma once
// One element of the multi-console command queue: a context command and the
// handle of the connection it arrived on (-1 when the console queued it
// itself). Guarded by the queue's lock while queued.

#include "Console/Core/ContextCommand.h"

class QueuedContextCommand {
public:
    QueuedContextCommand(const std::uint8_t* bytes, int length, int source)
        : m_Source(source)
    {
        m_Command.SetFromBytes(bytes, length);
    }
    ContextCommand m_Command;
    int m_Source;
};
