/*
 * Feeds Qt's own events into the two editor signals; Return, Enter and Escape stop here and never
 * reach QComboBox's key handling.
 */
#include "Controls/QComboBoxEx.h"

#include <QAbstractItemView>
#include <QKeyEvent>

QComboBoxEx::QComboBoxEx(QWidget* parent) : QComboBox(parent)
{
    connect(this, &QComboBox::activated, this, [this](int) { Q_EMIT returnPressed(); });
}

void QComboBoxEx::keyPressEvent(QKeyEvent* event)
{
    switch (event->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
        Q_EMIT returnPressed();
        return;
    case Qt::Key_Escape:
        Q_EMIT editingFinished();
        return;
    default:
        QComboBox::keyPressEvent(event);
    }
}

void QComboBoxEx::focusOutEvent(QFocusEvent* event)
{
    QComboBox::focusOutEvent(event);
    // The opening list takes the focus too, so editing goes on while it shows.
    if (!view()->isVisible()) {
        Q_EMIT editingFinished();
    }
}
