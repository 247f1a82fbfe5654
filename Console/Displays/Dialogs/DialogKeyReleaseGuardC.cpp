#include "Console/Displays/Dialogs/DialogKeyReleaseGuardC.h"

#include <QCoreApplication>
#include <QKeyEvent>

DialogKeyReleaseGuardC* DialogKeyReleaseGuardC::Watch()
{
    QCoreApplication* application = QCoreApplication::instance();
    if (application == nullptr)
        return nullptr;
    auto* guard = new DialogKeyReleaseGuardC;
    guard->setParent(application);
    application->installEventFilter(guard);
    return guard;
}

void DialogKeyReleaseGuardC::Release()
{
    m_dialogOpen = false;
    if (m_held.empty())
        deleteLater();
}

bool DialogKeyReleaseGuardC::eventFilter(QObject* watched, QEvent* event)
{
    const QEvent::Type type = event->type();
    if (type != QEvent::KeyPress && type != QEvent::KeyRelease)
        return QObject::eventFilter(watched, event);
    const auto* key = static_cast<const QKeyEvent*>(event);
    if (key->isAutoRepeat())
        return m_dialogOpen ? QObject::eventFilter(watched, event) : m_held.count(key->key()) != 0;
    if (type == QEvent::KeyPress) {
        if (m_dialogOpen)
            m_held.insert(key->key());
        else
            m_held.erase(key->key()); // pressed again after the dialog: the console's
        return QObject::eventFilter(watched, event);
    }
    // Qt hands one event to several filters on its way up (widget, window):
    // the first sight of a release settles it.
    const bool held = m_held.erase(key->key()) != 0;
    if (m_dialogOpen)
        return QObject::eventFilter(watched, event);
    if (m_held.empty())
        deleteLater();
    return held;
}
