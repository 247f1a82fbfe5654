#pragma once
// One choice of the effect item panel: a button that carries its ready-made
// command and queues it when pressed (nothing for a blank button). GUI
// thread.

#include "Controls/ControlCommandListC.h"
#include "Controls/SoftSelectButtonC.h"

class IControlCommandQueueC;

class CIARCEItemButtonC : public SoftSelectButtonC {
    Q_OBJECT
public:
    // commands may be null (nothing is queued); not owned.
    CIARCEItemButtonC(QWidget* parent, IControlCommandQueueC* commands);

    ControlCommandListC& Commands() { return m_commands; }
    const ControlCommandListC& Commands() const { return m_commands; }

protected:
    void mousePressEvent(QMouseEvent* event) override;

private:
    IControlCommandQueueC* m_queue;
    ControlCommandListC m_commands;
};
