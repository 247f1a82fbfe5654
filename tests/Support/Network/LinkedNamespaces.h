#pragma once
// Test fixture: two network namespaces of this test process, "a" and "b",
// linked by a veth pair with link-local addresses and multicast routed over
// it. Nothing leaves them; they vanish with the process. Skips the test
// when namespaces cannot be made (not root).

#include "ChildProcessC.h"
#include "NetNamespaceC.h"
#include "Platform/UdpSocketC.h"
#include "Support/ThreadMeeting.h"

#include <gtest/gtest.h>

#include <net/if.h>

#include <chrono>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

class LinkedNamespaces : public ::testing::Test {
protected:
    static constexpr uint32_t ADDRESS_A = 0xA9FE4D01;  // 169.254.77.1
    static constexpr uint32_t ADDRESS_B = 0xA9FE4D02;  // 169.254.77.2

    void SetUp() override
    {
        const std::string why = NetNamespaceC::SkipReason();
        if (!why.empty()) {
            GTEST_SKIP() << why;
        }
        ASSERT_TRUE(a.IsValid()) << a.Why();
        ASSERT_TRUE(b.IsValid()) << b.Why();
        ASSERT_TRUE(NetNamespaceC::Link(a, "169.254.77.1/16", b, "169.254.77.2/16")) << a.Why();
    }

    // Polls cond until it holds or the limit passes (real threads meeting).
    static bool WaitUntil(const std::function<bool()>& cond, std::chrono::seconds limit = std::chrono::seconds(10))
    {
        return AcnTest::WaitUntil(cond, limit);
    }

    // Starts tshark on a's veth0 (the capture filter, ACN heuristics on,
    // further tshark options, detail lines into file) and probes from a to
    // b's port 9 until the capture shows one: then it runs. Empty when it
    // runs, else why not.
    std::string StartCapture(ChildProcessC& tshark, const std::string& filter, const std::string& file,
                             const std::vector<std::string>& options = {})
    {
        NetNamespaceC::EnterC inside(a);
        std::vector<std::string> argv = {"tshark", "-i", "veth0", "-l", "-V", "--enable-heuristic", "acn", "-f", filter};
        argv.insert(argv.end(), options.begin(), options.end());
        if (!tshark.Start(argv, file))
            return "tshark did not start";
        Platform::UdpSocketC probe;
        if (!probe.Open("veth0", static_cast<int>(if_nametoindex("veth0")), ADDRESS_A, 0, 1))
            return "no probe socket";
        const bool running = WaitUntil(
            [&] {
                probe.SendTo(ADDRESS_B, 9, "probe", 5);
                std::this_thread::sleep_for(std::chrono::milliseconds(50));
                std::ifstream capture(file);
                return capture.peek() != std::ifstream::traits_type::eof();
            },
            std::chrono::seconds(30));
        return running ? std::string() : "tshark shows no capture: " + tshark.ErrorText();
    }

    // Sockets of this process that joined group (host order) on the
    // namespace's veth0, from the kernel's table (0 when not joined).
    static int GroupUsers(NetNamespaceC& space, uint32_t group)
    {
        NetNamespaceC::EnterC inside(space);
        std::ifstream table("/proc/thread-self/net/igmp");
        std::string line;
        bool onLink = false;
        char wanted[16];
        // The table prints the group's bytes in memory order as a native number.
        std::snprintf(wanted, sizeof wanted, "%08X",
                      ((group & 0xFF) << 24) | ((group & 0xFF00) << 8) | ((group >> 8) & 0xFF00) | (group >> 24));
        while (std::getline(table, line)) {
            if (!line.empty() && line[0] != '\t') {
                onLink = line.find("veth0") != std::string::npos;
                continue;
            }
            std::istringstream fields(line);
            std::string hex;
            int users = 0;
            if (onLink && fields >> hex >> users && hex == wanted)
                return users;
        }
        return 0;
    }

    NetNamespaceC a;
    NetNamespaceC b;
};
