// Streaming ACN between two stacks, each in a network namespace of its own
// (see LinkedNamespaces.h). The sender's schedule and the receiver's
// time-outs run on clocks moved by hand; only the datagrams travel for real.

#include "Acn/CSocketLib.h"
#include "Acn/CStreamingACNClient.h"
#include "Acn/CStreamingACNServer.h"
#include "Acn/StreamingPacket.h"
#include "Support/Network/ChildProcessC.h"
#include "Support/Network/LinkedNamespaces.h"
#include "Support/Network/OlaDaemonC.h"
#include "Platform/FakeClockC.h"
#include "Platform/UdpSocketC.h"
#include "RecordingListenerC.h"
#include "Support/PeerTools.h"
#include "Support/TempVekRoot.h"

#include <gtest/gtest.h>

#include <net/if.h>
#include <poll.h>

#include <algorithm>
#include <cstdlib>
#include <iostream>
#include <fstream>
#include <thread>
#include <sstream>
#include <string>
#include <vector>

namespace {

const CID CONSOLE = CID::CIDFromText("3F2504E0-4F89-11D3-9A0C-0305E82C3301");
// The last two bytes hold the universe number, so the later tests write universes 19 and 20 as
// 0xEFFF0013 and 0xEFFF0014.
constexpr uint32_t UNIVERSE_1_GROUP = 0xEFFF0001;  // 239.255.0.1
// Milliseconds clockA moves between two send passes. Tick n therefore runs at n * 22 ms after the
// first pass, and a period that ends between two ticks is served at the later one.
constexpr uint32_t TICK = 22;

std::string Text(const CIPAddr& address)
{
    char text[CIPAddr::TEXT_SIZE];
    return address.ToString(text, true, true);
}

// A plain socket in namespace b that joins a group and reads what arrives:
// an observer of the wire independent of the library under test.
class GroupCaptureC {
public:
    // The namespace is entered only while the socket is opened and joined. A socket stays in the
    // network namespace it was created in, so Next can read it from outside. The interface index
    // is looked up inside too, because indexes belong to a namespace.
    bool Open(NetNamespaceC& space, uint32_t localAddress, uint32_t group)
    {
        NetNamespaceC::EnterC inside(space);
        return m_socket.Open("veth0", static_cast<int>(if_nametoindex("veth0")), localAddress, 5568, 1) &&
               m_socket.JoinGroup(group);
    }

    // The next datagram, waiting at most limitMs; empty when none came.
    std::vector<uint8_t> Next(int limitMs = 10000)
    {
        pollfd ready{m_socket.Handle(), POLLIN, 0};
        // A time-out (0) and a poll error (-1) both end in an empty result, so callers can't tell
        // them apart.
        if (::poll(&ready, 1, limitMs) != 1)
            return {};
        std::vector<uint8_t> buffer(1500);
        size_t length = 0;
        uint32_t from = 0;
        uint16_t port = 0;
        if (m_socket.ReceiveFrom(buffer.data(), buffer.size(), false, length, from, port) !=
            Platform::UdpSocketC::ReceiveResult::DATAGRAM)
            return {};
        buffer.resize(length);
        return buffer;
    }

private:
    Platform::UdpSocketC m_socket;
};

struct Seen {
    int tick;
    uint8_t startCode;
    uint8_t sequence;
    uint8_t firstSlot;
};

// Fixture with the sending side in namespace a and a second socket library in b. The client is
// built but not started: each test chooses its library and namespace, and the OLA test runs it on
// libA.
class StreamingLinked : public LinkedNamespaces {
protected:
    void SetUp() override
    {
        LinkedNamespaces::SetUp();
        // A skip or a fatal failure in the base SetUp only returns from that function, so it has
        // to be checked here before namespaces are used that may not exist.
        if (IsSkipped() || HasFatalFailure())
            return;
        {
            NetNamespaceC::EnterC inside(a);
            ASSERT_TRUE(libA.Start(0));
            ASSERT_TRUE(server.Start(&libA));
        }
        {
            NetNamespaceC::EnterC inside(b);
            ASSERT_TRUE(libB.Start(0));
        }
    }
    void TearDown() override
    {
        // The client and server stop before the socket libraries they were started on. GoogleTest
        // also calls TearDown after a skipped or failed SetUp, so these calls can reach objects
        // that were never started.
        client.Stop();
        server.Stop();
        libA.Stop();
        libB.Stop();
    }

    // Creates a stream and keeps the slot pointer the server hands back, so that tests write
    // levels straight into slotData[handle]. A failure is reported with EXPECT, since ASSERT can't
    // be used in a function that returns a value. The caller may then get -1, which must not index
    // slotData.
    int32_t Create(uint16_t universe, uint8_t startCode, uint32_t period)
    {
        uint8_t* slots = nullptr;
        int32_t handle = -1;
        EXPECT_TRUE(server.CreateStream({.cid = CONSOLE,
                                         .sourceName = "vek console",
                                         .startCode = startCode,
                                         .universe = universe,
                                         .periodMs = period},
                                        slots, handle));
        if (handle >= 0 && handle < 8)
            slotData[handle] = slots;
        return handle;
    }

    // Runs one send pass and reads its datagrams from the capture.
    std::vector<std::vector<uint8_t>> Pass(GroupCaptureC& capture, const int32_t* changed, int32_t count)
    {
        // The growth of the sent counter says how many datagrams to read, so a pass with nothing
        // due returns at once instead of waiting for a time-out. A datagram that never arrives
        // becomes an empty vector after Next's ten seconds, which the caller then sees as a packet
        // that doesn't parse.
        const uint64_t before = server.GetPacketsSent();
        server.SendStreams(changed, count);
        std::vector<std::vector<uint8_t>> datagrams;
        for (uint64_t i = before; i < server.GetPacketsSent(); ++i)
            datagrams.push_back(capture.Next());
        return datagrams;
    }

    // Two separate clocks let a test hold the receiver's time still while the sender runs through
    // its schedule, and the other way round. They are declared before the server and client that
    // are built with them, so they are destroyed after them.
    Platform::FakeClockC clockA{20000};
    Platform::FakeClockC clockB{70000};
    CSocketLib libA;
    CSocketLib libB;
    CStreamingACNServer server{clockA};
    CStreamingACNClient client{clockB};
    RecordingListenerC listener;
    // Indexed by stream handle; Create stores only handles 0 to 7.
    uint8_t* slotData[8] = {};
};

} // namespace

// Runs 100 passes over 2.2 seconds of fake time and compares the ticks at which each stream
// appeared on the wire with the expected schedule. Both streams are on universe 1, so one capture
// sees them in send order.
TEST_F(StreamingLinked, CaptureShowsFastRepeatsAfterAChangeThenKeepAlivesAndOneSharedCounter)
{
    GroupCaptureC capture;
    // The group is joined before the first pass, because multicast sent earlier would not reach
    // this socket and the sequence check starts at 0.
    ASSERT_TRUE(capture.Open(b, ADDRESS_B, UNIVERSE_1_GROUP));
    const int32_t levels = Create(1, STREAM_START_CODE_LEVELS, 850);
    Create(1, STREAM_START_CODE_PRIORITY, 1000);

    std::vector<Seen> seen;
    for (int tick = 0; tick < 100; ++tick) {
        if (tick == 50) {
            // Slot 0 goes from 0 to 1, which is what firstSlot later shows. The values wrap at
            // 256, so slot 255 becomes 0 again.
            for (int slot = 0; slot < 512; ++slot)
                slotData[levels][slot] = static_cast<uint8_t>(slot + 1);
        }
        // The bool serves as the count: one changed handle at tick 50, none at the other ticks.
        for (const std::vector<uint8_t>& datagram : Pass(capture, tick == 50 ? &levels : nullptr, tick == 50)) {
            CID cid;
            char name[STREAM_SOURCE_NAME_SIZE];
            uint8_t priority = 0, startCode = 0, sequence = 0;
            uint16_t universe = 0, count = 0;
            const uint8_t* slots = nullptr;
            ASSERT_TRUE(ParseStreamPacket(datagram.data(), datagram.size(), cid, name, priority, startCode, sequence,
                                          universe, count, slots))
                << "tick " << tick << ": " << datagram.size() << " bytes";
            EXPECT_EQ(cid, CONSOLE);
            EXPECT_STREQ(name, "vek console");
            EXPECT_EQ(universe, 1);
            EXPECT_EQ(count, 512);
            seen.push_back({tick, startCode, sequence, slots[0]});
        }
        clockA.Advance(TICK);
    }
    EXPECT_TRUE(capture.Next(50).empty()) << "nothing beyond what the passes sent";

    std::vector<int> levelTicks, priorityTicks;
    for (size_t i = 0; i < seen.size(); ++i) {
        (seen[i].startCode == STREAM_START_CODE_LEVELS ? levelTicks : priorityTicks).push_back(seen[i].tick);
        EXPECT_EQ(seen[i].sequence, i) << "one counter, in send order";
        if (seen[i].startCode == STREAM_START_CODE_LEVELS) {
            EXPECT_EQ(seen[i].firstSlot, seen[i].tick >= 50 ? 1 : 0);
        }
    }
    // Fast repeats on the three passes after creation and after the change
    // at tick 50 (22 ms apart); keep-alives 850 ms (levels) and 1000 ms
    // (priorities) after the last send.
    EXPECT_EQ(levelTicks, (std::vector<int>{0, 1, 2, 41, 50, 51, 52, 53, 92}));
    // Due at 44 + 1000 = 1044 ms, sent at tick 48 (1056 ms); then due at 2056 ms, sent at tick 94
    // (2068 ms). The levels change at tick 50 doesn't move this stream's schedule.
    EXPECT_EQ(priorityTicks, (std::vector<int>{0, 1, 2, 48, 94}));
}

// Follows sources through the receiver: held back, delivered, a stale packet, and loss. clockB
// moves only where a wait or time-out is meant to pass, so each earlier pass happens at the same
// receiver time.
TEST_F(StreamingLinked, ReceiverHoldsNewSourcesTracksSequenceAndLosesSilentSources)
{
    {
        NetNamespaceC::EnterC inside(b);
        ASSERT_TRUE(client.Start(&libB, &listener, 0));
        ASSERT_TRUE(client.Subscribe(1, nullptr, 0));
        ASSERT_TRUE(client.Subscribe(2, nullptr, 0));
    }
    EXPECT_EQ(client.GetReceiveSocketCount(0), 1u);
    Create(1, STREAM_START_CODE_LEVELS, 850);
    Create(1, STREAM_START_CODE_PRIORITY, 1000);
    const int32_t levelsOnly = Create(2, STREAM_START_CODE_LEVELS, 850);
    CIPAddr senderAddress;
    ASSERT_TRUE(libA.GetSocketAddress(1, senderAddress));

    // The argument is the total received since the client started, not the number in this pass.
    // Three streams are in their fast repeats, so the totals run 3, 6, 9. Waiting is needed
    // because datagrams arrive on the client's own receive threads.
    auto passAndSettle = [&](uint64_t datagrams) {
        server.SendStreams(nullptr, 0);
        clockA.Advance(TICK);
        EXPECT_TRUE(WaitUntil([&] { return client.GetCounters().datagrams >= datagrams; }));
    };

    // Universe 1 is confirmed by its priority packet; universe 2 has none.
    passAndSettle(3);
    // Of the three datagrams, the levels of universe 1 came before its priority packet and were
    // held, as were those of universe 2. Only the priority packet got through.
    auto packets = listener.Packets();
    ASSERT_EQ(packets.size(), 1u);
    EXPECT_EQ(packets[0].universe, 1);
    EXPECT_EQ(packets[0].startCode, STREAM_START_CODE_PRIORITY);
    EXPECT_TRUE(packets[0].newSource);
    EXPECT_EQ(packets[0].cid, CONSOLE);
    EXPECT_EQ(Text(packets[0].sender), "169.254.77.1:" + std::to_string(senderAddress.GetPort()) + ",0");

    // Universe 1 now delivers both its packets, giving three in all. Universe 2 is held again,
    // which brings heldBack from 2 to 3.
    passAndSettle(6);
    packets = listener.Packets();
    ASSERT_EQ(packets.size(), 3u);
    EXPECT_FALSE(packets[1].newSource);
    EXPECT_FALSE(packets[2].newSource);
    EXPECT_EQ(client.GetCounters().heldBack, 3u);

    // The receiver's clock stood still until now, so universe 2 has waited exactly 1501 ms when
    // its third packet arrives. All three datagrams of this pass are delivered, and its packet is
    // the last of six.
    clockB.Advance(1501);
    passAndSettle(9);
    packets = listener.Packets();
    ASSERT_EQ(packets.size(), 6u);
    EXPECT_EQ(packets[5].universe, 2);
    EXPECT_TRUE(packets[5].newSource) << "delivered once its wait has passed";

    // A packet that goes back in sequence is dropped.
    server.RewindSequence(levelsOnly, 2);
    // Sends at once, without waiting for the schedule. The datagram still counts as received,
    // which is how the test knows it arrived before checking that the listener got nothing new.
    server.SendStreamsNow(&levelsOnly, 1);
    EXPECT_TRUE(WaitUntil([&] { return client.GetCounters().datagrams >= 10; }));
    EXPECT_EQ(client.GetCounters().stale, 1u);
    EXPECT_EQ(listener.Packets().size(), 6u);

    // Nothing has arrived since clockB last moved, so both sources have been silent for 2400 ms
    // here and for 2700 ms at the second Tick. The loss limit must lie between the two. Moving the
    // clock alone isn't enough for this check; Tick is called after each step.
    clockB.Advance(2400);
    client.Tick();
    EXPECT_TRUE(listener.Lost().empty());
    clockB.Advance(300);
    client.Tick();
    const auto lost = listener.Lost();
    ASSERT_EQ(lost.size(), 2u);
    EXPECT_EQ(lost[0].cid, CONSOLE);
    EXPECT_EQ(lost[0].universe, 1);
    EXPECT_EQ(lost[1].universe, 2);

    // Both universes share one socket, so leaving the first must keep it open for the second.
    client.Unsubscribe(1);
    EXPECT_EQ(client.GetReceiveSocketCount(0), 1u);
    client.Unsubscribe(2);
    EXPECT_EQ(client.GetReceiveSocketCount(0), 0u) << "a socket without groups is closed";
}

// Pins the limit of 18 universes per receive socket, and checks that leaving, a failed
// subscription and Stop each give back their group memberships.
TEST_F(StreamingLinked, NineteenthUniverseOpensASecondSocketAndStopEndsTheReceiveThreads)
{
    // Held for the whole test, because later Subscribe calls open further sockets and these must
    // belong to b as well.
    NetNamespaceC::EnterC inside(b);
    ASSERT_TRUE(client.Start(&libB, &listener, 0));
    for (uint16_t universe = 1; universe <= 18; ++universe)
        ASSERT_TRUE(client.Subscribe(universe, nullptr, 0));
    EXPECT_EQ(client.GetReceiveSocketCount(0), 1u);
    ASSERT_TRUE(client.Subscribe(19, nullptr, 0));
    EXPECT_EQ(client.GetReceiveSocketCount(0), 2u);
    EXPECT_EQ(GroupUsers(b, 0xEFFF0013), 1);

    client.Unsubscribe(19);
    EXPECT_EQ(client.GetReceiveSocketCount(0), 1u);
    EXPECT_EQ(GroupUsers(b, 0xEFFF0013), 0);

    // The valid interface comes first, so a join there may already have been made when interface 5
    // fails; the group count below shows that none is left behind.
    const int32_t interfaces[] = {0, 5};
    EXPECT_FALSE(client.Subscribe(20, interfaces, 2)) << "interface 5 does not exist";
    EXPECT_EQ(GroupUsers(b, 0xEFFF0014), 0) << "the failed subscription is undone everywhere";

    // Receive threads are waiting in their sockets; Stop ends and joins them.
    client.Stop();
    EXPECT_EQ(client.GetReceiveSocketCount(0), 0u);
    EXPECT_EQ(GroupUsers(b, 0xEFFF0001), 0);
}

// Has an independent decoder read the stream, so that an error shared by our packing and parsing
// code would still show.
TEST_F(StreamingLinked, TsharkDecodesTheCapturedStreamAsTheDraftProtocol)
{
    VEK_REQUIRE_PEER_TOOLS("tshark", "tshark");
    TempVekRoot root;
    const std::string output = root.Path() + "/decoded.csv";
    const int32_t levels = Create(1, STREAM_START_CODE_LEVELS, 850);
    Create(1, STREAM_START_CODE_PRIORITY, 1000);
    // Ticks 0-2, 41, 48 and 50-53 send twelve packets (see the capture test above).
    constexpr size_t PACKETS = 12;

    // tshark captures live on b's link and prints each packet as it comes.
    ChildProcessC tshark;
    {
        NetNamespaceC::EnterC inside(b);
        // The -l option flushes after each packet, so the file can be polled while tshark runs.
        // The filter also admits port 5569 for the probes. The order of the -e fields fixes the
        // column order of the rows compared below, with the destination port first.
        ASSERT_TRUE(tshark.Start({"tshark", "-i", "veth0", "-l", "-f", "udp port 5568 or udp port 5569",
                                  "--enable-heuristic", "acn", "-o", "acn.dmx_enable:TRUE", "-T", "fields", "-E",
                                  "separator=,", "-e", "udp.dstport", "-e", "ip.dst", "-e", "acn.protocol_id", "-e",
                                  "acn.cid", "-e", "acn.dmx.source_name", "-e", "acn.dmx.priority", "-e",
                                  "acn.dmx.universe", "-e", "acn.dmx.start_code", "-e", "acn.dmx.seq_number", "-e",
                                  "acn.dmx.count"},
                                 output));
    }
    // Reads the whole file again at each call, since tshark is still appending to it, and keeps
    // the lines whose first column is the given port.
    auto rows = [&](const std::string& port) {
        std::vector<std::string> found;
        std::ifstream file(output);
        for (std::string line; std::getline(file, line);) {
            if (line.rfind(port + ",", 0) == 0)
                found.push_back(line);
        }
        return found;
    };
    // Probes to another port until the capture shows one: then it is running.
    Platform::UdpSocketC probe;
    {
        NetNamespaceC::EnterC inside(a);
        ASSERT_TRUE(probe.Open("veth0", static_cast<int>(if_nametoindex("veth0")), ADDRESS_A, 0, 1));
    }
    // Probes sent before the capture is up are lost, so they are repeated. No stream pass may run
    // until one shows, or the first packets would be missing from the rows.
    const bool ready = WaitUntil(
        [&] {
            probe.SendTo(ADDRESS_B, 5569, "probe", 5);
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
            return !rows("5569").empty();
        },
        std::chrono::seconds(30));
    ASSERT_TRUE(ready) << "tshark shows no capture: " << tshark.ErrorText();

    for (int tick = 0; tick < 60; ++tick) {
        // The slots are not written here: naming the handle as changed is enough to start the fast
        // repeats. Sixty passes end before the next keep-alive at tick 92.
        server.SendStreams(tick == 50 ? &levels : nullptr, tick == 50);
        clockA.Advance(TICK);
    }
    // Waits for at least twelve rows; the exact count is checked after tshark has stopped, so an
    // extra packet captured by then fails the test.
    EXPECT_TRUE(WaitUntil([&] { return rows("5568").size() >= PACKETS; }, std::chrono::seconds(30)));
    tshark.Stop();

    const std::vector<std::string> decoded = rows("5568");
    ASSERT_EQ(decoded.size(), PACKETS);
    const char* startCodes = "LPLPLPLPLLLL";  // ticks 0, 0, 1, 1, 2, 2, 41, 48, 50, 51, 52, 53
    for (size_t i = 0; i < PACKETS; ++i) {
        // tshark prints the start code in decimal, so 0xDD appears as 221. Row 1, for example,
        // ends in "100,1,221,1,512": priority, universe, start code, sequence and count.
        const int code = startCodes[i] == 'L' ? 0 : 0xDD;
        EXPECT_EQ(decoded[i], "5568,239.255.0.1,3,3f2504e0-4f89-11d3-9a0c-0305e82c3301,vek console,100,1," +
                                  std::to_string(code) + "," + std::to_string(i) + ",512")
            << "packet " << i;
    }
}

// Tests against another implementation in both directions: our sender into OLA's universe 1, then
// OLA's universe 2 into our receiver.
TEST_F(StreamingLinked, OlaDraftPluginReceivesOurUniverseAndFeedsOurReceiver)
{
    VEK_REQUIRE_PEER_TOOLS("OLA (olad and its command-line clients) or setpriv", "olad", "ola_patch", "ola_dev_info",
                           "ola_streaming_client", "ola_recorder", "setpriv");
    TempVekRoot root;
    OlaDaemonC ola;
    ASSERT_TRUE(ola.Start(b, root.Path()));
    std::string devices;
    const int device = ola.E131Device(b, devices);
    ASSERT_GE(device, 0) << devices << ola.Process().ErrorText();
    // The --input flag patches the port on which OLA receives; the next command, without it,
    // patches the one on which OLA sends.
    ASSERT_TRUE(b.Run("ola_patch --device " + std::to_string(device) + " --port 0 --universe 1 --input"));
    ASSERT_TRUE(b.Run("ola_patch --device " + std::to_string(device) + " --port 0 --universe 2"));

    // Our universe 1 into OLA, recorded from OLA's universe 1.
    const std::string recording = root.Path() + "/recording.txt";
    ChildProcessC recorder;
    {
        NetNamespaceC::EnterC inside(b);
        ASSERT_TRUE(recorder.Start({"ola_recorder", "--record", recording, "--universes", "1"}));
    }
    const int32_t levels = Create(1, STREAM_START_CODE_LEVELS, 850);
    const int32_t priorities = Create(1, STREAM_START_CODE_PRIORITY, 1000);
    std::string expected = "1 ";
    for (int slot = 0; slot < 512; ++slot) {
        // Levels run from 1 to 7 and never equal the 100 written to the priorities, so a priority
        // packet taken for levels would give a visibly different recorded line.
        slotData[levels][slot] = static_cast<uint8_t>(slot % 7 + 1);
        slotData[priorities][slot] = 100;
        expected += std::to_string(slot % 7 + 1) + (slot < 511 ? "," : "");
    }
    const bool recorded = WaitUntil(
        [&] {
            // Levels are marked as changed in each round, so they keep being sent until OLA has
            // picked them up. The real sleep gives the other processes time; the fake clock alone
            // would give them none.
            server.SendStreams(&levels, 1);
            clockA.Advance(TICK);
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
            // The newline makes sure the line is complete, since the recorder may still be
            // writing.
            return TempVekRoot::ReadFile(recording).find(expected + "\n") != std::string::npos;
        },
        std::chrono::seconds(20));
    recorder.Stop();
    EXPECT_TRUE(recorded) << "OLA's universe 1 never held our levels";
    // Every frame OLA recorded is our levels: the per-slot priority packets
    // were not taken for levels.
    std::istringstream frames(TempVekRoot::ReadFile(recording));
    for (std::string line; std::getline(frames, line);) {
        if (line.rfind("1 ", 0) == 0) {
            EXPECT_EQ(line, expected);
        }
    }

    // OLA's universe 2, sent by its E1.31 output, into our receiver.
    {
        // The roles are swapped: OLA sends from b, so our receiver runs in a, on the library the
        // server already uses.
        NetNamespaceC::EnterC inside(a);
        ASSERT_TRUE(client.Start(&libA, &listener, 0));
        ASSERT_TRUE(client.Subscribe(2, nullptr, 0));
    }
    ASSERT_TRUE(WaitUntil(
        [&] {
            // The command is repeated until a packet has been held back, because a single run
            // could be missed.
            b.Run("ola_streaming_client -u 2 -d 10,20,30");
            return client.GetCounters().heldBack > 0;
        },
        std::chrono::seconds(20)))
        << "no packet of OLA's universe 2 arrived";
    EXPECT_TRUE(listener.Packets().empty()) << "a source without priorities waits";
    clockB.Advance(1501);
    // A frame of the first levels can still be on its way when the wait
    // ends (the loop above may have sent them more than once): it arrives
    // after the wait, so it comes through, before the new levels and never
    // after them.
    const std::vector<uint8_t> waited{10, 20, 30};
    const std::vector<uint8_t> fresh{11, 21, 31};
    // Only the first three slots are set by the command line, so frames are compared by these. The
    // min keeps a shorter packet from being read past its end.
    const auto head = [](const RecordingListenerC::Packet& packet) {
        return std::vector<uint8_t>(packet.slots.begin(),
                                    packet.slots.begin() + static_cast<std::ptrdiff_t>(std::min<size_t>(
                                                               3, packet.slots.size())));
    };
    ASSERT_TRUE(WaitUntil(
        [&] {
            b.Run("ola_streaming_client -u 2 -d 11,21,31");
            const std::vector<RecordingListenerC::Packet> packets = listener.Packets();
            return std::any_of(packets.begin(), packets.end(),
                               [&](const RecordingListenerC::Packet& packet) { return head(packet) == fresh; });
        },
        std::chrono::seconds(20)))
        << "universe 2 never came through with its new levels";
    const std::vector<RecordingListenerC::Packet> packets = listener.Packets();
    // The wait above found a matching packet, so the list can't be empty here.
    const RecordingListenerC::Packet& first = packets[0];
    EXPECT_TRUE(first.newSource);
    EXPECT_EQ(first.universe, 2);
    EXPECT_EQ(first.startCode, 0);
    EXPECT_EQ(first.cid, CID::CIDFromText("0e4f3a10-7b2c-4d5e-8f90-a1b2c3d4e5f6"));
    ASSERT_GE(first.slots.size(), 3u);
    // The first 13 characters are the address and the colon; the port after them is not fixed.
    EXPECT_EQ(Text(first.sender).substr(0, 13), "169.254.77.2:");
    bool freshSeen = false;
    for (size_t i = 0; i < packets.size(); ++i) {
        // Once a fresh frame has been seen, all later ones must be fresh too. Waited, fresh, fresh
        // passes; fresh, waited fails at packet 1.
        freshSeen = freshSeen || head(packets[i]) == fresh;
        EXPECT_EQ(head(packets[i]), freshSeen ? fresh : waited) << "packet " << i;
        EXPECT_EQ(packets[i].newSource, i == 0) << "packet " << i;
        EXPECT_EQ(packets[i].universe, 2) << "packet " << i;
    }
    EXPECT_EQ(client.GetCounters().rejected, 0u);
}
