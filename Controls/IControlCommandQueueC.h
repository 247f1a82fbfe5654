#pragma once

#include "Controls/ControlCommandListC.h"

// How the console input takes a control's command: the source kind, the key
// edge (-1 none), the execution mode handed to the command line, the user
// (-1 the console's current user) and whether the key click sounds.
struct ControlQueueOptionsC {
    int source = 0;
    int edge = -1;
    int executionMode = 0;
    int user = -1;
    bool keyClick = true;
};

// The console input as the controls that act on the show see it: they never
// change show data themselves but queue commands, as a key on the control
// surface would. The input processor's adapter (Console/Workspace,
// ProcessorControlCommandsC) implements it. Controls pass no empty list and
// neither wait for nor see the result. GUI thread.
class IControlCommandQueueC {
public:
    virtual ~IControlCommandQueueC() = default;
    virtual void QueueCommands(const ControlCommandListC& items, const ControlQueueOptionsC& options) = 0;
};
