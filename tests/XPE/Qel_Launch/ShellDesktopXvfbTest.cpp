// The shell on an X display that others use after it: started on an Xvfb
// that outlives its clients (-noreset) with a German layout, the shell as
// the console's session sets the US layout and blocks the task keys, and
// whatever ends it (Exit through "-terminate", SIGTERM) puts the layout and
// the options back as they were; on a desktop's display it changes nothing.
// A root prepared as tools/run prepares it gives the shell its hard keys at
// its first start.

#include "Platform/XkbDisplayKeeperC.h"
#include "Support/TempVekRoot.h"
#include "XPE/Qel_Launch/ConsoleSession.h"

#include <QDir>
#include <QFile>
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
constexpr int FIRST_DISPLAY = 2000;
constexpr int DISPLAY_SPREAD = 400;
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
        for (QProcess* process : {&shell, &xvfb}) {
            if (process->state() != QProcess::NotRunning) {
                process->kill();
                process->waitForFinished(LIMIT_MS);
            }
        }
    }

    // Xvfb that keeps its keyboard settings when its last client leaves.
    bool StartScreen()
    {
        for (int number = FIRST_DISPLAY + (::getpid() % DISPLAY_SPREAD); number < FIRST_DISPLAY + 2 * DISPLAY_SPREAD;
             ++number) {
            if (std::filesystem::exists("/tmp/.X11-unix/X" + std::to_string(number)) ||
                std::filesystem::exists("/tmp/.X" + std::to_string(number) + "-lock"))
                continue;
            displayName = ":" + QString::number(number);
            xvfb.start("Xvfb", {displayName, "-noreset", "-screen", "0", "1024x768x24", "-nolisten", "tcp"});
            if (!xvfb.waitForStarted(LIMIT_MS))
                return false;
            return QTest::qWaitFor(
                [this] {
                    return xvfb.state() == QProcess::NotRunning || Xkb({"-query"}).contains("layout");
                },
                LIMIT_MS) &&
                   xvfb.state() == QProcess::Running;
        }
        return false;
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
        shell.start();
        ASSERT_TRUE(shell.waitForStarted(LIMIT_MS));
    }

    std::string ShellLog() const { return TempVekRoot::ReadFile(root.Mapped(SHELL_LOG)); }

    // Ends the shell as the case says and waits for its end.
    void EndShell(bool bySignal)
    {
        if (bySignal) {
            shell.terminate();
        } else {
            QProcess terminate;
            terminate.setProcessEnvironment(Environment(false));
            terminate.start(QEL_LAUNCH_PATH, {"-terminate"});
            ASSERT_TRUE(terminate.waitForFinished(LIMIT_MS));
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
    QString displayName;
    QProcess xvfb;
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
        SCOPED_TRACE(bySignal ? "SIGTERM" : "Exit (-terminate)");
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
