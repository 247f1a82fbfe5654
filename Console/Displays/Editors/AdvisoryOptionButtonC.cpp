/*
 * Carries one key code and answers a press in one of two ways: it queues the key, or it flips the
 * selected state, which the owning page reads when the operator confirms.
 */
#include "Console/Displays/Editors/AdvisoryOptionButtonC.h"

#include "CommandLine/KeyNames/KeyNameTable.h"
#include "Console/Displays/Editors/EditorQueue.h"
#include "Controls/IControlCommandQueueC.h"

AdvisoryOptionButtonC::AdvisoryOptionButtonC(QWidget* parent, IControlCommandQueueC* commands)
    : SoftSelectButtonC(parent), m_Commands(commands)
{
    m_wordWrap = true;
    SetSelectable(true);
}

QString AdvisoryOptionButtonC::OptionText(int keyCode)
{
    return QString::fromLatin1(GetKeyName(keyCode)).replace(QLatin1Char('_'), QLatin1Char(' '));
}

void AdvisoryOptionButtonC::SetOption(int keyCode, bool actsAtOnce)
{
    m_KeyCode = keyCode;
    m_ActsAtOnce = actsAtOnce;
    SetText(OptionText(keyCode));
}

void AdvisoryOptionButtonC::mousePressEvent(QMouseEvent* event)
{
    if (m_ActsAtOnce) {
        ControlCommandListC items;
        items.AddKey(m_KeyCode);
        QueueEditorCommands(m_Commands, items);
    } else {
        SetChecked(!IsChecked());
    }
    // Comes last, so the base handler already works with the new selected state.
    SoftSelectButtonC::mousePressEvent(event);
}
