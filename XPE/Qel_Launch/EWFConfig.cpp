/*
 * Carries the write filter's set-up across restarts by means of a request number kept in the
 * registry. CheckAndEnable reads that number, takes at most one successful step through the filter
 * interface and, when the step needs a restart, hands over to ShowRebootMessage. From there the
 * timer drives rebootTimer until the count runs out and the window is told to reboot. The registry
 * value is what links one start to the next.
 */
#include "XPE/Qel_Launch/EWFConfig.h"

#include "Common/VekAppHelper.h"
#include "Platform/WriteFilter.h"
#include "XPE/Qel_Launch/Button.h"
#include "XPE/Qel_Launch/VekShellWindow.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

namespace {

const char* const EWF_REQUEST_NAMES[] = {EWFConfig::REQUEST_VALUE};

} // namespace

EWFConfig::EWFConfig(VekShellWindow& window, Platform::IWriteFilterC& filter, QWidget* parent)
    : QWidget(parent), m_window(window), m_filter(filter), m_message(new QLabel(this)),
      m_reboot(new Button(tr("Reboot"), this))
{
    m_message->setAlignment(Qt::AlignCenter);
    auto* column = new QVBoxLayout(this);
    column->addStretch();
    auto* messageRow = new QHBoxLayout();
    messageRow->addStretch();
    messageRow->addWidget(m_message);
    messageRow->addStretch();
    column->addLayout(messageRow);
    column->addSpacing(ROW_SPACING);
    auto* buttonRow = new QHBoxLayout();
    buttonRow->addStretch();
    buttonRow->addWidget(m_reboot);
    buttonRow->addStretch();
    column->addLayout(buttonRow);
    column->addStretch();
    m_timer.setInterval(TICK_MS);
    connect(&m_timer, &QTimer::timeout, this, &EWFConfig::rebootTimer);
    connect(m_reboot, &QPushButton::clicked, this, &EWFConfig::onReboot);
}

QString EWFConfig::Message() const { return m_message->text(); }

void EWFConfig::WriteRequest(uint32_t request)
{
    const SettingValue records[] = {{REG_DWORD, request}};
    WriteRegistrySettings(EWF_REQUEST_NAMES, records, 1);
}

bool EWFConfig::CheckAndEnable()
{
    // Preset to no request and checked for its type after the read, so a value stored as something
    // other than a DWORD counts as no request.
    SettingValue records[] = {{REG_DWORD, REQUEST_NONE}};
    ReadRegistrySettings(EWF_REQUEST_NAMES, records, 1);
    const uint32_t request = records[0].m_Type == REG_DWORD ? records[0].Dword() : REQUEST_NONE;
    if (request == REQUEST_CONFIGURE) {
        ReportError("Checking EWF configuration...");
        if (m_filter.IsConfigured()) {
            ReportError("EWF is already configured...");
        } else if (RunConfigureEwf()) {
            ReportError("EWF successfully configured, reboot required");
            // Stored before the page appears, so the start after the reboot goes straight to the
            // enable step.
            WriteRequest(REQUEST_ENABLE);
            ShowRebootMessage(tr("The Enhanced Write Filter (EWF) partition\nwill be CONFIGURED during the next "
                                 "boot.\nIt will then have to be ENABLED during the subsequent boot..."));
            return true;
        } else {
            ReportError("Could not configure EWF!");
        }
    } else if (request != REQUEST_ENABLE) {
        return false;
    }
    ReportError("Checking if EWF is enabled...");
    // Cleared before the attempt, so one request gives one try: if Enable fails, the next start
    // finds 0 and proceeds normally instead of trying again.
    WriteRequest(REQUEST_NONE);
    if (!m_filter.IsConfigured()) {
        ReportError("EWF is not configured, cannot enable");
        return false;
    }
    if (IsEwfEnabled()) {
        ReportError("EWF is already enabled, done");
        return false;
    }
    if (EnableEwf()) {
        ReportError("EWF successfully enabled, reboot required");
        ShowRebootMessage(tr("The Enhanced Write Filter (EWF) will be ENABLED during the next boot..."));
        return true;
    }
    ReportError("Could not enable EWF!");
    return false;
}

bool EWFConfig::IsEwfEnabled() { return m_filter.IsConfigured() && m_filter.IsEnabled(); }

bool EWFConfig::EnableEwf()
{
    const int error = m_filter.Enable();
    if (error != 0)
        ReportError("Could not enable EWF, error (%d)", error);
    return error == 0;
}

bool EWFConfig::RunConfigureEwf()
{
    const int error = m_filter.Configure();
    if (error != 0)
        ReportError("Could not create process [%s], error [%d]", "rundll32 ewfdll.dll ConfigureEwf", error);
    return error == 0;
}

void EWFConfig::ShowRebootMessage(const QString& text)
{
    m_message->setText(text);
    // Called once directly so that the button shows 60 at once rather than after the first second.
    // The 60th tick then shows 0 and reboots, a full minute after this call.
    rebootTimer();
    m_timer.start();
}

void EWFConfig::onReboot() { m_window.ExitWindows(REBOOT); }

void EWFConfig::rebootTimer()
{
    const int shown = m_countDown;
    m_reboot->setText(tr(" Reboot Now (...%1) ", "auto reboot countdown").arg(shown));
    --m_countDown;
    if (shown <= 0) {
        // Stopped before the reboot is requested, so no later tick can request it again.
        m_timer.stop();
        m_window.ExitWindows(REBOOT);
    }
}
