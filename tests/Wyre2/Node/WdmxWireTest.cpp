/*
 * Runs two consoles against each other over UDP and checks both what arrives and what the wire
 * shows. The sending test starts a capture, then its own executable again as the receiver in
 * namespace b, and keeps sending until that process exits. Both sides compute the levels with the
 * same function, so no expected data has to pass between them. The sender then changes all levels,
 * stops the capture and turns its text into datagrams, whose claim and level blocks are decoded
 * and compared.
 */
#include "Support/Network/LinkedNamespaces.h"
#include "../../Support/PeerTools.h"
#include "../Transport/TransportRig.h"

#include "BrenixFramework/Output/DataBufferC.h"
#include "BrenixFramework/Output/FrameworkOutputC.h"
#include "Common/VersionInfoC.h"
#include "Wyre2/Node/WdmxEngine.h"
#include "Wyre2/Node/WdmxLevelCodec.h"
#include "Wyre2/Node/Wyre2LineC.h"
#include "Wyre2/Ranges/AddressRangeList.h"
#include "Wyre2/Transport/UdpXPortServerC.h"
#include "Wyre2/Transport/Wyre2AdapterC.h"
#include "Wyre2/Transport/XPortHeader.h"

#include <gtest/gtest.h>

#include <cctype>
#include <filesystem>
#include <fstream>
#include <net/if.h>
#include <sstream>
#include <thread>

using namespace Wyre2;
using namespace Wyre2Test;

namespace {

constexpr const char* LEVELS_PEER_SWITCH = "--wyre2-levels-peer";
constexpr uint32_t ADVERT_GROUP = 0xEC010003;  // 236.1.0.3
constexpr uint32_t LEVEL_GROUP = 0xEC010027;   // 236.1.0.39
constexpr int SLOTS = 512;

// Counts down from 255 and wraps after 256 slots: slot 1 gives 255, slot 256 gives 0, slot 257
// gives 255 again and slot 512 gives 0. Neighbouring slots differ, so levels shifted by one
// address can't pass as equal.
uint8_t LevelOf(int slot)
{
    return uint8_t(255 - (slot - 1));
}

// A console of the line on veth0 of its namespace: the framework's output
// over the line's UDP transport server.
struct WireConsoleC {
    explicit WireConsoleC(const UdpXPortSettingsC& settings) : line(Setup(settings))
    {
        version.Set(2, 1, 0, 9, 0, 12, "1 Dec 2026", "notice", "vek");
    }
    static Wyre2NodeSetupC Setup(const UdpXPortSettingsC& settings)
    {
        Wyre2NodeSetupC setup;
        setup.server = UdpXPortServerC::Factory(settings);
        return setup;
    }
    ~WireConsoleC() { output.stopWyre2(); }

    // Declared before output: members are destroyed in reverse order, so the line and the version
    // outlive the output.
    Wyre2LineC line;
    VersionInfoC version;
    FrameworkOutputC output;
};

// One datagram of the capture (tshark's hex dump of each frame).
struct DatagramS {
    uint32_t source = 0;
    uint32_t destination = 0;
    uint16_t port = 0;
    std::vector<uint8_t> payload;
};

// Reads network byte order: 236, 1, 0, 39 gives 0xEC010027. The caller must make sure that four
// bytes exist from at on.
uint32_t U32At(const std::vector<uint8_t>& bytes, size_t at)
{
    return uint32_t(bytes[at]) << 24 | uint32_t(bytes[at + 1]) << 16 | uint32_t(bytes[at + 2]) << 8 | bytes[at + 3];
}

// The IPv4/UDP datagrams of the capture's hex dumps ("0000  01 00 5e ...").
std::vector<DatagramS> Datagrams(const std::string& text)
{
    std::vector<DatagramS> datagrams;
    std::vector<uint8_t> frame;
    const auto flush = [&] {
        // Fixed offsets for an untagged Ethernet frame and an IPv4 header without options. The
        // protocol then lies at 14 + 9 = 23 (17 is UDP), the addresses at 14 + 12 = 26 and 14 + 16
        // = 30, and the UDP destination port at 34 + 2 = 36.
        constexpr size_t ETHERNET = 14, IP = 20, UDP = 8;
        if (frame.size() > ETHERNET + IP + UDP && frame[12] == 0x08 && frame[13] == 0x00 && frame[23] == 17) {
            DatagramS datagram;
            datagram.source = U32At(frame, 26);
            datagram.destination = U32At(frame, 30);
            datagram.port = uint16_t(frame[36] << 8 | frame[37]);
            datagram.payload.assign(frame.begin() + ETHERNET + IP + UDP, frame.end());
            datagrams.push_back(datagram);
        }
        frame.clear();
    };
    std::istringstream lines(text);
    std::string line;
    while (std::getline(lines, line)) {
        // A frame's bytes are complete only when the next heading appears, so the heading closes
        // the frame before it; the last one is closed after the loop.
        if (line.rfind("Frame ", 0) == 0) {
            flush();
            continue;
        }
        if (line.size() < 8 || !std::isxdigit(uint8_t(line[0])) || line.compare(4, 2, "  ") != 0)
            continue;
        // Each byte takes three columns from column 6. The sixteenth sits at 51, where (51 - 6) /
        // 3 = 15 ends the row, so the text column behind it isn't read as hex. A shorter row ends
        // at the first pair that isn't two hex digits.
        for (size_t at = 6; at + 2 <= line.size() && frame.size() < 65536; at += 3) {
            if (!std::isxdigit(uint8_t(line[at])) || !std::isxdigit(uint8_t(line[at + 1])) ||
                (at + 2 < line.size() && line[at + 2] != ' '))
                break;
            frame.push_back(uint8_t(std::stoul(line.substr(at, 2), nullptr, 16)));
            if ((at - 6) / 3 == 15)
                break;
        }
    }
    flush();
    return datagrams;
}

// The claim of an advert (its ranges), or none when it does not read.
std::vector<RangeEntry> AdvertClaim(const std::vector<uint8_t>& packet)
{
    constexpr size_t BODY = XPORT_HEADER_SIZE + 4;  // header, level group
    if (packet.size() < BODY || packet[1] != WDMX_KIND_ADVERT)
        return {};
    AddressRangeList claim;
    if (!claim.AssignWire(packet.data() + BODY, packet.size() - BODY, RangeListFormat{{}, false, true}))
        return {};
    std::vector<RangeEntry> entries = claim.Entries();
    // Cleared so that the caller can compare the ranges alone, whatever second attribute the
    // advert carries.
    for (RangeEntry& entry : entries)
        entry.attributes = {};
    return entries;
}

// The blocks (first address, slots) of a level packet's encoded lists, with
// their decoded levels appended to levels; empty when it does not read.
std::vector<std::pair<uint32_t, uint32_t>> LevelBlocks(const std::vector<uint8_t>& packet, std::vector<uint8_t>& levels)
{
    std::vector<std::pair<uint32_t, uint32_t>> blocks;
    size_t at = XPORT_HEADER_SIZE + 8;  // header, two words
    if (packet.size() < at || packet[1] != WDMX_KIND_LEVELS)
        return {};
    while (at + 3 <= packet.size()) {
        const uint8_t kind = packet[at];
        // The length is little-endian and counts from the kind byte, so it includes these three
        // bytes and a smaller value is refused.
        const size_t end = at + (packet[at + 1] | size_t(packet[at + 2]) << 8);
        if (kind != WDMX_LIST_ENCODED || end > packet.size() || end < at + 3)
            return {};
        at += 3;
        while (at < end) {
            if (at + 2 > end)
                return {};
            // A block is a little-endian word with the address and the count flag, a count byte if
            // the flag is set, then the encoded levels. Without the flag it has one slot; the
            // single count byte limits it to 255.
            const uint16_t word = uint16_t(packet[at] | packet[at + 1] << 8);
            at += 2;
            uint32_t count = 1;
            if ((word & WDMX_BLOCK_COUNT_FLAG) != 0) {
                if (at >= end)
                    return {};
                count = packet[at++];
            }
            std::vector<uint8_t> out(count);
            size_t consumed = 0;
            // The decoder reports through consumed how far it read, which is where the next block
            // begins. On a failure here levels can already hold earlier blocks, so callers must go
            // by the returned list.
            if (!WdmxDecodeLevels(packet.data() + at, end - at, count, out.data(), consumed))
                return {};
            at += consumed;
            blocks.emplace_back(word & WDMX_ADDRESS_MASK, count);
            levels.insert(levels.end(), out.begin(), out.end());
        }
    }
    return blocks;
}

} // namespace

// The receiving console of the levels check: the test executable itself,
// started in namespace b. It exits with success once the levels it received
// are the sender's.
TEST(WdmxWirePeer, DISABLED_Peer)
{
    if (!StartedWith(LEVELS_PEER_SWITCH)) {
        GTEST_SKIP() << "runs only as the peer process of the WDMX wire check";
    }
    UdpXPortSettingsC settings;
    settings.interfaceName = "veth0";
    settings.systemIndex = static_cast<int>(if_nametoindex("veth0"));
    settings.interfaceAddress = 0xA9FE4D02;
    WireConsoleC console(settings);
    ASSERT_TRUE(console.output.startWyre2(console.line, console.version, "B"));
    std::vector<uint8_t> expected(SLOTS);
    for (int slot = 1; slot <= SLOTS; ++slot)
        expected[size_t(slot - 1)] = LevelOf(slot);
    std::vector<uint8_t> received;
    // Gives up before the sender's limit of 60 seconds, so a receiver that never matches exits
    // with a failure the sender can still report.
    EXPECT_TRUE(AcnTest::WaitUntil(
        [&] {
            console.output.sendChangedUniverses();
            std::this_thread::sleep_for(std::chrono::milliseconds(22));
            console.line.OutputService()->CopyReceivedLevels(received);
            received.resize(SLOTS);
            return received == expected;
        },
        std::chrono::seconds(30)));
}

class WdmxWire : public LinkedNamespaces {};

TEST_F(WdmxWire, PatchAndLevelsOfAReachBOverUdpAndTheCaptureShowsTheClaimAndTheBlocks)
{
    VEK_REQUIRE_PEER_TOOLS("tshark", "tshark");
    const std::string capture = std::filesystem::temp_directory_path() / ("wyre2-wdmx-" + std::to_string(::getpid()));
    ChildProcessC tshark;
    const std::string why = StartCapture(tshark, "udp port 6107 or udp port 9", capture, {"-x"});
    ASSERT_TRUE(why.empty()) << why;

    ChildProcessC peer;
    {
        // The child inherits the namespace that is current when it starts. The block ends the stay
        // in b before the test enters a below.
        NetNamespaceC::EnterC inside(b);
        const std::string self = std::filesystem::read_symlink("/proc/self/exe");
        ASSERT_TRUE(peer.Start({self, "--gtest_filter=WdmxWirePeer.DISABLED_Peer", "--gtest_also_run_disabled_tests",
                                LEVELS_PEER_SWITCH}));
    }

    NetNamespaceC::EnterC inside(a);
    Wyre2IpConfigC config;
    SystemInterfaceTableC table;
    Wyre2AdapterC adapter(config, table);
    UdpXPortSettingsC settings;
    ASSERT_TRUE(UdpXPortServerC::SettingsFor(adapter, settings));
    WireConsoleC console(settings);
    ASSERT_TRUE(console.output.startWyre2(console.line, console.version, "A"));
    DataBufferC patch;
    // Indexed by the slot number itself, with byte 0 unused, while the level buffers hold slot 1
    // at index 0.
    patch.Resize(32768);
    for (int slot = 1; slot <= SLOTS; ++slot)
        patch.SetByte(slot, 1);
    console.output.setWyre2Patch(&patch, 10);
    std::vector<uint8_t> levels(SLOTS);
    for (int slot = 1; slot <= SLOTS; ++slot)
        levels[size_t(slot - 1)] = LevelOf(slot);

    // The levels are given again in each poll because the receiver becomes ready at an unknown
    // moment; its exit is the signal to stop.
    EXPECT_TRUE(WaitUntil(
        [&] {
            console.output.setWyre2Levels(1, SLOTS, levels.data());
            console.output.sendChangedUniverses();
            std::this_thread::sleep_for(std::chrono::milliseconds(22));
            return peer.WaitForExit(std::chrono::milliseconds(1));
        },
        std::chrono::seconds(60)));
    EXPECT_EQ(0, peer.ExitStatus()) << peer.ErrorText();
    // A has heard its own advert by now: every address changed goes out in
    // the next pass, in the blocks the capture is to show.
    std::vector<uint8_t> changed(SLOTS);
    // XOR with a value other than 0 changes every byte (255 becomes 170), so no slot keeps the
    // level sent before.
    for (size_t i = 0; i < changed.size(); ++i)
        changed[i] = uint8_t(levels[i] ^ 0x55);
    for (int pass = 0; pass < 10; ++pass) {
        console.output.setWyre2Levels(1, SLOTS, changed.data());
        console.output.sendChangedUniverses();
        std::this_thread::sleep_for(std::chrono::milliseconds(22));
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(500));
    console.output.stopWyre2();

    tshark.Stop();
    std::ifstream file(capture);
    const std::string text((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    std::filesystem::remove(capture);

    bool claimSeen = false;
    bool blocksSeen = false;
    std::ostringstream levelPackets;  // the blocks of each level packet, for a failure
    for (const DatagramS& datagram : Datagrams(text)) {
        if (datagram.source != ADDRESS_A || datagram.port != XPORT_DEFAULT_PORT)
            continue;
        if (datagram.destination == ADVERT_GROUP &&
            AdvertClaim(datagram.payload) == std::vector<RangeEntry>{RangeEntry{1, SLOTS, {}}})
            claimSeen = true;
        if (datagram.destination == LEVEL_GROUP) {
            std::vector<uint8_t> decoded;
            const auto blocks = LevelBlocks(datagram.payload, decoded);
            for (const auto& [first, count] : blocks)
                levelPackets << first << '+' << count << ' ';
            levelPackets << '|';
            // 512 slots split at the limit of the count byte: 1 + 255 = 256, 256 + 255 = 511, and
            // 2 slots are left.
            if (blocks == std::vector<std::pair<uint32_t, uint32_t>>{{1, 255}, {256, 255}, {511, 2}}) {
                blocksSeen = true;
                // A full set of blocks can stem from either phase, so both patterns are accepted,
                // but not a mixture.
                EXPECT_TRUE(decoded == levels || decoded == changed);
            }
        }
    }
    EXPECT_TRUE(claimSeen) << text.substr(0, 3000);
    EXPECT_TRUE(blocksSeen) << levelPackets.str();
}
