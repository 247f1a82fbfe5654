#include "Support/Network/LinkedNamespaces.h"
#include "../../Support/PeerTools.h"
#include "../Transport/TransportRig.h"
#include "NodeStatusRig.h"

#include "BrenixFramework/Output/FrameworkOutputC.h"
#include "Common/VersionInfoC.h"
#include "Wyre2/Node/NodeStatusService.h"
#include "Wyre2/Node/Wyre2LineC.h"
#include "Wyre2/Node/Wyre2Node.h"
#include "Wyre2/Transport/UdpXPortServerC.h"
#include "Wyre2/Transport/Wyre2AdapterC.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <net/if.h>
#include <sstream>

using namespace Wyre2;
using namespace Wyre2Test;

namespace {

constexpr const char* STATUS_PEER_SWITCH = "--wyre2-status-peer";

// One frame of the capture: a datagram from 169.254.77.1 to the status group.
struct FrameS {
    double time = 0;
    size_t length = 0;     // of the UDP payload
    std::string hex;       // the payload
};

// The console's datagrams to 236.1.0.2:6107 in tshark's detail lines.
std::vector<FrameS> ConsoleStatuses(const std::string& text)
{
    std::vector<FrameS> frames;
    std::istringstream lines(text);
    std::string line;
    FrameS frame;
    bool toGroup = false;
    const auto flush = [&] {
        if (toGroup && !frame.hex.empty())
            frames.push_back(frame);
        frame = FrameS{};
        toGroup = false;
    };
    while (std::getline(lines, line)) {
        if (line.rfind("Frame ", 0) == 0)
            flush();
        const size_t epoch = line.find("Epoch Time: ");
        if (epoch != std::string::npos)
            frame.time = std::stod(line.substr(epoch + 12));
        if (line.find("Src: 169.254.77.1, Dst: 236.1.0.2") != std::string::npos)
            toGroup = true;
        // "Data (90 bytes)", then its (possibly shortened) hex text.
        const size_t data = line.find("Data (");
        if (data == 0)
            frame.length = std::stoul(line.substr(data + 6));
        const size_t hex = line.find("    Data: ");
        if (hex != std::string::npos)
            frame.hex = line.substr(hex + 10);
    }
    flush();
    return frames;
}

} // namespace

// The other node of the wire check: the test executable itself, started in
// namespace b. It exits with success once its node status service has found
// the console and then lost it.
TEST(NodeStatusWirePeer, DISABLED_Peer)
{
    if (!StartedWith(STATUS_PEER_SWITCH)) {
        GTEST_SKIP() << "runs only as the peer process of the node status wire check";
    }
    VersionInfoC record;
    record.Set(1, 0, 0, 9, 0, 1, "date", "notice", "peer");
    UdpXPortSettingsC settings;
    settings.interfaceName = "veth0";
    settings.systemIndex = static_cast<int>(if_nametoindex("veth0"));
    settings.interfaceAddress = 0xA9FE4D02;
    Wyre2NodeSetupC setup;
    setup.server = UdpXPortServerC::Factory(settings);
    std::unique_ptr<Wyre2Node> node = CreateWyre2Node(APPLICATION_CONSOLE, &record, setup);
    ASSERT_TRUE(node->Start());
    NodeStatusService service(0, 0x1302);
    RecordingCallbackC callback;
    ASSERT_TRUE(service.SetListener(&callback));
    ASSERT_TRUE(service.Start(0, "Peer", *node));
    ASSERT_TRUE(node->AddService(&service));
    EXPECT_TRUE(AcnTest::WaitUntil(
        [&] {
            const Journal entries = callback.Entries();
            return !entries.empty() && entries.front() == "found Console";
        },
        std::chrono::seconds(30)));
    EXPECT_TRUE(AcnTest::WaitUntil(
        [&] {
            const Journal entries = callback.Entries();
            return !entries.empty() && entries.back() == "lost Console";
        },
        std::chrono::seconds(60)))
        << ::testing::PrintToString(callback.Entries());
    node->RemoveService(&service);
    service.Stop();
    node->Stop();
}

class NodeStatusWire : public LinkedNamespaces {};

TEST_F(NodeStatusWire, TheConsolesStatusesReachTheGroupAndTheOtherNodeFindsAndLosesIt)
{
    VEK_REQUIRE_PEER_TOOLS("tshark", "tshark");
    const std::string capture =
        std::filesystem::temp_directory_path() / ("wyre2-status-" + std::to_string(::getpid()));
    ChildProcessC tshark;
    const std::string why = StartCapture(tshark, "udp port 6107 or udp port 9", capture);
    ASSERT_TRUE(why.empty()) << why;

    ChildProcessC peer;
    {
        NetNamespaceC::EnterC inside(b);
        const std::string self = std::filesystem::read_symlink("/proc/self/exe");
        ASSERT_TRUE(peer.Start({self, "--gtest_filter=NodeStatusWirePeer.DISABLED_Peer",
                                "--gtest_also_run_disabled_tests", STATUS_PEER_SWITCH}));
    }

    NetNamespaceC::EnterC inside(a);
    // The console's line: the adapter it chooses (veth0) and the UDP server on it.
    Wyre2IpConfigC config;
    SystemInterfaceTableC table;
    Wyre2AdapterC adapter(config, table);
    UdpXPortSettingsC settings;
    ASSERT_TRUE(UdpXPortServerC::SettingsFor(adapter, settings));
    Wyre2NodeSetupC setup;
    setup.server = UdpXPortServerC::Factory(settings);
    Wyre2LineC line(setup);
    VersionInfoC version;
    version.Set(2, 1, 0, 9, 0, 12, "1 Dec 2026", "notice", "vek");
    FrameworkOutputC output;
    ASSERT_TRUE(output.startWyre2(line, version, "Console"));

    // Until the capture holds the first six full statuses.
    const auto read = [&] {
        std::ifstream file(capture);
        return std::string((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    };
    EXPECT_TRUE(WaitUntil([&] { return ConsoleStatuses(read()).size() >= 7; }, std::chrono::seconds(30)));
    output.stopWyre2();
    EXPECT_TRUE(peer.WaitForExit(std::chrono::seconds(60)));
    EXPECT_EQ(0, peer.ExitStatus()) << peer.ErrorText();

    tshark.Stop();
    const std::string text = read();
    std::filesystem::remove(capture);
    const std::vector<FrameS> statuses = ConsoleStatuses(text);
    ASSERT_GE(statuses.size(), 6u) << text.substr(0, 3000);
    for (size_t i = 0; i < 6; ++i) {
        // The node status service starts before the output-level service: on
        // a loaded machine the very first status can leave before protocol 16
        // is registered (85 bytes); the table reaches the next one.
        if (i == 0 && statuses[i].length == 85u)
            continue;
        EXPECT_EQ(90u, statuses[i].length) << i;
        EXPECT_EQ("0801030", statuses[i].hex.substr(0, 7)) << i;  // protocol 8, full, version 3
        if (i > 0) {
            const double gap = statuses[i].time - statuses[i - 1].time;
            EXPECT_GT(gap, 1.45) << i;
            EXPECT_LT(gap, 1.65) << i;
        }
    }
    EXPECT_NE(std::string::npos, text.find("Dst Port: 6107"));
}
