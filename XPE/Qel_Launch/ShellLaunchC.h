#pragma once
// Launch, watch and power-off of the console application: the shell
// window's start-up phases (a touch-screen tool per enabled screen, then
// the countdown), the log-on's ready signal, the emergency keys E+O+S, the
// launch of vek (by itself after the countdown, or in a mode from Home),
// the watch of the running vek, and every power action of the shell.
//
// vek ends with EXIT_POWER_OFF to have the console powered off; a Linux
// parent sees only its low byte (EXIT_POWER_OFF_STATUS, 173), and only
// from a normal exit: a vek ended by a signal (a crash, a kill) returns the
// shell to Home like any other end.
//
// A launch that fails says why in the window's status line (Home shows it)
// besides the log. Once vek shows a window, the watch hands it the keyboard
// focus, once per start: the shell is the session, nobody else would.
//
// A power action while vek runs (Home's Shutdown, a reboot or log-off of
// the settings) first asks vek to end (SIGTERM); the watch waits up to
// TERMINATE_WAIT_MS on the injected clock, then acts; a vek that is still
// running then is ended by force only when the operator says so, else the
// action is dropped and Home shown.
//
// The run-once entries and the write filter's set-up run through RunOnceC
// and EWFConfig. Timers are the window's (QTimer); their slots call in
// here, so a test drives each tick by hand. GUI thread; no lock.

#include "XPE/Qel_Launch/IShellLaunchC.h"
#include "XPE/Qel_Launch/RunOnceC.h"

#include <QStringList>

#include <cstdint>
#include <functional>
#include <memory>

class EWFConfig;

namespace Platform {
class IClockC;
class IKeyStateProbeC;
class IPowerControlC;
class IProcessLauncherC;
class IReadyNotifierC;
class IRegistryStoreC;
class IToneSinkC;
class IWindowFocusC;
class IWriteFilterC;
} // namespace Platform

// What the launch part works through. Every pointer must be set; the two
// questions default to the shell's Dialog, and schedule to a single-shot
// QTimer.
struct ShellLaunchSeamsC {
    Platform::IProcessLauncherC* processes = nullptr;
    Platform::IPowerControlC* power = nullptr;
    Platform::IReadyNotifierC* ready = nullptr;
    Platform::IKeyStateProbeC* keys = nullptr;
    Platform::IToneSinkC* tones = nullptr;
    Platform::IWriteFilterC* writeFilter = nullptr;
    Platform::IRegistryStoreC* registry = nullptr;
    Platform::IClockC* clock = nullptr;
    Platform::IWindowFocusC* focus = nullptr;
    // Yes to running these run-once programs (default: a Dialog with "No"
    // focused that answers No by itself after RUN_ONCE_ANSWER_MS).
    std::function<bool(QWidget* parent, const QStringList& programs)> confirmRunOnce;
    // Yes to ending a vek that did not end when asked.
    std::function<bool(QWidget* parent)> confirmForce;
    // Runs the step after ms milliseconds.
    std::function<void(int ms, std::function<void()> step)> schedule;
};

class ShellLaunchC final : public IShellLaunchC {
public:
    enum PhaseE {
        PHASE_START = 0,
        PHASE_TOUCH_SCREENS = 1,
        PHASE_TOUCH_TOOL = 2,
        PHASE_LAUNCH = 3
    };
    static constexpr int TOUCH_SCREEN_COUNT = 3;
    static constexpr uint32_t READY_AT_MS = 6000;
    static constexpr int BEEP_HZ = 1000;
    static constexpr int BEEP_MS = 60;
    static constexpr uint32_t TERMINATE_WAIT_MS = 10000;
    static constexpr int RUN_ONCE_ANSWER_MS = 30000;
    static constexpr const char* VEK_PROGRAM = "C:\\Program Files\\QEL\\VEK\\vek.exe";
    static constexpr const char* VEK_FOLDER = "C:\\Program Files\\QEL\\VEK";
    // ExitWindows kinds (the original platform's exit flags).
    enum ExitKindE {
        EXIT_LOG_OFF = 0,
        EXIT_REBOOT = 2,
        EXIT_POWER_OFF_KIND = 8
    };

    explicit ShellLaunchC(ShellLaunchSeamsC seams);
    ~ShellLaunchC() override;

    bool ProcessRunOnce() override;
    QWidget* CreateWriteFilterPage(VekShellWindow& window, QWidget* parent) override;
    bool CheckAndEnableWriteFilter(VekShellWindow& window) override;
    void InitializeConsole(VekShellWindow& window) override;
    void LaunchCountDown(VekShellWindow& window) override;
    void CheckEmergencyKeys(VekShellWindow& window) override;
    void CheckVekApp(VekShellWindow& window) override;
    void LaunchVek(VekShellWindow& window) override;
    void StartInMode(VekShellWindow& window, int mode) override;
    bool ExitWindows(int kind) override;
    void SignalShellReady() override;
    void Beep(int frequencyHz, int durationMs) override;

    RunOnceC& RunOnce() { return m_runOnce; }
    EWFConfig* WriteFilterPage() const { return m_ewf; }
    // The power action waiting for vek to end (-1: none).
    int PendingPowerAction() const { return m_pendingKind; }

private:
    void NextStep(VekShellWindow& window, uint32_t delayMs);
    void StartTouchTool(int screen);
    // The power action itself, vek or not: true when it started.
    bool PerformPowerAction(int kind);

    ShellLaunchSeamsC m_seams;
    RunOnceC m_runOnce;
    EWFConfig* m_ewf = nullptr;
    VekShellWindow* m_window = nullptr;
    bool m_ready = false;
    int m_pendingKind = -1;
    uint32_t m_pendingSince = 0;
    bool m_forceAsked = false;
    // vek's window has the keyboard focus (since its start).
    bool m_focusGiven = false;
};
