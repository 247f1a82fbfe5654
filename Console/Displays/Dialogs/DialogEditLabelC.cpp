/*
 * Wraps one on-screen keyboard in a frameless dialog, keeps it as large as the dialog and passes
 * the keyboard focus on to it.
 */
#include "Console/Displays/Dialogs/DialogEditLabelC.h"

#include <QResizeEvent>

DialogEditLabelC::DialogEditLabelC(QWidget* parent, DisplayKeyboardServicesC services)
    : QDialog(parent, Qt::FramelessWindowHint), m_Keyboard(new DisplayKeyboardC(this, true, std::move(services)))
{
    m_Keyboard->setGeometry(rect());
    setFocusProxy(m_Keyboard);
}

void DialogEditLabelC::resizeEvent(QResizeEvent* event)
{
    m_Keyboard->setGeometry(QRect(QPoint(0, 0), event->size()));
    QDialog::resizeEvent(event);
}
