// Takes arbitrary bytes as a message from another console: the first byte
// picks the receiving console (bit 0: a master in control, else a client)
// and the connection it arrived on (bit 1: the linked client 8, else the
// master 7); the rest goes through receivedCommand (SetFromBytes, the peer
// and size checks, the queue) and is then run by both kinds of pass. The
// queue's byte count must match what it holds: a refused or run message
// leaves nothing behind. Each input ends with the message log's dispatch of
// a main-loop pass.

#include "Console/Core/ContextWrapperC.h"
#include "fuzz/support/FuzzConsole.h"

#include <cstdint>

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    FuzzSupport::SetUpFuzzRoot("multi_console_received");
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size < 1 || size > 4096)
        return 0;
    ContextWrapperC& wrapper = FuzzSupport::FuzzConsole((data[0] & 1) != 0);
    const int source = (data[0] & 2) != 0 ? 8 : 7;
    wrapper.receivedCommand(static_cast<int>(size - 1), data + 1, source);
    wrapper.processCommands(true);
    wrapper.processCommands(false);
    wrapper.processCommands(true);
    FuzzSupport::FuzzCheck(wrapper.QueuedCommandCount() == 0 || wrapper.QueuedBytes() > 0, "multi_console_received",
                           "queued commands without their bytes");
    // Whatever a message did to the queue's state, the next starts afresh.
    wrapper.enableCommandQ(false, true);
    wrapper.StartQueuedCommands(true);
    FuzzSupport::FuzzCheck(wrapper.QueuedBytes() == 0 || wrapper.QueuedCommandCount() > 0, "multi_console_received",
                           "bytes counted for an empty queue");
    FuzzSupport::EndPass(wrapper);
    return 0;
}
