// The shell's network layers over Linux: the first Ethernet adapter with
// its state and addresses, read in a network namespace of the test's own
// (a veth pair), the address and mask texts the profile takes, the service
// table, and the systemd services against throw-away units of a user
// manager where one runs.

#include "Platform/LinuxNetworkConfigC.h"
#include "Platform/ServiceManager.h"
#include "Platform/SystemdServiceManagerC.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sched.h>
#include <string>
#include <sys/mount.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

constexpr int CHILD_FAILED = 3;

// Runs body in a child with its own network and mount namespaces and the
// namespace's sysfs at a folder of its own; the child's text comes back.
std::string InNetworkNamespace(const std::string& setup)
{
    std::array<int, 2> ends{};
    if (pipe(ends.data()) != 0)
        return "pipe failed";
    const pid_t child = fork();
    if (child == 0) {
        close(ends[0]);
        std::string out;
        char folder[] = "/tmp/vek-netns-XXXXXX";
        if (unshare(CLONE_NEWNET | CLONE_NEWNS) != 0 || mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0 ||
            mkdtemp(folder) == nullptr || mount("sysfs", folder, "sysfs", 0, nullptr) != 0 ||
            std::system(setup.c_str()) != 0) {
            out = "setup failed";
        } else {
            Platform::LinuxNetworkConfigC config(std::string(folder) + "/class/net");
            Platform::AdapterStateC adapter;
            const int result = config.ReadAdapter(adapter);
            out = std::to_string(result) + "|" + adapter.name + "|" + (adapter.online ? "online" : "offline") + "|" +
                  adapter.address + "|" + adapter.mask + "|" + adapter.gateway + "|" + (adapter.dhcp ? "dhcp" : "fixed");
            umount(folder);
        }
        rmdir(folder);
        (void)!write(ends[1], out.data(), out.size());
        _exit(out.find("failed") == std::string::npos ? 0 : CHILD_FAILED);
    }
    close(ends[1]);
    std::string text;
    std::array<char, 256> buffer{};
    ssize_t got = 0;
    while ((got = read(ends[0], buffer.data(), buffer.size())) > 0)
        text.append(buffer.data(), static_cast<std::size_t>(got));
    close(ends[0]);
    int status = 0;
    waitpid(child, &status, 0);
    return text;
}

} // namespace

TEST(LinuxNetworkConfig, TheFirstEthernetAdapterOfTheNamespace)
{
    if (geteuid() != 0)
        GTEST_SKIP() << "network namespaces need root";
    const std::string up = InNetworkNamespace(
        "ip link add vek1 type veth peer name vek0 && ip addr add 10.101.0.5/16 dev vek0 && ip link set vek0 up && "
        "ip link set vek1 up && ip route add default via 10.101.0.1 && "
        // The kernel reports the pair's carrier a moment after both ends are
        // up (later still on a loaded machine): wait for it, at most 10 s.
        "for i in $(seq 200); do ip -br link show vek0 | grep -q ' UP ' && break; sleep 0.05; done");
    // No nmcli profile: a fixed address.
    EXPECT_EQ(up, "0|vek0|online|10.101.0.5|255.255.0.0|10.101.0.1|fixed");

    const std::string down = InNetworkNamespace("ip link add vek0 type veth peer name vek1");
    EXPECT_EQ(down, "0|vek0|offline||||fixed");

    const std::string none = InNetworkNamespace("true");
    EXPECT_EQ(none.substr(0, none.find('|')), std::to_string(ENODEV)) << none;
}

TEST(LinuxNetworkConfig, AddressesAndMasksAreReadStrictly)
{
    struct CaseC {
        const char* text;
        bool address;
        int prefix;
    };
    const CaseC cases[] = {
        {"255.255.0.0", true, 16},   {"255.255.255.255", true, 32}, {"0.0.0.0", true, 0},
        {"255.0.255.0", true, -1},   {"10.1.2", false, -1},        {"1.2.3.256", false, -1},
        {"1.2.3.4 ", false, -1},     {"01.2.3.4", true, -1},       {"", false, -1},
    };
    for (const CaseC& c : cases) {
        EXPECT_EQ(Platform::IsDottedAddress(c.text), c.address) << c.text;
        EXPECT_EQ(Platform::MaskPrefixLength(c.text), c.prefix) << c.text;
    }
    // Without a profile (nmcli missing or no connection) nothing is written.
    Platform::LinuxNetworkConfigC config("/nonexistent");
    EXPECT_NE(config.WriteProfile("vek-none0", {false, "10.0.0.1", "255.0.0.0", ""}), 0);
}

TEST(ServiceManager, TheServiceNamesMapToTheImagesUnits)
{
    EXPECT_STREQ(Platform::ServiceUnitName("QEL DHCP Service"), "qel-dhcp.service");
    EXPECT_STREQ(Platform::ServiceUnitName("QEL Time Service (SNTP)"), "qel-sntp.service");
    EXPECT_STREQ(Platform::ServiceUnitName("QEL TFTP Service"), "qel-tftp.service");
    EXPECT_EQ(Platform::ServiceUnitName("qel dhcp service"), nullptr);
}

TEST(SystemdServiceManager, EnablesStopsAndStartsAThrowAwayUserUnit)
{
    if (std::system("systemctl --user is-system-running >/dev/null 2>&1") != 0 &&
        std::system("systemctl --user is-system-running 2>/dev/null | grep -q degraded") != 0)
        GTEST_SKIP() << "no user service manager runs here";
    const char* home = std::getenv("HOME");
    ASSERT_NE(home, nullptr);
    const std::string unit = "vek-test-" + std::to_string(getpid()) + ".service";
    const std::filesystem::path folder = std::filesystem::path(home) / ".config/systemd/user";
    std::filesystem::create_directories(folder);
    {
        std::ofstream file(folder / unit);
        file << "[Unit]\nDescription=vek test unit\n[Service]\nExecStart=/bin/sleep 600\n[Install]\n"
                "WantedBy=default.target\n";
    }
    ASSERT_EQ(std::system("systemctl --user daemon-reload"), 0);
    Platform::SystemdServiceManagerC manager(true, {{"Test Service", unit}, {"Missing Service", "vek-missing.service"}});

    Platform::ServiceStatusC status;
    ASSERT_EQ(manager.Query("Missing Service", status), 0);
    EXPECT_FALSE(status.installed);
    EXPECT_EQ(manager.Stop("Missing Service"), Platform::SERVICE_NOT_INSTALLED);
    ASSERT_EQ(manager.Query("Test Service", status), 0);
    EXPECT_TRUE(status.installed);
    EXPECT_FALSE(status.automaticStart);
    EXPECT_FALSE(status.running);
    EXPECT_EQ(manager.Stop("Test Service"), Platform::SERVICE_NOT_ACTIVE);

    EXPECT_EQ(manager.SetAutomaticStart("Test Service", true), 0);
    ASSERT_EQ(manager.Query("Test Service", status), 0);
    EXPECT_TRUE(status.automaticStart);
    EXPECT_FALSE(status.running); // enabled, not started
    EXPECT_EQ(manager.Start("Test Service"), 0);
    for (int tries = 0; tries < 50 && !status.running; ++tries) {
        usleep(100000);
        manager.Query("Test Service", status);
    }
    EXPECT_TRUE(status.running);
    EXPECT_EQ(manager.Stop("Test Service"), 0);
    EXPECT_EQ(manager.SetAutomaticStart("Test Service", false), 0);

    std::system(("systemctl --user stop " + unit).c_str());
    std::filesystem::remove(folder / unit);
    std::system("systemctl --user daemon-reload");
}
