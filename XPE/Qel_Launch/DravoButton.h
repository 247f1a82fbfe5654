#pragma once
// One programmable button of the Dravo face panel: its label (the macro or
// hard key it is set to) above the picture of the button (texture 10), on
// black. A click on either opens the button's dialog (DravoButtonDialog).
//
// The value is the one encoding of vek.ini's [DRAVO] keys: below 0 runs
// macro -value, 0 and above acts as the console hard key with that id.
// GUI thread.

#include "XPE/Qel_Launch/ShellAsk.h"

#include <QWidget>

class Button;
class DravoLabel;

class DravoButton : public QWidget {
    Q_OBJECT
public:
    static constexpr int STRETCH = 1600;
    static constexpr int SPACING = 6;

    // ask: how the dialog shows its error (empty: a Dialog).
    DravoButton(int index, int value, QWidget* parent = nullptr, AskT ask = {});

    int Index() const { return m_index; }
    int Value() const { return m_value; }
    // Stores the value and sets the label: "Macro #<n>" below 0, else the
    // hard key's untranslated name, empty when the code is no key of the
    // table.
    void setValue(int value);

    DravoLabel* Label() const { return m_label; }
    Button* Picture() const { return m_picture; }

public Q_SLOTS:
    void onClick();

private:
    int m_index;
    int m_value;
    AskT m_ask;
    DravoLabel* m_label;
    Button* m_picture;
};
