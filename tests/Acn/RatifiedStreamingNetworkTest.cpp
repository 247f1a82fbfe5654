// OLA's E1.31 plugin at its ratified revision as a source for our receiver,
// each in a network namespace of its own (Support/Network/LinkedNamespaces.h):
// OLA's levels come through, and its stream termination ends the source
// at once. The receiver's time-outs run on a clock moved by hand.

#include "Acn/CSocketLib.h"
#include "Acn/CStreamingACNClient.h"
#include "Platform/FakeClockC.h"
#include "RecordingListenerC.h"
#include "Support/Network/LinkedNamespaces.h"
#include "Support/Network/OlaDaemonC.h"
#include "Support/PeerTools.h"
#include "Support/TempVekRoot.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace {

const CID OLA = CID::CIDFromText("0e4f3a10-7b2c-4d5e-8f90-a1b2c3d4e5f6");

class RatifiedFromOla : public LinkedNamespaces {
protected:
    void TearDown() override
    {
        client.Stop();
        sockets.Stop();
    }

    Platform::FakeClockC clock{70000};
    CSocketLib sockets;
    CStreamingACNClient client{clock};
    RecordingListenerC listener;
};

std::vector<uint8_t> Head(const RecordingListenerC::Packet& packet)
{
    return std::vector<uint8_t>(packet.slots.begin(),
                                packet.slots.begin() +
                                    static_cast<std::ptrdiff_t>(std::min<size_t>(3, packet.slots.size())));
}

} // namespace

TEST_F(RatifiedFromOla, OlaLevelsComeThroughAndItsStreamTerminationEndsTheSource)
{
    VEK_REQUIRE_PEER_TOOLS("OLA (olad and its command-line clients) or setpriv", "olad", "ola_patch", "ola_dev_info",
                           "ola_streaming_client", "setpriv");
    TempVekRoot root;
    OlaDaemonC ola;
    ASSERT_TRUE(ola.Start(b, root.Path(), {.revision = "0.46"}));
    std::string devices;
    const int device = ola.E131Device(b, devices);
    ASSERT_GE(device, 0) << devices << ola.Process().ErrorText();
    const std::string port = "ola_patch --device " + std::to_string(device) + " --port 0 --universe 2";
    ASSERT_TRUE(b.Run(port));
    {
        NetNamespaceC::EnterC inside(a);
        ASSERT_TRUE(sockets.Start(0));
        ASSERT_TRUE(client.Start(&sockets, &listener, 0));
        ASSERT_TRUE(client.Subscribe(2, nullptr, 0));
    }

    // OLA sends no per-slot priorities: its source waits, then comes through.
    ASSERT_TRUE(WaitUntil(
        [&] {
            b.Run("ola_streaming_client -u 2 -d 10,20,30");
            return client.GetCounters().heldBack > 0;
        },
        std::chrono::seconds(20)))
        << "no packet of OLA's universe 2 arrived";
    clock.Advance(1501);
    const std::vector<uint8_t> fresh{11, 21, 31};
    ASSERT_TRUE(WaitUntil(
        [&] {
            b.Run("ola_streaming_client -u 2 -d 11,21,31");
            const auto packets = listener.Packets();
            return std::any_of(packets.begin(), packets.end(),
                               [&](const RecordingListenerC::Packet& packet) { return Head(packet) == fresh; });
        },
        std::chrono::seconds(20)))
        << "universe 2 never came through with its new levels";
    const auto packets = listener.Packets();
    EXPECT_EQ(packets[0].cid, OLA);
    EXPECT_EQ(packets[0].universe, 2);
    EXPECT_EQ(packets[0].startCode, 0);
    EXPECT_EQ(packets[0].slots.size(), 3u) << "OLA sends the slots it was given";
    EXPECT_EQ(client.GetCounters().rejected, 0u) << "every ratified packet OLA sent was taken";
    EXPECT_EQ(client.GetSourceCount(), 1u);

    // OLA's port leaves the universe: it ends its stream, and the source
    // goes without a tick of our receiver or its time-out.
    ASSERT_TRUE(b.Run(port + " --unpatch"));
    ASSERT_TRUE(WaitUntil([&] { return !listener.Lost().empty(); }, std::chrono::seconds(20)))
        << "no stream termination arrived: " << client.GetCounters().terminated;
    const auto lost = listener.Lost();
    ASSERT_EQ(lost.size(), 1u);
    EXPECT_EQ(lost[0].cid, OLA);
    EXPECT_EQ(lost[0].universe, 2);
    EXPECT_GE(client.GetCounters().terminated, 1u);
    EXPECT_EQ(client.GetSourceCount(), 0u);
    EXPECT_EQ(client.GetCounters().rejected, 0u);
}
