/*
 * Reports a key's place by signal, whether the click comes from the mouse or from the keyboard.
 */
#include "Console/Displays/Dialogs/Key.h"

#include <QKeyEvent>

Key::Key(int row, int keyIndex, QWidget* parent) : Button(parent), m_Row(row), m_KeyIndex(keyIndex)
{
    connect(this, &QPushButton::clicked, this, &Key::onClick);
}

void Key::onClick()
{
    Q_EMIT keyPressed(m_Row, m_KeyIndex);
}

void Key::keyPressEvent(QKeyEvent* event)
{
    switch (event->key()) {
    case Qt::Key_Space:
    case Qt::Key_Return:
    case Qt::Key_Enter:
        // The animated click ends in clicked(), so onClick sends the signal for this path too.
        animateClick();
        event->accept();
        return;
    default:
        event->ignore();
        return;
    }
}
