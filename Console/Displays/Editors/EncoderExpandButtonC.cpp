/*
 * Turns a press on a value button into a command-line entry, read from its two public numbers at
 * that moment, and queues it before the base class handles the press.
 */
#include "Console/Displays/Editors/EncoderExpandButtonC.h"

#include "Console/Displays/Editors/IEncoderDisplaySourceC.h"

#include <QMouseEvent>

namespace {
constexpr int kButtonNoEdge = -1;
}

EncoderExpandButtonC::EncoderExpandButtonC(QWidget* parent, IEncoderDisplaySourceC* source)
    : SoftSelectButtonC(parent), m_source(source)
{
}

ControlCommandListC EncoderExpandButtonC::PressList() const
{
    ControlCommandListC list;
    list.AddKey(KEY_CHANNEL_PARAM, CHANNEL_PARAM_VALUE);
    list.AddNumber(m_ParameterNumber);
    // Parameter 5 with value 7 gives key 223, number 5, text "07", key 38; value 12 goes in as
    // number 12.
    if (m_ValueNumber >= TEXT_BELOW)
        list.AddNumber(m_ValueNumber);
    else
        list.AddText(QStringLiteral("0%1").arg(m_ValueNumber).toLatin1().constData());
    list.AddKey(KEY_ENTER);
    return list;
}

void EncoderExpandButtonC::mousePressEvent(QMouseEvent* event)
{
    if (m_source != nullptr)
        m_source->QueueControl(PressList(), kButtonNoEdge);
    SoftSelectButtonC::mousePressEvent(event);
}
