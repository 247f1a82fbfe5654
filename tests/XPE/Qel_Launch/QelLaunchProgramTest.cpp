// The shell program end to end: one shell at a time, "-terminate" closing
// the running one (or finding none), and the recording fakes of a test
// build writing what the program asks of the platform.

#include "Platform/Desktop/LocalInstanceGuardC.h"
#include "Platform/Desktop/ShellPlatform.h"
#include "Support/TempVekRoot.h"

#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QProcessEnvironment>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

namespace {

constexpr int PROGRAM_LIMIT_MS = 60000;

// Each test has its own root and runtime folder. The guard's name depends on the root and its
// files lie in the runtime folder, so a shell from another test or already on the machine is not
// met.
class QelLaunchProgram : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(runtime.isValid()); }

    void Prepare(QProcess& process, const QStringList& arguments, const QString& record = {})
    {
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert("VEK_ROOT", QString::fromStdString(root.Path()));
        environment.insert("XDG_RUNTIME_DIR", runtime.path());
        environment.insert("QT_QPA_PLATFORM", "offscreen");
        // A record variable inherited from the caller would switch recording on unasked; after
        // this removal a run records only when the test names a file.
        environment.remove(Platform::PLATFORM_RECORD_VARIABLE);
        if (!record.isEmpty())
            environment.insert(Platform::PLATFORM_RECORD_VARIABLE, record);
        process.setProcessEnvironment(environment);
        process.setProgram(QEL_LAUNCH_PATH);
        process.setArguments(arguments);
    }

    // Runs the program to its end; its exit code (-1 when it did not end).
    int Run(const QStringList& arguments, const QString& record = {})
    {
        QProcess process;
        Prepare(process, arguments, record);
        process.start();
        // A timeout, a failed start and a crash all give -1, which keeps them apart from the exit
        // codes 0 and 1 that the tests expect.
        if (!process.waitForFinished(PROGRAM_LIMIT_MS) || process.exitStatus() != QProcess::NormalExit)
            return -1;
        return process.exitCode();
    }

    // The guard of the shells on this root and this display (the children
    // inherit the display).
    QString GuardPath() const
    {
        return runtime.path() + "/" +
               Platform::LocalInstanceGuardC::ShellGuardName(QString::fromStdString(root.Path()),
                                                            qEnvironmentVariable("DISPLAY"));
    }
    QString LockPath() const { return GuardPath() + ".lock"; }

    TempVekRoot root;
    QTemporaryDir runtime;
};

TEST_F(QelLaunchProgram, TerminateWithoutAShellExitsOneAndTakesNoLock)
{
    // Capitals here and small letters in the next test show that the option is read without regard
    // to case. Exit code 1 means no shell was found to close.
    EXPECT_EQ(Run({"-TERMINATE"}), 1);
    EXPECT_FALSE(QFile::exists(LockPath()));
}

TEST_F(QelLaunchProgram, ASecondShellEndsAtOnceAndTerminateClosesTheFirst)
{
    QProcess first;
    Prepare(first, {"-notouch"});
    first.start();
    ASSERT_TRUE(first.waitForStarted());
    // Both files must be there before the other runs start; otherwise the second program could
    // come before the first holds the guard and become the shell itself.
    ASSERT_TRUE(QTest::qWaitFor([this] { return QFileInfo::exists(LockPath()); }, PROGRAM_LIMIT_MS));
    ASSERT_TRUE(
        QTest::qWaitFor([this] { return QFileInfo::exists(GuardPath()); }, PROGRAM_LIMIT_MS));

    EXPECT_EQ(Run({}), 0) << "a second shell";
    EXPECT_EQ(first.state(), QProcess::Running);

    // Exit code 0, against 1 in the test above: a running shell was found and told to close. Its
    // lock file has to go with it.
    EXPECT_EQ(Run({"-terminate"}), 0);
    ASSERT_TRUE(first.waitForFinished(PROGRAM_LIMIT_MS));
    EXPECT_EQ(first.exitStatus(), QProcess::NormalExit) << "it closed its window, not killed";
    EXPECT_EQ(first.exitCode(), 0);
    EXPECT_FALSE(QFile::exists(LockPath()));
    EXPECT_NE(TempVekRoot::ReadFile(root.Mapped("C:\\WINDOWS\\vek.ini")).find("PostTouchScreenDelay=22000"),
              std::string::npos);
}

TEST_F(QelLaunchProgram, ATestBuildRecordsThePlatformCallsInTheNamedFile)
{
    if (!Platform::PlatformRecordingBuilt())
        GTEST_SKIP() << "only the test builds record";
    const QString record = runtime.path() + "/platform.txt";
    EXPECT_EQ(Run({"-terminate"}, record), 1);
    QFile file(record);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    // The whole file is compared, so a terminate run may ask nothing else of the platform.
    EXPECT_EQ(file.readAll(), "InstanceGuard.CloseRunning -> 1\n");
    EXPECT_FALSE(QFile::exists(LockPath())) << "the real guard was never asked";

    // An old CloseRunning line left at the top would spoil the check that Acquire comes first.
    QFile::remove(record);
    QProcess shell;
    Prepare(shell, {}, record);
    shell.start();
    ASSERT_TRUE(QTest::qWaitFor(
        [&record] {
            // The file is opened anew on each try, since the shell creates it and goes on writing
            // while the test waits.
            QFile lines(record);
            return lines.open(QIODevice::ReadOnly) && lines.readAll().contains("TaskKeys.Disable -> 1");
        },
        PROGRAM_LIMIT_MS));
    // This shell is not asked to close, so it is killed once the awaited line is there, and the
    // record is read again after it has ended.
    shell.kill();
    shell.waitForFinished(PROGRAM_LIMIT_MS);
    QFile lines(record);
    ASSERT_TRUE(lines.open(QIODevice::ReadOnly));
    EXPECT_TRUE(lines.readAll().startsWith("InstanceGuard.Acquire -> 1\n"));
}

// A stand-in for vek in its mapped place (the shell runs whatever is there).
void InstallScript(const std::string& path, const std::string& body)
{
    TempVekRoot::WriteFile(path, "#!/bin/sh\n" + body + "\n");
    // Without the execute right the script could not be started as a program.
    std::filesystem::permissions(path, std::filesystem::perms::owner_all);
}

TEST_F(QelLaunchProgram, ATestBuildLaunchesVekAndRecordsThePowerOffItAsksFor)
{
    if (!Platform::PlatformRecordingBuilt())
        GTEST_SKIP() << "only the test builds record";
    // pwd notes the folder vek was started in. The shell takes exit code 173 as the request to
    // power off, which leads to the PowerOff line and the log text checked below.
    InstallScript(root.Mapped("C:\\Program Files\\QEL\\VEK\\vek"), "pwd > started.txt\nexit 173");
    // A touch-screen tool present keeps the countdown at the ini's second.
    InstallScript(root.Mapped("C:\\Program Files\\Tactilon Inc\\Touch Screen Driver\\TACTOUCH.exe"), "exit 0");
    TempVekRoot::WriteFile(root.Mapped("C:\\WINDOWS\\vek.ini"), "[Shell]\r\nPostTouchScreenDelay=1000\r\n");
    std::filesystem::create_directories(root.Mapped("D:\\"));
    const QString record = runtime.path() + "/platform.txt";
    QProcess shell;
    Prepare(shell, {}, record);
    shell.start();
    const auto recorded = [&record] {
        QFile lines(record);
        return lines.open(QIODevice::ReadOnly) ? lines.readAll() : QByteArray();
    };
    // The call is written to the record and nothing is powered off, so the shell still has to be
    // killed afterwards.
    EXPECT_TRUE(QTest::qWaitFor([&] { return recorded().contains("Power.PowerOff force=1 -> 0"); }, PROGRAM_LIMIT_MS))
        << recorded().toStdString();
    shell.kill();
    shell.waitForFinished(PROGRAM_LIMIT_MS);
    const QByteArray lines = recorded();
    EXPECT_TRUE(lines.contains("Ready.Notify -> 1\n"));
    EXPECT_EQ(lines.count("Process.StartDetached "), 3);
    EXPECT_TRUE(lines.contains("Process.Start " + QByteArray::fromStdString(root.Mapped("C:\\Program Files\\QEL\\VEK\\vek")) +
                               " in "));
    EXPECT_TRUE(lines.contains("Process.End exited 173\n"));
    // The folder must be vek's own, not the one the test runs in; the newline is the one pwd ends
    // its line with.
    EXPECT_EQ(TempVekRoot::ReadFile(root.Mapped("C:\\Program Files\\QEL\\VEK\\started.txt")),
              root.Mapped("C:\\Program Files\\QEL\\VEK") + "\n");
    EXPECT_NE(TempVekRoot::ReadFile(root.Mapped("D:\\VekShellLog.txt"))
                  .find("Vek application has requested the console to be powered off"),
              std::string::npos);
}

} // namespace
