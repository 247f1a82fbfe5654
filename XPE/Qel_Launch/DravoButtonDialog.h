#pragma once
// Programs one face-panel button: a macro number or one of the console's
// hard keys (KeyCodes, in table order). Frameless, framed look, centred on
// the page area; run modally, and on Accepted the caller takes Value().
// A macro number that is no number above 0, or the hard-key type without a
// key to choose, shows "Dravo Button Error" and keeps the dialog open.
// GUI thread.

#include "XPE/Qel_Launch/ShellAsk.h"

#include <QDialog>

class QComboBox;
class QWidget;
class TextBox;

class DravoButtonDialog : public QDialog {
    Q_OBJECT
public:
    static constexpr int MARGIN = 24;
    static constexpr int STRETCH = 1600;
    enum TypeE {
        TYPE_MACRO = 0,
        TYPE_HARD_KEY = 1
    };

    // ask: how the error is shown (empty: a Dialog).
    DravoButtonDialog(int index, int value, QWidget* parent = nullptr, AskT ask = {});

    int Value() const { return m_value; }
    QComboBox* TypeList() const { return m_type; }
    TextBox* MacroBox() const { return m_macro; }
    QComboBox* KeyList() const { return m_keys; }
    QWidget* MacroRow() const { return m_macroRow; }
    QWidget* KeyRow() const { return m_keyRow; }

public Q_SLOTS:
    void onType(int index);
    void onAccept();

protected:
    void paintEvent(QPaintEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    void ShowError(const QString& text);

    int m_value;
    AskT m_ask;
    QComboBox* m_type;
    TextBox* m_macro;
    QComboBox* m_keys;
    QWidget* m_macroRow;
    QWidget* m_keyRow;
};
