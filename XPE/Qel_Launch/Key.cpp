/*
 * Turns a plain click into keyPressed with the position given at construction.
 */
#include "XPE/Qel_Launch/Key.h"

Key::Key(int row, int key, QWidget* parent) : Button(parent), m_row(row), m_key(key)
{
    connect(this, &QPushButton::clicked, this, &Key::onClick);
}

void Key::onClick() { Q_EMIT keyPressed(m_row, m_key); }
