// The program vek itself, started under the offscreen platform in a network
// namespace of its own with an offline console: it reaches its event loop,
// names the keyboard layout, refuses a headless console on its root, and a
// SIGTERM ends it in order with 0.

#include "HeadlessConsoleC.h"
#include "Platform/PrivateProfile.h"
#include "Support/Network/ChildProcessC.h"
#include "Support/Network/NetNamespaceC.h"
#include "tests/Support/TempVekRoot.h"

#include <gtest/gtest.h>

#include <sys/wait.h>

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <filesystem>

#if defined(__has_feature)
#if __has_feature(thread_sanitizer)
#define VEK_RUN_UNDER_TSAN 1
#endif
#endif
#if defined(__SANITIZE_THREAD__)
#define VEK_RUN_UNDER_TSAN 1
#endif

namespace {

using namespace std::chrono_literals;

TEST(VekRun, StartsOfflineReachesItsEventLoopAndEndsInOrderOnSigterm)
{
#ifdef VEK_RUN_UNDER_TSAN
    // The areas' skins are scaled on Qt's own pooled painting threads,
    // whose synchronisation the uninstrumented Qt libraries hide from the
    // sanitizer (the ASan build runs this test).
    GTEST_SKIP() << "the whole program's windows under ThreadSanitizer";
#endif
    NetNamespaceC space;
    if (!space.IsValid())
        GTEST_SKIP() << space.Why();
    TempVekRoot root;
    Platform::WritePrivateProfileString("MultiConsole", "Mode", "Offline", "vek.ini");
    ::setenv("QT_QPA_PLATFORM", "offscreen", 1);

    ChildProcessC vek;
    {
        NetNamespaceC::EnterC inside(space);
        ASSERT_TRUE(inside.Entered());
        ASSERT_TRUE(vek.Start({VEK_PROGRAM_PATH}));
    }
    ASSERT_TRUE(vek.WaitForError("vek: running", 180s)) << vek.ErrorText();
    EXPECT_NE(vek.ErrorText().find("keyboard layout 00000409"), std::string::npos) << vek.ErrorText();
    EXPECT_TRUE(std::filesystem::exists(root.Mapped("C:\\Program Files\\QEL\\VEK\\Vek.lock")));
    // One console program per root: vek-headless beside it is refused with
    // vek's message and exit status.
    {
        HeadlessConsoleC second;
        ASSERT_TRUE(second.Start(&space, root.Path()));
        const int status = second.WaitForExit(HeadlessConsoleC::LIMIT);
        ASSERT_TRUE(WIFEXITED(status)) << second.Transcript();
        EXPECT_EQ(WEXITSTATUS(status), 5) << second.Transcript();
        EXPECT_NE(second.Transcript().find("VEK Application: You can only run 1 instance of Vek!"), std::string::npos)
            << second.Transcript();
    }

    vek.Signal(SIGTERM);
    ASSERT_TRUE(vek.WaitForExit(120s)) << vek.ErrorText();
    ASSERT_TRUE(WIFEXITED(vek.ExitStatus())) << vek.ErrorText();
    EXPECT_EQ(WEXITSTATUS(vek.ExitStatus()), 0) << vek.ErrorText();
    EXPECT_FALSE(std::filesystem::exists(root.Mapped("C:\\Program Files\\QEL\\VEK\\Vek.lock"))) << "released";
}

} // namespace
