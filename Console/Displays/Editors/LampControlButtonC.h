#pragma once
// A command button of the lamp controls: it holds the command (Lamp Control
// key, the command's name, Enter) and queues it when pressed; a button with
// an empty command queues nothing. Owned by the lamp controls page; GUI
// thread only.

#include "Controls/ControlCommandListC.h"
#include "Controls/SoftSelectButtonC.h"

class IControlCommandQueueC;

class LampControlButtonC : public SoftSelectButtonC {
    Q_OBJECT

public:
    // commands may be null (nothing is queued); not owned.
    LampControlButtonC(QWidget* parent, IControlCommandQueueC* commands);

    ControlCommandListC& Commands() { return m_Commands; }
    const ControlCommandListC& Commands() const { return m_Commands; }

public Q_SLOTS:
    void mousePressEvent(QMouseEvent* event) override;

private:
    ControlCommandListC m_Commands;
    IControlCommandQueueC* m_Queue;
};
