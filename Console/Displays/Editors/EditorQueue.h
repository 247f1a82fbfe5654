#pragma once
// How the lamp controls, the advisory answers and the macro editor's pages
// queue what the operator touched: as soft keys (source kind 6) of the
// console's own user, with no key edge, the key click sounding. An empty list
// or a missing queue queues nothing. GUI thread.

#include "Controls/ControlCommandListC.h"

class IControlCommandQueueC;

inline constexpr int kEditorSourceKind = 6;

void QueueEditorCommands(IControlCommandQueueC* commands, const ControlCommandListC& items);
