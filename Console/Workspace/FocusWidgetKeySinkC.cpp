/*
 * Delivers both key events synchronously, so the press is fully handled before the release is
 * built.
 */
#include "Console/Workspace/FocusWidgetKeySinkC.h"

#include <QApplication>
#include <QKeyEvent>
#include <QWidget>

void FocusWidgetKeySinkC::SendKey(int qtKey, const char* text)
{
    QObject* target = QApplication::focusWidget();
    if (target == nullptr) {
        // The focus object need not be a widget, so this still finds a target when no widget has
        // the focus.
        target = QGuiApplication::focusObject();
    }
    if (target == nullptr) {
        return;
    }
    const QString typed = QString::fromLatin1(text != nullptr ? text : "");
    QKeyEvent press(QEvent::KeyPress, qtKey, Qt::NoModifier, typed);
    QCoreApplication::sendEvent(target, &press);
    QKeyEvent release(QEvent::KeyRelease, qtKey, Qt::NoModifier, typed);
    QCoreApplication::sendEvent(target, &release);
}
