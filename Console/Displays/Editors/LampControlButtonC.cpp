/*
 * Queues the button's stored command list through the shared editor helper on each press, after
 * the soft key's own press handling.
 */
#include "Console/Displays/Editors/LampControlButtonC.h"

#include "Console/Displays/Editors/EditorQueue.h"

LampControlButtonC::LampControlButtonC(QWidget* parent, IControlCommandQueueC* commands)
    : SoftSelectButtonC(parent), m_Queue(commands)
{
    m_wordWrap = true;
    hide();
}

void LampControlButtonC::mousePressEvent(QMouseEvent* event)
{
    SoftSelectButtonC::mousePressEvent(event);
    QueueEditorCommands(m_Queue, m_Commands);
}
