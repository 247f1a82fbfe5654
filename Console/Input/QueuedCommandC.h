#pragma once
// One record of the input processor's queue: a copy of the item list and
// how to process it. Owned by the queue from QueueCommands until the drain
// has processed it.

#include "ShowDataObjects/Objects/CommandItemListC.h"

struct QueuedCommandC {
    CommandItemListC items;
    int source = 0;   // ConsoleInputProcessorC::SOURCE_*
    int edge = -1;    // ConsoleInputProcessorC::EDGE_*
    int feedMode = 0; // handed to the command line's text feed
    int user = -1;    // -1: the console's own user
    bool stopsMacro = false;
};
