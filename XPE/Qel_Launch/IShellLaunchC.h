#pragma once
// What the launch, watch and power-off of the console application add to
// the shell window: the run-once entries, the write-filter check, the
// start-up phases and their timers, launching vek (by itself or in a mode
// from Home), the power actions and the log-on's ready signal. The plain
// default (PlainShellLaunchC) launches nothing: the window shows its
// pages, a mode button stores the mode, and a power action is only
// recorded. GUI thread.

class QWidget;
class VekShellWindow;

class IShellLaunchC {
public:
    virtual ~IShellLaunchC() = default;
    // The run-once entries; false when they failed (logged by the window).
    virtual bool ProcessRunOnce() = 0;
    // The write filter's set-up page (page 4; owned by parent). The plain
    // default is an empty page.
    virtual QWidget* CreateWriteFilterPage(VekShellWindow& window, QWidget* parent);
    // True when the write filter's set-up page takes over the start-up.
    virtual bool CheckAndEnableWriteFilter(VekShellWindow& window) = 0;
    // The start-up phases (touch screens, countdown, launch).
    virtual void InitializeConsole(VekShellWindow& window) = 0;
    // The timers' ticks: countdown (1000 ms), emergency keys (60 ms), watch
    // of the running console application (100 ms).
    virtual void LaunchCountDown(VekShellWindow& window) = 0;
    virtual void CheckEmergencyKeys(VekShellWindow& window) = 0;
    virtual void CheckVekApp(VekShellWindow& window) = 0;
    virtual void LaunchVek(VekShellWindow& window) = 0;
    // A mode button of Home: mode 0 Master, 1 Client, 2 Backup, 3 Offline.
    virtual void StartInMode(VekShellWindow& window, int mode) = 0;
    // kind 0 log off, 2 reboot, 8 power off; true when the action started.
    virtual bool ExitWindows(int kind) = 0;
    // Tells the system's log-on that the shell is ready (first call only).
    virtual void SignalShellReady() = 0;
    // The user override's beep (the plain default: the desktop's beep).
    virtual void Beep(int frequencyHz, int durationMs);
};
