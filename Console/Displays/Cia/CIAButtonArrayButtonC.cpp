/*
 * Turns a press on a strip button into queued console commands. The base class handles the event
 * first; then the public command list, as it stands at that moment, goes to the queue.
 */
#include "Console/Displays/Cia/CIAButtonArrayButtonC.h"

#include "Controls/IControlCommandQueueC.h"

CIAButtonArrayButtonC::CIAButtonArrayButtonC(QWidget* parent, int column, int row, IControlCommandQueueC* queue)
    : SoftSelectButtonC(parent), m_Row(row), m_Column(column), m_Queue(queue)
{
    SetSelectable(true);
    SetMarkable(true);
}

void CIAButtonArrayButtonC::mousePressEvent(QMouseEvent* event)
{
    SoftSelectButtonC::mousePressEvent(event);
    // An empty button has nothing to queue: the queue takes no empty list.
    if (m_Queue == nullptr || m_Commands.IsEmpty())
        return;
    const ControlCommandListC copy = m_Commands;
    ControlQueueOptionsC options;
    options.source = INPUT_KIND;
    m_Queue->QueueCommands(copy, options);
}
