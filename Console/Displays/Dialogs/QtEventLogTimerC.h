/*
 * Forwards the close timer's interface to a QTimer and keeps the callback for its timeout.
 */
#pragma once
// The close timer over a single-shot QTimer.

#include "Console/Displays/Dialogs/IEventLogTimerC.h"

#include <QTimer>

class QtEventLogTimerC : public IEventLogTimerC {
public:
    QtEventLogTimerC();
    void SetTimeout(std::function<void()> callback) override;
    // A running timer starts again with the new time, so the earlier timeout is dropped.
    void Start(int milliseconds) override { m_Timer.start(milliseconds); }
    void Stop() override { m_Timer.stop(); }
    bool IsActive() const override { return m_Timer.isActive(); }
    int Interval() const override { return m_Timer.interval(); }

private:
    QTimer m_Timer;
    std::function<void()> m_Callback;
};
