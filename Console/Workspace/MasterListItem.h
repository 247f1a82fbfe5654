#pragma once
// One row of the master list: the master's name in a pill, filled amber
// when selected, struck through in red for the current master that is
// online but not connected. A disabled row (no entry) paints nothing.
// Clicking it emits selected(row). GUI thread only.

#include <QAbstractButton>

class MasterListItem : public QAbstractButton {
    Q_OBJECT
public:
    MasterListItem(QWidget* parent, int row);

    int Row() const { return m_row; }
    void SetSelected(bool selected);
    void SetStruck(bool struck);
    bool IsSelected() const { return m_selected; }
    bool IsStruck() const { return m_struck; }

Q_SIGNALS:
    void selected(int row);

private Q_SLOTS:
    void onClicked();

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    int m_row;
    bool m_selected = false;
    bool m_struck = false;
};
