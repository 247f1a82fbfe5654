// The framework's universe output in the ratified layout and in both
// layouts, on a real streaming ACN sender in a network namespace of the
// test's own linked to a second one (Support/Network/LinkedNamespaces.h):
// OLA's E1.31 plugin at its ratified revision receives four universes, and
// tshark's ACN dissector decodes what went out. Each check runs when its
// programs are installed (a failure in CI when missing, Support/PeerTools.h).

#include "Acn/CSocketLib.h"
#include "Acn/CStreamingACNServer.h"
#include "BrenixFramework/Output/FrameworkOutputC.h"
#include "OutputTestSupport.h"
#include "Platform/FakeClockC.h"
#include "Support/Network/ChildProcessC.h"
#include "Support/Network/LinkedNamespaces.h"
#include "Support/Network/OlaDaemonC.h"
#include "Support/Network/TsharkDecoder.h"
#include "Support/PeerTools.h"
#include "Support/TempVekRoot.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

namespace {

const CID CONSOLE = CID::CIDFromText("3F2504E0-4F89-11D3-9A0C-0305E82C3301");
constexpr uint32_t TICK = 22;
constexpr uint8_t PRIORITY = 120;
constexpr int UNIVERSES = 4;

// Universe u (1-4) has its slot u patched, at level 11 x u.
int PatchedSlot(int universe) { return (universe - 1) * 512 + universe; }
uint8_t Level(int universe) { return static_cast<uint8_t>(11 * universe); }

class StreamingLayoutOnTheWire : public LinkedNamespaces, public ::testing::WithParamInterface<StreamLayoutE> {
protected:
    void SetUp() override
    {
        LinkedNamespaces::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        NetNamespaceC::EnterC inside(a);
        ASSERT_TRUE(sockets.Start(0));
        ASSERT_TRUE(server.Start(&sockets));
        ASSERT_TRUE(output.startStreaming(&server, CONSOLE, nullptr, 0, GetParam()));
    }
    void TearDown() override
    {
        output.stopStreaming();
        server.Stop();
        sockets.Stop();
    }

    // The patch of the universes 1 to count and their levels, as the patch
    // manager hands them over.
    void PatchAndWriteLevels(int count)
    {
        auto map = OutputTest::Map({PatchedSlot(1), PatchedSlot(2), PatchedSlot(3), PatchedSlot(4)});
        for (int u = count + 1; u <= UNIVERSES; ++u)
            map->SetByte(PatchedSlot(u), 0);
        ASSERT_FALSE(output.setStreamingPatch(map.get(), PRIORITY));
        for (int u = 1; u <= count; ++u) {
            const uint8_t level = Level(u);
            ASSERT_EQ(output.setStreamingLevels(PatchedSlot(u), 1, &level), 0);
        }
    }

    void Pass()
    {
        output.sendChangedUniverses();
        clock.Advance(TICK);
    }

    // Universe u's 512 slots as values.
    static std::vector<int> Slots(int universe)
    {
        std::vector<int> slots(512, 0);
        slots[static_cast<size_t>(universe - 1)] = Level(universe);
        return slots;
    }

    Platform::FakeClockC clock{20000};
    CSocketLib sockets;
    CStreamingACNServer server{clock};
    FrameworkOutputC output;
};

std::string LayoutName(const ::testing::TestParamInfo<StreamLayoutE>& info)
{
    return info.param == StreamLayoutE::RATIFIED ? "Ratified" : "Both";
}

// The frames of a capture that hold every one of wanted.
std::vector<std::vector<std::string>> FramesWith(const std::vector<std::vector<std::string>>& frames,
                                                 const std::vector<std::string>& wanted)
{
    std::vector<std::vector<std::string>> found;
    for (const auto& frame : frames) {
        bool all = true;
        for (const std::string& want : wanted)
            all = all && std::find(frame.begin(), frame.end(), want) != frame.end();
        if (all)
            found.push_back(frame);
    }
    return found;
}

} // namespace

TEST_P(StreamingLayoutOnTheWire, OlaAtTheRatifiedRevisionReceivesFourUniverses)
{
    VEK_REQUIRE_PEER_TOOLS("OLA (olad and its command-line clients) or setpriv", "olad", "ola_patch", "ola_dev_info",
                           "ola_recorder", "setpriv");
    TempVekRoot root;
    OlaDaemonC ola;
    ASSERT_TRUE(ola.Start(b, root.Path(), {.revision = "0.46", .inputPorts = UNIVERSES}));
    std::string devices;
    const int device = ola.E131Device(b, devices);
    ASSERT_GE(device, 0) << devices << ola.Process().ErrorText();
    for (int u = 1; u <= UNIVERSES; ++u) {
        ASSERT_TRUE(b.Run("ola_patch --device " + std::to_string(device) + " --port " + std::to_string(u - 1) +
                          " --universe " + std::to_string(u) + " --input"));
    }

    const std::string recording = root.Path() + "/recording.txt";
    ChildProcessC recorder;
    {
        NetNamespaceC::EnterC inside(b);
        ASSERT_TRUE(recorder.Start({"ola_recorder", "--record", recording, "--universes", "1,2,3,4"}));
    }
    std::vector<std::string> expected;
    for (int u = 1; u <= UNIVERSES; ++u) {
        std::string line = std::to_string(u) + " ";
        const std::vector<int> slots = Slots(u);
        for (size_t i = 0; i < slots.size(); ++i)
            line += std::to_string(slots[i]) + (i + 1 < slots.size() ? "," : "");
        expected.push_back(line);
    }

    PatchAndWriteLevels(UNIVERSES);
    const auto allRecorded = [&] {
        const std::string text = TempVekRoot::ReadFile(recording);
        for (const std::string& line : expected) {
            if (text.find(line + "\n") == std::string::npos)
                return false;
        }
        return true;
    };
    const bool recorded = WaitUntil(
        [&] {
            for (int u = 1; u <= UNIVERSES; ++u) {
                const uint8_t level = Level(u);
                output.setStreamingLevels(PatchedSlot(u), 1, &level);
            }
            Pass();
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
            return allRecorded();
        },
        std::chrono::seconds(20));
    recorder.Stop();
    EXPECT_TRUE(recorded) << "OLA's universes never held our levels:\n" << TempVekRoot::ReadFile(recording);
    // Every frame OLA recorded is our levels: no per-slot priority packet
    // and no second layout was taken for levels. A line without levels (a
    // universe OLA recorded before any data) and a last line the recorder
    // was stopped in the middle of are no frames.
    std::string text = TempVekRoot::ReadFile(recording);
    text.erase(text.find_last_of('\n') + 1);
    std::istringstream frames(text);
    for (std::string line; std::getline(frames, line);) {
        const int universe = std::atoi(line.c_str());
        if (universe >= 1 && universe <= UNIVERSES && line.find(' ') != std::string::npos) {
            EXPECT_EQ(line, expected[static_cast<size_t>(universe - 1)]);
        }
    }
}

TEST_P(StreamingLayoutOnTheWire, TsharkDecodesTheRatifiedPacketsWithNamePrioritySequenceStartCodeAndCount)
{
    VEK_REQUIRE_PEER_TOOLS("tshark", "tshark");
    TempVekRoot root;
    const std::string captured = root.Path() + "/capture.txt";
    ChildProcessC tshark;
    const std::string why = StartCapture(
        tshark, "udp port 5568 or udp port 9", captured,
        {"-o", "acn.dmx_enable:TRUE", "-o", "acn.dmx_display_view:Decimal", "-o", "acn.dmx_display_zeros:TRUE"});
    ASSERT_EQ(why, "");

    PatchAndWriteLevels(2);
    Pass();
    const std::string ratified = "Protocol ID: Ratified DMX Protocol (4)";
    const std::string draft = "Protocol ID: DMX Protocol (3)";
    const bool both = GetParam() == StreamLayoutE::BOTH;
    // One pass: the level and priority stream of two universes, in each layout.
    const size_t packets = both ? 8 : 4;
    auto decoded = [&] { return TsharkDecoder::SplitFrames(TempVekRoot::ReadFile(captured)); };
    EXPECT_TRUE(WaitUntil([&] { return FramesWith(decoded(), {"Destination Port: 5568"}).size() >= packets; }));
    tshark.Stop();
    const auto frames = decoded();
    EXPECT_EQ(FramesWith(frames, {"Destination Port: 5568"}).size(), packets);
    EXPECT_EQ(FramesWith(frames, {draft}).size(), both ? 4u : 0u);

    // Universe 2's streams count 0 (levels) and 1 (priorities) ratified, or
    // draft 0, ratified 1, draft 2, ratified 3 in both.
    const std::string cid = "CID: 3f2504e0-4f89-11d3-9a0c-0305e82c3301";
    const auto levels = FramesWith(frames, {ratified, "Universe: 2", "Start Code: 0 (0x00)"});
    ASSERT_EQ(levels.size(), 1u) << TempVekRoot::ReadFile(captured);
    TsharkDecoder::ExpectLinesInOrder(
        levels[0],
        {"Destination Address: 239.255.0.2", "Length: 622", ratified, cid, "Length: 600", "Vector: Streaming DMX (2)",
         "Source: Qel", "Priority: " + std::to_string(PRIORITY), both ? "Seq No: 1" : "Seq No: 0", "Universe: 2",
         "Length: 523", "DMP Vector: Set Property (2)", "Increment: 1", "Count: 513", "Start Code: 0 (0x00)"});
    EXPECT_EQ(TsharkDecoder::SlotValues(levels[0]), Slots(2));

    const auto priorities = FramesWith(frames, {ratified, "Universe: 2", "Start Code: 221 (0xdd)"});
    ASSERT_EQ(priorities.size(), 1u);
    TsharkDecoder::ExpectLinesInOrder(priorities[0],
                                      {ratified, cid, "Source: Qel", "Priority: 0", both ? "Seq No: 3" : "Seq No: 1",
                                       "Universe: 2", "Count: 513", "Start Code: 221 (0xdd)"});
    std::vector<int> perSlot(512, 0);
    perSlot[1] = PRIORITY;
    EXPECT_EQ(TsharkDecoder::SlotValues(priorities[0]), perSlot);
}

INSTANTIATE_TEST_SUITE_P(Layouts, StreamingLayoutOnTheWire,
                         ::testing::Values(StreamLayoutE::RATIFIED, StreamLayoutE::BOTH), LayoutName);
