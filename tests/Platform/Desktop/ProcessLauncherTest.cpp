// Starting the shell's programs: the one rule from a Windows program path to
// a command of this machine, and the launcher's watched and detached starts
// with the ends a parent can see (an exit status, a signal).

#include "Platform/Desktop/PosixProcessLauncherC.h"
#include "Support/TempVekRoot.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <csignal>
#include <filesystem>
#include <string>
#include <thread>
#include <chrono>
#include <functional>

namespace {

using Platform::ProcessEndE;

// The script needs execute permission on top of its first line, or the start would fail with
// EACCES like the plain file further down.
void WriteScript(const std::string& path, const std::string& body)
{
    TempVekRoot::WriteFile(path, "#!/bin/sh\n" + body + "\n");
    std::filesystem::permissions(path, std::filesystem::perms::owner_all);
}

// Waits for a real child process: polls until done, within a bound.
bool WaitUntil(const std::function<bool()>& done)
{
    // The steady clock keeps the bound right if the system time is changed. The condition is
    // tested before the time, so it runs at least once.
    constexpr auto LIMIT = std::chrono::seconds(30);
    const auto start = std::chrono::steady_clock::now();
    while (!done()) {
        if (std::chrono::steady_clock::now() - start > LIMIT)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    return true;
}

// Keeps the state from the last poll, because the launcher reports an end once and then forgets
// the process: another Poll would say Failed. If the time runs out the state is still Running, and
// the caller's check of the end fails.
Platform::ProcessStateC WaitForEnd(Platform::IProcessLauncherC& launcher, int64_t id)
{
    Platform::ProcessStateC state;
    WaitUntil([&] {
        state = launcher.Poll(id);
        return state.end != ProcessEndE::Running;
    });
    return state;
}

TEST(MapProgram, MapsDrivePathsDropsExeAndTakesRelativeProgramsInTheirFolder)
{
    TempVekRoot root;
    // The drive letter becomes a lower-case folder under the root and the .exe ending is dropped;
    // the case of the other names stays.
    const auto vek = Platform::MapProgram("C:\\Program Files\\QEL\\VEK\\vek.exe", {}, "C:\\Program Files\\QEL\\VEK");
    EXPECT_EQ(vek.program, root.Path() + "/c/Program Files/QEL/VEK/vek");
    EXPECT_EQ(vek.workingDirectory, root.Path() + "/c/Program Files/QEL/VEK");
    EXPECT_TRUE(vek.arguments.empty());
    const auto tool = Platform::MapProgram("TACTOUCH.EXE", {"-m2"}, "C:\\Touch");
    EXPECT_EQ(tool.program, root.Path() + "/c/Touch/TACTOUCH");
    EXPECT_EQ(tool.Describe(), root.Path() + "/c/Touch/TACTOUCH -m2 in " + root.Path() + "/c/Touch");
    // With the file present under its full name the same call keeps .EXE, so the result depends on
    // what is on disk.
    TempVekRoot::WriteFile(root.Mapped("C:\\Touch\\TACTOUCH.EXE"), "");
    EXPECT_EQ(Platform::MapProgram("TACTOUCH.EXE", {}, "C:\\Touch").program, root.Path() + "/c/Touch/TACTOUCH.EXE")
        << "a program installed under its Windows name keeps it";
    EXPECT_EQ(Platform::MapProgram("/usr/bin/tool", {}, "").program, "/usr/bin/tool");
    EXPECT_EQ(Platform::MapProgram("/usr/bin/tool", {}, "").workingDirectory, "");
}

TEST(PosixProcessLauncher, ReportsExitStatusSignalAndStartErrors)
{
    TempVekRoot root;
    const std::string folder = root.Path() + "/prog";
    Platform::PosixProcessLauncherC launcher;
    // Both file names are relative, so the script finds its exit code and leaves where.txt in the
    // right place only if it was started in its folder. 173 fits the 8 bits of an exit status.
    WriteScript(folder + "/end", "pwd > where.txt\nexit $(cat code.txt)");
    TempVekRoot::WriteFile(folder + "/code.txt", "173");
    int64_t id = 0;
    ASSERT_EQ(launcher.Start({folder + "/end", {}, folder}, id), 0);
    EXPECT_GT(id, 0);
    Platform::ProcessStateC state = WaitForEnd(launcher, id);
    EXPECT_EQ(state.end, ProcessEndE::Exited);
    EXPECT_EQ(state.code, 173);
    EXPECT_EQ(TempVekRoot::ReadFile(folder + "/where.txt"), folder + "\n") << "started in its folder";
    EXPECT_EQ(launcher.Poll(id).end, ProcessEndE::Failed) << "an ended process is forgotten";
    EXPECT_FALSE(launcher.Terminate(id));

    // With exec the shell turns into sleep under the same process id, so the kill hits sleep
    // itself and leaves no child of the shell running.
    WriteScript(folder + "/wait", "exec sleep 30");
    ASSERT_EQ(launcher.Start({folder + "/wait", {}, folder}, id), 0);
    EXPECT_EQ(launcher.Poll(id).end, ProcessEndE::Running);
    ASSERT_TRUE(launcher.Kill(id));
    state = WaitForEnd(launcher, id);
    EXPECT_EQ(state.end, ProcessEndE::Signalled);
    EXPECT_EQ(state.code, SIGKILL);

    // Start returns an errno value on failure and sets id to 0, so the number of the killed
    // process does not linger.
    EXPECT_EQ(launcher.Start({folder + "/missing", {}, folder}, id), ENOENT);
    EXPECT_EQ(id, 0);
    TempVekRoot::WriteFile(folder + "/plain", "not a program");
    EXPECT_EQ(launcher.Start({folder + "/plain", {}, folder}, id), EACCES);
    EXPECT_EQ(launcher.StartDetached({folder + "/missing", {}, folder}), ENOENT);
    EXPECT_FALSE(launcher.Kill(1)) << "never a process it did not start";
}

TEST(PosixProcessLauncher, StartsADetachedToolWithItsArguments)
{
    TempVekRoot root;
    const std::string folder = root.Path() + "/tool";
    WriteScript(folder + "/tool", "echo \"$1\" > \"$PWD/arg.txt\"");
    Platform::PosixProcessLauncherC launcher;
    ASSERT_EQ(launcher.StartDetached({folder + "/tool", {"-m3"}, folder}), 0);
    // StartDetached gives no id to poll, so the text written by the tool is the sign that it ran.
    // Waiting for the whole text, not just for the file, allows for a moment when the file is
    // still empty.
    EXPECT_TRUE(WaitUntil([&] { return TempVekRoot::ReadFile(folder + "/arg.txt") == "-m3\n"; }));
}

} // namespace
