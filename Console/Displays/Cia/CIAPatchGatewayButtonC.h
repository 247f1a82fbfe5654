#pragma once
// One button of the patch gateway chooser: a press queues the gateway key
// word its text names, then Enter; a button with any other text queues
// nothing. GUI thread.

#include "Controls/SoftSelectButtonC.h"

class IControlCommandQueueC;

class CIAPatchGatewayButtonC : public SoftSelectButtonC {
    Q_OBJECT
public:
    // commands may be null (nothing is queued); not owned.
    CIAPatchGatewayButtonC(QWidget* parent, IControlCommandQueueC* commands);

    // The console key of the gateway that the text names (compared with the
    // catalogue's texts at the time of the call); -1 for any other text.
    static int GatewayKey(const QString& text);

protected:
    void mousePressEvent(QMouseEvent* event) override;

private:
    IControlCommandQueueC* m_commands;
};
