#pragma once
// A test with its own VEK_ROOT whose logs go to D:\logs\, and the program's
// mutex log driven by an observed fake clock. The log is stopped at the end.

#include "CommonTestSupport.h"

#include "Common/MutexLogC.h"

#include <gtest/gtest.h>

class MutexLogFixture : public ::testing::Test {
protected:
    void SetUp() override { CommonTest::UseLogDirectory(m_root); }
    void TearDown() override { StopMutexLog(); }

    // Starts the log and waits until its writer thread has set it running.
    void StartLog()
    {
        StartMutexLog(&m_clock);
        ASSERT_TRUE(CommonTest::WaitUntil([] { return MutexLogC::Instance().IsRunning(); }));
    }

    std::string ThreadLogPath() const { return m_root.Mapped("D:\\logs\\VekThreads.txt"); }
    std::string ThreadLog() const { return TempVekRoot::ReadFile(ThreadLogPath()); }
    bool WaitForThreadLog(const std::string& piece) const
    {
        return CommonTest::WaitUntil([&] { return ThreadLog().find(piece) != std::string::npos; });
    }

    TempVekRoot m_root;
    CommonTest::ObservedClockC m_clock{1000};
};
