/*
 * Builds the Network Mode dialog and keeps its labels, buttons and master list in step with the
 * console's state. DoRefresh is the centre: it updates the list, asks a NetworkModeC for the view
 * that fits the selected master and writes that view into the widgets. RefreshChangeButton and
 * RefreshNone then settle what depends on the selection and on the other buttons. The click
 * handlers pass the request to a new NetworkModeC and close the dialog only when it reports
 * success. Prepare starts the observation that leads to further refreshes, and Finish ends it.
 */
#include "Console/Workspace/DialogMasterSelect.h"

#include "Console/Core/DataNotifierC.h"
#include "Console/Workspace/MultiConsoleDialogsC.h"
#include "Console/Workspace/MultiConsoleLook.h"
#include "Console/Workspace/RoundRectWidget.h"
#include "Controls/SoftSelectButtonC.h"
#include "Console/Workspace/MultiConsoleTexts.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

namespace {
using MultiConsoleTexts::NetworkModeE;
using MultiConsoleTexts::Text;

// The palette is copied, changed in one role and set back, so the label keeps its other colours;
// QLabel draws plain text in the WindowText role.
QLabel* MakeNetworkModeLabel(QWidget* parent, const QString& text, int points, const QColor& colour)
{
    auto* label = new QLabel(text, parent);
    label->setFont(MultiConsoleLook::Font(points));
    QPalette look = label->palette();
    look.setColor(QPalette::WindowText, colour);
    label->setPalette(look);
    return label;
}

SoftSelectButtonC* MakeNetworkModeButton(QWidget* parent, const QString& text, int minimumWidth, int minimumHeight)
{
    auto* button = new SoftSelectButtonC(parent);
    button->SetText(text);
    button->setMinimumSize(minimumWidth, minimumHeight);
    return button;
}
} // namespace

DialogMasterSelect::DialogMasterSelect(MultiConsoleDialogsC& home, QWidget* parent) : DialogMCInfo(home, parent)
{
    using namespace MultiConsoleLook;
    ApplyLook();
    auto* column = new QVBoxLayout();
    column->addWidget(MakeNetworkModeLabel(this, Text(NetworkModeE::TITLE), kLargePoints, kText));

    // Role and status start empty, and the status line stays hidden until DoRefresh has a text for
    // it, so that it takes no room in the frame.
    auto* stateFrame = new RoundRectWidget(this, kOutline, kFrameFill, FRAME_RADIUS);
    auto* stateLines = new QVBoxLayout(stateFrame);
    stateLines->setContentsMargins(24, 10, 24, 10);
    m_role = MakeNetworkModeLabel(stateFrame, QString(), kLargePoints, kText);
    m_status = MakeNetworkModeLabel(stateFrame, QString(), kSmallPoints, kSecondLine);
    m_status->hide();
    stateLines->addWidget(m_role, 0, Qt::AlignHCenter);
    stateLines->addWidget(m_status, 0, Qt::AlignHCenter);
    column->addWidget(stateFrame);
    column->addSpacing(25);

    column->addWidget(MakeNetworkModeLabel(this, Text(NetworkModeE::OPTIONS), kLargePoints, kText));
    auto* optionFrame = new RoundRectWidget(this, kOutline, kFrameFill, FRAME_RADIUS);
    auto* options = new QVBoxLayout(optionFrame);
    options->setContentsMargins(24, 14, 24, 14);
    options->setSpacing(8);
    m_control = MakeNetworkModeButton(optionFrame, QString(), WIDE_BUTTON, BUTTON_HEIGHT);
    m_offline = MakeNetworkModeButton(optionFrame, Text(NetworkModeE::GO_OFFLINE), WIDE_BUTTON, BUTTON_HEIGHT);
    m_changeMaster = MakeNetworkModeButton(optionFrame, Text(NetworkModeE::CHANGE_MASTER), WIDE_BUTTON, BUTTON_HEIGHT);
    m_none = MakeNetworkModeLabel(optionFrame, Text(NetworkModeE::NONE), kLargePoints, kText);
    // The casts give the list one element type; a braced list of different pointer types would not
    // compile here. All four start hidden, because DoRefresh returns early without a multi-console
    // object and would otherwise leave options on show.
    for (QWidget* widget : {static_cast<QWidget*>(m_control), static_cast<QWidget*>(m_offline),
                            static_cast<QWidget*>(m_changeMaster), static_cast<QWidget*>(m_none)}) {
        widget->hide();
        options->addWidget(widget, 0, Qt::AlignHCenter);
    }
    column->addWidget(optionFrame);
    column->addStretch(1);
    m_exit = MakeNetworkModeButton(this, Text(NetworkModeE::EXIT), EXIT_BUTTON, BUTTON_HEIGHT);
    column->addWidget(m_exit, 0, Qt::AlignLeft);

    m_list = new MasterListWidget(this, this);
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(20, 12, 20, 12);
    row->setSpacing(24);
    row->addLayout(column, 0);
    row->addWidget(m_list, 1);

    connect(m_control, &SoftSelectButtonC::pressed, this, &DialogMasterSelect::onControl);
    connect(m_offline, &SoftSelectButtonC::pressed, this, &DialogMasterSelect::onOffline);
    connect(m_changeMaster, &SoftSelectButtonC::pressed, this, &DialogMasterSelect::onChangeMaster);
    connect(m_exit, &SoftSelectButtonC::pressed, this, &QDialog::accept);
    // Must stay last: the refresh uses the list and every label and button created above.
    DoRefresh();
}

// Covers a dialog destroyed while it still observes. A virtual call in a destructor runs this
// class's Finish, not one of a derived class.
DialogMasterSelect::~DialogMasterSelect()
{
    if (m_observing)
        Finish();
}

void DialogMasterSelect::Prepare()
{
    // m_observing is set only when both kinds were registered, so Finish and the destructor know
    // whether there is anything to undo.
    if (DataNotifierC* notifier = m_home.Notifier()) {
        notifier->Register(this, KIND_SERVICE_LIST);
        notifier->Register(this, KIND_MULTI_CONSOLE);
        m_observing = true;
    }
    m_home.SetNetworkModeOpen(true);
}

void DialogMasterSelect::Finish()
{
    m_home.SetNetworkModeOpen(false);
    if (m_observing && RegisteredWith() != nullptr) {
        RegisteredWith()->UnregisterKind(this, KIND_SERVICE_LIST);
        RegisteredWith()->UnregisterKind(this, KIND_MULTI_CONSOLE);
    }
    // Cleared even when there was no notifier to unregister from, so the destructor does not run
    // Finish a second time.
    m_observing = false;
}

void DialogMasterSelect::DoRefresh()
{
    ContextWrapperC* wrapper = m_home.Wrapper();
    const NetworkModeC mode(wrapper);
    // The list is updated before SelectedId is read, so the view is worked out for the selection
    // in the new list.
    m_list->UpdateServices(wrapper);
    const NetworkModeC::ViewC view = mode.View(m_list->SelectedId());
    // The role, status and buttons keep what they showed before; on the first refresh that means
    // empty texts and hidden options.
    if (wrapper == nullptr || view.role.isEmpty())
        return; // no multi-console object
    m_role->setText(view.role);
    m_status->setText(view.status);
    m_status->setVisible(!view.status.isEmpty());
    switch (view.control) {
    case NetworkModeC::ControlE::TAKE_CONTROL:
        m_control->SetText(Text(NetworkModeE::TAKE_CONTROL));
        m_control->show();
        break;
    case NetworkModeC::ControlE::RELEASE_CONTROL:
        m_control->SetText(Text(NetworkModeE::RELEASE_CONTROL));
        m_control->show();
        break;
    case NetworkModeC::ControlE::HIDDEN: m_control->hide(); break;
    }
    m_offline->setVisible(view.offlineShown);
    // Comes after the control and offline buttons are set, because it ends in RefreshNone, which
    // reads whether they are hidden.
    RefreshChangeButton();
    m_list->SetSelectable(view.selectable);
}

// A new selection changes only the Change Master button here, and through it the "none" label;
// role, status and the other buttons wait for the next DoRefresh.
void DialogMasterSelect::MasterSelectionChanged() { RefreshChangeButton(); }

void DialogMasterSelect::RefreshChangeButton()
{
    const NetworkModeC mode(m_home.Wrapper());
    if (!mode.MayChangeMaster()) {
        m_change = NetworkModeC::ChangeE::NONE;
        m_changeMaster->hide();
    } else {
        m_change = mode.ChangeFor(m_list->SelectedId());
        m_changeMaster->SetText(Text(m_change == NetworkModeC::ChangeE::RECONNECT ? NetworkModeE::RECONNECT
                                                                                  : NetworkModeE::CHANGE_MASTER));
        // With nothing to change to, the button is only drawn in the disabled colour. It still
        // sends its signal, and onChangeMaster then relies on the result of ChangeMaster.
        m_changeMaster->SetTextColor(m_change == NetworkModeC::ChangeE::NONE ? MultiConsoleLook::kDisabledButtonText
                                                                             : MultiConsoleLook::kButtonText);
        m_changeMaster->show();
    }
    RefreshNone();
}

void DialogMasterSelect::RefreshNone()
{
    // Uses isHidden, not isVisible: children of a dialog not yet shown all count as not visible,
    // so during construction isVisible would bring up the label beside usable buttons.
    m_none->setVisible(m_changeMaster->isHidden() && m_control->isHidden() && m_offline->isHidden());
}

// Serves both Take and Release Control. Control gets no argument, so the direction does not come
// from the text on the button.
void DialogMasterSelect::onControl()
{
    if (NetworkModeC(m_home.Wrapper()).Control())
        accept();
}

void DialogMasterSelect::onOffline()
{
    if (NetworkModeC(m_home.Wrapper()).GoOffline())
        accept();
}

// The selection is read at the moment of the click, not taken from m_change, which dates from the
// last refresh.
void DialogMasterSelect::onChangeMaster()
{
    if (NetworkModeC(m_home.Wrapper()).ChangeMaster(m_list->SelectedId()))
        accept();
}
