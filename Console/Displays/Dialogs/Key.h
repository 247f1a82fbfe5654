#pragma once
// One key of the on-screen keyboard: a Button that names its place in the
// keyboard map (row, key index) when clicked. With the keyboard focus it
// turns Space, Return and Enter into an animated click and leaves every
// other key to the keyboard. GUI thread.

#include "Console/Displays/Dialogs/Button.h"

class Key : public Button {
    Q_OBJECT
public:
    Key(int row, int keyIndex, QWidget* parent = nullptr);

    int GetRow() const { return m_Row; }
    int GetKeyIndex() const { return m_KeyIndex; }

Q_SIGNALS:
    void keyPressed(int row, int keyIndex);

public Q_SLOTS:
    void onClick();

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    int m_Row;
    int m_KeyIndex;
};
