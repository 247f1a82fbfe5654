/*
 * Watches the multi-console state and keeps a modal dialog up while this console has no master.
 * StartUp registers the observer and runs the dialog at once if needed; later DoRefresh either
 * queues a run or, when the dialog is up and the condition has ended, shows the established text
 * and starts a timer that closes it. The buttons end the loop earlier, by taking control or by way
 * of the master selection.
 */
#include "Console/Workspace/DialogMCInfoDisconnect.h"

#include "BrenixFramework/Interface/IMultiConsoleC.h"
#include "Console/Core/ContextWrapperC.h"
#include "Console/Core/DataNotifierC.h"
#include "Console/Workspace/AnimatedLabel.h"
#include "Console/Workspace/DialogMasterSelect.h"
#include "Console/Workspace/MultiConsoleDialogsC.h"
#include "Console/Workspace/MultiConsoleLook.h"
#include "Console/Workspace/NetworkModeC.h"
#include "Controls/SoftSelectButtonC.h"
#include "Console/Workspace/MultiConsoleTexts.h"

#include <QMetaObject>
#include <QVBoxLayout>

namespace {
using MultiConsoleTexts::ConnectionE;
using MultiConsoleTexts::Text;
} // namespace

DialogMCInfoDisconnect::DialogMCInfoDisconnect(MultiConsoleDialogsC& home, QWidget* parent)
    : DialogMCInfo(home, parent)
{
    ApplyLook();
    m_label = new AnimatedLabel(this);
    m_takeControl = new SoftSelectButtonC(this);
    m_takeControl->SetText(Text(ConnectionE::TAKE_CONTROL));
    m_takeControl->setMinimumSize(BUTTON_WIDTH, BUTTON_HEIGHT);
    m_troubleshoot = new SoftSelectButtonC(this);
    m_troubleshoot->SetText(Text(ConnectionE::TROUBLESHOOT));
    m_troubleshoot->setMinimumSize(BUTTON_WIDTH, BUTTON_HEIGHT);
    connect(m_takeControl, &SoftSelectButtonC::pressed, this, &DialogMCInfoDisconnect::onTakeControl);
    connect(m_troubleshoot, &SoftSelectButtonC::pressed, this, &DialogMCInfoDisconnect::onCancel);

    auto* column = new QVBoxLayout(this);
    column->addStretch(1);
    column->addWidget(m_label, 0, Qt::AlignHCenter);
    column->addSpacing(25);
    column->addWidget(m_takeControl, 0, Qt::AlignHCenter);
    column->addSpacing(8);
    column->addWidget(m_troubleshoot, 0, Qt::AlignHCenter);
    column->addStretch(1);

    // Single shot, so one start gives one accept; the delay leaves the established text readable
    // for a moment.
    m_closeTimer.setSingleShot(true);
    m_closeTimer.setInterval(CLOSE_DELAY_MS);
    connect(&m_closeTimer, &QTimer::timeout, this, &QDialog::accept);
}

DialogMCInfoDisconnect::~DialogMCInfoDisconnect()
{
    // Undoes the registration made in StartUp, so the notifier keeps no pointer to a destroyed
    // dialog.
    if (m_observing && RegisteredWith() != nullptr)
        RegisteredWith()->UnregisterKind(this, KIND_MULTI_CONSOLE);
}

bool DialogMCInfoDisconnect::LacksMaster() const
{
    ContextWrapperC* wrapper = m_home.Wrapper();
    const IMultiConsoleC* console = wrapper != nullptr ? wrapper->GetMultiConsole() : nullptr;
    // All four conditions must hold. A console that is master, in control or connected lacks
    // nothing, and neither does one without a multi-console object.
    return console != nullptr && !console->isMaster() && !console->isInControl() &&
           !console->isConnectedToMaster();
}

void DialogMCInfoDisconnect::StartUp()
{
    DataNotifierC* notifier = m_home.Notifier();
    // The flag keeps a second StartUp from registering twice.
    if (notifier != nullptr && !m_observing) {
        notifier->Register(this, KIND_MULTI_CONSOLE);
        m_observing = true;
    }
    if (LacksMaster()) {
        // Must be set before runModal, since Prepare picks the text by it. Finish clears it, so
        // later runs show the lost text instead.
        m_waiting = true;
        runModal();
    }
}

void DialogMCInfoDisconnect::Prepare()
{
    m_closeTimer.stop();
    // DoRefresh hides this button when the connection is back, so each run has to show it again.
    m_troubleshoot->show();
    ContextWrapperC* wrapper = m_home.Wrapper();
    m_takeControl->setVisible(wrapper != nullptr && wrapper->IsStandingBy());
    m_label->SetText(Text(m_waiting ? ConnectionE::WAITING : ConnectionE::LOST));
    m_label->Start(AnimatedLabel::PERIOD_MS);
}

void DialogMCInfoDisconnect::Finish()
{
    m_waiting = false;
    m_label->Stop();
    m_closeTimer.stop();
}

void DialogMCInfoDisconnect::QueueRun()
{
    // Several refreshes before the event loop gets to the call lead to one run only.
    if (m_runQueued)
        return;
    m_runQueued = true;
    // Queued so that the modal loop doesn't start inside the notifier's refresh call. With this as
    // context object, Qt drops the call if the dialog is destroyed first.
    QMetaObject::invokeMethod(
        this,
        [this] {
            m_runQueued = false;
            // Checked again because the connection may have returned, or the dialog opened, since
            // the call was queued.
            if (!isVisible() && LacksMaster())
                runModal();
        },
        Qt::QueuedConnection);
}

void DialogMCInfoDisconnect::DoRefresh()
{
    ContextWrapperC* wrapper = m_home.Wrapper();
    const IMultiConsoleC* console = wrapper != nullptr ? wrapper->GetMultiConsole() : nullptr;
    if (console == nullptr || console->isOffline())
        return;
    if (!isVisible()) {
        if (LacksMaster())
            QueueRun();
        return;
    }
    // Without the timer check, each further refresh would start the delay anew and put off the
    // closing.
    if (!LacksMaster() && !m_closeTimer.isActive()) {
        m_label->Stop();
        m_label->SetText(Text(ConnectionE::ESTABLISHED));
        m_takeControl->hide();
        m_troubleshoot->hide();
        m_closeTimer.start();
    }
}

void DialogMCInfoDisconnect::onTakeControl()
{
    NetworkModeC(m_home.Wrapper()).TakeControl();
    accept();
}

void DialogMCInfoDisconnect::onCancel()
{
    // Network mode is open already, so closing this dialog is enough; a second selection is not
    // opened.
    if (m_home.IsNetworkModeOpen()) {
        accept();
        return;
    }
    DialogMasterSelect networkMode(m_home, nullptr);
    // The selection runs its own loop inside this one, and its result becomes this dialog's
    // result.
    done(networkMode.runModal());
}
