// The framework's universe output on a real streaming ACN sender, in a
// network namespace of the test's own linked to a second one (see
// Acn/LinkedNamespaces.h): what goes on the wire is decoded by tshark's ACN
// dissector and received by OLA's E1.31 plugin (draft revision). Each check
// runs when its programs are installed (a failure in CI when missing,
// Support/PeerTools.h).

#include "Acn/CSocketLib.h"
#include "Acn/CStreamingACNServer.h"
#include "Support/Network/ChildProcessC.h"
#include "Support/Network/LinkedNamespaces.h"
#include "Support/Network/OlaDaemonC.h"
#include "Support/Network/TsharkDecoder.h"
#include "BrenixFramework/Output/DataBufferC.h"
#include "BrenixFramework/Output/FrameworkOutputC.h"
#include "OutputTestSupport.h"
#include "Platform/FakeClockC.h"
#include "Platform/UdpSocketC.h"
#include "Support/PeerTools.h"
#include "Support/TempVekRoot.h"

#include <gtest/gtest.h>

#include <net/if.h>

#include <sstream>
#include <string>
#include <thread>
#include <vector>

namespace {

const CID CONSOLE = CID::CIDFromText("3F2504E0-4F89-11D3-9A0C-0305E82C3301");
constexpr uint32_t TICK = 22;
// Universe 2's slots 1, 2 and 4 are patched.
constexpr int PATCHED[] = {513, 514, 516};
constexpr uint8_t LEVELS[] = {10, 20, 40};
constexpr uint8_t PRIORITY = 120;

class OutputOnTheWire : public LinkedNamespaces {
protected:
    void SetUp() override
    {
        LinkedNamespaces::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        NetNamespaceC::EnterC inside(a);
        ASSERT_TRUE(sockets.Start(0));
        ASSERT_TRUE(server.Start(&sockets));
        ASSERT_TRUE(output.startStreaming(&server, CONSOLE, nullptr, 0));
    }
    void TearDown() override
    {
        output.stopStreaming();
        server.Stop();
        sockets.Stop();
    }

    // The patch and levels the patch manager would hand over: one patch map,
    // then the changed levels slot by slot.
    void PatchAndWriteLevels()
    {
        auto map = OutputTest::Map({PATCHED[0], PATCHED[1], PATCHED[2]});
        ASSERT_FALSE(output.setStreamingPatch(map.get(), PRIORITY));
        for (size_t i = 0; i < 3; ++i)
            ASSERT_EQ(output.setStreamingLevels(PATCHED[i], 1, &LEVELS[i]), 0);
    }

    // One output pass, then the next tick's time.
    void Pass()
    {
        output.sendChangedUniverses();
        clock.Advance(TICK);
    }

    // Universe 2's 512 slots with value at the patched slots.
    static std::vector<int> Universe2(const uint8_t* values)
    {
        std::vector<int> slots(512, 0);
        for (size_t i = 0; i < 3; ++i)
            slots[static_cast<size_t>(PATCHED[i] - 513)] = values[i];
        return slots;
    }

    Platform::FakeClockC clock{20000};
    CSocketLib sockets;
    CStreamingACNServer server{clock};
    FrameworkOutputC output;
};

// The first frame of the capture whose lines hold want.
const std::vector<std::string>* FrameWith(const std::vector<std::vector<std::string>>& frames, const std::string& want)
{
    for (const auto& frame : frames) {
        for (const std::string& line : frame) {
            if (line == want)
                return &frame;
        }
    }
    return nullptr;
}

} // namespace

TEST_F(OutputOnTheWire, TsharkShowsUniverse2WithOurSourceCidLevelsAndPerSlotPriorities)
{
    VEK_REQUIRE_PEER_TOOLS("tshark", "tshark");
    TempVekRoot root;
    const std::string captured = root.Path() + "/capture.txt";
    const std::string levelsCode = "Start Code: 0 (0x0000)";
    const std::string priorityCode = "Start Code: 221 (0x00dd)";

    ChildProcessC tshark;
    {
        NetNamespaceC::EnterC inside(b);
        ASSERT_TRUE(tshark.Start({"tshark", "-i", "veth0", "-l", "-V", "-f", "udp port 5568 or udp port 5569",
                                  "--enable-heuristic", "acn", "-o", "acn.dmx_enable:TRUE", "-o",
                                  "acn.dmx_display_view:Decimal", "-o", "acn.dmx_display_zeros:TRUE"},
                                 captured));
    }
    // Probes to another port until the capture shows one: then it runs.
    Platform::UdpSocketC probe;
    {
        NetNamespaceC::EnterC inside(a);
        ASSERT_TRUE(probe.Open("veth0", static_cast<int>(if_nametoindex("veth0")), ADDRESS_A, 0, 1));
    }
    ASSERT_TRUE(WaitUntil(
        [&] {
            probe.SendTo(ADDRESS_B, 5569, "probe", 5);
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
            return TempVekRoot::ReadFile(captured).find("Frame ") != std::string::npos;
        },
        std::chrono::seconds(30)))
        << "tshark shows no capture: " << tshark.ErrorText();

    PatchAndWriteLevels();
    Pass();
    auto frames = [&] { return TsharkDecoder::SplitFrames(TempVekRoot::ReadFile(captured)); };
    EXPECT_TRUE(WaitUntil([&] {
        const auto now = frames();
        return FrameWith(now, levelsCode) != nullptr && FrameWith(now, priorityCode) != nullptr;
    }));
    tshark.Stop();

    const auto decoded = frames();
    const std::string cid = "CID: 3f2504e0-4f89-11d3-9a0c-0305e82c3301";
    const auto* levels = FrameWith(decoded, levelsCode);
    ASSERT_NE(levels, nullptr) << TempVekRoot::ReadFile(captured);
    TsharkDecoder::ExpectLinesInOrder(*levels, {"Destination Address: 239.255.0.2", "Destination Port: 5568",
                                                "Protocol ID: DMX Protocol (3)", cid, "Source: Qel",
                                                "Priority: " + std::to_string(PRIORITY), "Universe: 2",
                                                levelsCode, "Count: 512"});
    EXPECT_EQ(TsharkDecoder::SlotValues(*levels), Universe2(LEVELS));

    const auto* priorities = FrameWith(decoded, priorityCode);
    ASSERT_NE(priorities, nullptr);
    TsharkDecoder::ExpectLinesInOrder(*priorities, {"Destination Address: 239.255.0.2", "Destination Port: 5568",
                                                    cid, "Source: Qel", "Priority: 0", "Universe: 2", priorityCode,
                                                    "Count: 512"});
    const uint8_t priority[] = {PRIORITY, PRIORITY, PRIORITY};
    EXPECT_EQ(TsharkDecoder::SlotValues(*priorities), Universe2(priority));
}

TEST_F(OutputOnTheWire, OlaDraftPluginReceivesTheLevelsOfUniverse2)
{
    VEK_REQUIRE_PEER_TOOLS("OLA (olad and its command-line clients) or setpriv", "olad", "ola_patch", "ola_dev_info",
                           "ola_recorder", "setpriv");
    TempVekRoot root;
    OlaDaemonC ola;
    ASSERT_TRUE(ola.Start(b, root.Path()));
    std::string devices;
    const int device = ola.E131Device(b, devices);
    ASSERT_GE(device, 0) << devices << ola.Process().ErrorText();
    ASSERT_TRUE(b.Run("ola_patch --device " + std::to_string(device) + " --port 0 --universe 2 --input"));

    const std::string recording = root.Path() + "/recording.txt";
    ChildProcessC recorder;
    {
        NetNamespaceC::EnterC inside(b);
        ASSERT_TRUE(recorder.Start({"ola_recorder", "--record", recording, "--universes", "2"}));
    }
    std::string expected = "2 ";
    const std::vector<int> slots = Universe2(LEVELS);
    for (size_t i = 0; i < slots.size(); ++i)
        expected += std::to_string(slots[i]) + (i + 1 < slots.size() ? "," : "");

    PatchAndWriteLevels();
    const bool recorded = WaitUntil(
        [&] {
            Pass();
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
            return TempVekRoot::ReadFile(recording).find(expected + "\n") != std::string::npos;
        },
        std::chrono::seconds(20));
    recorder.Stop();
    EXPECT_TRUE(recorded) << "OLA's universe 2 never held our levels:\n" << TempVekRoot::ReadFile(recording);
    // Every frame OLA recorded is our levels: the per-slot priority packets
    // were not taken for levels.
    std::istringstream frames(TempVekRoot::ReadFile(recording));
    for (std::string line; std::getline(frames, line);) {
        if (line.rfind("2 ", 0) == 0) {
            EXPECT_EQ(line, expected);
        }
    }
}
