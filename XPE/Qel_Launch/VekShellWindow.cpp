/*
 * Builds the shell's window and joins its pages, timers and services. The constructor only picks
 * the services and sets defaults; Initialize must follow, as it creates the widgets, reads the
 * start-up settings and chooses the first page. Timer ticks and start requests are passed on to
 * the launch part, which gets the window itself and so works on the settings and state kept here.
 * Page changes go through ShowPage, which also drives the logo. ReleaseResources gives up the
 * graphics and key codes.
 */
#include "XPE/Qel_Launch/VekShellWindow.h"

#include "Common/AssertHandler.h"
#include "Common/LogDirectory.h"
#include "Platform/Desktop/ProcessLauncher.h"
#include "Platform/Desktop/XkbTaskKeyBlockerC.h"
#include "XPE/Qel_Launch/Bye.h"
#include "XPE/Qel_Launch/Graphics.h"
#include "XPE/Qel_Launch/Home.h"
#include "XPE/Qel_Launch/IKeyCodesC.h"
#include "XPE/Qel_Launch/Logo.h"
#include "XPE/Qel_Launch/PlainSettingsPageC.h"
#include "XPE/Qel_Launch/PlainShellLaunchC.h"
#include "XPE/Qel_Launch/Welcome.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QIcon>
#include <QKeyEvent>
#include <QLabel>
#include <QPainter>
#include <QScreen>
#include <QStackedWidget>
#include <QVBoxLayout>

#include <string>
#include <unistd.h>

VekShellWindow* VekShellWindow::sm_Window = nullptr;

// In StartupSettingE order, parallel to m_startupSettings; a new setting needs its place in both.
const std::array<const char*, VekShellWindow::STARTUP_SETTING_COUNT> VekShellWindow::STARTUP_SETTING_NAMES = {
    "Shell\\EnableTaskKeyBlock",  "Shell\\WelcomeScreenEnabled", "Shell\\EnableTouchScreen1",
    "Shell\\EnableTouchScreen2",  "Shell\\EnableTouchScreen3",   "Shell\\PreTouchScreenDelay",
    "Shell\\MidTouchScreenDelay", "Shell\\PostTouchScreenDelay"};

namespace {

// Without a screen the size is invalid, -1 by -1, which FitToScreen turns into 0 by 0.
QSize PrimaryScreenSize()
{
    const QScreen* screen = QGuiApplication::primaryScreen();
    return screen != nullptr ? screen->geometry().size() : QSize();
}

} // namespace

VekShellWindow::VekShellWindow(bool terminate, QWidget* parent, ShellServicesC services)
    : QWidget(parent, Qt::Window | Qt::FramelessWindowHint | Qt::WindowStaysOnBottomHint),
      m_terminate(terminate),
      m_launch(services.launch),
      m_settings(services.settings),
      m_keyCodes(services.keyCodes),
      m_taskKeys(services.taskKeys)
{
    // The code below uses only the raw pointers; the m_own members just keep a default alive as
    // long as the window.
    if (m_launch == nullptr) {
        m_ownLaunch = std::make_unique<PlainShellLaunchC>();
        m_launch = m_ownLaunch.get();
    }
    if (m_settings == nullptr) {
        m_ownSettings = std::make_unique<PlainSettingsPageC>();
        m_settings = m_ownSettings.get();
    }
    if (m_keyCodes == nullptr) {
        m_ownKeyCodes = std::make_unique<PlainKeyCodesC>();
        m_keyCodes = m_ownKeyCodes.get();
    }
    if (m_taskKeys == nullptr) {
        m_ownTaskKeys = std::make_unique<Platform::XkbTaskKeyBlockerC>(
            [](const std::string& line) { ReportError("%s", line.c_str()); });
        m_taskKeys = m_ownTaskKeys.get();
    }
    setWindowTitle(QString::fromLatin1(terminate ? TERMINATE_TITLE : TITLE));
    setWindowIcon(QIcon(QStringLiteral(":/images/icon.PNG")));
    setWindowState(Qt::WindowFullScreen);
    m_VekProcessInfo = {};
    ReadLogDirectory();
    // Defaults of the start-up settings, replaced when they are read.
    for (int i = 0; i < STARTUP_SETTING_COUNT; ++i)
        StartupSetting(i) = SettingValue(REG_DWORD, 1U);
    // The loop gave every entry 1, which suits the switches; the welcome setting and the three
    // delays need values of their own.
    StartupSetting(SETTING_WELCOME_SCREEN).SetDword(0);
    StartupSetting(SETTING_PRE_TOUCH_DELAY).SetDword(0);
    StartupSetting(SETTING_MID_TOUCH_DELAY).SetDword(0);
    StartupSetting(SETTING_POST_TOUCH_DELAY).SetDword(DEFAULT_POST_TOUCH_DELAY);
}

// A window that is not the registered one leaves the pointer alone.
VekShellWindow::~VekShellWindow()
{
    if (sm_Window == this)
        sm_Window = nullptr;
}

bool VekShellWindow::TouchToolPresent()
{
    const Platform::ProgramCommandC tool = Platform::MapProgram(TOUCH_TOOL, {}, TOUCH_TOOL_FOLDER);
    return ::access(tool.program.c_str(), X_OK) == 0;
}

// For a 1920 by 1080 screen and a logo 400 wide, the corners are (400, 540) and (1919, 1039).
// QRect counts both corners in, so the area is 1520 by 500.
QRect VekShellWindow::ComputeContentArea(const QSize& screen, int logoWidth)
{
    const int halfHeight = screen.height() / 2;
    return QRect(QPoint(logoWidth, halfHeight), QPoint(screen.width() - 1, 2 * halfHeight - CONTENT_BOTTOM_GAP));
}

// The order matters: the pages exist before anything shows or marks them, and the settings are
// read before the choices that depend on them. A failed run-once step is reported and the start
// goes on.
void VekShellWindow::Initialize(bool noTouch)
{
    if (sm_Window == nullptr)
        sm_Window = this;
    if (!noTouch && !m_launch->ProcessRunOnce())
        ReportError("Windows Shell Startup Failed!");
    m_keyCodes->Load();
    m_touchSkipped = noTouch || !TouchToolPresent();
    Graphics::Create();

    // Only sets the timers up. The emergency-key timer may start further down; the other two are
    // reached through CountDownTimer and WatchTimer.
    m_emergencyKeys.setInterval(EMERGENCY_KEYS_MS);
    m_countDown.setInterval(COUNTDOWN_MS);
    m_watch.setInterval(WATCH_MS);
    connect(&m_emergencyKeys, &QTimer::timeout, this, &VekShellWindow::CheckEmergencyKeys);
    connect(&m_countDown, &QTimer::timeout, this, &VekShellWindow::LaunchCountDown);
    connect(&m_watch, &QTimer::timeout, this, &VekShellWindow::CheckVekApp);

    m_logo = new Logo(this);
    connect(m_logo, &QAbstractButton::clicked, this, &VekShellWindow::LogoClicked);
    connect(m_logo, &Logo::resized, this, &VekShellWindow::LogoResized);
    m_status = new QLabel(this);
    m_status->setAlignment(Qt::AlignLeft | Qt::AlignBottom);
    m_status->setIndent(STATUS_SPACING);

    m_pages = new QStackedWidget(this);
    QWidget* writeFilter = m_launch->CreateWriteFilterPage(*this, m_pages);
    m_welcome = new Welcome(m_pages);
    connect(m_welcome, &Welcome::stopLaunch, this, &VekShellWindow::UserOverride);
    m_bye = new Bye(m_pages);
    m_home = new Home(*this, m_pages);
    m_home->setFocus(Qt::OtherFocusReason);
    m_settingsPage = m_settings->CreatePage(*this, m_pages);
    // The order of adding gives the page numbers and must match PageE. The first page added
    // becomes the current one, so Welcome shows without a call to ShowPage.
    m_pages->addWidget(m_welcome);
    m_pages->addWidget(m_home);
    m_pages->addWidget(m_settingsPage);
    m_pages->addWidget(m_bye);
    m_pages->addWidget(writeFilter);

    // The pages take the page area whatever their wishes (the screen sets
    // it); the window is the screen, never larger.
    m_pages->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Ignored);
    const QSize screen = PrimaryScreenSize();
    auto* row = new QHBoxLayout();
    row->setContentsMargins(0, 0, 0, 0);
    row->addWidget(m_logo);
    row->addWidget(m_pages, PAGE_STRETCH);
    auto* column = new QVBoxLayout(this);
    column->setSizeConstraint(QLayout::SetNoConstraint);
    column->setContentsMargins(0, 0, 0, 0);
    // An empty upper half pushes the logo and the pages into the lower half of the screen.
    column->addSpacing(screen.height() / 2);
    column->addLayout(row);
    column->addSpacing(STATUS_SPACING);
    column->addWidget(m_status);

    Graphics::ContentArea = ComputeContentArea(screen, m_logo->width());
    CoverScreen();
    if (QScreen* primary = QGuiApplication::primaryScreen())
        connect(primary, &QScreen::geometryChanged, this, &VekShellWindow::CoverScreen);

    ReadSettingList(STARTUP_SETTING_NAMES.data(), m_startupSettings.data(), STARTUP_SETTING_COUNT, nullptr, true);
    if (StartupSetting(SETTING_TASK_KEY_BLOCK).Dword() != 0)
        m_taskKeys->DisableTaskKeys();
    // The write-filter page ends the set-up here: no emergency-key timer, no marked mode and no
    // InitializeConsole. Readiness is therefore signalled before returning.
    if (m_launch->CheckAndEnableWriteFilter(*this)) {
        ShowPage(PAGE_EWF_CONFIG);
        SignalShellReady();
        return;
    }
    // Done after the read, which would otherwise put the stored values back. The change is in
    // memory only; the last delay becomes 6000 whatever was stored.
    if (m_touchSkipped) {
        for (int screenSwitch : {SETTING_TOUCH_SCREEN_1, SETTING_TOUCH_SCREEN_2, SETTING_TOUCH_SCREEN_3})
            StartupSetting(screenSwitch).SetDword(0);
        StartupSetting(SETTING_PRE_TOUCH_DELAY).SetDword(0);
        StartupSetting(SETTING_MID_TOUCH_DELAY).SetDword(0);
        StartupSetting(SETTING_POST_TOUCH_DELAY).SetDword(NO_TOUCH_POST_DELAY);
    }
    // A nonzero value goes straight to Home. With 0 the Welcome page stays and the emergency keys
    // are checked every 60 ms.
    if (StartupSetting(SETTING_WELCOME_SCREEN).Dword() != 0)
        ShowHome();
    else
        m_emergencyKeys.start();
    UpdateHomeMode();
    if (m_touchSkipped)
        SignalShellReady();
    InitializeConsole();
}

// Home grows the logo and Settings shrinks it; the other pages leave it as it is. The null checks
// allow a call before Initialize has built the widgets.
void VekShellWindow::ShowPage(int page)
{
    if (m_logo != nullptr) {
        if (page == PAGE_HOME)
            m_logo->animate(Logo::MODE_GROW);
        else if (page == PAGE_SETTINGS)
            m_logo->animate(Logo::MODE_SHRINK);
    }
    // The hard keys of a root whose console wrote its key files only after
    // the shell started: the face panel names them from its next showing.
    if (page == PAGE_SETTINGS && m_keyCodes != nullptr)
        m_keyCodes->Load();
    if (m_pages != nullptr)
        m_pages->setCurrentIndex(page);
}

void VekShellWindow::ShowHome() { ShowPage(PAGE_HOME); }

void VekShellWindow::ShowBye(int kind)
{
    // The text is set first, so the page never appears with that of another power action.
    if (m_bye != nullptr)
        m_bye->setKind(kind);
    ShowPage(PAGE_BYE);
}

// One pixel more than the screen each way: 1920 by 1080 gives 1921 by 1081. The position stays,
// unlike in CoverScreen.
void VekShellWindow::FitToScreen()
{
    const QSize screen = PrimaryScreenSize();
    resize(screen.width() + 1, screen.height() + 1);
}

void VekShellWindow::CoverScreen()
{
    if (const QScreen* screen = QGuiApplication::primaryScreen())
        setGeometry(screen->geometry());
}

// The mode buttons are off while the console application runs. The settings part gets the address
// of the window's own process record.
void VekShellWindow::SetVekRunning(bool running)
{
    if (VEK_ASSERT_TEXT(m_home != nullptr, "home"))
        m_home->EnableModes(!running);
    if (VEK_ASSERT_TEXT(m_settingsPage != nullptr, "settings"))
        m_settings->SetVekRunning(running, &m_VekProcessInfo);
}

// Translates the settings page's mode number into Home's own constant; an unknown number leaves
// the present mark.
void VekShellWindow::UpdateHomeMode()
{
    if (m_home == nullptr || m_settingsPage == nullptr)
        return;
    switch (m_settings->GetStartMode()) {
    case MODE_MASTER:
        m_home->MarkMode(Home::MASTER);
        break;
    case MODE_CLIENT:
        m_home->MarkMode(Home::CLIENT);
        break;
    case MODE_BACKUP:
        m_home->MarkMode(Home::BACKUP);
        break;
    case MODE_OFFLINE:
        m_home->MarkMode(Home::OFFLINE);
        break;
    default:
        break;
    }
}

// The destructor clears only the window pointer, so the graphics and key codes stay until this is
// called.
void VekShellWindow::ReleaseResources()
{
    Graphics::Destroy();
    m_keyCodes->Clear();
    if (sm_Window == this)
        sm_Window = nullptr;
}

void VekShellWindow::LaunchVek() { m_launch->LaunchVek(*this); }

void VekShellWindow::StartInMode(int mode) { m_launch->StartInMode(*this, mode); }

bool VekShellWindow::ExitWindows(int kind) { return m_launch->ExitWindows(kind); }

void VekShellWindow::SignalShellReady() { m_launch->SignalShellReady(); }

void VekShellWindow::InitializeConsole() { m_launch->InitializeConsole(*this); }

void VekShellWindow::CheckEmergencyKeys() { m_launch->CheckEmergencyKeys(*this); }

void VekShellWindow::LaunchCountDown() { m_launch->LaunchCountDown(*this); }

void VekShellWindow::CheckVekApp() { m_launch->CheckVekApp(*this); }

// The logo and the pages share one row, so a new logo width needs the layout worked out again.
void VekShellWindow::LogoResized()
{
    if (m_pages != nullptr)
        m_pages->updateGeometry();
    if (layout() != nullptr)
        layout()->invalidate();
}

// Sets the last start-up delay to 0 in memory; the stored setting is unchanged.
void VekShellWindow::LogoClicked() { StartupSetting(SETTING_POST_TOUCH_DELAY).SetDword(0); }

// Leaves the state that Initialize sets up for a nonzero welcome setting: Home showing and the
// emergency-key timer stopped. The setting changes in memory only.
void VekShellWindow::UserOverride()
{
    m_launch->Beep(USER_OVERRIDE_BEEP_HZ, USER_OVERRIDE_BEEP_MS);
    if (m_status != nullptr)
        m_status->setText(tr("User Override", "user prevented vek from automatically launching"));
    StartupSetting(SETTING_WELCOME_SCREEN).SetDword(1);
    m_emergencyKeys.stop();
    ShowHome();
}

void VekShellWindow::keyReleaseEvent(QKeyEvent* event)
{
    lower();
    event->accept();
}

void VekShellWindow::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    // Before it is mapped: a window appears where it stands in the stack.
    lower();
}

void VekShellWindow::paintEvent(QPaintEvent* /*event*/)
{
    QPainter painter(this);
    // QColor ignores the alpha of a plain QRgb, so the fill is opaque although the constant's
    // alpha byte is 0.
    painter.fillRect(rect(), QColor(BACKGROUND));
}
