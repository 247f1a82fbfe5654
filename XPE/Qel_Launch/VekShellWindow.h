#pragma once
// The shell's one window: frameless, full screen, always below every other
// window (Qt::WindowStaysOnBottomHint; a key release that no widget takes
// lowers it again). The shell is the session: with no window manager
// nobody places it, so it covers the primary screen itself (again whenever
// that screen changes) and goes below the windows already there when
// shown. The logo at the left and the page stack beside it (0 Welcome,
// 1 Home, 2 Settings, 3 Bye, 4 write-filter set-up) in the lower half of
// the screen, the status label beneath. It owns the start-up
// settings, the three timers and the start-up state with which the launch
// part (IShellLaunchC) starts and watches the console application.
//
// GUI thread; no locks.

#include "Common/VekAppHelper.h"

#include <QRect>
#include <QTimer>
#include <QWidget>

#include <array>
#include <memory>

class Bye;
class Home;
class IKeyCodesC;
class IShellLaunchC;
class IShellSettingsPageC;
class Logo;
class QLabel;
class QStackedWidget;
class Welcome;

namespace Platform {
class ITaskKeyBlockerC;
}

// What the window works with; a null member gets its plain default
// (PlainShellLaunchC, PlainSettingsPageC, PlainKeyCodesC, the X task-key
// blocker). The window does not own what is passed in.
struct ShellServicesC {
    IShellLaunchC* launch = nullptr;
    IShellSettingsPageC* settings = nullptr;
    IKeyCodesC* keyCodes = nullptr;
    Platform::ITaskKeyBlockerC* taskKeys = nullptr;
};

// The running console application; all zero while none runs.
struct VekProcessInfoC {
    qint64 processId = 0;
};

class VekShellWindow : public QWidget {
    Q_OBJECT
public:
    enum PageE {
        PAGE_WELCOME = 0,
        PAGE_HOME = 1,
        PAGE_SETTINGS = 2,
        PAGE_BYE = 3,
        PAGE_EWF_CONFIG = 4
    };
    // The start modes as the settings page keeps them.
    enum ModeE {
        MODE_MASTER = 0,
        MODE_CLIENT = 1,
        MODE_BACKUP = 2,
        MODE_OFFLINE = 3
    };
    // The start-up settings, in the order of their list.
    enum StartupSettingE {
        SETTING_TASK_KEY_BLOCK = 0,
        SETTING_WELCOME_SCREEN,
        SETTING_TOUCH_SCREEN_1,
        SETTING_TOUCH_SCREEN_2,
        SETTING_TOUCH_SCREEN_3,
        SETTING_PRE_TOUCH_DELAY,
        SETTING_MID_TOUCH_DELAY,
        SETTING_POST_TOUCH_DELAY,
        STARTUP_SETTING_COUNT
    };
    static const std::array<const char*, STARTUP_SETTING_COUNT> STARTUP_SETTING_NAMES;

    static constexpr int EMERGENCY_KEYS_MS = 60;
    static constexpr int COUNTDOWN_MS = 1000;
    static constexpr int WATCH_MS = 100;
    static constexpr int USER_OVERRIDE_BEEP_HZ = 1000;
    static constexpr int USER_OVERRIDE_BEEP_MS = 60;
    static constexpr uint32_t DEFAULT_POST_TOUCH_DELAY = 22000;
    static constexpr uint32_t NO_TOUCH_POST_DELAY = 6000;
    static constexpr int STATUS_SPACING = 20;
    static constexpr int CONTENT_BOTTOM_GAP = 41;
    static constexpr int PAGE_STRETCH = 1600;
    static constexpr QRgb BACKGROUND = 0x1E1E1E; // rgb(30, 30, 30)
    static constexpr const char* TITLE = "QEL VEK SHELL";
    static constexpr const char* TERMINATE_TITLE = "EXIT QEL VEK SHELL";
    static constexpr const char* TOUCH_TOOL_FOLDER = "C:\\Program Files\\Tactilon Inc\\Touch Screen Driver";
    static constexpr const char* TOUCH_TOOL = "TACTOUCH.exe";

    VekShellWindow(bool terminate, QWidget* parent = nullptr, ShellServicesC services = {});
    ~VekShellWindow() override;

    // The one window; set by Initialize, cleared by ReleaseResources.
    static VekShellWindow* sm_Window;

    // Builds and starts the window (the set-up's 18 steps).
    void Initialize(bool noTouch);

    void ShowPage(int page);
    void ShowHome();
    // Bye with its text for the power action (0 power off, 1 log off, 2 reboot).
    void ShowBye(int kind);
    void FitToScreen();
    // The primary screen's whole geometry (none without a screen).
    void CoverScreen();
    void SetVekRunning(bool running);
    void UpdateHomeMode();
    void ReleaseResources();

    // The launch part's operations (IShellLaunchC).
    void LaunchVek();
    void StartInMode(int mode);
    bool ExitWindows(int kind);
    void SignalShellReady();

    // The page area for a primary screen of that size and a logo that wide.
    static QRect ComputeContentArea(const QSize& screen, int logoWidth);
    // The touch-screen tool is installed where the launch starts it (its
    // name mapped as every program's) and may be run.
    static bool TouchToolPresent();

    SettingValue& StartupSetting(int which) { return m_startupSettings[static_cast<std::size_t>(which)]; }
    QTimer& EmergencyKeysTimer() { return m_emergencyKeys; }
    QTimer& CountDownTimer() { return m_countDown; }
    QTimer& WatchTimer() { return m_watch; }
    QLabel* StatusLabel() const { return m_status; }
    Welcome* WelcomePage() const { return m_welcome; }
    Home* HomePage() const { return m_home; }
    Bye* ByePage() const { return m_bye; }
    Logo* LogoWidget() const { return m_logo; }
    QStackedWidget* Pages() const { return m_pages; }
    IShellSettingsPageC& SettingsPage() { return *m_settings; }
    bool IsTerminateMode() const { return m_terminate; }
    bool TouchScreensSkipped() const { return m_touchSkipped; }

    // The start-up state of the launch part.
    int m_StartupPhase = 0;
    int m_TouchScreenIndex = 0;
    bool m_Launched = false;
    bool m_ShellReady = false;
    VekProcessInfoC m_VekProcessInfo;

public Q_SLOTS:
    void InitializeConsole();
    void CheckEmergencyKeys();
    void LaunchCountDown();
    void LogoResized();
    void LogoClicked();
    void CheckVekApp();
    void UserOverride();

protected:
    void keyReleaseEvent(QKeyEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    bool m_terminate;
    bool m_touchSkipped = false;
    std::unique_ptr<IShellLaunchC> m_ownLaunch;
    std::unique_ptr<IShellSettingsPageC> m_ownSettings;
    std::unique_ptr<IKeyCodesC> m_ownKeyCodes;
    std::unique_ptr<Platform::ITaskKeyBlockerC> m_ownTaskKeys;
    IShellLaunchC* m_launch;
    IShellSettingsPageC* m_settings;
    IKeyCodesC* m_keyCodes;
    Platform::ITaskKeyBlockerC* m_taskKeys;
    std::array<SettingValue, STARTUP_SETTING_COUNT> m_startupSettings;
    QTimer m_emergencyKeys;
    QTimer m_countDown;
    QTimer m_watch;
    Logo* m_logo = nullptr;
    QLabel* m_status = nullptr;
    QStackedWidget* m_pages = nullptr;
    Welcome* m_welcome = nullptr;
    Home* m_home = nullptr;
    Bye* m_bye = nullptr;
    QWidget* m_settingsPage = nullptr;
};
