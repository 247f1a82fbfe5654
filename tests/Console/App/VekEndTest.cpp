// The program vek ended the ways its operator ends it, in its own run
// (VekProgram::Run, offline, under the offscreen platform in a network
// namespace of its own): the last window closed and the power-off each
// write the pass that ended them, and a console started again on the same
// root has it. When the working files cannot take the last changes, the
// program says so and exits 3, and the root keeps the show its last
// written pass left. Each suite runs the program once (one process each).

#include "HeadlessConsoleC.h"

#include "Console/App/ConsoleAssemblyC.h"
#include "Console/App/HeadlessShellC.h"
#include "Console/App/VekProgram.h"
#include "Console/Core/ContextWrapperC.h"
#include "Console/Input/ConsoleInputProcessorC.h"
#include "Console/Input/IWorkspaceManagerC.h"
#include "Console/Workspace/VekApp.h"
#include "Console/Workspace/WorkspaceManagerC.h"
#include "Platform/PrivateProfile.h"
#include "Platform/RecordingFileSystemC.h"
#include "ShowDataObjects/Objects/CommandItemListC.h"
#include "Support/Network/NetNamespaceC.h"
#include "tests/Support/TempVekRoot.h"

#include <QApplication>
#include <QTimer>
#include <QWidget>

#include <gtest/gtest.h>

#include <sys/wait.h>

#include <cerrno>
#include <cstdlib>
#include <functional>
#include <string>

#if defined(__has_feature)
#if __has_feature(thread_sanitizer)
#define VEK_END_UNDER_TSAN 1
#endif
#endif
#if defined(__SANITIZE_THREAD__)
#define VEK_END_UNDER_TSAN 1
#endif

namespace {

// Types the words as face-panel keys, as vek-headless's "keys" line does.
void Type(const std::string& line)
{
    std::vector<HeadlessShellC::TypedC> typed;
    std::string bad;
    ASSERT_TRUE(HeadlessShellC::KeysOfWords(HeadlessShellC::Words(line), typed, bad)) << bad;
    ConsoleInputProcessorC* input = ConsoleInputProcessorC::Existing();
    ASSERT_NE(input, nullptr);
    for (const HeadlessShellC::TypedC& entry : typed)
        input->ProcessCommandItems(CommandItemListC(entry.key, false, 0), ConsoleInputProcessorC::SOURCE_FACEPANEL,
                                   ConsoleInputProcessorC::EDGE_NONE_GIVEN, 0, -1, false);
}

class VekEndFixture : public ::testing::Test {
protected:
    void SetUp() override
    {
#ifdef VEK_END_UNDER_TSAN
        // As for VekRun: Qt's own pooled painting threads scale the areas'
        // skins, hidden from the sanitizer by the uninstrumented libraries.
        GTEST_SKIP() << "the whole program's windows under ThreadSanitizer";
#endif
        if (QCoreApplication::instance() != nullptr && VekApp::Existing() == nullptr)
            GTEST_SKIP() << "another application object runs in this process";
        const std::string why = NetNamespaceC::SkipReason();
        if (!why.empty())
            GTEST_SKIP() << why;
        ASSERT_TRUE(space.IsValid()) << space.Why();
        ASSERT_TRUE(Platform::WritePrivateProfileString("MultiConsole", "Mode", "Offline", "vek.ini"));
        ::setenv("QT_QPA_PLATFORM", "offscreen", 1);
    }

    // Runs the program; atLoop runs once its event loop turns, and the loop
    // then runs until the program ends it. The operator answers every
    // question with yes.
    int RunVek(const std::function<void()>& atLoop)
    {
        VekProgram::OptionsC options;
        options.adjustServices = [](WorkspaceServicesC& services) {
            services.confirm = [](QWidget*, const QString&, const QString&) { return true; };
        };
        options.exec = [&atLoop] {
            QTimer::singleShot(0, atLoop);
            return QApplication::exec();
        };
        int argc = 1;
        char name[] = "vek";
        char* argv[] = {name, nullptr};
        NetNamespaceC::EnterC inside(space);
        EXPECT_TRUE(inside.Entered());
        return VekProgram::Run(argc, argv, options);
    }

    // Channel 1 at 77 recorded as cue 99, then channel 1 at 22 (live only).
    static void RecordAndSetALevel()
    {
        Type("Chan 1 @ 7 7 Enter");
        Type("Record Cue 9 9 Enter");
        Type("Chan 1 @ 2 2 Enter");
    }

    // A headless console started on the root has channel 1 at 22 and cue
    // 99 with channel 1 at 77.
    void ExpectTheLastPassAfterARestart()
    {
        HeadlessConsoleC console;
        ASSERT_TRUE(console.StartReady(&space, root.Path())) << console.Transcript();
        EXPECT_EQ(console.AskUntil("levels 1 1", "levels:", "levels: 1=22"), "levels: 1=22") << console.Transcript();
        ASSERT_TRUE(console.Command("keys GoTo__Cue 9 9 Enter")) << console.Transcript();
        EXPECT_EQ(console.AskUntil("levels 1 1", "levels:", "levels: 1=77"), "levels: 1=77") << console.Transcript();
        EXPECT_EQ(WEXITSTATUS(console.Quit()), 0) << console.Transcript();
    }

    TempVekRoot root;
    NetNamespaceC space;
};

class VekEndWindowClosed : public VekEndFixture {};
class VekEndPowerOff : public VekEndFixture {};
class VekEndUnwritten : public VekEndFixture {};

} // namespace

TEST_F(VekEndWindowClosed, ClosingTheWindowsWritesTheLastPass)
{
    const int status = RunVek([] {
        RecordAndSetALevel();
        for (QWidget* window : QApplication::topLevelWidgets()) {
            if (window->isVisible())
                window->close();
        }
    });
    EXPECT_EQ(status, 0);
    ExpectTheLastPassAfterARestart();
}

TEST_F(VekEndPowerOff, PowerOffWritesTheLastPassAndAsksTheShellToPowerOff)
{
    const int status = RunVek([] {
        RecordAndSetALevel();
        ConsoleInputProcessorC::Existing()->GetWorkspace().Quit(true);
    });
    EXPECT_EQ(status, WorkspaceManagerC::EXIT_POWER_OFF);
    ExpectTheLastPassAfterARestart();
}

TEST_F(VekEndUnwritten, AnEndTheFilesCannotTakeSaysSoExitsThreeAndKeepsTheLastWrittenPass)
{
    Platform::RecordingFileSystemC disk;
    int status = 0;
    testing::internal::CaptureStderr();
    {
        Platform::ScopedFileSystemC layer(disk);
        status = RunVek([&disk] {
            // A pass that was written: cue 99 and channel 1 at 22.
            RecordAndSetALevel();
            ContextWrapperC* wrapper = ContextWrapperC::Existing();
            ASSERT_NE(wrapper, nullptr);
            ASSERT_TRUE(wrapper->FinishForEnd());
            // Then the disk is full: channel 1's new level and cue 98 are
            // answered, but cannot be written when the console ends.
            disk.FailEvery(Platform::FileOperationC::Kind::WRITE, "", ENOSPC);
            Type("Chan 1 @ 1 1 Enter");
            Type("Record Cue 9 8 Enter");
            QCoreApplication::exit(0);
        });
        disk.ClearFailures();
    }
    const std::string errors = testing::internal::GetCapturedStderr();
    EXPECT_EQ(status, ConsoleAssemblyC::EXIT_CHANGES_NOT_WRITTEN);
    EXPECT_NE(errors.find("vek: Console ending: the last changes could not be written to the working files"),
              std::string::npos)
        << errors;
    const std::string log = TempVekRoot::ReadFile(root.Mapped("D:\\TambConsole.log"));
    EXPECT_NE(log.find("the last changes could not be written"), std::string::npos) << log;

    ExpectTheLastPassAfterARestart();
}
