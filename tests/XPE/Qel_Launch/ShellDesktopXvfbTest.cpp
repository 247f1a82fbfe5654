// The shell on an X display that others use after it: started on an Xvfb
// that outlives its clients (-noreset) with a German layout, the shell as
// the console's session sets the US layout and blocks the task keys, and
// whatever ends it (Exit through the close request, SIGTERM) puts the layout and
// the options back as they were; on a desktop's display it changes nothing.
// A root prepared as tools/run prepares it gives the shell its hard keys at
// its first start.

#include "Platform/Desktop/LocalInstanceGuardC.h"
#include "Platform/XkbDisplayKeeperC.h"
#include "Support/ChildEndsWithTest.h"
#include "Support/TempVekRoot.h"
#include "Support/X/VirtualScreenC.h"
#include "XPE/Qel_Launch/ConsoleSession.h"

#include <QDir>
#include <QFile>
#include <QLocalSocket>
#include <QProcess>
#include <QProcessEnvironment>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <unistd.h>

namespace {

constexpr int LIMIT_MS = 120000;
constexpr const char* SHELL_LOG = "D:\\VekShellLog.txt";
constexpr const char* DESKTOP_LINE = "The display belongs to a desktop session";
constexpr const char* NO_HARD_KEYS = "Could not load vek hard keys file";
constexpr const char* TASK_KEY_OPTION = "srvrkeys:none";

bool CiRun() { return qEnvironmentVariable("CI") == QLatin1String("true"); }

class ShellDesktopXvfb : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(runtime.isValid());
        // The on-screen keyboard maps: the shell activates a layout only
        // with its map.
        const std::filesystem::path maps = root.Mapped("C:\\WINDOWS\\system32\\x");
        std::filesystem::create_directories(maps.parent_path());
        for (const auto& entry : std::filesystem::directory_iterator(std::string(VEK_SOURCE_DIR) + "/Controls/data")) {
            if (entry.path().extension() == ".keys")
                std::filesystem::copy_file(entry.path(), maps.parent_path() / entry.path().filename(),
                                           std::filesystem::copy_options::overwrite_existing);
        }
    }

    void TearDown() override
    {
        if (shell.state() != QProcess::NotRunning) {
            shell.kill();
            shell.waitForFinished(LIMIT_MS);
        }
        screen.Stop();
    }

    // Xvfb that keeps its keyboard settings when its last client leaves.
    bool StartScreen()
    {
        if (!screen.Start("1024x768", {"-noreset"}))
            return false;
        displayName = QString::fromStdString(screen.Name());
        return Xkb({"-query"}).contains("layout");
    }

    // setxkbmap on the test's display: its standard output.
    QString Xkb(const QStringList& arguments) const
    {
        QProcess tool;
        tool.start("setxkbmap", QStringList{"-display", displayName} + arguments);
        tool.waitForFinished(LIMIT_MS);
        return QString::fromUtf8(tool.readAllStandardOutput());
    }

    Platform::XkbSettingsC Settings() const
    {
        Platform::XkbSettingsC settings;
        (void)Platform::ParseXkbQuery(Xkb({"-query"}).toStdString(), settings);
        return settings;
    }

    QProcessEnvironment Environment(bool desktop) const
    {
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert("VEK_ROOT", QString::fromStdString(root.Path()));
        environment.insert("XDG_RUNTIME_DIR", runtime.path());
        environment.insert("QT_QPA_PLATFORM", "xcb");
        environment.insert("DISPLAY", displayName);
        environment.remove("XDG_CURRENT_DESKTOP");
        environment.remove("DESKTOP_SESSION");
        if (desktop)
            environment.insert("XDG_CURRENT_DESKTOP", "TestDesktop");
        return environment;
    }

    void StartShell(bool desktop)
    {
        shell.setProcessEnvironment(Environment(desktop));
        shell.setProgram(QEL_LAUNCH_PATH);
        const pid_t test = ::getpid();
        shell.setChildProcessModifier([test] { ChildEndsWithTest::InChild(test); });
        shell.start();
        ASSERT_TRUE(shell.waitForStarted(LIMIT_MS));
    }

    std::string ShellLog() const { return TempVekRoot::ReadFile(root.Mapped(SHELL_LOG)); }

    // Ends the shell as the case says and waits for its end: SIGTERM, or
    // the close request that "-terminate" sends (here without its time
    // limit, after which it would kill a shell slow to close on a loaded
    // machine).
    void EndShell(bool bySignal)
    {
        if (bySignal) {
            shell.terminate();
        } else {
            const QString guard = runtime.path() + "/" +
                                  Platform::LocalInstanceGuardC::ShellGuardName(QString::fromStdString(root.Path()),
                                                                               displayName);
            QLocalSocket socket;
            ASSERT_TRUE(QTest::qWaitFor(
                [&] {
                    socket.connectToServer(guard);
                    return socket.waitForConnected(LIMIT_MS);
                },
                LIMIT_MS));
            socket.write(Platform::LocalInstanceGuardC::CLOSE_REQUEST);
            ASSERT_TRUE(socket.waitForBytesWritten(LIMIT_MS));
        }
        ASSERT_TRUE(shell.waitForFinished(LIMIT_MS));
        EXPECT_EQ(shell.exitStatus(), QProcess::NormalExit) << "the shell ended by a signal, not in order";
    }

    bool Skip()
    {
        if (StartScreen())
            return false;
        if (CiRun())
            ADD_FAILURE() << "no virtual X server (Xvfb) with setxkbmap under CI";
        return true;
    }

    TempVekRoot root;
    QTemporaryDir runtime;
    VirtualScreenC screen;
    QString displayName;
    QProcess shell;
};

TEST(ConsoleSession, TheSettingOrTheDesktopDecidesWhoseDisplayItIs)
{
    struct CaseC {
        ConsoleSessionE setting;
        bool desktop;
        bool owned;
    };
    const CaseC cases[] = {
        {ConsoleSessionE::AUTO, false, true},     {ConsoleSessionE::AUTO, true, false},
        {ConsoleSessionE::CONSOLE, true, true},   {ConsoleSessionE::CONSOLE, false, true},
        {ConsoleSessionE::DESKTOP, false, false}, {ConsoleSessionE::DESKTOP, true, false},
    };
    for (const CaseC& c : cases)
        EXPECT_EQ(ShellOwnsDisplay(static_cast<uint32_t>(c.setting), c.desktop), c.owned)
            << static_cast<uint32_t>(c.setting) << " " << c.desktop;
}

TEST_F(ShellDesktopXvfb, WhateverEndsTheShellTheDisplaysKeyboardIsAsBefore)
{
    if (Skip())
        GTEST_SKIP() << "no virtual X server (Xvfb)";
    for (const bool bySignal : {false, true}) {
        SCOPED_TRACE(bySignal ? "SIGTERM" : "Exit (the close request)");
        Xkb({"-layout", "de", "-option", "", "-option", "caps:none"});
        const Platform::XkbSettingsC before = Settings();
        ASSERT_EQ(before.layout, "de");
        StartShell(false);
        // The console's session: the US layout and the task keys off.
        ASSERT_TRUE(QTest::qWaitFor(
            [this] {
                const Platform::XkbSettingsC now = Settings();
                return now.layout == "us" && now.options.find(TASK_KEY_OPTION) != std::string::npos;
            },
            LIMIT_MS))
            << Xkb({"-query"}).toStdString() << ShellLog();
        EndShell(bySignal);
        EXPECT_EQ(Settings(), before) << Xkb({"-query"}).toStdString();
    }
}

TEST_F(ShellDesktopXvfb, OnADesktopsDisplayNothingChangesAndANewRootHasItsHardKeys)
{
    if (Skip())
        GTEST_SKIP() << "no virtual X server (Xvfb)";
    // The root as tools/run prepares a new one.
    QProcess prepare;
    QProcessEnvironment environment = Environment(false);
    prepare.setProcessEnvironment(environment);
    const pid_t test = ::getpid();
    prepare.setChildProcessModifier([test] { ChildEndsWithTest::InChild(test); });
    prepare.start(VEK_DEMO_SHOW_PATH, {"--new-root"});
    ASSERT_TRUE(prepare.waitForFinished(LIMIT_MS));
    ASSERT_EQ(prepare.exitCode(), 0) << prepare.readAllStandardError().toStdString();

    Xkb({"-layout", "de", "-option", ""});
    const Platform::XkbSettingsC before = Settings();
    StartShell(true);
    ASSERT_TRUE(QTest::qWaitFor([this] { return ShellLog().find(DESKTOP_LINE) != std::string::npos; }, LIMIT_MS))
        << ShellLog();
    // The window is up and its task keys settled once Home or the countdown
    // shows; the log's start lines come before.
    ASSERT_TRUE(QTest::qWaitFor([this] { return ShellLog().find("Task keys not blocked") != std::string::npos; },
                                LIMIT_MS))
        << ShellLog();
    EXPECT_EQ(Settings(), before);
    EXPECT_EQ(ShellLog().find(NO_HARD_KEYS), std::string::npos) << ShellLog();
    EndShell(true);
    EXPECT_EQ(Settings(), before);
}

} // namespace
