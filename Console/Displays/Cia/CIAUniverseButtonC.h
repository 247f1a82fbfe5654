#pragma once
// A universe button of the address chooser: after its own press handling a
// button with a number shows that universe in its chooser. GUI thread.

#include "Controls/SoftSelectButtonC.h"

class CIAUniverseSelectorC;

class CIAUniverseButtonC : public SoftSelectButtonC {
    Q_OBJECT
public:
    CIAUniverseButtonC(QWidget* parent, CIAUniverseSelectorC* selector);
    ~CIAUniverseButtonC() override;

protected:
    void mousePressEvent(QMouseEvent* event) override;

private:
    CIAUniverseSelectorC* m_selector;
};
