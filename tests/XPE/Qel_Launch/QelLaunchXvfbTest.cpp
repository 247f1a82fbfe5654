// The test build of the shell on a virtual X screen (Xvfb, Qt's xcb
// platform) with no window manager, the shell being the session: its
// window covers the screen below the windows there, a failed launch shows
// on Home, a console started from Home gets the keyboard focus, and the
// real vek launched after the countdown shows over the shell until it
// quits. The pictures go into the gallery (shell-e2e-*.png) to be looked at.

#include "Platform/Desktop/ShellPlatform.h"
#include "Support/ChildEndsWithTest.h"
#include "Support/TempVekRoot.h"
#include "Support/X/VirtualScreenC.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QProcess>
#include <QProcessEnvironment>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

// After gtest and Qt: Xlib's macros (None, Bool, Status) clash with their names.
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>

#include "Support/X/XWindowQueries.h"

#include <algorithm>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

constexpr int LIMIT_MS = 120000;
// vek's start under the sanitizers, on a busy machine.
constexpr int VEK_START_LIMIT_MS = 400000;
// A point of the shell window above Home's buttons, and its colour.
constexpr int SHELL_BACKGROUND_X = 700;
constexpr int SHELL_BACKGROUND_Y = 400;
constexpr QRgb SHELL_BACKGROUND = 0x1E1E1E;
// The status line's text is light on the dark background.
constexpr int TEXT_LEVEL = 100;
constexpr int STATUS_ROWS = 40;
constexpr const char* VEK_PRIMARY_TITLE = "Qel Console"; // vek's window on the primary monitor
constexpr const char* SHELL_TITLE = "QEL VEK SHELL";
constexpr const char* VEK_PATH = "C:\\Program Files\\QEL\\VEK\\vek";

class QelLaunchXvfb : public ::testing::Test {
protected:
    void TearDown() override { StopAll(); }

    void StopAll()
    {
        // A launched vek outlives its shell: end it first.
        if (shell.state() != QProcess::NotRunning) {
            if (const pid_t vek = VekProcess(); vek > 0)
                ::kill(vek, SIGKILL);
        }
        // Our connection goes before its server does (Xlib ends the process
        // when the server goes first).
        if (display != nullptr)
            XCloseDisplay(display);
        display = nullptr;
        if (shell.state() != QProcess::NotRunning) {
            // The shell's group: what it started goes with it.
            ChildEndsWithTest::SignalGroup(static_cast<pid_t>(shell.processId()), SIGKILL);
            shell.waitForFinished(LIMIT_MS);
        }
        screen.Stop();
    }

    // Starts Xvfb with a screen of that size on a display number no other
    // server holds; false when there is none. Ready once its display opens.
    bool StartScreen(const QString& size = "1280x1024")
    {
        if (!screen.Start(size.toStdString()))
            return false;
        displayName = screen.Name();
        display = XOpenDisplay(displayName.c_str());
        return display != nullptr;
    }

    // The shell program on the screen, recording into the runtime folder.
    void StartShell()
    {
        record = runtime.path() + "/platform.txt";
        QFile::remove(record);
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert("VEK_ROOT", QString::fromStdString(root.Path()));
        environment.insert("XDG_RUNTIME_DIR", runtime.path());
        environment.insert("QT_QPA_PLATFORM", "xcb");
        environment.insert("DISPLAY", QString::fromStdString(displayName));
        environment.insert(Platform::PLATFORM_RECORD_VARIABLE, record);
        shell.setProcessEnvironment(environment);
        shell.setProgram(QEL_LAUNCH_PATH);
        // The shell and the vek it launches end with the test.
        const pid_t test = ::getpid();
        shell.setChildProcessModifier([test] { ChildEndsWithTest::InChild(test); });
        shell.start();
        ASSERT_TRUE(shell.waitForStarted(LIMIT_MS));
    }

    QByteArray Recorded() const
    {
        QFile lines(record);
        return lines.open(QIODevice::ReadOnly) ? lines.readAll() : QByteArray();
    }
    bool WaitForRecord(const QByteArray& line)
    {
        return QTest::qWaitFor([&] { return Recorded().contains(line); }, LIMIT_MS);
    }

    // The viewable top-level windows, bottom first.
    std::vector<Window> Stack() { return XWindowQueries::ViewableTopLevels(display); }

    // The viewable top-level window with the title (0: none).
    Window WindowTitled(const std::string& title) { return XWindowQueries::ViewableWindowTitled(display, title); }

    // True when vek's primary window is up.
    bool AnotherWindowIsUp() { return WindowTitled(VEK_PRIMARY_TITLE) != 0; }

    // The window's place on the root (x, y, width, height).
    QRect Geometry(Window window)
    {
        const XWindowQueries::PlaceS place = XWindowQueries::Place(display, window);
        return {place.x, place.y, place.width, place.height};
    }

    // The process of the window that holds the keyboard focus (its
    // _NET_WM_PID), 0 for none.
    long FocusProcess() { return XWindowQueries::FocusProcess(display); }

    // A key pressed and released as on the PC keyboard (the X test extension).
    void Type(KeySym key)
    {
        const KeyCode code = XKeysymToKeycode(display, key);
        XTestFakeKeyEvent(display, code, True, 0);
        XTestFakeKeyEvent(display, code, False, 0);
        XFlush(display);
    }

    QRgb PixelAt(int x, int y)
    {
        XImage* image = XGetImage(display, DefaultRootWindow(display), x, y, 1, 1, AllPlanes, ZPixmap);
        if (image == nullptr)
            return 0;
        const auto pixel = static_cast<QRgb>(XGetPixel(image, 0, 0)) & 0xFFFFFFU;
        XDestroyImage(image);
        return pixel;
    }

    QImage Screen()
    {
        const int width = DisplayWidth(display, DefaultScreen(display));
        const int height = DisplayHeight(display, DefaultScreen(display));
        XImage* image = XGetImage(display, DefaultRootWindow(display), 0, 0, width, height, AllPlanes, ZPixmap);
        if (image == nullptr)
            return {};
        QImage shot(width, height, QImage::Format_RGB32);
        for (int y = 0; y < height; ++y) {
            for (int x = 0; x < width; ++x)
                shot.setPixel(x, y, static_cast<QRgb>(XGetPixel(image, x, y)) | 0xFF000000U);
        }
        XDestroyImage(image);
        return shot;
    }

    void Shoot(const QString& name)
    {
        const QImage shot = Screen();
        ASSERT_FALSE(shot.isNull());
        QDir().mkpath(VEK_GALLERY_DIR);
        ASSERT_TRUE(shot.save(QString(VEK_GALLERY_DIR) + "/" + name));
    }

    // Light text in the status line along the screen's bottom left.
    bool StatusLineShowsText()
    {
        const QImage shot = Screen();
        for (int y = shot.height() - STATUS_ROWS; y < shot.height(); ++y) {
            for (int x = 0; x < shot.width() / 2; ++x) {
                if (qGray(shot.pixel(x, y)) > TEXT_LEVEL)
                    return true;
            }
        }
        return false;
    }

    // vek: the shell's child process.
    pid_t VekProcess() const
    {
        const auto id = static_cast<pid_t>(shell.processId());
        std::ifstream children("/proc/" + std::to_string(id) + "/task/" + std::to_string(id) + "/children");
        pid_t child = 0;
        children >> child;
        return child;
    }

    TempVekRoot root;
    QTemporaryDir runtime;
    QString record;
    VirtualScreenC screen;
    QProcess shell;
    std::string displayName;
    Display* display = nullptr;
};

TEST_F(QelLaunchXvfb, TheShellCoversTheScreenBelowTheWindowsThereAndHomeSaysWhyVekDidNotStart)
{
    if (!Platform::PlatformRecordingBuilt())
        GTEST_SKIP() << "only the test builds record";
    // No vek in the program folder, no touch-screen tool: six seconds, then Home.
    for (const QString size : {"1280x1024", "1024x768"}) {
        SCOPED_TRACE(size.toStdString());
        if (!StartScreen(size))
            GTEST_SKIP() << "no virtual X server (Xvfb)";
        // A window that was there first (vek running when the shell starts).
        const Window first = XCreateSimpleWindow(display, DefaultRootWindow(display), 50, 50, 300, 200, 0, 0, 0x808080);
        XStoreName(display, first, "There First");
        XMapWindow(display, first);
        XSync(display, False);
        std::filesystem::create_directories(root.Mapped("D:\\"));
        StartShell();

        ASSERT_TRUE(QTest::qWaitFor([this] { return WindowTitled(SHELL_TITLE) != 0; }, LIMIT_MS));
        const Window shellWindow = WindowTitled(SHELL_TITLE);
        const std::vector<Window> stack = Stack();
        const auto place = [&stack](Window window) {
            return std::find(stack.begin(), stack.end(), window) - stack.begin();
        };
        EXPECT_LT(place(shellWindow), place(first)) << "the shell lies below what was there";
        const QStringList wh = size.split('x');
        EXPECT_EQ(Geometry(shellWindow), QRect(0, 0, wh[0].toInt(), wh[1].toInt())) << "the whole screen";

        ASSERT_TRUE(WaitForRecord("Process.Start " + QByteArray::fromStdString(root.Mapped(VEK_PATH)) + " in "))
            << Recorded().toStdString();
        EXPECT_TRUE(Recorded().contains(" -> 2\n"));
        EXPECT_TRUE(QTest::qWaitFor([this] { return StatusLineShowsText(); }, LIMIT_MS)) << "Home says why";
        EXPECT_NE(TempVekRoot::ReadFile(root.Mapped("D:\\VekShellLog.txt")).find("Could not create process"),
                  std::string::npos)
            << "the log keeps its line";
        if (size == "1280x1024")
            Shoot("shell-e2e-no-vek.png");
        EXPECT_EQ(Geometry(shellWindow), QRect(0, 0, wh[0].toInt(), wh[1].toInt())) << "Home did not resize it";
        StopAll();
    }
}

TEST_F(QelLaunchXvfb, AConsoleStartedFromAModeButtonHoldsTheKeyboardFocus)
{
    if (!Platform::PlatformRecordingBuilt())
        GTEST_SKIP() << "only the test builds record";
    if (!StartScreen())
        GTEST_SKIP() << "no virtual X server (Xvfb)";
    int event = 0, error = 0, major = 0, minor = 0;
    if (XTestQueryExtension(display, &event, &error, &major, &minor) == False)
        GTEST_SKIP() << "no X test extension";
    const std::string vek = root.Mapped(VEK_PATH);
    std::filesystem::create_directories(std::filesystem::path(vek).parent_path());
    std::filesystem::create_symlink(FAKE_CONSOLE_PATH, vek);
    // Home at once, nothing started by itself.
    TempVekRoot::WriteFile(root.Mapped("C:\\WINDOWS\\vek.ini"), "[Shell]\r\nWelcomeScreenEnabled=1\r\n");
    StartShell();
    ASSERT_TRUE(QTest::qWaitFor([this] { return WindowTitled(SHELL_TITLE) != 0; }, LIMIT_MS));
    ASSERT_TRUE(WaitForRecord("Ready.Notify -> 1")) << Recorded().toStdString();
    // The operator's keyboard is on the shell: Offline is the third button
    // of the first column.
    ASSERT_TRUE(XWindowQueries::Focus(display, WindowTitled(SHELL_TITLE)));
    XSync(display, False);
    for (const KeySym key : {XK_Down, XK_Down, XK_Down, XK_space})
        Type(key);

    ASSERT_TRUE(WaitForRecord("Process.Start " + QByteArray::fromStdString(vek) + " in ")) << Recorded().toStdString();
    ASSERT_TRUE(WaitForRecord("WindowFocus.Process -> 1")) << Recorded().toStdString();
    const pid_t fake = VekProcess();
    ASSERT_GT(fake, 0);
    EXPECT_EQ(FocusProcess(), fake) << "the console's window holds the X input focus";
    EXPECT_NE(TempVekRoot::ReadFile(root.Mapped("C:\\WINDOWS\\vek.ini")).find("Mode=Offline"), std::string::npos);
}

// The shell's window with its real settings page, in a child process of
// this test program on the screen (ShellOnScreenTest.cpp).
TEST_F(QelLaunchXvfb, AQuestionOnTheSettingsPageStandsInTheMiddleOfThePage)
{
    if (!StartScreen("1920x1080"))
        GTEST_SKIP() << "no virtual X server (Xvfb)";
    QProcess child;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert("QT_QPA_PLATFORM", "xcb");
    environment.insert("DISPLAY", QString::fromStdString(displayName));
    environment.insert("XDG_RUNTIME_DIR", runtime.path());
    child.setProcessEnvironment(environment);
    child.setProcessChannelMode(QProcess::MergedChannels);
    const pid_t test = ::getpid();
    child.setChildProcessModifier([test] { ChildEndsWithTest::InChild(test); });
    child.start("/proc/self/exe",
                {"--gtest_filter=ShellOnXScreen.AQuestionOnTheSettingsPageStandsInTheMiddleOfThePage"});
    ASSERT_TRUE(child.waitForFinished(LIMIT_MS));
    const std::string output = child.readAll().toStdString();
    EXPECT_EQ(child.exitCode(), 0) << output;
    EXPECT_NE(output.find("[  PASSED  ] 1 test"), std::string::npos) << output;
    EXPECT_EQ(output.find("SKIPPED"), std::string::npos) << output;
}

TEST_F(QelLaunchXvfb, TheShellCountsDownLaunchesVekAndIsHomeWhenVekQuits)
{
    if (!Platform::PlatformRecordingBuilt())
        GTEST_SKIP() << "only the test builds record";
    if (!StartScreen())
        GTEST_SKIP() << "no virtual X server (Xvfb)";
    const std::string vek = root.Mapped(VEK_PATH);
    std::filesystem::create_directories(std::filesystem::path(vek).parent_path());
    std::filesystem::create_symlink(VEK_PROGRAM_PATH, vek);
    // The touch-screen tool under its mapped name.
    const std::string tool = root.Mapped("C:\\Program Files\\Tactilon Inc\\Touch Screen Driver\\TACTOUCH");
    TempVekRoot::WriteFile(tool, "#!/bin/sh\nexit 0\n");
    std::filesystem::permissions(tool, std::filesystem::perms::owner_all);
    TempVekRoot::WriteFile(root.Mapped("C:\\WINDOWS\\vek.ini"), "[Shell]\r\nPostTouchScreenDelay=4000\r\n");

    StartShell();

    ASSERT_TRUE(WaitForRecord("Ready.Notify -> 1")) << Recorded().toStdString();
    EXPECT_EQ(Recorded().count("Process.StartDetached " + QByteArray::fromStdString(tool) + " -m"), 3)
        << Recorded().toStdString();
    Shoot("shell-e2e-countdown.png");
    ASSERT_TRUE(WaitForRecord("Process.Start " + QByteArray::fromStdString(vek))) << Recorded().toStdString();
    EXPECT_TRUE(Recorded().contains(" -> 0\n"));
    ASSERT_TRUE(QTest::qWaitFor([this] { return AnotherWindowIsUp(); }, VEK_START_LIMIT_MS)) << "vek's window";
    Shoot("shell-e2e-vek.png");

    const pid_t vekProcess = VekProcess();
    ASSERT_GT(vekProcess, 0);
    EXPECT_TRUE(WaitForRecord("WindowFocus.Process -> 1"));
    EXPECT_EQ(FocusProcess(), vekProcess) << "vek has the keyboard";
    ASSERT_EQ(::kill(vekProcess, SIGTERM), 0);
    // vek quits in order once its event loop runs, and ends by the signal
    // while it is still starting; either way the shell is Home again.
    ASSERT_TRUE(QTest::qWaitFor(
        [this] {
            const QByteArray lines = Recorded();
            return lines.contains("Process.End exited 0\n") || lines.contains("Process.End signal 15\n");
        },
        LIMIT_MS))
        << Recorded().toStdString();
    ASSERT_TRUE(QTest::qWaitFor([this] { return !AnotherWindowIsUp(); }, LIMIT_MS));
    // The shell repaints where vek's windows were (its background colour
    // above Home's buttons) before the picture.
    (void)QTest::qWaitFor([this] { return PixelAt(SHELL_BACKGROUND_X, SHELL_BACKGROUND_Y) == SHELL_BACKGROUND; },
                          LIMIT_MS);
    Shoot("shell-e2e-home.png");
    EXPECT_FALSE(Recorded().contains("Power.")) << "vek quitting powers nothing off";
    EXPECT_EQ(shell.state(), QProcess::Running);
}

} // namespace
