/*
 * Queues the button's prepared command list on a press, once the base class has handled the event;
 * a button with no text, queue or commands stops there.
 */
#include "Console/Displays/Cia/CIARCEItemButtonC.h"

#include "Console/Displays/Cia/PatchChooserTexts.h"
#include "Controls/IControlCommandQueueC.h"

CIARCEItemButtonC::CIARCEItemButtonC(QWidget* parent, IControlCommandQueueC* commands)
    : SoftSelectButtonC(parent)
    , m_queue(commands)
{
}

void CIARCEItemButtonC::mousePressEvent(QMouseEvent* event)
{
    SoftSelectButtonC::mousePressEvent(event);
    if (Text().isEmpty() || m_queue == nullptr || m_commands.IsEmpty()) {
        return;
    }
    // The copy stays as it was at the press even if the button's list is refilled during queueing.
    const ControlCommandListC copy = m_commands;
    ControlQueueOptionsC options;
    options.source = TYPED_COMMAND_SOURCE;
    m_queue->QueueCommands(copy, options);
}
