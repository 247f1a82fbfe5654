#pragma once
// A button of the CIA's parameter strip: the label of a parameter key and
// what the key queues (the key, value 1, then its parameter number). A
// press queues a copy of the list as a typed key press (kind 6) after the
// base's press handling. Owned by the strip; GUI thread only.

#include "Controls/ControlCommandListC.h"
#include "Controls/SoftSelectButtonC.h"

class IControlCommandQueueC;

class CIAButtonArrayButtonC : public SoftSelectButtonC {
    Q_OBJECT

public:
    static constexpr int INPUT_KIND = 6;

    CIAButtonArrayButtonC(QWidget* parent, int column, int row, IControlCommandQueueC* queue);

    ControlCommandListC m_Commands;
    int m_Row;
    int m_Column;
    // The parameter number shown, -1 for none.
    int m_Parameter = -1;

protected:
    void mousePressEvent(QMouseEvent* event) override;

private:
    IControlCommandQueueC* m_Queue;
};
