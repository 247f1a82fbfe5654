#pragma once

#include <QComboBox>

// The combo box the grid accepts as a cell editor: a QComboBox that also
// announces editingFinished() (focus lost, Escape) and returnPressed()
// (Return or Enter, or an item picked from the list).
class QComboBoxEx : public QComboBox {
    Q_OBJECT
public:
    explicit QComboBoxEx(QWidget* parent = nullptr);

Q_SIGNALS:
    void editingFinished();
    void returnPressed();

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
};
