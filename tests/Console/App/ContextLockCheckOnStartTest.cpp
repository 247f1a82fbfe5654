// The context-lock check on the console as the program puts it together
// (with the real show-control engine and state stages): building the
// console, its first passes and its end read the show's lists and the live
// playback state only under the context lock, so the assertion log stays
// empty; a read without the lock after the start is still logged.

#include "PatchedConsoleFixture.h"

#include "BrenixFramework/ShowControl/ShowControlC.h"
#include "Common/LogDirectory.h"
#include "Common/MutexLogC.h"
#include "Common/ScopedTrackedLockC.h"
#include "Engine/Live/RuntimeDataC.h"
#include "PersistentStorage/ShowDocumentC.h"

#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

namespace {

#ifdef NDEBUG
constexpr bool DEBUG_BUILD = false;
#else
constexpr bool DEBUG_BUILD = true;
#endif

constexpr const char* MISSING_LOCK = "the caller does not hold the context lock";
constexpr std::chrono::seconds LOG_START_LIMIT{20};

class ContextLockCheckOnStartTest : public PatchedConsoleFixture {
protected:
    void TearDown() override
    {
        PatchedConsoleFixture::TearDown();
        StopMutexLog();
    }

    // The lock log runs before the console is made, so that the check
    // covers the construction too (the wrapper starts it itself, but its
    // writer thread sets it running a moment later).
    bool StartLockLog()
    {
        ReadLogDirectory();
        StartMutexLog(nullptr);
        const auto deadline = std::chrono::steady_clock::now() + LOG_START_LIMIT;
        while (!MutexLogC::Instance().IsRunning()) {
            if (std::chrono::steady_clock::now() > deadline)
                return false;
            std::this_thread::yield();
        }
        return true;
    }

    // The assertion log's lines about a missing context lock.
    std::vector<std::string> MissingLockLines() const
    {
        std::istringstream text(TempVekRoot::ReadFile(root.Mapped("D:\\VekAsserts.txt")));
        std::vector<std::string> found;
        for (std::string line; std::getline(text, line);)
            if (line.find(MISSING_LOCK) != std::string::npos)
                found.push_back(line);
        return found;
    }
};

TEST_F(ContextLockCheckOnStartTest, AStartAndAnEndLogNothingAndAReadWithoutTheLockAfterTheStartIsLogged)
{
    if (!DEBUG_BUILD)
        GTEST_SKIP() << "the check runs in debug builds only";
    ASSERT_TRUE(StartLockLog());
    StartCore([](ConsoleCoreServicesC& services) {
        services.wrapper.makeShowControl = [](IBrenixACNFrameworkC& framework,
                                              ShowDocumentC& show) -> std::unique_ptr<IShowControlC> {
            return CreateShowControl(framework, show);
        };
    });
    ASSERT_TRUE(MutexLogC::Instance().IsRunning());
    Pass(); // initialises the data notifier on the show's lists
    Pass();
    EXPECT_TRUE(MissingLockLines().empty()) << ::testing::PrintToString(MissingLockLines());

    RuntimeDataC* runtime = wrapper->GetRuntime();
    ASSERT_NE(runtime, nullptr);
    {
        ScopedTrackedLockC guard(wrapper->GetLock(), "test holds");
        EXPECT_NE(runtime->GetUserList(), nullptr);
    }
    EXPECT_TRUE(MissingLockLines().empty());
    runtime->GetUserList(); // without the lock, on the GUI thread after the start
    std::vector<std::string> lines = MissingLockLines();
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_NE(lines[0].find(std::string("RuntimeDataC::GetUserList: ") + MISSING_LOCK), std::string::npos) << lines[0];

    // The end (the notifier detaching from the show's lists, the users and
    // the live state going) adds nothing.
    core.reset();
    lines = MissingLockLines();
    EXPECT_EQ(lines.size(), 1u) << ::testing::PrintToString(lines);
}

} // namespace
