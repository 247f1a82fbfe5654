// The shell's start: command line, palette, translation and keyboard
// layout, the window's set-up steps and the settings a first start writes.

#include "tests/XPE/Qel_Launch/ShellFixture.h"

#include "XPE/Qel_Launch/Button.h"
#include "XPE/Qel_Launch/Home.h"
#include "XPE/Qel_Launch/LaunchButton.h"
#include "XPE/Qel_Launch/Logo.h"
#include "XPE/Qel_Launch/Welcome.h"

#include <QLabel>
#include <QStackedWidget>
#include <QTranslator>

#include <algorithm>
#include <cstdio>
#include <vector>

namespace {

// Follows the shell's start from the command line to the first page shown. Argument parsing,
// palette and content area are plain functions, checked against tables without a fixture. The
// other tests run the translation loader, the keyboard loader or the whole window against a
// vek.ini below a temporary root, then read the outcome from the file, the shell log, the call
// recorder and the counters in the launch double. A test that needs a certain setting writes the
// file before the step that reads it.
class ShellStartup : public ShellFixture {};

TEST(ShellArguments, OnlyTheFirstArgumentCountsInAnyCase)
{
    struct CaseC {
        std::vector<const char*> argv;
        bool terminate;
        bool noTouch;
    };
    // Only argv[1] is looked at: "-notouch" in third place is ignored, whether a valid switch or
    // "x" stands before it. The whole word must match, so "-terminatex" is no switch.
    const CaseC cases[] = {
        {{"Qel_Launch"}, false, false},
        {{"Qel_Launch", "-TERMINATE"}, true, false},
        {{"Qel_Launch", "-Terminate", "-notouch"}, true, false},
        {{"Qel_Launch", "-NoTouch"}, false, true},
        {{"Qel_Launch", "x", "-notouch"}, false, false},
        {{"Qel_Launch", "-terminatex"}, false, false},
    };
    for (const CaseC& c : cases) {
        // The vector has no closing null pointer as main's argv has, so the parser must stay
        // within the count it is given.
        const ShellArgumentsC parsed = ParseShellArguments(static_cast<int>(c.argv.size()), c.argv.data());
        EXPECT_EQ(parsed.terminate, c.terminate) << c.argv.back();
        EXPECT_EQ(parsed.noTouch, c.noTouch) << c.argv.back();
    }
}

TEST(ShellPalette, IsTheTableOfTheWindow)
{
    const QPalette palette = BuildShellPalette();
    struct RowC {
        QPalette::ColorRole role;
        QColor active;
        QColor disabled;
    };
    const RowC rows[] = {
        {QPalette::Window, {40, 40, 40}, {40, 40, 40}},       {QPalette::WindowText, {181, 183, 186}, {117, 118, 120}},
        {QPalette::Base, {28, 44, 64}, {28, 44, 64}},         {QPalette::Text, {181, 183, 186}, {90, 90, 90}},
        {QPalette::Button, {28, 44, 64}, {28, 44, 64}},       {QPalette::ButtonText, {181, 183, 186}, {90, 90, 90}},
        {QPalette::Highlight, {181, 183, 186}, {90, 90, 90}}, {QPalette::HighlightedText, {28, 44, 64}, {90, 90, 90}},
    };
    for (const RowC& row : rows) {
        EXPECT_EQ(palette.color(QPalette::Active, row.role), row.active) << row.role;
        // Inactive takes the active colours, so the window looks the same when it loses the focus.
        EXPECT_EQ(palette.color(QPalette::Inactive, row.role), row.active) << row.role;
        EXPECT_EQ(palette.color(QPalette::Disabled, row.role), row.disabled) << row.role;
    }
}

TEST(ShellContentArea, IsTheLowerHalfRightOfTheLogo)
{
    // The area starts at half the screen's height and is 40 rows shorter than that half. For 1080
    // the half is 540, which leaves 500 rows, 540 to 1039. For 767 the half is 383, which leaves
    // 343 rows, 383 to 725. Its right edge is the screen's last column.
    EXPECT_EQ(VekShellWindow::ComputeContentArea({1920, 1080}, 360), QRect(QPoint(360, 540), QPoint(1919, 1039)));
    EXPECT_EQ(VekShellWindow::ComputeContentArea({1024, 767}, 120), QRect(QPoint(120, 383), QPoint(1023, 725)))
        << "an odd height halves down";
}

TEST_F(ShellStartup, AFirstStartWritesEveryStartUpDefaultReadableByConfigparser)
{
    QTranslator translator;
    EXPECT_FALSE(LoadShellTranslation(*QCoreApplication::instance(), translator, program));
    LoadShellKeyboard(settings);
    MakeWindow(true);

    const std::string path = root.Mapped("C:\\WINDOWS\\vek.ini");
    // An independent reader judges the file. Setting optionxform to str keeps the case of the
    // keys, which configparser would otherwise lower, and a key or section written twice makes it
    // fail. The script uses single quotes only, because the shell command wraps it in double ones.
    const std::string script = "import configparser,sys\n"
                               "c=configparser.ConfigParser(); c.optionxform=str; c.read(sys.argv[1])\n"
                               "for s in ('Shell','VEK'):\n"
                               "  for k,v in c[s].items(): print(s+'.'+k+'='+v)\n";
    const std::string command = "python3 -c \"" + script + "\" '" + path + "'";
    std::FILE* pipe = ::popen(command.c_str(), "r");
    ASSERT_NE(pipe, nullptr);
    std::string read;
    char buffer[256];
    while (std::fgets(buffer, sizeof buffer, pipe) != nullptr)
        read += buffer;
    // The status is zero only if Python ended without an error; otherwise the message shows the
    // file it stumbled over.
    ASSERT_EQ(::pclose(pipe), 0) << Ini();
    // Keys come out in the order of the file, so this text pins their order as well as their
    // values.
    EXPECT_EQ(read, "Shell.EnableTaskKeyBlock=1\nShell.WelcomeScreenEnabled=0\nShell.EnableTouchScreen1=1\n"
                    "Shell.EnableTouchScreen2=1\nShell.EnableTouchScreen3=1\nShell.PreTouchScreenDelay=0\n"
                    "Shell.MidTouchScreenDelay=0\nShell.PostTouchScreenDelay=22000\n"
                    "VEK.Language=1033\nVEK.Keyboard=1033\n");
    EXPECT_EQ(ShellLog(), "") << "language 1033 looks for no translation";
    const std::vector<std::string> calls = recorder.Lines();
    EXPECT_NE(std::find(calls.begin(), calls.end(), "TaskKeys.Disable -> 1"), calls.end());
}

TEST_F(ShellStartup, AMissingTranslationIsLoggedAndLanguageZeroLooksForNone)
{
    QTranslator translator;
    TempVekRoot::WriteFile(root.Mapped("C:\\WINDOWS\\vek.ini"), "[VEK]\r\nLanguage=0\r\n");
    EXPECT_FALSE(LoadShellTranslation(*QCoreApplication::instance(), translator, program));
    // The log must still be empty here, so that the exact comparison at the end proves a single
    // entry, made by language 1031.
    EXPECT_EQ(ShellLog(), "");
    // Rewritten between two calls: the loader reads the language anew each time it runs.
    TempVekRoot::WriteFile(root.Mapped("C:\\WINDOWS\\vek.ini"), "[VEK]\r\nLanguage=1031\r\n");
    EXPECT_FALSE(LoadShellTranslation(*QCoreApplication::instance(), translator, program));
    EXPECT_EQ(ShellLog(), "[ 3/7/2008 09:05:01 ] Could not load translation file [" + program + "1031.shell]\r\n");
}

TEST_F(ShellStartup, AKeyboardLayoutThatFailsFallsBackTo1033)
{
    class FailingLayoutsC final : public IShellSettingsPageC {
    public:
        QWidget* CreatePage(VekShellWindow& /*window*/, QWidget* /*parent*/) override { return nullptr; }
        void SetStartMode(int /*mode*/) override {}
        int GetStartMode() const override { return 0; }
        uint32_t ActivateKeyboardLayout(uint32_t layoutId) override
        {
            activated.push_back(layoutId);
            // Zero means success and anything else is the error code that ends up in the log; only
            // 1033 can be activated.
            return layoutId == 1033 ? 0 : 2;
        }
        std::vector<uint32_t> activated;
    } layouts;
    TempVekRoot::WriteFile(root.Mapped("C:\\WINDOWS\\vek.ini"), "[VEK]\r\nKeyboard=66567\r\n");
    LoadShellKeyboard(layouts);
    // The stored number is tried whole, then 1033. The log names only its low 16 bits: 66567 is
    // 0x10407, which gives 00000407.
    EXPECT_EQ(layouts.activated, (std::vector<uint32_t>{66567, 1033}));
    EXPECT_EQ(ShellLog(), "[ 3/7/2008 09:05:01 ] Error: Could not LoadKeyboardLayout(00000407), error 2\r\n");
}

TEST_F(ShellStartup, WithoutTouchScreensTheWindowSignalsReadyAndCountsSixSecondsInMemoryOnly)
{
    VekShellWindow& shell = MakeWindow(true);
    EXPECT_TRUE(shell.TouchScreensSkipped());
    // Skipping the touch screens changes the values held in memory alone: 6000 ms here, while the
    // file keeps the default of 22000 checked below.
    EXPECT_EQ(shell.StartupSetting(VekShellWindow::SETTING_POST_TOUCH_DELAY).Dword(), 6000U);
    EXPECT_EQ(shell.StartupSetting(VekShellWindow::SETTING_TOUCH_SCREEN_2).Dword(), 0U);
    EXPECT_NE(Ini().find("PostTouchScreenDelay=22000"), std::string::npos) << "the file keeps its value";
    EXPECT_EQ(launch.plain.ReadySignals(), 1);
    EXPECT_EQ(launch.consoleStarts, 1);
    EXPECT_EQ(shell.Pages()->currentIndex(), VekShellWindow::PAGE_WELCOME);
    EXPECT_TRUE(shell.EmergencyKeysTimer().isActive());
    EXPECT_EQ(shell.EmergencyKeysTimer().interval(), 60);
    EXPECT_FALSE(shell.CountDownTimer().isActive());
    EXPECT_EQ(VekShellWindow::sm_Window, &shell);
    // Computed from the logo's present width, so a logo of another size moves the area's left
    // edge.
    EXPECT_EQ(Graphics::ContentArea,
              VekShellWindow::ComputeContentArea(QGuiApplication::primaryScreen()->geometry().size(),
                                                 shell.LogoWidget()->width()));
    EXPECT_EQ(shell.windowTitle(), "QEL VEK SHELL");
    EXPECT_TRUE(shell.windowFlags() & Qt::WindowStaysOnBottomHint);
}

TEST_F(ShellStartup, TheWelcomeScreenSettingShowsHomeAndTheWriteFilterPageStopsTheStart)
{
    TempVekRoot::WriteFile(root.Mapped("C:\\WINDOWS\\vek.ini"), "[Shell]\r\nWelcomeScreenEnabled=1\r\n");
    VekShellWindow& home = MakeWindow(false);
    EXPECT_EQ(home.Pages()->currentIndex(), VekShellWindow::PAGE_HOME);
    EXPECT_FALSE(home.EmergencyKeysTimer().isActive());
    EXPECT_TRUE(home.HomePage()->ButtonAt(Home::MASTER)->m_Highlighted) << "the stored mode, Master";
    // The first window has to go before the second is made, since sm_Window and the Graphics state
    // are static and shared by both.
    home.ReleaseResources();
    window.reset();

    // The file still asks for the home page, so the second start also shows that the write filter
    // page takes precedence. It signals ready once but starts no console.
    launch.writeFilter = true;
    launch.consoleStarts = 0;
    // The first start has already signalled, so the second is measured as a difference.
    const int readyBefore = launch.plain.ReadySignals();
    VekShellWindow& filter = MakeWindow(true);
    EXPECT_EQ(filter.Pages()->currentIndex(), VekShellWindow::PAGE_EWF_CONFIG);
    EXPECT_EQ(launch.consoleStarts, 0);
    EXPECT_EQ(launch.plain.ReadySignals(), readyBefore + 1);
}

TEST_F(ShellStartup, AFailedRunOnceIsLoggedAndTheStartGoesOn)
{
    launch.runOnceResult = false;
    MakeWindow(false);
    EXPECT_NE(ShellLog().find("Windows Shell Startup Failed!"), std::string::npos);
    // The console start comes even though RunOnce reported failure.
    EXPECT_EQ(launch.consoleStarts, 1);
}

TEST_F(ShellStartup, TheUserOverrideShowsHomeAndStopsTheEmergencyKeys)
{
    VekShellWindow& shell = MakeWindow(true);
    // The launcher stays hidden until it has a number to show; this puts it in the state of a
    // running countdown.
    shell.WelcomePage()->ShowCountDown(12);
    shell.WelcomePage()->Launcher()->click();
    EXPECT_EQ(shell.StatusLabel()->text(), "User Override");
    // The override is held as the welcome screen setting, the same one that makes a start open on
    // the home page.
    EXPECT_EQ(shell.StartupSetting(VekShellWindow::SETTING_WELCOME_SCREEN).Dword(), 1U);
    EXPECT_FALSE(shell.EmergencyKeysTimer().isActive());
    EXPECT_EQ(shell.Pages()->currentIndex(), VekShellWindow::PAGE_HOME);
    shell.LogoClicked();
    EXPECT_EQ(shell.StartupSetting(VekShellWindow::SETTING_POST_TOUCH_DELAY).Dword(), 0U);
}

} // namespace
