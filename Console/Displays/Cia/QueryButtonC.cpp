/*
 * Queues the button's text as a typed command before the base class handles the press, so the
 * command is already queued when the base reacts. Without a queue or text, only the base class
 * acts.
 */
#include "Console/Displays/Cia/QueryButtonC.h"

#include "Console/Displays/Cia/PatchChooserTexts.h"
#include "Controls/IControlCommandQueueC.h"

QueryButtonC::QueryButtonC(QWidget* parent, IControlCommandQueueC* commands)
    : SoftSelectButtonC(parent)
    , m_commands(commands)
{
}

QueryButtonC::~QueryButtonC() = default;

void QueryButtonC::mousePressEvent(QMouseEvent* event)
{
    if (m_commands != nullptr && !m_commandText.isEmpty()) {
        ControlCommandListC items;
        items.AddText(m_commandText.toUtf8().constData());
        ControlQueueOptionsC options;
        options.source = TYPED_COMMAND_SOURCE;
        m_commands->QueueCommands(items, options);
    }
    SoftSelectButtonC::mousePressEvent(event);
}
