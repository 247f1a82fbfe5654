#pragma once
// The connection dialog: shown while a client or backup has no master. A
// moving message, Take Control (when this console may take control) and
// Troubleshoot (opens Network Mode). It watches the multi-console object
// (data kind 37): while hidden it opens again when the master is gone;
// while open it says so when the master is back, hides its buttons and
// closes itself 2000 ms later.
//
// GUI thread only.

#include "Console/Workspace/DialogMCInfo.h"

#include <QTimer>

class AnimatedLabel;
class SoftSelectButtonC;

class DialogMCInfoDisconnect : public DialogMCInfo {
    Q_OBJECT
public:
    static constexpr int KIND_MULTI_CONSOLE = 37;
    static constexpr int CLOSE_DELAY_MS = 2000;
    static constexpr int BUTTON_WIDTH = 150;
    static constexpr int BUTTON_HEIGHT = 25;

    DialogMCInfoDisconnect(MultiConsoleDialogsC& home, QWidget* parent);
    ~DialogMCInfoDisconnect() override;

    void Prepare() override;
    void Finish() override;
    // Observes kind 37 from now on; runs modally when the console has no
    // master (the start-up check, 2000 ms after start).
    void StartUp();
    // The refresh of kind 37.
    void DoRefresh() override;

    // The console is neither master nor in control nor connected to a
    // master.
    bool LacksMaster() const;
    void SetWaiting(bool waiting) { m_waiting = waiting; }
    bool IsWaiting() const { return m_waiting; }
    AnimatedLabel* Label() const { return m_label; }
    SoftSelectButtonC* TakeControlButton() const { return m_takeControl; }
    SoftSelectButtonC* TroubleshootButton() const { return m_troubleshoot; }
    const QTimer& CloseTimer() const { return m_closeTimer; }

public Q_SLOTS:
    void onTakeControl();
    void onCancel();

private:
    // Runs the dialog from the event loop (a refresh runs inside a pass).
    void QueueRun();

    AnimatedLabel* m_label;
    SoftSelectButtonC* m_troubleshoot;
    SoftSelectButtonC* m_takeControl;
    QTimer m_closeTimer;
    bool m_waiting = false;
    bool m_runQueued = false;
    bool m_observing = false;
};
