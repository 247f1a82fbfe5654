// The test build of the shell on a virtual X screen (Xvfb, Qt's xcb
// platform), launching the real vek: the countdown, vek's windows over the
// shell, and Home once vek has quit. The pictures go into the gallery
// (shell-e2e-*.png) to be looked at.

#include "Platform/Desktop/ShellPlatform.h"
#include "Support/TempVekRoot.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QProcess>
#include <QProcessEnvironment>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

// After gtest and Qt: Xlib's macros (None, Bool, Status) clash with their names.
#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <csignal>
#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>

namespace {

constexpr int LIMIT_MS = 120000;
// vek's start under the sanitizers, on a busy machine.
constexpr int VEK_START_LIMIT_MS = 400000;
constexpr int FIRST_DISPLAY = 1000;
// A point of the shell window above Home's buttons, and its colour.
constexpr int SHELL_BACKGROUND_X = 700;
constexpr int SHELL_BACKGROUND_Y = 400;
constexpr QRgb SHELL_BACKGROUND = 0x1E1E1E;
constexpr int DISPLAY_SPREAD = 400;
constexpr int LAST_DISPLAY = 2000;
constexpr const char* VEK_PRIMARY_TITLE = "Qel Console"; // vek's window on the primary monitor

class QelLaunchXvfb : public ::testing::Test {
protected:
    void TearDown() override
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
        for (QProcess* process : {&shell, &xvfb}) {
            if (process->state() != QProcess::NotRunning) {
                process->kill();
                process->waitForFinished(LIMIT_MS);
            }
        }
    }

    // Starts Xvfb on a display number no other server holds; false when
    // there is none. Ready once its display opens.
    bool StartScreen()
    {
        for (int number = FIRST_DISPLAY + (::getpid() % DISPLAY_SPREAD); number < LAST_DISPLAY; ++number) {
            if (std::filesystem::exists("/tmp/.X11-unix/X" + std::to_string(number)) ||
                std::filesystem::exists("/tmp/.X" + std::to_string(number) + "-lock"))
                continue;
            displayName = ":" + std::to_string(number);
            xvfb.start("Xvfb", {QString::fromStdString(displayName), "-screen", "0", "1280x1024x24", "-nolisten", "tcp"});
            if (!xvfb.waitForStarted(LIMIT_MS))
                return false;
            (void)QTest::qWaitFor(
                [this] {
                    display = XOpenDisplay(displayName.c_str());
                    return display != nullptr || xvfb.state() == QProcess::NotRunning;
                },
                LIMIT_MS);
            return display != nullptr;
        }
        return false;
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

    // True when vek's primary window is up.
    bool AnotherWindowIsUp()
    {
        Window rootWindow = 0, parent = 0;
        Window* children = nullptr;
        unsigned count = 0;
        if (XQueryTree(display, DefaultRootWindow(display), &rootWindow, &parent, &children, &count) == 0)
            return false;
        bool found = false;
        for (unsigned i = 0; i < count && !found; ++i) {
            XWindowAttributes attributes{};
            char* name = nullptr;
            if (XGetWindowAttributes(display, children[i], &attributes) != 0 && attributes.map_state == IsViewable &&
                XFetchName(display, children[i], &name) != 0) {
                found = std::string(name) == VEK_PRIMARY_TITLE;
                XFree(name);
            }
        }
        if (children != nullptr)
            XFree(children);
        return found;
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

    void Shoot(const QString& name)
    {
        const int width = DisplayWidth(display, DefaultScreen(display));
        const int height = DisplayHeight(display, DefaultScreen(display));
        XImage* image = XGetImage(display, DefaultRootWindow(display), 0, 0, width, height, AllPlanes, ZPixmap);
        ASSERT_NE(image, nullptr);
        QImage shot(width, height, QImage::Format_RGB32);
        for (int y = 0; y < height; ++y) {
            for (int x = 0; x < width; ++x)
                shot.setPixel(x, y, static_cast<QRgb>(XGetPixel(image, x, y)) | 0xFF000000U);
        }
        XDestroyImage(image);
        QDir().mkpath(VEK_GALLERY_DIR);
        ASSERT_TRUE(shot.save(QString(VEK_GALLERY_DIR) + "/" + name));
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
    QProcess xvfb;
    QProcess shell;
    std::string displayName;
    Display* display = nullptr;
};

TEST_F(QelLaunchXvfb, TheShellCountsDownLaunchesVekAndIsHomeWhenVekQuits)
{
    if (!Platform::PlatformRecordingBuilt())
        GTEST_SKIP() << "only the test builds record";
    if (!StartScreen())
        GTEST_SKIP() << "no virtual X server (Xvfb)";
    const std::string vek = root.Mapped("C:\\Program Files\\QEL\\VEK\\vek");
    std::filesystem::create_directories(std::filesystem::path(vek).parent_path());
    std::filesystem::create_symlink(VEK_PROGRAM_PATH, vek);
    const std::string tool = root.Mapped("C:\\Program Files\\Tactilon Inc\\Touch Screen Driver\\TACTOUCH.exe");
    TempVekRoot::WriteFile(tool, "#!/bin/sh\nexit 0\n");
    std::filesystem::permissions(tool, std::filesystem::perms::owner_all);
    TempVekRoot::WriteFile(root.Mapped("C:\\WINDOWS\\vek.ini"), "[Shell]\r\nPostTouchScreenDelay=4000\r\n");

    record = runtime.path() + "/platform.txt";
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert("VEK_ROOT", QString::fromStdString(root.Path()));
    environment.insert("XDG_RUNTIME_DIR", runtime.path());
    environment.insert("QT_QPA_PLATFORM", "xcb");
    environment.insert("DISPLAY", QString::fromStdString(displayName));
    environment.insert(Platform::PLATFORM_RECORD_VARIABLE, record);
    shell.setProcessEnvironment(environment);
    shell.setProgram(QEL_LAUNCH_PATH);
    shell.start();
    ASSERT_TRUE(shell.waitForStarted(LIMIT_MS));

    ASSERT_TRUE(WaitForRecord("Ready.Notify -> 1")) << Recorded().toStdString();
    Shoot("shell-e2e-countdown.png");
    ASSERT_TRUE(WaitForRecord("Process.Start " + QByteArray::fromStdString(vek))) << Recorded().toStdString();
    EXPECT_TRUE(Recorded().contains(" -> 0\n"));
    ASSERT_TRUE(QTest::qWaitFor([this] { return AnotherWindowIsUp(); }, VEK_START_LIMIT_MS)) << "vek's window";
    Shoot("shell-e2e-vek.png");

    const pid_t vekProcess = VekProcess();
    ASSERT_GT(vekProcess, 0);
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
