/*
 * Passes the timer's timeout on to the stored callback, at most once for each start.
 */
#include "Console/Displays/Dialogs/QtEventLogTimerC.h"

QtEventLogTimerC::QtEventLogTimerC()
{
    m_Timer.setSingleShot(true);
    QObject::connect(&m_Timer, &QTimer::timeout, [this] {
        if (m_Callback)
            m_Callback();
    });
}

void QtEventLogTimerC::SetTimeout(std::function<void()> callback)
{
    m_Callback = std::move(callback);
}
