/*
 * Stamps a command list with the fixed soft-key options and hands it over in one call; a null
 * queue or empty list returns first.
 */
#include "Console/Displays/Editors/EditorQueue.h"

#include "Controls/IControlCommandQueueC.h"

void QueueEditorCommands(IControlCommandQueueC* commands, const ControlCommandListC& items)
{
    if (commands == nullptr || items.IsEmpty())
        return;
    ControlQueueOptionsC options;
    options.source = kEditorSourceKind;
    options.edge = -1;
    options.executionMode = 0;
    options.user = -1;
    options.keyClick = true;
    commands->QueueCommands(items, options);
}
