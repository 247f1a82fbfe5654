/*
 * Holds each tab in its own scroll area of a stack and reaches it by index through TabAt, so the
 * TabE order fixes the stack, the buttons and the saving order alike. Construction makes or adopts
 * the tabs, adds their buttons and loads each tab once; each show loads them again. Accept runs
 * SaveTabs, OfferReboot and the language question in that order, and a step that ends the chain
 * early skips the return to Home. Questions go through m_services.ask. The page also publishes its
 * screen rectangle in Graphics::ContentArea on show, move and resize.
 */
#include "XPE/Qel_Launch/Settings.h"

#include "Common/AssertHandler.h"
#include "Common/VekAppHelper.h"
#include "Platform/Desktop/ProcessLauncher.h"
#include "XPE/Qel_Launch/Button.h"
#include "XPE/Qel_Launch/Dialog.h"
#include "XPE/Qel_Launch/DravoFacePanel.h"
#include "XPE/Qel_Launch/DravoTab.h"
#include "XPE/Qel_Launch/GeneralTab.h"
#include "XPE/Qel_Launch/Graphics.h"
#include "XPE/Qel_Launch/MaintenanceTab.h"
#include "XPE/Qel_Launch/NetworkTab.h"
#include "XPE/Qel_Launch/StartupTab.h"
#include "XPE/Qel_Launch/VekShellWindow.h"

#include <QCoreApplication>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QPainter>
#include <QScrollArea>
#include <QStackedLayout>
#include <QVBoxLayout>

namespace {

// Width of the two title bar ends that are copied unscaled; the header column at this x is what
// gets stretched between them.
constexpr int TEXTURE_CORNER = 24;

} // namespace

Settings::Settings(VekShellWindow& window, bool touchTool, ServicesC services)
    : QWidget(&window),
      m_row(new QHBoxLayout()),
      m_tabButtons(new QGridLayout()),
      m_stack(new QStackedLayout()),
      m_window(window),
      m_services(std::move(services))
{
    // Must be filled before the loop below, because MakeTab copies ask into the services of the
    // tabs it makes.
    if (!m_services.ask)
        m_services.ask = AskWithDialog;
    m_row->setContentsMargins(ROW_MARGIN, ROW_MARGIN, ROW_MARGIN, ROW_MARGIN);
    // Five tab buttons and the Accept row fit the lower half of a 1024-line
    // screen (the page's own spacing would not).
    m_tabButtons->setSpacing(PAGE_MARGIN);
    for (int index = 0; index < TAB_COUNT; ++index) {
        // A tab handed in through the services is owned by its scroll area from here on, just like
        // one made here, so the caller must not delete it.
        Tab* tab = MakeTab(index, touchTool, m_services.tabs[static_cast<std::size_t>(index)]);
        auto* area = new QScrollArea();
        area->setWidget(tab);
        area->setWidgetResizable(true);
        m_stack->addWidget(area);
        if (index == TAB_MAINTENANCE)
            tab->SetOwner(this);
    }
    using SlotT = void (Settings::*)();
    // Indexed by tab number, so the order must match TabE; a swapped entry would make a button
    // open another tab.
    const std::array<SlotT, TAB_COUNT> slots = {&Settings::onStartupTab, &Settings::onGeneralTab,
                                                &Settings::onNetworkTab, &Settings::onMaintenanceTab,
                                                &Settings::onDravoTab};
    for (int index = 0; index < TAB_COUNT; ++index) {
        Tab* tab = TabAt(index);
        if (tab == nullptr)
            continue;
        tab->SetTabs(this);
        auto* button = new Button(QCoreApplication::translate("Settings", tab->Name()), this);
        connect(button, &QPushButton::clicked, this, slots[static_cast<std::size_t>(index)]);
        m_buttons[static_cast<std::size_t>(index)] = button;
    }
    ArrangeTabButtons();
    m_row->addLayout(m_stack);
    m_row->addLayout(m_tabButtons);

    auto* buttons = new QHBoxLayout();
    buttons->addStretch(STRETCH);
    auto* accept = new Button(tr("Accept", "save all settings"), this);
    connect(accept, &QPushButton::clicked, this, &Settings::SaveAndExit);
    // Still 0 when ArrangeTabButtons first ran above; the calls from the show and resize events
    // use the real height.
    m_acceptHeight = accept->sizeHint().expandedTo(accept->minimumSize()).height();
    buttons->addWidget(accept);
    auto* cancel = new Button(tr("Cancel", "do not save settings"), this);
    connect(cancel, &QPushButton::clicked, this, &Settings::Exit);
    buttons->addWidget(cancel);
    buttons->addStretch(STRETCH);

    auto* page = new QVBoxLayout(this);
    // The tabs start below the title bar.
    page->setContentsMargins(PAGE_MARGIN, TITLE_HEIGHT, PAGE_MARGIN, PAGE_MARGIN);
    page->setSpacing(PAGE_SPACING);
    page->addLayout(m_row);
    page->addLayout(buttons);

    CheckTabCount();
    for (int index = 0; index < TAB_COUNT; ++index) {
        if (Tab* tab = TabAt(index))
            tab->Load(false);
    }
    ShowTab(TAB_STARTUP);
}

// A given tab wins over the built-in one. The switch ends in default for TAB_DRAVO, so a tab added
// to TabE needs its own case, or it would become a second DravoTab.
Tab* Settings::MakeTab(int index, bool touchTool, Tab* given)
{
    if (given != nullptr)
        return given;
    switch (index) {
    case TAB_STARTUP:
        return new StartupTab();
    case TAB_GENERAL: {
        GeneralTab::ServicesC general = m_services.general;
        if (!general.ask)
            general.ask = m_services.ask;
        if (general.launcher == nullptr)
            general.launcher = m_services.launcher;
        return new GeneralTab(touchTool, std::move(general));
    }
    case TAB_NETWORK:
        return new NetworkTab(NetworkTab::ServicesC{m_services.ask, m_services.serviceManager, m_services.network,
                                                    m_services.launcher, {}},
                              nullptr);
    case TAB_MAINTENANCE:
        return new MaintenanceTab(MaintenanceTab::ServicesC{m_services.ask, m_services.launcher, nullptr, {}, {}},
                                  nullptr);
    default:
        return new DravoTab(
            std::make_unique<DravoFacePanel>(nullptr, DravoFacePanel::ServicesC{m_services.ask, nullptr, {}}));
    }
}

void Settings::CheckTabCount() const
{
    VEK_ASSERT_TEXT(m_stack->count() == TAB_COUNT, "numTabs == TAB_COUNT");
}

// An index outside 0 to TAB_COUNT - 1 means the tab on show, which is how paintEvent asks for it
// with -1. The result is null, after an assertion, when the page is not a scroll area or holds no
// Tab, so callers test it.
Tab* Settings::TabAt(int index) const
{
    QWidget* page = index >= 0 && index < TAB_COUNT ? m_stack->widget(index) : m_stack->currentWidget();
    auto* area = qobject_cast<QScrollArea*>(page);
    if (!VEK_ASSERT_TEXT(area != nullptr, "sa"))
        return nullptr;
    auto* tab = dynamic_cast<Tab*>(area->widget());
    if (!VEK_ASSERT_TEXT(tab != nullptr, "tab"))
        return nullptr;
    return tab;
}

int Settings::CurrentTab() const { return m_stack->currentIndex(); }

// Marks exactly one button as highlighted by comparing each with the index, then switches the
// stack. The page itself is repainted too, since paintEvent draws the current tab's name in the
// title bar.
void Settings::ShowTab(int index)
{
    for (int button = 0; button < TAB_COUNT; ++button) {
        Button* tabButton = m_buttons[static_cast<std::size_t>(button)];
        if (tabButton == nullptr)
            continue;
        tabButton->m_Highlighted = button == index;
        tabButton->update();
    }
    m_stack->setCurrentIndex(index);
    update();
}

// Saving is not undone on a refusal: if Network refuses, Start Up and General are already saved,
// while Maintenance and DRAVO have not been asked. A missing tab is skipped and does not count as
// a refusal.
bool Settings::SaveTabs()
{
    for (int index = 0; index < TAB_COUNT; ++index) {
        Tab* tab = TabAt(index);
        if (tab != nullptr && !tab->Save())
            return false;
    }
    return true;
}

// True means the operator agreed and the reboot was requested, so callers must stop there. A No
// only moves on to the next tab, and false is returned when no tab needed a reboot or each offer
// was declined.
bool Settings::OfferReboot()
{
    for (int index = 0; index < TAB_COUNT; ++index) {
        Tab* tab = TabAt(index);
        if (tab == nullptr || !tab->NeedsReboot())
            continue;
        const int answer = m_services.ask(
            this, tr("Reboot Console?"),
            tr("You must reboot the console for changes to take effect.\n\nWould you like to reboot now?"),
            DIALOG_YES_NO, false);
        if (answer == QDialog::Accepted) {
            m_window.ShowBye(REBOOT);
            m_window.ExitWindows(REBOOT);
            return true;
        }
    }
    return false;
}

void Settings::SaveAndExit()
{
    // The order of the two calls matters: a reboot is offered only once every tab has saved. A
    // refusing tab leaves the page open, so the operator can correct the entry.
    if (!SaveTabs() || OfferReboot())
        return;
    auto* general = dynamic_cast<GeneralTab*>(TabAt(TAB_GENERAL));
    // Reached only without an accepted reboot, which would have restarted the shell anyway.
    if (VEK_ASSERT_TEXT(general != nullptr, "gt") && general->LanguageChanged()) {
        const int answer = m_services.ask(this, tr("Restart the Shell?"),
                                          tr("You must restart the shell for the language change to take "
                                             "effect.\n\nWould you like to restart the shell now?"),
                                          DIALOG_YES_NO, false);
        if (answer == QDialog::Accepted) {
            RestartShell();
            return;
        }
    }
    m_window.UpdateHomeMode();
    m_window.ShowPage(VekShellWindow::PAGE_HOME);
}

void Settings::RestartShell()
{
    const char* folder = VEKAppHelper::GetSystemPath();
    if (!VEK_ASSERT_TEXT(folder != nullptr, "VEKAppHelper::GetSystemPath()"))
        return;
    // Stands as the reported error when there is no launcher to try; a successful start replaces
    // it with 0.
    int error = ENOSYS;
    if (m_services.launcher != nullptr) {
        const Platform::ProgramCommandC command =
            Platform::MapProgram(SHELL_INSTALL, {SHELL_INSTALL_ARGUMENTS}, folder);
        error = m_services.launcher->StartDetached(command);
    }
    if (error != 0)
        ReportError("ShellExecute on [%s %s in %s] failed, error %d", SHELL_INSTALL, SHELL_INSTALL_ARGUMENTS, folder,
                    error);
}

void Settings::Exit()
{
    m_window.UpdateHomeMode();
    m_window.ShowPage(VekShellWindow::PAGE_HOME);
}

// Only the log-off request is handled. No to the first question cancels everything, whereas No to
// the second merely skips saving and the log-off goes ahead.
void Settings::onTabRequest(int request)
{
    if (request != REQUEST_LOG_OFF)
        return;
    if (m_services.ask(this, tr("Logoff?"), tr("Are you sure your want to log out of your console?"), DIALOG_YES_NO,
                       true) != QDialog::Accepted)
        return;
    const int save = m_services.ask(this, tr("Save Changes?"),
                                    tr("Do you wish to save your changes before logging off?"), DIALOG_YES_NO, false);
    // Yes to saving can still end here: a refusing tab keeps the session open, and an accepted
    // reboot takes the place of the log-off.
    if (save == QDialog::Accepted && (!SaveTabs() || OfferReboot()))
        return;
    m_window.ShowBye(LOG_OFF);
    m_window.ExitWindows(EXIT_LOG_OFF);
}

// False when the start-up slot holds some other kind of tab, which is possible with tabs given by
// the caller, or when the tab itself refuses the mode.
bool Settings::SetStartMode(int mode)
{
    auto* startup = dynamic_cast<StartupTab*>(TabAt(TAB_STARTUP));
    return startup != nullptr && startup->SetMode(mode);
}

// Answers from the tab's stored mode, turned into an index, and falls back to offline when the
// slot holds no StartupTab.
int Settings::GetStartMode() const
{
    auto* startup = dynamic_cast<StartupTab*>(TabAt(TAB_STARTUP));
    if (startup == nullptr)
        return StartupTab::MODE_OFFLINE;
    return StartupTab::ModeIndex(startup->StoredMode());
}

void Settings::SetVekRunning(bool running, const void* process)
{
    if (auto* maintenance = dynamic_cast<MaintenanceTab*>(TabAt(TAB_MAINTENANCE)))
        maintenance->SetVekRunning(running, process);
}

// In screen coordinates, where the dialogs centre: a page inside the
// window has its geometry in its parent's.
void Settings::StoreContentArea()
{
    // A top-level window already has its geometry in screen coordinates, so only an embedded page
    // needs mapping.
    Graphics::ContentArea = isWindow() ? frameGeometry() : QRect(mapToGlobal(QPoint(0, 0)), size());
}

// The content area is stored before the tabs load, so a dialog opened during a load would centre
// on the page's present place.
void Settings::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    StoreContentArea();
    ArrangeTabButtons();
    CheckTabCount();
    for (int index = 0; index < TAB_COUNT; ++index) {
        if (Tab* tab = TabAt(index))
            tab->Load(true);
    }
}

void Settings::moveEvent(QMoveEvent* event)
{
    QWidget::moveEvent(event);
    StoreContentArea();
}

void Settings::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    StoreContentArea();
    ArrangeTabButtons();
}

void Settings::ArrangeTabButtons()
{
    // Starts one gap below zero because each button adds its height plus a gap, while n buttons
    // have n - 1 gaps: five of height 40 with spacing 12 give -12 + 5 * 52 = 248.
    int oneColumn = -m_tabButtons->verticalSpacing();
    for (Button* button : m_buttons) {
        if (button != nullptr)
            oneColumn +=
                button->sizeHint().expandedTo(button->minimumSize()).height() + m_tabButtons->verticalSpacing();
    }
    // What the page leaves the row: its height less the title, the margins
    // and the Accept row.
    const int room = height() - TITLE_HEIGHT - PAGE_MARGIN - PAGE_SPACING - m_acceptHeight - 2 * ROW_MARGIN;
    // With an Accept button of height 40, a page 500 high leaves 500 - 112 = 388, enough for 248
    // in one column; a page 340 high leaves 228 and gets two. A page too small to leave any room
    // keeps one column.
    const int columns = room > 0 && oneColumn > room ? 2 : 1;
    // Spares the layout when a resize changes nothing. The member starts at 0, which neither
    // choice equals, so the first call always arranges.
    if (columns == m_tabButtonColumns)
        return;
    m_tabButtonColumns = columns;
    int rows = 0;
    for (int index = 0; index < TAB_COUNT; ++index) {
        Button* button = m_buttons[static_cast<std::size_t>(index)];
        if (button == nullptr)
            continue;
        m_tabButtons->removeWidget(button);
        // Fills row by row: in two columns, index 3 goes to row 1, column 1, and index 4 to row 2,
        // column 0, which makes rows 3.
        const int row = index / columns;
        m_tabButtons->addWidget(button, row, index % columns);
        rows = row + 1;
    }
    // The empty row after the last button takes the spare height and keeps the buttons at the top.
    // The other rows are reset, or row 5 would keep its stretch after a change from one column to
    // two. The loop includes TAB_COUNT because a single column ends there.
    for (int row = 0; row <= TAB_COUNT; ++row)
        m_tabButtons->setRowStretch(row, row == rows ? STRETCH : 0);
}

// Builds the frame from pieces of the header texture so that it fits any page size, then fills the
// inside with the panel and writes the title. Nothing is drawn unless the current tab and both
// textures are there.
void Settings::paintEvent(QPaintEvent* /*event*/)
{
    Tab* tab = TabAt(-1);
    if (tab == nullptr)
        return;
    const QPixmap* header = Graphics::Find(Graphics::TEXTURE_TAB_HEADER);
    const QPixmap* panel = Graphics::Find(Graphics::TEXTURE_PANEL);
    if (header == nullptr || panel == nullptr)
        return;
    QPainter painter(this);
    const int w = width();
    const int h = height();
    const int tw = header->width();
    const int th = header->height();
    painter.drawPixmap(QRect(0, 0, TEXTURE_CORNER, TITLE_HEIGHT), *header, QRect(0, 0, TEXTURE_CORNER, TITLE_HEIGHT));
    painter.drawPixmap(QRect(w - TEXTURE_CORNER, 0, TEXTURE_CORNER, TITLE_HEIGHT), *header,
                       QRect(tw - TEXTURE_CORNER, 0, TEXTURE_CORNER, TITLE_HEIGHT));
    // A source one pixel wide is stretched between the corners: on a page 1024 wide it covers 976
    // pixels from x = 24.
    painter.drawPixmap(QRect(TEXTURE_CORNER, 0, w - 2 * TEXTURE_CORNER, TITLE_HEIGHT), *header,
                       QRect(TEXTURE_CORNER, 0, 1, TITLE_HEIGHT));
    // The sides stretch a strip two pixels high, taken from just below the title part of the
    // texture, down to the page's bottom edge.
    painter.drawPixmap(QRect(0, TITLE_HEIGHT, BORDER, h - TITLE_HEIGHT), *header,
                       QRect(0, TITLE_HEIGHT, BORDER, 2));
    painter.drawPixmap(QRect(w - BORDER, TITLE_HEIGHT, BORDER, h - TITLE_HEIGHT), *header,
                       QRect(tw - BORDER, TITLE_HEIGHT, BORDER, 2));
    painter.drawPixmap(QRect(0, h - BORDER, w, BORDER), *header, QRect(TEXTURE_CORNER, th - BORDER, 1, BORDER));
    // Tiled, not stretched, so the pattern keeps its scale; on a 1024 by 768 page it covers 1012
    // by 738.
    painter.drawTiledPixmap(QRect(BORDER, TITLE_HEIGHT, w - 2 * BORDER, h - TITLE_HEIGHT - BORDER), *panel);
    QFont font = this->font();
    font.setPointSize(TITLE_POINTS);
    painter.setFont(font);
    // fromRgb ignores the alpha byte, so the colour is opaque although TITLE_COLOUR has none set.
    painter.setPen(QColor::fromRgb(TITLE_COLOUR));
    painter.drawText(QRect(0, 0, w, TITLE_HEIGHT), Qt::AlignCenter,
                     QCoreApplication::translate("Settings", tab->Name()));
}
