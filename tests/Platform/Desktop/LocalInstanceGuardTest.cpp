// The shell's single-instance guard: one holder at a time, a close request
// over its socket, and "-terminate" ending a holder that ignores the request
// after 5000 ms (on a fake clock) but never a process of another program.

#include "Platform/Desktop/LocalInstanceGuardC.h"
#include "Platform/FakeClockC.h"

#include <QCoreApplication>
#include <QFile>
#include <QLockFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

// Gives each test a runtime folder of its own through XDG_RUNTIME_DIR, so its lock files never
// meet those of a shell running on this machine. Guards have to be made inside the test, after
// SetUp has switched the variable.
class LocalInstanceGuard : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        // Qt allows one application object per process, so it is made once and kept for all later
        // tests. QCoreApplication keeps a reference to argc and uses argv for its whole life,
        // hence the statics.
        if (QCoreApplication::instance() == nullptr) {
            static int argc = 1;
            static char name[] = "test_Platform";
            static char* argv[] = {name, nullptr};
            static QCoreApplication* app = new QCoreApplication(argc, argv);
            (void)app;
        }
    }
    void SetUp() override
    {
        ASSERT_TRUE(runtime.isValid());
        m_previous = qgetenv("XDG_RUNTIME_DIR");
        qputenv("XDG_RUNTIME_DIR", runtime.path().toLocal8Bit());
    }
    void TearDown() override { qputenv("XDG_RUNTIME_DIR", m_previous); }

    // A lock file as QLockFile writes it, naming pid as its holder.
    static void WriteLockHeldBy(const QString& path, qint64 pid)
    {
        // A real lock is taken first to get Qt's own file format. It must be read while held,
        // because QLockFile deletes the file when it unlocks at the end of the block.
        QByteArray contents;
        {
            QLockFile real(path);
            ASSERT_TRUE(real.tryLock(0));
            QFile file(path);
            ASSERT_TRUE(file.open(QIODevice::ReadOnly));
            contents = file.readAll();
        }
        const qsizetype firstLineEnd = contents.indexOf('\n');
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        // The first line is the pid. The copied rest starts at the line break itself, so
        // "812\nname\nhost\n" with pid 99 becomes "99\nname\nhost\n".
        file.write(QByteArray::number(pid) + contents.mid(firstLineEnd));
    }

    QTemporaryDir runtime;
    QByteArray m_previous;
};

TEST_F(LocalInstanceGuard, OneHolderAtATimeAndItCannotCloseItself)
{
    Platform::LocalInstanceGuardC first;
    ASSERT_TRUE(first.Acquire());
    EXPECT_TRUE(first.LockPath().startsWith(runtime.path()));
    EXPECT_TRUE(first.LockPath().endsWith("/QEL_VEK_SHELL.lock"));
    Platform::LocalInstanceGuardC second;
    EXPECT_FALSE(second.Acquire());
    EXPECT_EQ(second.CloseRunning(), Platform::IInstanceGuardC::NOT_CLOSED) << "the holder is this process";
}

TEST_F(LocalInstanceGuard, ShellsOnTwoRootsOrTwoDisplaysDoNotBlockEachOther)
{
    using Guard = Platform::LocalInstanceGuardC;
    const QString name = Guard::ShellGuardName("/srv/a", ":1");
    EXPECT_TRUE(name.startsWith("QEL_VEK_SHELL-"));
    EXPECT_EQ(name, Guard::ShellGuardName("/srv/a", ":1"));
    EXPECT_NE(name, Guard::ShellGuardName("/srv/b", ":1"));
    EXPECT_NE(name, Guard::ShellGuardName("/srv/a", ":2"));
    Guard first(name);
    ASSERT_TRUE(first.Acquire());
    Guard sameRootAndDisplay(Guard::ShellGuardName("/srv/a", ":1"));
    EXPECT_FALSE(sameRootAndDisplay.Acquire());
    // The first guard still holds its lock here, so success means that the two names lead to
    // separate locks.
    Guard otherRoot(Guard::ShellGuardName("/srv/b", ":1"));
    EXPECT_TRUE(otherRoot.Acquire());
}

TEST_F(LocalInstanceGuard, AStaleLockOfACrashedShellNeverBlocks)
{
    // A lock file naming a process that is gone (pid_max is never used).
    QFile limit("/proc/sys/kernel/pid_max");
    ASSERT_TRUE(limit.open(QIODevice::ReadOnly));
    Platform::LocalInstanceGuardC guard;
    WriteLockHeldBy(guard.LockPath(), limit.readAll().trimmed().toLongLong());
    EXPECT_EQ(guard.CloseRunning(), Platform::IInstanceGuardC::NOT_CLOSED) << "nothing runs";
    EXPECT_TRUE(guard.Acquire());
}

TEST_F(LocalInstanceGuard, NoHolderMeansNothingToCloseAndNoLockIsTaken)
{
    Platform::LocalInstanceGuardC terminate;
    EXPECT_EQ(terminate.CloseRunning(), Platform::IInstanceGuardC::NOT_CLOSED);
    // A close request must leave no lock file behind when nothing runs.
    EXPECT_FALSE(QFile::exists(terminate.LockPath()));
}

TEST_F(LocalInstanceGuard, AHolderThatIgnoresTheRequestIsKilledAfter5000Ms)
{
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    // The child is a fork of this test and so runs the same program, which is what allows the
    // guard to end it. It loops in pause, answers no request and never returns into the test code.
    if (child == 0) {
        for (;;)
            ::pause();
    }
    // The clock starts at 1000, which is why 1000 is subtracted below.
    Platform::FakeClockC clock(1000);
    Platform::LocalInstanceGuardC terminate(Platform::LocalInstanceGuardC::SHELL_GUARD_NAME, clock);
    WriteLockHeldBy(terminate.LockPath(), child);
    EXPECT_EQ(terminate.CloseRunning(), Platform::IInstanceGuardC::CLOSED);
    EXPECT_GE(clock.Milliseconds() - 1000, Platform::IInstanceGuardC::CLOSE_TIMEOUT_MS);
    // The kill has to come soon after the limit: with 5000 ms the clock must stand between 6000
    // and 6099.
    EXPECT_LT(clock.Milliseconds() - 1000, Platform::IInstanceGuardC::CLOSE_TIMEOUT_MS + 100);
    int status = 0;
    // Collects the ended child, so no zombie stays behind, and gets the signal that ended it.
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL);
}

TEST_F(LocalInstanceGuard, AProcessOfAnotherProgramIsNeverEnded)
{
    // The pipe's write end closes at the child's exec: EOF tells the
    // parent that the child runs sleep now.
    int execed[2];
    // The parent has to close its own write end before it reads: as long as one writer is open,
    // read waits and never reports the end.
    ASSERT_EQ(::pipe2(execed, O_CLOEXEC), 0);
    const pid_t other = ::fork();
    ASSERT_GE(other, 0);
    if (other == 0) {
        ::execl("/bin/sleep", "sleep", "600", static_cast<char*>(nullptr));
        ::_exit(127);
    }
    ::close(execed[1]);
    char byte = 0;
    ASSERT_EQ(::read(execed[0], &byte, 1), 0);
    ::close(execed[0]);
    Platform::FakeClockC clock;
    Platform::LocalInstanceGuardC terminate(Platform::LocalInstanceGuardC::SHELL_GUARD_NAME, clock);
    // The lock names a live process as in the test before; what differs is the program it runs.
    WriteLockHeldBy(terminate.LockPath(), other);
    EXPECT_EQ(terminate.CloseRunning(), Platform::IInstanceGuardC::NOT_CLOSED);
    EXPECT_TRUE(Platform::IsProcessAlive(other));
    ::kill(other, SIGKILL);
    ::waitpid(other, nullptr, 0);
    // A killed child keeps its process entry until waitpid has collected it, so this check must
    // come last.
    EXPECT_FALSE(Platform::IsProcessAlive(other));
}

} // namespace
