// The shell's Qt-free power layers: logind's commands for each power
// action, the ready message on the notify socket, and the write filter's
// state across simulated boots and the kernel's mount table.

#include "Platform/LogindPowerControlC.h"
#include "Platform/OverlayWriteFilterC.h"
#include "Platform/ReadyNotifier.h"
#include "Support/Fakes/RecordingCommandRunnerC.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>
#include <vector>

namespace {

using Platform::PowerActionE;

using RecordingRunnerC = RecordingCommandRunnerC;

using Argv = std::vector<std::string>;

// The static Command builds the argument list without running anything, so the table can compare
// whole lists. Force shows up only as --check-inhibitors=no. A log-off takes the session when one
// is named ("c2" gives terminate-session c2) and otherwise falls back to the user id, here 1000,
// with terminate-user.
TEST(LogindPowerControl, EachActionRunsItsCommandAndForceIgnoresInhibitors)
{
    struct CaseC {
        PowerActionE action;
        bool force;
        std::string session;
        Argv expected;
    };
    const CaseC cases[] = {
        {PowerActionE::PowerOff, true, "", {"systemctl", "poweroff", "--no-wall", "--check-inhibitors=no"}},
        {PowerActionE::PowerOff, false, "", {"systemctl", "poweroff", "--no-wall", "--check-inhibitors=yes"}},
        {PowerActionE::Reboot, true, "", {"systemctl", "reboot", "--no-wall", "--check-inhibitors=no"}},
        {PowerActionE::LogOff, true, "c2", {"loginctl", "terminate-session", "c2"}},
        {PowerActionE::LogOff, false, "", {"loginctl", "terminate-user", "1000"}},
    };
    for (const CaseC& c : cases)
        EXPECT_EQ(Platform::LogindPowerControlC::Command(c.action, c.force, c.session, 1000), c.expected);

    // Act is tried through a runner that records the argument lists in commands and returns the
    // preset status, so no real reboot can follow.
    RecordingRunnerC runner;
    Platform::LogindPowerControlC power(runner);
    EXPECT_EQ(power.Act(PowerActionE::Reboot, false), 0);
    ASSERT_EQ(runner.commands.size(), 1U);
    EXPECT_EQ(runner.commands[0][1], "reboot");
    runner.status = 1;
    EXPECT_EQ(power.Act(PowerActionE::PowerOff, true), 1) << "a refused action is the command's status";
    // The runner reports a failed start as a negative errno, and Act hands it on with the sign
    // turned: -ENOENT becomes ENOENT. A positive exit status, like the 1 above, passes through
    // unchanged.
    runner.status = -ENOENT;
    EXPECT_EQ(power.Act(PowerActionE::PowerOff, true), ENOENT) << "no systemctl";
}

TEST(SpawnCommandRunner, GivesTheStatusOrTheStartError)
{
    Platform::SpawnCommandRunnerC runner;
    // The sign keeps the two kinds of result apart: a command that ran gives its own exit status,
    // one that could not be started gives a negative errno. An empty list has no program to start
    // and counts as -EINVAL.
    EXPECT_EQ(runner.Run({"sh", "-c", "exit 7"}), 7);
    EXPECT_EQ(runner.Run({"no-such-command-of-the-shell"}), -ENOENT);
    EXPECT_EQ(runner.Run({}), -EINVAL);
}

TEST(ReadyNotifier, SendsReadyOnceToTheNamedSocketAndNothingWithoutOne)
{
    for (const bool abstract : {false, true}) {
        const std::string path = "/tmp/vek-ready-" + std::to_string(::getpid()) + (abstract ? "-a" : "-p");
        const int fd = ::socket(AF_UNIX, SOCK_DGRAM | SOCK_CLOEXEC, 0);
        ASSERT_GE(fd, 0);
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        path.copy(address.sun_path, path.size());
        // The length leaves out a terminating zero. In an abstract name every byte within the
        // length counts, so one byte more would bind a different name from the one the notifier
        // sends to.
        socklen_t length = static_cast<socklen_t>(offsetof(sockaddr_un, sun_path) + path.size());
        // An abstract name starts with a zero byte in place of the slash, so the length computed
        // above still holds.
        if (abstract)
            address.sun_path[0] = '\0';
        ::unlink(path.c_str());
        ASSERT_EQ(::bind(fd, reinterpret_cast<sockaddr*>(&address), length), 0);
        std::string name = path;
        // An environment variable cannot carry a zero byte, so '@' stands for it there and the
        // notifier has to turn it back.
        if (abstract)
            name[0] = '@';
        ::setenv(Platform::NOTIFY_SOCKET_VARIABLE, name.c_str(), 1);
        Platform::SocketReadyNotifierC notifier;
        EXPECT_TRUE(notifier.NotifyReady());
        char buffer[64] = {};
        // A local datagram is queued by the time the send returns, so no wait is needed. With
        // MSG_DONTWAIT a missing message gives -1 and an empty string in the comparison instead of
        // a test that hangs.
        const ssize_t got = ::recv(fd, buffer, sizeof buffer, MSG_DONTWAIT);
        EXPECT_EQ(std::string(buffer, got > 0 ? static_cast<std::size_t>(got) : 0), "READY=1");
        ::close(fd);
        ::unlink(path.c_str());
    }
    ::unsetenv(Platform::NOTIFY_SOCKET_VARIABLE);
    Platform::SocketReadyNotifierC notifier;
    EXPECT_FALSE(notifier.NotifyReady());
    // On Linux sun_path holds 108 bytes, so a name of 200 has to be refused rather than cut.
    EXPECT_FALSE(Platform::SocketReadyNotifierC::SendTo(std::string(200, 'x'), "READY=1")) << "too long a name";
}

class OverlayWriteFilter : public ::testing::Test {
protected:
    void SetUp() override { std::filesystem::create_directories(folder); }
    void TearDown() override { std::filesystem::remove_all(folder); }

    std::string folder = "/tmp/vek-ewf-" + std::to_string(::getpid());
    std::string program = "/tmp/vek program/VEK";
    // The callback stands in for the mount check: it notes which folder was asked about and
    // reports an overlay only once the stored state is Enabled. It writes probed, which is
    // declared after filter, so it must not be called while filter is being constructed.
    Platform::OverlayWriteFilterC filter{folder, program, [this](const std::string& f) {
                                             probed = f;
                                             return Platform::OverlayWriteFilterC::ReadState(folder) ==
                                                    Platform::OverlayWriteFilterC::StateE::Enabled;
                                         }};
    std::string probed;
};

// Each step is requested in one session and takes effect at the next boot: Configure, boot,
// Enable, boot, Enabled. AdvanceAtBoot gets only the folder, so the same filter object must see
// the new state through what is stored there.
TEST_F(OverlayWriteFilter, TakesTwoBootsFromNothingToEnabled)
{
    using StateE = Platform::OverlayWriteFilterC::StateE;
    EXPECT_FALSE(filter.IsConfigured());
    EXPECT_EQ(filter.Enable(), ENODEV) << "nothing to arm before the store exists";
    ASSERT_EQ(filter.Configure(), 0);
    EXPECT_EQ(filter.State(), StateE::Configure);
    EXPECT_FALSE(filter.IsConfigured()) << "only the next boot prepares it";

    ASSERT_EQ(Platform::OverlayWriteFilterC::AdvanceAtBoot(folder), 0);
    EXPECT_TRUE(filter.IsConfigured());
    EXPECT_TRUE(std::filesystem::is_directory(folder + "/upper"));
    EXPECT_TRUE(std::filesystem::is_directory(folder + "/work"));
    EXPECT_FALSE(filter.IsEnabled());
    // The overlay is looked for on the program's folder, not on the folder that holds the filter's
    // own state.
    EXPECT_EQ(probed, program);

    ASSERT_EQ(filter.Enable(), 0);
    EXPECT_EQ(filter.State(), StateE::Enable);
    EXPECT_FALSE(filter.IsEnabled());
    ASSERT_EQ(Platform::OverlayWriteFilterC::AdvanceAtBoot(folder), 0);
    EXPECT_TRUE(filter.IsEnabled());
    ASSERT_EQ(Platform::OverlayWriteFilterC::AdvanceAtBoot(folder), 0);
    EXPECT_EQ(filter.State(), StateE::Enabled) << "later boots keep it";
}

TEST(OverlayMountTable, FindsAnOverlayOnThatFolderOnly)
{
    // The mount table writes a space as \040, which must be decoded before comparing. The program
    // folder is listed twice, first as tmpfs, so the search may not stop at the first line with
    // that folder. The query's trailing slash must not matter either.
    const std::string mounts = "proc /proc proc rw 0 0\n"
                               "overlay /tmp/other overlay rw,lowerdir=/a 0 0\n"
                               "tmpfs /tmp/vek\\040program/VEK tmpfs rw 0 0\n"
                               "overlay /tmp/vek\\040program/VEK overlay rw,lowerdir=/x 0 0\n";
    EXPECT_TRUE(Platform::OverlayWriteFilterC::MountTableHasOverlay(mounts, "/tmp/vek program/VEK/"));
    EXPECT_FALSE(Platform::OverlayWriteFilterC::MountTableHasOverlay(mounts, "/tmp/vek program"));
    // The line "broken" has too few fields and must be passed over without a match.
    EXPECT_FALSE(Platform::OverlayWriteFilterC::MountTableHasOverlay("overlay /tmp/x overlay\nbroken\n", "/tmp/y"));
    EXPECT_FALSE(Platform::OverlayWriteFilterC::MountTableHasOverlay("", "/"));
}

} // namespace
