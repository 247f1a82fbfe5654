#pragma once
// Asks whether to synchronise with the master once the link is up: "Yes,
// Synchronize" accepts, "No, Do Not Synchronize" rejects. GUI thread only.

#include "Console/Workspace/DialogMCInfo.h"

class SoftSelectButtonC;

class DialogShowRequestConfirmation : public DialogMCInfo {
    Q_OBJECT
public:
    static constexpr int BUTTON_WIDTH = 200;
    static constexpr int BUTTON_HEIGHT = 25;

    DialogShowRequestConfirmation(MultiConsoleDialogsC& home, QWidget* parent);

    SoftSelectButtonC* YesButton() const { return m_yes; }
    SoftSelectButtonC* NoButton() const { return m_no; }

private:
    SoftSelectButtonC* m_yes;
    SoftSelectButtonC* m_no;
};
