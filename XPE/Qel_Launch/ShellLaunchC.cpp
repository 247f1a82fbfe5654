/*
 * Drives the shell from its first step to the end of the session. InitializeConsole is a state
 * machine over the window's m_StartupPhase, moved on by NextStep or by the countdown, and it ends
 * in LaunchVek. From then on CheckVekApp polls the process until it ends. ExitWindows first asks a
 * running process to end and leaves the power action pending; CheckVekApp carries it out later
 * through PerformPowerAction. The process id in the window is the shared state, and 0 means that
 * nothing runs.
 */
#include "XPE/Qel_Launch/ShellLaunchC.h"

#include "Common/AssertHandler.h"
#include "Common/PowerOffExitCode.h"
#include "Common/VekAppHelper.h"
#include "Platform/Clock.h"
#include "Platform/Desktop/KeyStateProbe.h"
#include "Platform/Desktop/ProcessLauncher.h"
#include "Platform/Desktop/WindowFocus.h"
#include "Platform/PowerControl.h"
#include "Platform/ReadyNotifier.h"
#include "Platform/Sound/IToneSinkC.h"
#include "XPE/Qel_Launch/Bye.h"
#include "XPE/Qel_Launch/Dialog.h"
#include "XPE/Qel_Launch/EWFConfig.h"
#include "XPE/Qel_Launch/IShellSettingsPageC.h"
#include "XPE/Qel_Launch/VekShellWindow.h"
#include "XPE/Qel_Launch/Welcome.h"

#include <QCoreApplication>
#include <QLabel>
#include <QPointer>
#include <QTimer>

#include <cstring>
#include <string>
#include <utility>

namespace {

constexpr uint32_t MS_PER_SECOND = 1000;
constexpr const char* XPE_EXIT_SETTING = "Shell\\XPEExitEnabled";
constexpr const char* FORCEFUL_EXIT_SETTING = "Shell\\ForcefulExitEnabled";

QString LaunchText(const char* text, const char* comment = nullptr)
{
    return QCoreApplication::translate("VekShellWindow", text, comment);
}

// The timer turns silence into No, so an unattended start is not held up. It is started before
// exec, which blocks, and as a child of the dialog it dies with it.
bool AskRunOnce(QWidget* parent, const QStringList& programs)
{
    Dialog question(LaunchText("Run once?"),
                    LaunchText("Programs were left to run once at this start:\n%1\nRun them now?")
                        .arg(programs.join(QLatin1Char('\n'))),
                    DIALOG_YES_NO, parent, true);
    auto* answer = new QTimer(&question);
    answer->setSingleShot(true);
    QObject::connect(answer, &QTimer::timeout, &question, &QDialog::reject);
    answer->start(ShellLaunchC::RUN_ONCE_ANSWER_MS);
    return question.exec() == QDialog::Accepted;
}

// Has no time limit, unlike AskRunOnce: ending the program by force needs an actual Yes.
bool AskForce(QWidget* parent)
{
    Dialog question(LaunchText("End Vek?"),
                    LaunchText("Vek has not ended. End it now? Changes not yet saved are lost."), DIALOG_YES_NO,
                    parent, true);
    return question.exec() == QDialog::Accepted;
}

// Everything unknown becomes a log-off, so PerformPowerAction checks the kind before calling this.
Platform::PowerActionE PowerAction(int kind)
{
    switch (kind) {
    case ShellLaunchC::EXIT_REBOOT:
        return Platform::PowerActionE::Reboot;
    case ShellLaunchC::EXIT_POWER_OFF_KIND:
        return Platform::PowerActionE::PowerOff;
    default:
        return Platform::PowerActionE::LogOff;
    }
}

} // namespace

// The run-once helper is built from the member and not from the moved parameter, so m_seams has to
// be initialised first. The registry and the processes are dereferenced here and must not be null.
ShellLaunchC::ShellLaunchC(ShellLaunchSeamsC seams)
    : m_seams(std::move(seams)), m_runOnce(*m_seams.registry, *m_seams.processes)
{
    if (!m_seams.confirmRunOnce)
        m_seams.confirmRunOnce = AskRunOnce;
    if (!m_seams.confirmForce)
        m_seams.confirmForce = AskForce;
    if (!m_seams.schedule) {
        m_seams.schedule = [](int ms, std::function<void()> step) {
            // Tied to the application object, so a step still waiting is dropped once that object
            // is gone.
            QTimer::singleShot(ms, QCoreApplication::instance(), std::move(step));
        };
    }
}

ShellLaunchC::~ShellLaunchC() = default;

bool ShellLaunchC::ProcessRunOnce() { return m_runOnce.ProcessRunOnce(); }

QWidget* ShellLaunchC::CreateWriteFilterPage(VekShellWindow& window, QWidget* parent)
{
    m_window = &window;
    m_ewf = new EWFConfig(window, *m_seams.writeFilter, parent);
    return m_ewf;
}

// False as long as CreateWriteFilterPage has not made the page.
bool ShellLaunchC::CheckAndEnableWriteFilter(VekShellWindow& /*window*/)
{
    return m_ewf != nullptr && m_ewf->CheckAndEnable();
}

// With no delay the next phase runs inside this call, so the phase and index must be set before
// it. A delayed step is dropped if the window has gone by then; this object has to outlive it.
void ShellLaunchC::NextStep(VekShellWindow& window, uint32_t delayMs)
{
    if (delayMs == 0) {
        InitializeConsole(window);
        return;
    }
    QPointer<VekShellWindow> guarded(&window);
    m_seams.schedule(static_cast<int>(delayMs), [this, guarded] {
        if (guarded != nullptr)
            InitializeConsole(*guarded);
    });
}

// Takes a screen number counted from 1, so index 0 becomes "-m1". A failed start is only reported,
// and the remaining screens still get their turn.
void ShellLaunchC::StartTouchTool(int screen)
{
    const std::string argument = "-m" + std::to_string(screen);
    const Platform::ProgramCommandC command =
        Platform::MapProgram(VekShellWindow::TOUCH_TOOL, {argument}, VekShellWindow::TOUCH_TOOL_FOLDER);
    const int error = m_seams.processes->StartDetached(command);
    if (error != 0) {
        ReportError("ShellExecute on [%s %s in %s] failed, error %d", VekShellWindow::TOUCH_TOOL, argument.c_str(),
                    VekShellWindow::TOUCH_TOOL_FOLDER, error);
    }
}

// Each call does the work of one phase. With only the second screen switched on, index 0 is passed
// over, the mid delay is waited because n is 1, the tool starts with "-m2", and the index moves on
// to 2 before the next check.
void ShellLaunchC::InitializeConsole(VekShellWindow& window)
{
    m_window = &window;
    switch (window.m_StartupPhase) {
    case PHASE_START:
        if (m_runOnce.HasPending()) {
            // The window is shown first so that the question has a visible parent. RunPending is
            // called for a No as well and receives the answer.
            window.show();
            m_runOnce.RunPending(m_seams.confirmRunOnce(&window, m_runOnce.PendingPrograms()));
        }
        if (window.StatusLabel() != nullptr)
            window.StatusLabel()->setText(LaunchText("Initializing Console..."));
        window.m_StartupPhase = PHASE_TOUCH_SCREENS;
        NextStep(window, window.StartupSetting(VekShellWindow::SETTING_PRE_TOUCH_DELAY).Dword());
        return;
    case PHASE_TOUCH_SCREENS: {
        const int n = window.m_TouchScreenIndex;
        if (n >= TOUCH_SCREEN_COUNT) {
            window.m_StartupPhase = PHASE_LAUNCH;
            // With a delay set, the countdown takes over from NextStep. LaunchCountDown comes back
            // here when it has run out, and finds the phase already at PHASE_LAUNCH.
            if (window.StartupSetting(VekShellWindow::SETTING_POST_TOUCH_DELAY).Dword() > 0) {
                window.CountDownTimer().start(VekShellWindow::COUNTDOWN_MS);
                if (window.StatusLabel() != nullptr)
                    window.StatusLabel()->clear();
                return;
            }
            NextStep(window, 0);
            return;
        }
        if (window.StartupSetting(VekShellWindow::SETTING_TOUCH_SCREEN_1 + n).Dword() != 0) {
            window.m_StartupPhase = PHASE_TOUCH_TOOL;
            NextStep(window, n > 0 ? window.StartupSetting(VekShellWindow::SETTING_MID_TOUCH_DELAY).Dword() : 0);
            return;
        }
        window.m_TouchScreenIndex = n + 1;
        NextStep(window, 0);
        return;
    }
    case PHASE_TOUCH_TOOL:
        StartTouchTool(window.m_TouchScreenIndex + 1);
        window.m_StartupPhase = PHASE_TOUCH_SCREENS;
        ++window.m_TouchScreenIndex;
        NextStep(window, 0);
        return;
    case PHASE_LAUNCH:
        // The session waits for the ready message: a start that never
        // counted down to 6 (a short delay, the logo, an override) sends it
        // now.
        SignalShellReady();
        // With the welcome screen on, the start-up ends here, and launching takes a separate call
        // such as StartInMode.
        if (window.StartupSetting(VekShellWindow::SETTING_WELCOME_SCREEN).Dword() != 0)
            return;
        LaunchVek(window);
        window.ShowHome();
        return;
    default:
        VEK_ASSERT_TEXT(false, "0 && \"Unhandled init phase!\"");
        return;
    }
}

// Uses the delay setting itself as the counter: 10000 becomes 9000 at the first tick and the page
// shows 9. The last second is not shown, since a remainder of 0 already goes on to the launch.
void ShellLaunchC::LaunchCountDown(VekShellWindow& window)
{
    SettingValue& delay = window.StartupSetting(VekShellWindow::SETTING_POST_TOUCH_DELAY);
    // Signed 64-bit, so that a delay of 500 gives -500 and ends the countdown; unsigned, it would
    // wrap to a huge wait.
    const int64_t remaining = int64_t(delay.Dword()) - MS_PER_SECOND;
    if (window.m_Launched || window.StartupSetting(VekShellWindow::SETTING_WELCOME_SCREEN).Dword() != 0 ||
        remaining <= 0) {
        window.CountDownTimer().stop();
        InitializeConsole(window);
        return;
    }
    delay.SetDword(static_cast<uint32_t>(remaining));
    if (window.WelcomePage() != nullptr)
        window.WelcomePage()->ShowCountDown(static_cast<int>(remaining / MS_PER_SECOND));
    if (remaining <= READY_AT_MS)
        SignalShellReady();
}

// The override needs all three keys held at the same check and is ignored while the welcome screen
// is on.
void ShellLaunchC::CheckEmergencyKeys(VekShellWindow& window)
{
    if (window.StartupSetting(VekShellWindow::SETTING_WELCOME_SCREEN).Dword() == 0 &&
        m_seams.keys->AllHeld({'E', 'O', 'S'}))
        window.UserOverride();
}

void ShellLaunchC::Beep(int frequencyHz, int durationMs) { m_seams.tones->Play(frequencyHz, durationMs); }

// Ends every form of waiting before it tries the start, so neither the countdown nor the key check
// can act on a program already running. Afterwards a stored process id means success; on failure
// the id stays 0 and the watch timer is not started here.
void ShellLaunchC::LaunchVek(VekShellWindow& window)
{
    m_window = &window;
    SignalShellReady();
    window.CountDownTimer().stop();
    window.EmergencyKeysTimer().stop();
    if (window.StatusLabel() != nullptr)
        window.StatusLabel()->clear();
    // Set before the checks below, so a failed start counts as launched too.
    window.m_Launched = true;
    if (window.m_VekProcessInfo.processId != 0) {
        ReportError("Could not start vek, already started (process=%llx)",
                    static_cast<unsigned long long>(window.m_VekProcessInfo.processId));
        return;
    }
    int64_t processId = 0;
    const Platform::ProgramCommandC command = Platform::MapProgram(VEK_PROGRAM, {}, VEK_FOLDER);
    const int error = m_seams.processes->Start(command, processId);
    if (error != 0) {
        ReportError("Could not create process [%s], error [%d]", VEK_PROGRAM, error);
        if (window.StatusLabel() != nullptr) {
            // The system's error text comes in the local encoding, hence fromLocal8Bit, whereas
            // the path is read as UTF-8.
            window.StatusLabel()->setText(
                LaunchText("Could not start Vek: %1 (%2)", "the program's path, the reason")
                    .arg(QString::fromStdString(command.program), QString::fromLocal8Bit(std::strerror(error))));
        }
        return;
    }
    // An id of 0 would be taken for no process everywhere else, so it is not stored.
    if (!VEK_ASSERT_TEXT(processId != 0, "m_VekProcessInfo.hProcess && \"Invalid Vek Process Handle\""))
        return;
    window.m_VekProcessInfo.processId = processId;
    m_focusGiven = false;
    window.SetVekRunning(true);
    window.WatchTimer().start(VekShellWindow::WATCH_MS);
}

void ShellLaunchC::StartInMode(VekShellWindow& window, int mode)
{
    window.CountDownTimer().stop();
    if (window.StatusLabel() != nullptr)
        window.StatusLabel()->clear();
    // The mode has to be set before the launch, as the program is already running when LaunchVek
    // returns.
    window.SettingsPage().SetStartMode(mode);
    LaunchVek(window);
    window.UpdateHomeMode();
}

// Returns early while the process runs; once it has ended, the shared state is cleared and any
// power action follows last. Called without a process, it just stops the watch and performs no
// action.
void ShellLaunchC::CheckVekApp(VekShellWindow& window)
{
    m_window = &window;
    const int64_t processId = window.m_VekProcessInfo.processId;
    // Negative stands for no action, because 0 is a real kind: Settings passes it for a log-off.
    int powerAfter = -1;
    if (VEK_ASSERT_TEXT(processId != 0, "m_VekProcessInfo.hProcess")) {
        const Platform::ProcessStateC state = m_seams.processes->Poll(processId);
        if (state.end == Platform::ProcessEndE::Running) {
            // Tried again at each poll until it succeeds, as a process may run for a while before
            // it has a window.
            if (!m_focusGiven)
                m_focusGiven = m_seams.focus->FocusProcessWindow(processId);
            if (m_pendingKind >= 0 && !m_forceAsked &&
                Platform::ElapsedMs(m_pendingSince, m_seams.clock->Milliseconds()) >= TERMINATE_WAIT_MS) {
                // Set before the question opens: its event loop lets the watch timer tick, and a
                // nested call would otherwise ask a second time.
                m_forceAsked = true;
                if (m_seams.confirmForce(&window)) {
                    ReportError("Vek did not end within %u ms, ending it by force", TERMINATE_WAIT_MS);
                    // The pending kind is kept, so the poll that finds the process gone carries
                    // out the action.
                    m_seams.processes->Kill(processId);
                } else {
                    ReportError("Vek did not end; power action %d dropped", m_pendingKind);
                    // The program goes on running, and a later ExitWindows starts over with a full
                    // wait.
                    m_pendingKind = -1;
                    window.ShowHome();
                }
            }
            return;
        }
        if (state.end == Platform::ProcessEndE::Failed) {
            // The power-off status counts only when no action is pending. If the operator chose a
            // reboot and the program then exits with that status, the console reboots.
            ReportError("Error while waiting for Vek application to complete (%d)", state.code);
        } else if (state.end == Platform::ProcessEndE::Exited && state.code == EXIT_POWER_OFF_STATUS &&
                   m_pendingKind < 0) {
            ReportError("Vek application has requested the console to be powered off");
            window.ShowBye(Bye::KIND_POWER_OFF);
            powerAfter = EXIT_POWER_OFF_KIND;
        }
        if (m_pendingKind >= 0) {
            powerAfter = m_pendingKind;
            m_pendingKind = -1;
        }
    }
    // Cleared before the power action, so that nothing called from it still sees a running
    // process.
    window.m_VekProcessInfo = {};
    window.WatchTimer().stop();
    window.SetVekRunning(false);
    if (powerAfter >= 0)
        PerformPowerAction(powerAfter);
}

// While a process runs, true means only that the action has been noted. A second request is
// swallowed and the first keeps its kind and start time, so repeated requests cannot put off the
// force question.
bool ShellLaunchC::ExitWindows(int kind)
{
    if (m_window != nullptr && m_window->m_VekProcessInfo.processId != 0) {
        if (m_pendingKind >= 0)
            return true;
        m_pendingKind = kind;
        m_pendingSince = m_seams.clock->Milliseconds();
        m_forceAsked = false;
        ReportError("Ending vek before power action %d", kind);
        m_seams.processes->Terminate(m_window->m_VekProcessInfo.processId);
        // The pending action depends on polling, so the watch must be running even if it had been
        // stopped.
        if (!m_window->WatchTimer().isActive())
            m_window->WatchTimer().start(VekShellWindow::WATCH_MS);
        return true;
    }
    return PerformPowerAction(kind);
}

// Reads both settings anew each time, into records preset to 0 and 1; names and records pair up by
// position. A log-off goes straight to the second attempt, while a reboot or power-off may try the
// first one before it.
bool ShellLaunchC::PerformPowerAction(int kind)
{
    if (!VEK_ASSERT(kind == EXIT_LOG_OFF || kind == EXIT_REBOOT || kind == EXIT_POWER_OFF_KIND))
        return false;
    const char* names[] = {XPE_EXIT_SETTING, FORCEFUL_EXIT_SETTING};
    SettingValue records[] = {{REG_DWORD, 0U}, {REG_DWORD, 1U}};
    ReadSettingList(names, records, 2, nullptr, true);
    const Platform::PowerActionE action = PowerAction(kind);
    if (records[0].Dword() != 0 && kind != EXIT_LOG_OFF) {
        const int error = m_seams.power->Act(action, false);
        if (error == 0)
            return true;
        // Not final: after this report the same action is tried once more below, with the second
        // setting as its flag.
        ReportError(kind == EXIT_REBOOT ? "XPE_ReStart() Failed (%d)" : "XPE_Shutdown() Failed (%d)", error);
    }
    const int error = m_seams.power->Act(action, records[1].Dword() != 0);
    if (error != 0) {
        ReportError("ExitWindowsEx() Failed (%d)", error);
        return false;
    }
    return true;
}

// Several paths lead here (countdown, launch phase, LaunchVek), so the flag lets just the first
// one notify. It works without a window too, in which case only the notification is sent.
void ShellLaunchC::SignalShellReady()
{
    if (m_ready)
        return;
    m_ready = true;
    if (m_window != nullptr)
        m_window->m_ShellReady = true;
    m_seams.ready->NotifyReady();
}
