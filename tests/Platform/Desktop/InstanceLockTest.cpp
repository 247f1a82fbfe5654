// The second-copy check: a lock file in the program folder that a live
// holder keeps and a dead holder's leftover never blocks.

#include "Platform/Desktop/InstanceLockC.h"
#include "Support/TempVekRoot.h"

#include <QFile>
#include <QSysInfo>

#include <gtest/gtest.h>

namespace {

TEST(InstanceLock, ASecondCopyIsRefusedWhileTheFirstRuns)
{
    TempVekRoot root;
    auto first = std::make_unique<InstanceLockC>();
    EXPECT_FALSE(first->IsAnotherInstanceRunning());
    EXPECT_FALSE(first->IsAnotherInstanceRunning()); // its own lock never matches
    EXPECT_TRUE(first->LockFilePath().endsWith("/c/Program Files/QEL/VEK/Vek.lock"));
    EXPECT_TRUE(QFile::exists(first->LockFilePath()));

    InstanceLockC second;
    EXPECT_TRUE(second.IsAnotherInstanceRunning());
    first.reset(); // the first copy ends
    EXPECT_FALSE(second.IsAnotherInstanceRunning());
}

TEST(InstanceLock, ALockLeftByADeadCopyDoesNotBlock)
{
    TempVekRoot root;
    // No process ever has the id pid_max (ids stay below it): the lock
    // file of a copy that is gone.
    QFile limit("/proc/sys/kernel/pid_max");
    ASSERT_TRUE(limit.open(QIODevice::ReadOnly));
    const QByteArray deadPid = limit.readAll().trimmed();
    ASSERT_FALSE(deadPid.isEmpty());

    InstanceLockC lock;
    {
        InstanceLockC make;
        ASSERT_FALSE(make.IsAnotherInstanceRunning());
    }
    QFile file(lock.LockFilePath());
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(deadPid + "\ntest_Console\n" + QSysInfo::machineHostName().toLocal8Bit() + "\n");
    file.close();
    EXPECT_FALSE(lock.IsAnotherInstanceRunning());
    EXPECT_EQ(InstanceLockC::REFUSAL_EXIT_CODE, 5);
}

} // namespace
