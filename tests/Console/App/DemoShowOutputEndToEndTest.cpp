// The demo show's levels on the wire: the demo show installed into a root
// of the test's own as tools/run installs it (the default fixture library,
// which holds the plain dimmer type its 48 channels are patched to, in the
// program folder), and into a root without that library, where only the
// type the show file carries patches the channels; the headless console
// started there in network namespace a, the first Go and a level typed on
// channel 1. The streaming ACN the
// patch manager sends from a is decoded by tshark on a's end of the link
// (Support/Network/LinkedNamespaces.h): the dimmers are slots 1 to 48 of
// universe 1.

#include "Console/App/DemoShowC.h"

#include "HeadlessConsoleC.h"

#include "Platform/PrivateProfile.h"
#include "Support/Network/LinkedNamespaces.h"
#include "Support/Network/TsharkDecoder.h"
#include "Support/PeerTools.h"
#include "Support/TempVekRoot.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstddef>
#include <cstdlib>
#include <initializer_list>
#include <sstream>
#include <string>
#include <vector>

namespace {

constexpr int UNIVERSE = 1;
constexpr int LEVEL_START_CODE = 0;
constexpr int SLOTS = 512;
constexpr int FULL = 255;
// Cue 1's front wash at 50 %.
constexpr int HALF = 128;
constexpr int FRONT_WASH = 12;

int NumberAfter(const std::string& line, const std::string& prefix)
{
    return line.rfind(prefix, 0) == 0 ? std::atoi(line.c_str() + prefix.size()) : -1;
}

// The slots of every level packet of universe 1 in the capture, in order.
std::vector<std::vector<int>> LevelPackets(const std::string& capture)
{
    std::vector<std::vector<int>> packets;
    for (const std::vector<std::string>& lines : TsharkDecoder::SplitFrames(capture)) {
        int universe = 0;
        int startCode = -1;
        for (const std::string& line : lines) {
            if (universe == 0 && line.rfind("Universe: ", 0) == 0)
                universe = NumberAfter(line, "Universe: ");
            else if (startCode < 0 && line.rfind("Start Code: ", 0) == 0)
                startCode = NumberAfter(line, "Start Code: ");
        }
        if (universe == UNIVERSE && startCode == LEVEL_START_CODE)
            packets.push_back(TsharkDecoder::SlotValues(lines));
    }
    return packets;
}

// 512 slots: first..last at level, the rest 0.
std::vector<int> Slots(std::initializer_list<std::vector<int>> runs)
{
    std::vector<int> slots(SLOTS, 0);
    for (const std::vector<int>& run : runs) {
        for (int slot = run[0]; slot <= run[1]; ++slot)
            slots[static_cast<std::size_t>(slot - 1)] = run[2];
    }
    return slots;
}

std::string Describe(const std::vector<std::vector<int>>& packets)
{
    std::ostringstream text;
    text << packets.size() << " level packets of universe 1; the last ones' slots 1 to 50:\n";
    for (std::size_t i = packets.size() > 5 ? packets.size() - 5 : 0; i < packets.size(); ++i) {
        for (std::size_t slot = 0; slot < 50 && slot < packets[i].size(); ++slot)
            text << " " << packets[i][slot];
        text << "\n";
    }
    return text.str();
}

// The parameter: whether the root's program folder holds the default
// fixture library.
class DemoShowOutputEndToEnd : public LinkedNamespaces, public ::testing::WithParamInterface<bool> {};

} // namespace

INSTANTIATE_TEST_SUITE_P(FixtureLibrary, DemoShowOutputEndToEnd, ::testing::Bool(),
                         [](const ::testing::TestParamInfo<bool>& info) {
                             return info.param ? std::string("WithLibraryFile") : std::string("WithoutLibraryFile");
                         });

TEST_P(DemoShowOutputEndToEnd, GoAndATypedLevelReachTheDemoShowsAddresses)
{
    VEK_REQUIRE_PEER_TOOLS("tshark", "tshark");
    TempVekRoot root;
    std::string failure;
    ASSERT_TRUE(DemoShowC::Install(DemoShowC::ARCHIVE_FILE, failure)) << failure;
    if (GetParam())
        HeadlessConsoleC::InstallFixtureLibrary(root.Path());
    Platform::WritePrivateProfileString("Wyre2", "Enable", "0", "vek.ini");
    const std::string captured = root.Path() + "/capture.txt";
    ChildProcessC tshark;
    ASSERT_EQ(StartCapture(tshark, "udp port 5568 or udp port 9", captured,
                           {"-o", "acn.dmx_enable:TRUE", "-o", "acn.dmx_display_view:Decimal", "-o",
                            "acn.dmx_display_zeros:TRUE"}),
              "");
    HeadlessConsoleC console;
    ASSERT_TRUE(console.StartReady(&a, root.Path())) << console.Transcript();
    auto sent = [&](const std::vector<int>& slots) {
        return WaitUntil(
            [&] {
                const auto packets = LevelPackets(TempVekRoot::ReadFile(captured));
                return !packets.empty() && packets.back() == slots;
            },
            std::chrono::seconds(30));
    };

    // Cue 1 waits on the master playback: Go fades the front wash to half.
    ASSERT_TRUE(console.Command("keys Go")) << console.Transcript();
    EXPECT_TRUE(sent(Slots({{1, FRONT_WASH, HALF}}))) << Describe(LevelPackets(TempVekRoot::ReadFile(captured)));
    ASSERT_TRUE(console.Command("keys Chan 1 @ Full Enter")) << console.Transcript();
    EXPECT_TRUE(sent(Slots({{1, 1, FULL}, {2, FRONT_WASH, HALF}})))
        << Describe(LevelPackets(TempVekRoot::ReadFile(captured)));
    EXPECT_EQ(console.Quit(), 0) << console.Transcript();
    tshark.Stop();
}
