#pragma once
// One key of the on-screen keyboard: a Button that names the map position
// it shows (row, key) when clicked. GUI thread.

#include "XPE/Qel_Launch/Button.h"

class Key : public Button {
    Q_OBJECT
public:
    Key(int row, int key, QWidget* parent = nullptr);

    int Row() const { return m_row; }
    int Index() const { return m_key; }

Q_SIGNALS:
    void keyPressed(int row, int key);

public Q_SLOTS:
    void onClick();

private:
    int m_row;
    int m_key;
};
