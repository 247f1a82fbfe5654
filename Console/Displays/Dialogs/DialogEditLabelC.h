#pragma once
// The dialog that asks for a name: frameless, its only content the
// on-screen keyboard in text mode over its whole rectangle. The caller
// places it, sets the prompt (and the keyboard's filter), runs it modally
// and reads the text when it was accepted. GUI thread.

#include "Console/Displays/Dialogs/DisplayKeyboardC.h"

#include <QDialog>

class DialogEditLabelC : public QDialog {
    Q_OBJECT
public:
    explicit DialogEditLabelC(QWidget* parent = nullptr, DisplayKeyboardServicesC services = {});

    void SetLabel(const QString& label) { m_Keyboard->SetLabel(label); }
    QString GetText() const { return m_Keyboard->GetText(); }
    DisplayKeyboardC* GetKeyboard() const { return m_Keyboard; }

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    DisplayKeyboardC* m_Keyboard;
};
