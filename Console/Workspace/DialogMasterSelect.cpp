#include "Console/Workspace/DialogMasterSelect.h"

#include "Console/Core/DataNotifierC.h"
#include "Console/Workspace/MultiConsoleDialogsC.h"
#include "Console/Workspace/MultiConsoleLook.h"
#include "Console/Workspace/RoundRectWidget.h"
#include "Controls/SoftSelectButtonC.h"
#include "Text/TextCatalogueC.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

namespace {
// Catalogue 33.
constexpr int TITLE_TEXT = 1;
constexpr int OPTIONS_TEXT = 2;
constexpr int OFFLINE_TEXT = 3;
constexpr int NONE_TEXT = 4;
constexpr int EXIT_TEXT = 5;
constexpr int TAKE_CONTROL_TEXT = 21;
constexpr int RELEASE_CONTROL_TEXT = 22;
constexpr int RECONNECT_TEXT = 23;
constexpr int CHANGE_MASTER_TEXT = 24;

QString Text(int index) { return GetText(NetworkModeC::TEXTS, index); }

QLabel* MakeLabel(QWidget* parent, const QString& text, int points, const QColor& colour)
{
    auto* label = new QLabel(text, parent);
    label->setFont(MultiConsoleLook::Font(points));
    QPalette look = label->palette();
    look.setColor(QPalette::WindowText, colour);
    label->setPalette(look);
    return label;
}

SoftSelectButtonC* MakeButton(QWidget* parent, const QString& text, int minimumWidth, int minimumHeight)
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
    column->addWidget(MakeLabel(this, Text(TITLE_TEXT), kLargePoints, kText));

    auto* stateFrame = new RoundRectWidget(this, kOutline, kFrameFill, FRAME_RADIUS);
    auto* stateLines = new QVBoxLayout(stateFrame);
    stateLines->setContentsMargins(24, 10, 24, 10);
    m_role = MakeLabel(stateFrame, QString(), kLargePoints, kText);
    m_status = MakeLabel(stateFrame, QString(), kSmallPoints, kSecondLine);
    m_status->hide();
    stateLines->addWidget(m_role, 0, Qt::AlignHCenter);
    stateLines->addWidget(m_status, 0, Qt::AlignHCenter);
    column->addWidget(stateFrame);
    column->addSpacing(25);

    column->addWidget(MakeLabel(this, Text(OPTIONS_TEXT), kLargePoints, kText));
    auto* optionFrame = new RoundRectWidget(this, kOutline, kFrameFill, FRAME_RADIUS);
    auto* options = new QVBoxLayout(optionFrame);
    options->setContentsMargins(24, 14, 24, 14);
    options->setSpacing(8);
    m_control = MakeButton(optionFrame, QString(), WIDE_BUTTON, BUTTON_HEIGHT);
    m_offline = MakeButton(optionFrame, Text(OFFLINE_TEXT), WIDE_BUTTON, BUTTON_HEIGHT);
    m_changeMaster = MakeButton(optionFrame, Text(CHANGE_MASTER_TEXT), WIDE_BUTTON, BUTTON_HEIGHT);
    m_none = MakeLabel(optionFrame, Text(NONE_TEXT), kLargePoints, kText);
    for (QWidget* widget : {static_cast<QWidget*>(m_control), static_cast<QWidget*>(m_offline),
                            static_cast<QWidget*>(m_changeMaster), static_cast<QWidget*>(m_none)}) {
        widget->hide();
        options->addWidget(widget, 0, Qt::AlignHCenter);
    }
    column->addWidget(optionFrame);
    column->addStretch(1);
    m_exit = MakeButton(this, Text(EXIT_TEXT), EXIT_BUTTON, BUTTON_HEIGHT);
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
    DoRefresh();
}

DialogMasterSelect::~DialogMasterSelect()
{
    if (m_observing)
        Finish();
}

void DialogMasterSelect::Prepare()
{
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
    m_observing = false;
}

void DialogMasterSelect::DoRefresh()
{
    ContextWrapperC* wrapper = m_home.Wrapper();
    const NetworkModeC mode(wrapper);
    m_list->UpdateServices(wrapper);
    const NetworkModeC::ViewC view = mode.View(m_list->SelectedId());
    if (wrapper == nullptr || view.role.isEmpty())
        return; // no multi-console object
    m_role->setText(view.role);
    m_status->setText(view.status);
    m_status->setVisible(!view.status.isEmpty());
    switch (view.control) {
    case NetworkModeC::ControlE::TAKE_CONTROL:
        m_control->SetText(Text(TAKE_CONTROL_TEXT));
        m_control->show();
        break;
    case NetworkModeC::ControlE::RELEASE_CONTROL:
        m_control->SetText(Text(RELEASE_CONTROL_TEXT));
        m_control->show();
        break;
    case NetworkModeC::ControlE::HIDDEN: m_control->hide(); break;
    }
    m_offline->setVisible(view.offlineShown);
    RefreshChangeButton();
    m_list->SetSelectable(view.selectable);
}

void DialogMasterSelect::MasterSelectionChanged() { RefreshChangeButton(); }

void DialogMasterSelect::RefreshChangeButton()
{
    const NetworkModeC mode(m_home.Wrapper());
    if (!mode.MayChangeMaster()) {
        m_change = NetworkModeC::ChangeE::NONE;
        m_changeMaster->hide();
    } else {
        m_change = mode.ChangeFor(m_list->SelectedId());
        m_changeMaster->SetText(Text(m_change == NetworkModeC::ChangeE::RECONNECT ? RECONNECT_TEXT
                                                                                  : CHANGE_MASTER_TEXT));
        m_changeMaster->SetTextColor(m_change == NetworkModeC::ChangeE::NONE ? MultiConsoleLook::kDisabledButtonText
                                                                             : MultiConsoleLook::kButtonText);
        m_changeMaster->show();
    }
    RefreshNone();
}

void DialogMasterSelect::RefreshNone()
{
    m_none->setVisible(m_changeMaster->isHidden() && m_control->isHidden() && m_offline->isHidden());
}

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

void DialogMasterSelect::onChangeMaster()
{
    if (NetworkModeC(m_home.Wrapper()).ChangeMaster(m_list->SelectedId()))
        accept();
}
