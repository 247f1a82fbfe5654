/*
 * Runs a learn program while a service is stopped, as a small state machine driven by a timer. Run
 * starts the timer and blocks in exec; the first tick goes to StartLearn, later ones to
 * WaitForLearn while m_processId is set, and Finish shows the outcome and ends exec.
 * m_serviceStopped records the debt to start the service again, which RestartService settles.
 */
#include "XPE/Qel_Launch/LearnNetworkDialog.h"

#include "Common/AssertHandler.h"
#include "Common/VekAppHelper.h"
#include "Platform/Desktop/ProcessLauncher.h"
#include "Platform/ServiceManager.h"
#include "XPE/Qel_Launch/LearnNetworkHook.h"

#include <QCoreApplication>

#include <cerrno>

namespace {

constexpr const char* CONTEXT = "LearnNetworkDialog";
constexpr const char* PROGRESS_TEXT = QT_TRANSLATE_NOOP(
    "LearnNetworkDialog", "Learning network devices in progress.\n\nThis may take a few minutes *");

QString Translated(const char* text) { return QCoreApplication::translate(CONTEXT, text); }

} // namespace

// The hook, service manager and launcher are not owned. The destructor may still use the last two,
// so they must outlive the dialog.
LearnNetworkDialog::LearnNetworkDialog(const char* dhcpServiceName, LearnNetworkHook* hook, QWidget* parent,
                                       ServicesC services)
    : Dialog(tr("Learn Network Devices"), Translated(PROGRESS_TEXT), 0, parent), m_services(std::move(services)),
      m_serviceName(dhcpServiceName != nullptr ? dhcpServiceName : ""), m_hook(hook), m_spinnerText(PROGRESS_TEXT)
{
    VEK_ASSERT_TEXT(dhcpServiceName != nullptr, "dhcpServiceName");
    if (!m_services.ask)
        m_services.ask = AskWithDialog;
    connect(&m_timer, &QTimer::timeout, this, &LearnNetworkDialog::onUpdate);
}

// The order matters: the learn program is ended before the service starts again, and Reset comes
// last because it forgets the process id that the kill needs.
LearnNetworkDialog::~LearnNetworkDialog()
{
    EndLearnProgram();
    RestartService();
    Reset();
}

// Clears the marks of an earlier run, so the dialog can run again. An outcome still at -1, when
// exec ended without Finish, counts as failed.
int LearnNetworkDialog::Run()
{
    Reset();
    m_started = false;
    m_outcome = -1;
    m_timer.start(STEP_MS);
    exec();
    return m_outcome == RESULT_DONE ? RESULT_DONE : RESULT_FAILED;
}

void LearnNetworkDialog::reject()
{
    // Escape while the learn runs would leave the service stopped.
    if (m_timer.isActive() || m_processId != 0)
        return;
    Dialog::reject();
}

// Overwrites the last character of the text, at first the "*". Positions 0 to 3 show "-", "\",
// "|", "/"; at 4 it wraps to 0.
void LearnNetworkDialog::AdvanceSpinner()
{
    if (m_spinner >= SPINNER_STEPS)
        m_spinner = 0;
    if (!m_spinnerText.empty())
        m_spinnerText.back() = SPINNER[m_spinner];
    ++m_spinner;
    setText(Translated(m_spinnerText.c_str()));
}

// Only forgets the process and does not end it, so a running one must be killed first.
void LearnNetworkDialog::Reset()
{
    m_timer.stop();
    m_processId = 0;
    m_spinner = 0;
    AdvanceSpinner();
}

void LearnNetworkDialog::Finish(bool ok, const QString& message)
{
    // Stops the timer before the message opens, or ticks would go on arriving while it waits for
    // an answer.
    Reset();
    m_outcome = ok ? RESULT_DONE : RESULT_FAILED;
    m_services.ask(this, ok ? tr("Learn Network Devices Complete") : tr("Learn Network Devices Failed"), message,
                   DIALOG_OK, false);
    done(m_outcome);
}

void LearnNetworkDialog::onUpdate()
{
    AdvanceSpinner();
    if (!m_started)
        StartLearn();
    else if (m_processId != 0)
        WaitForLearn();
}

void LearnNetworkDialog::StartLearn()
{
    // Set before anything can fail, so a later tick of this run cannot start a second learn.
    m_started = true;
    const char* name = m_serviceName.c_str();
    Platform::ServiceStatusC status;
    const int queried = m_services.services != nullptr ? m_services.services->Query(m_serviceName, status) : ENOSYS;
    if (queried != 0) {
        ReportError("Network Learn Devices: Could not open service manager, error %d!", queried);
        Finish(false, tr("Could not open the Windows Service Manager"));
        return;
    }
    if (status.installed) {
        const int stopped = m_services.services->Stop(m_serviceName);
        if (stopped == 0) {
            m_serviceStopped = true;
        } else if (stopped != Platform::SERVICE_NOT_ACTIVE) {
            // A service that was not active is no failure, but the flag stays false, so it is not
            // started afterwards.
            ReportError("Network Learn Devices: Could not stop service %s, error %d!", name, stopped);
            Finish(false, tr("Could not stop the dhcp service (%1)").arg(QString::fromStdString(m_serviceName)));
            return;
        }
    }
    if (m_hook != nullptr)
        m_hook->PrepareLearn();
    // With no system path or no launcher, error keeps ENOSYS and takes the same way out as a
    // failed start.
    const char* system = VEKAppHelper::GetSystemPath();
    int error = ENOSYS;
    int64_t processId = 0;
    if (VEK_ASSERT_TEXT(system != nullptr, "VEKAppHelper::GetSystemPath()") && m_services.launcher != nullptr)
        error = m_services.launcher->Start(Platform::MapProgram(LEARN_PROGRAM, {LEARN_ARGUMENT}, system), processId);
    if (error != 0) {
        ReportError("Network Learn Devices: Could not create process %s, error %d!", "dhcpd32.exe scanonly", error);
        RestartService();
        Finish(false, tr("Could not start the network learn devices application"));
        return;
    }
    m_processId = processId;
}

void LearnNetworkDialog::WaitForLearn()
{
    // Still running means trying again at the next tick.
    const Platform::ProcessStateC state = m_services.launcher->Poll(m_processId);
    if (state.end == Platform::ProcessEndE::Running)
        return;
    m_processId = 0;
    if (state.end == Platform::ProcessEndE::Failed) {
        ReportError("Network Learn Devices: WaitForSingleObject failed, error %d!", state.code);
        RestartService();
        Finish(false, tr("Error while waiting for network learn devices application to complete"));
        return;
    }
    if (!RestartService()) {
        const QString message = tr("Could not restart the dhcp service (%1)").arg(QString::fromStdString(m_serviceName));
        m_services.ask(this, tr("DHCP Service Error"), message, DIALOG_OK, false);
        Finish(false, message);
        return;
    }
    Finish(true, tr("Learn Network completed successfully"));
}

bool LearnNetworkDialog::RestartService()
{
    if (!m_serviceStopped)
        return true;
    // Cleared before the attempt, so a failed start is not repeated by the destructor.
    m_serviceStopped = false;
    const int started = m_services.services != nullptr ? m_services.services->Start(m_serviceName) : ENOSYS;
    if (started == 0)
        return true;
    ReportError("Network Learn Devices: Could not restart service %s, error %d!", m_serviceName.c_str(), started);
    return false;
}

void LearnNetworkDialog::EndLearnProgram()
{
    if (m_processId == 0 || m_services.launcher == nullptr)
        return;
    m_services.launcher->Kill(m_processId);
    m_processId = 0;
}
