#pragma once
// The settings page (page 2 of the shell window): five tabs (Start Up,
// General, Network, Maintenance, DRAVO), each in a scroll area of a stacked
// layout, their buttons in a column at the right (two columns where one
// would not fit the page's height), Accept and Cancel below.
// Accept saves every tab in order (a refusing tab stops it), offers a
// reboot once per tab that needs one, offers a shell restart after a
// language change ("ShellInstall.exe cd." in the system folder, started
// detached) and returns Home; Cancel returns Home unsaved (the next show
// reloads every tab). The maintenance tab's log-off request asks twice and
// logs off through the window. GUI thread.

#include "XPE/Qel_Launch/GeneralTab.h"
#include "XPE/Qel_Launch/ShellAsk.h"
#include "XPE/Qel_Launch/TabOwner.h"

#include <QWidget>

#include <array>

class Button;
class QGridLayout;
class QHBoxLayout;
class QStackedLayout;
class Tab;
class VekShellWindow;

namespace Platform {
class IProcessLauncherC;
class IServiceManagerC;
class INetworkConfigC;
} // namespace Platform

class Settings : public QWidget, public TabOwner {
    Q_OBJECT
public:
    enum TabE { TAB_STARTUP = 0, TAB_GENERAL, TAB_NETWORK, TAB_MAINTENANCE, TAB_DRAVO, TAB_COUNT };
    static constexpr int ROW_MARGIN = 6;
    static constexpr int PAGE_MARGIN = 12;
    static constexpr int PAGE_SPACING = 24;
    static constexpr int STRETCH = 1600;
    static constexpr int TITLE_HEIGHT = 24;
    static constexpr int BORDER = 6;
    static constexpr int TITLE_POINTS = 10;
    static constexpr QRgb TITLE_COLOUR = 0x1C2C40; // rgb(28, 44, 64)
    static constexpr int REBOOT = 2;               // ExitWindows and Bye kinds
    static constexpr int LOG_OFF = 1;              // Bye kind
    static constexpr int EXIT_LOG_OFF = 0;         // ExitWindows kind
    static constexpr const char* SHELL_INSTALL = "ShellInstall.exe";
    static constexpr const char* SHELL_INSTALL_ARGUMENTS = "cd.";

    // What the page works with besides the window; null tabs are made here.
    struct ServicesC {
        AskT ask;                                        // empty: the Dialog
        Platform::IProcessLauncherC* launcher = nullptr; // null: no restart
        Platform::IServiceManagerC* serviceManager = nullptr; // null: no services
        Platform::INetworkConfigC* network = nullptr;         // null: no adapter
        GeneralTab::ServicesC general; // its ask and launcher default to the page's
        std::array<Tab*, TAB_COUNT> tabs{};
    };

    Settings(VekShellWindow& window, bool touchTool) : Settings(window, touchTool, ServicesC()) {}
    Settings(VekShellWindow& window, bool touchTool, ServicesC services);

    Tab* TabAt(int index) const;
    void ShowTab(int index);
    int CurrentTab() const;
    bool SaveTabs();
    bool OfferReboot();
    bool SetStartMode(int mode);
    int GetStartMode() const;
    void SetVekRunning(bool running, const void* process);
    Button* TabButton(int index) const { return m_buttons[static_cast<std::size_t>(index)]; }

    void onTabRequest(int request) override;

public Q_SLOTS:
    void SaveAndExit();
    void Exit();
    void onStartupTab() { ShowTab(TAB_STARTUP); }
    void onGeneralTab() { ShowTab(TAB_GENERAL); }
    void onNetworkTab() { ShowTab(TAB_NETWORK); }
    void onMaintenanceTab() { ShowTab(TAB_MAINTENANCE); }
    void onDravoTab() { ShowTab(TAB_DRAVO); }

protected:
    void paintEvent(QPaintEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void moveEvent(QMoveEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    Tab* MakeTab(int index, bool touchTool, Tab* given);
    void RestartShell();
    void StoreContentArea();
    void CheckTabCount() const;
    // Puts the tab buttons into one column, or two when one column would
    // not fit the row's height.
    void ArrangeTabButtons();

    QHBoxLayout* m_row;
    QGridLayout* m_tabButtons;
    int m_tabButtonColumns = 0;
    int m_acceptHeight = 0;
    QStackedLayout* m_stack;
    VekShellWindow& m_window;
    std::array<Button*, TAB_COUNT> m_buttons{};
    ServicesC m_services;
};
