/*
 * Feeds hand-built packets to a WDMX engine and checks what it subscribes to, writes to its
 * listener and sends. The packets go straight into HandleAdvertPacket, HandleLevelPacket or
 * ApplyLevels, and the fake clock moves only when a test advances it, so the test decides when an
 * advert falls due or a source goes silent. Two orders matter: a peer's advert must be heard
 * before its levels are taken, and the engine must hear its own advert before it sends levels.
 */
#include "../Transport/TransportRig.h"
#include "WdmxRig.h"

#include "Wyre2/Node/WdmxEngine.h"
#include "Wyre2/Ranges/LevelSource.h"

#include <gtest/gtest.h>

using namespace Wyre2;
using namespace Wyre2Test;

namespace {

constexpr uint32_t PEER = 0x0A000002; // another console's address
constexpr uint8_t PEER_ID = 4;
constexpr uint32_t PEER_GROUP = 0xEC010028;

class WdmxEngineTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_EQ(XPORT_OK, node.Open());
        ASSERT_TRUE(engine.Open());
        all.Add(1, ADDRESS_COUNT);
        ASSERT_TRUE(engine.AddLocalSource(output.data(), all));
        if (listen)
            ASSERT_TRUE(engine.AddListener(received.data(), all, WdmxEngine::MergedLevels::TAKE, 3));
    }
    // Members are destroyed in reverse order, so output and received go before engine. Closing
    // here happens while the buffers it was given still exist.
    void TearDown() override { engine.Close(); }

    bool Hear(uint32_t address, const Bytes& packet)
    {
        return engine.HandleAdvertPacket(address, packet.data(), uint32_t(packet.size()));
    }
    // The engine hears its own advert of 1 to 512.
    void HearOwnClaim()
    {
        AddressRangeList claim;
        claim.Add(1, 512);
        // Claiming addresses is not enough to send levels; the advert must also come in under the
        // engine's own address and application id.
        engine.AddInUse(claim, 10);
        Hear(engine.OwnAddress(), Advert(engine.OwnApplicationId(), LEVEL_GROUP, 1, 512, 10));
        ASSERT_NE(nullptr, engine.Sources().Self());
    }

    // A listener taking merged levels sends a query of its own.
    bool listen = true;
    // The declaration order matters: node is built on hub and clock, host on clock, and engine on
    // host and node.transport.
    Platform::FakeClockC clock{100000};
    InProcessXPortHubC hub;
    NodeC node{hub, clock};
    FakeWdmxHostC host{clock};
    WdmxEngine engine{host, node.transport, nullptr, 50};
    std::vector<uint8_t> output = std::vector<uint8_t>(ADDRESS_COUNT, 0);
    std::vector<uint8_t> received = std::vector<uint8_t>(ADDRESS_COUNT, 0);
    AddressRangeList all;
};

// Without a listener: no query of the engine's own comes back to it.
class WdmxEngineQuietTest : public WdmxEngineTest {
protected:
    // The fixture's constructor runs before SetUp, which reads listen to decide whether to add the
    // listener.
    WdmxEngineQuietTest() { listen = false; }
};

} // namespace

TEST_F(WdmxEngineTest, HeardSourceIsSubscribedItsLevelsReachTheListenerAndSilenceLosesIt)
{
    EXPECT_FALSE(Hear(PEER, Advert(PEER_ID, PEER_GROUP, 100, 10, 10)));
    LevelSource* source = engine.Sources().FindSubscribed(PEER, PEER_ID);
    ASSERT_NE(nullptr, source);
    EXPECT_TRUE(engine.IsLevelGroupMember(PEER_GROUP));

    // Covers both uses of the run mark: the four 3s encode as 0xFE 4 3 and the single 0xFE as 0xFE
    // 0. Address 100 lands at index 99 of received.
    const Bytes levels = {1, 2, 3, 3, 3, 3, 0xFE, 8, 9, 10};
    const Bytes packet = LevelPacket(PEER_ID, Blocks(100, levels));
    EXPECT_TRUE(engine.HandleLevelPacket(PEER, packet.data(), uint32_t(packet.size())));
    EXPECT_EQ(levels, Bytes(received.begin() + 99, received.begin() + 109));
    EXPECT_GT(host.written, 0);

    // From a sender not subscribed: dropped.
    const Bytes stranger = LevelPacket(PEER_ID + 1, Blocks(100, Bytes(10, 50)));
    // A source is known by address and sender id together, so id 5 at the peer's address is a
    // stranger, and index 99 keeps its 1 instead of becoming 50.
    EXPECT_FALSE(engine.HandleLevelPacket(PEER, stranger.data(), uint32_t(stranger.size())));
    EXPECT_EQ(1, received[99]);

    clock.Advance(LevelSourceTable::SILENCE_LIMIT_MS + 1);
    engine.ServiceAdverts();
    EXPECT_EQ(nullptr, engine.Sources().FindSource(PEER, PEER_ID));
    EXPECT_FALSE(engine.IsLevelGroupMember(PEER_GROUP));
    // 3 is the id given to AddListener in SetUp.
    EXPECT_EQ(std::vector<uint32_t>{3}, host.lost);
}

TEST_F(WdmxEngineQuietTest, AnAdvertDroppingRangesThisConsoleClaimsMakesItsAdvertDueAtOnce)
{
    HearOwnClaim();
    engine.ServiceAdverts(); // the claim's advert goes out
    ASSERT_FALSE(engine.AdvertDueAt(clock.Milliseconds()));

    // Claims 400..599. The next advert, with count 113, keeps 400..512, which lies wholly inside
    // the 1..512 claimed here.
    EXPECT_FALSE(Hear(PEER, Advert(PEER_ID, PEER_GROUP, 400, 200, 10)));
    // Dropping 513..599 touches nothing claimed here.
    EXPECT_FALSE(Hear(PEER, Advert(PEER_ID, PEER_GROUP, 400, 113, 10)));
    EXPECT_FALSE(engine.AdvertDueAt(clock.Milliseconds()));
    // Dropping everything: 400..511 are claimed here. A source claiming nothing is removed.
    EXPECT_TRUE(Hear(PEER, Advert(PEER_ID, PEER_GROUP, 0, 0, 10)));
    EXPECT_TRUE(engine.AdvertDueAt(clock.Milliseconds()));
    EXPECT_EQ(nullptr, engine.Sources().FindSource(PEER, PEER_ID));
}

TEST_F(WdmxEngineQuietTest, AQueryOverlappingTheHeardClaimIsAnsweredWithin511Ms)
{
    HearOwnClaim();
    engine.ServiceAdverts();
    const uint32_t now = clock.Milliseconds();
    ASSERT_FALSE(engine.AdvertDueAt(now + 511));

    // 600..609 lies outside the claim of 1..512, while the later query for 500..519 shares
    // 500..512 with it. The clock stands still; only the time passed to AdvertDueAt looks ahead.
    Hear(PEER, Query(PEER_ID, 600, 10)); // not ours
    EXPECT_FALSE(engine.AdvertDueAt(now + 511));
    Hear(PEER, Query(PEER_ID, 500, 20));
    EXPECT_TRUE(engine.AdvertDueAt(now + 511));
}

TEST_F(WdmxEngineTest, BadAdvertsAreDroppedAndA33rdSenderIsIgnored)
{
    Bytes oldMajor = Advert(PEER_ID, PEER_GROUP, 1, 10, 10, 2);
    Hear(PEER, oldMajor);
    Bytes lengthDiffers = Advert(PEER_ID, PEER_GROUP, 1, 10, 10);
    // Advert has already written the length into the header, so one more byte makes the packet
    // longer than it states.
    lengthDiffers.push_back(0);
    Hear(PEER, lengthDiffers);
    Bytes badList = Advert(PEER_ID, PEER_GROUP, 1, 10, 10);
    // The claim list starts after the header and the four-byte level group. Its start address is
    // 1, so clearing the low byte makes it 0.
    badList[XPORT_HEADER_SIZE + 4] = 0; // address 0
    Hear(PEER, badList);
    EXPECT_EQ(0U, engine.Sources().KnownCount());

    // Each sender has its own address, so each counts as a separate source despite the shared id.
    // The clock does not move, so none goes silent and frees its place for the last one.
    for (uint32_t sender = 0; sender < 33; ++sender)
        Hear(PEER + sender, Advert(PEER_ID, PEER_GROUP, 1 + sender, 1, 10));
    EXPECT_EQ(LevelSourceTable::SOURCE_COUNT, engine.Sources().KnownCount());
    EXPECT_EQ(nullptr, engine.Sources().FindSource(PEER + 32, PEER_ID));
}

TEST_F(WdmxEngineTest, MalformedBlockListsEndThePacketWithoutLoopingOrOverrunning)
{
    Hear(PEER, Advert(PEER_ID, PEER_GROUP, 1, 600, 10));
    LevelSource* source = engine.Sources().FindSubscribed(PEER, PEER_ID);
    ASSERT_NE(nullptr, source);

    struct CaseS {
        const char* what;
        Bytes packet;
    };
    const Bytes fine = Blocks(1, Bytes(3, 40));
    Bytes pastPacket = Blocks(1, Bytes(3, 40));
    pastPacket.back() = 0xFE; // a run whose count and value are missing
    // LevelPacket takes length 0 as "use the true length", so the too-short case passes 1, less
    // than the three-byte list header. In the raw blocks the first two bytes are the address, low
    // byte first, and bit 15 says a count follows: 0xFF 0xFF 3 asks for three slots from 32767. A
    // single slot is written without a count, so a count of 1 is refused.
    const CaseS cases[] = {
        {"list length 0", LevelPacket(PEER_ID, fine, 1)},
        {"list longer than the packet", LevelPacket(PEER_ID, fine, 200)},
        {"run past the packet", LevelPacket(PEER_ID, Bytes{0x01, 0x80, 4, 0xFE, 200, 40})},
        {"address 0", LevelPacket(PEER_ID, Bytes{0x00, 0x80, 3, 40, 40, 40})},
        {"past 32767", LevelPacket(PEER_ID, Bytes{0xFF, 0xFF, 3, 40, 40, 40})},
        {"count 1 with bit 15", LevelPacket(PEER_ID, Bytes{0x01, 0x80, 1, 40})},
    };
    for (const CaseS& c : cases) {
        // The 8 skips the two four-byte fields between the header and the first list.
        EXPECT_FALSE(engine.ApplyLevels(c.packet.data() + XPORT_HEADER_SIZE + 8,
                                        uint32_t(c.packet.size() - XPORT_HEADER_SIZE - 8), *source))
            << c.what;
        EXPECT_EQ(0, received[0]) << c.what;
    }
    // A list of another kind is skipped by its length; the next one is read.
    Bytes twoLists = LevelPacket(PEER_ID, Bytes{0, 0}, 0, 9);
    // The length byte 3 is a placeholder, patched below to the list's full 6 bytes. The kind 9
    // list before it takes 5 bytes (three of header, two of content), so the patched byte is at
    // index 11 - 6 + 1 = 6. The block is address 1 without a count, level 77.
    const Bytes good = {1, 3, 0, 0x01, 0x00, 77};
    Bytes lists(twoLists.begin() + XPORT_HEADER_SIZE + 8, twoLists.end());
    lists.insert(lists.end(), good.begin(), good.end());
    lists[lists.size() - good.size() + 1] = uint8_t(good.size());
    EXPECT_TRUE(engine.ApplyLevels(lists.data(), uint32_t(lists.size()), *source));
    EXPECT_EQ(77, received[0]);
}

TEST_F(WdmxEngineTest, WithoutItsOwnAdvertHeardTheEngineSendsNoLevels)
{
    AddressRangeList claim;
    claim.Add(1, 512);
    engine.AddInUse(claim, 10);
    engine.QueueSend(claim);
    engine.SendLevels();
    EXPECT_EQ(0U, engine.LevelPacketsSent());
    EXPECT_TRUE(engine.SendQueue().IsEmpty());

    Hear(engine.OwnAddress(), Advert(engine.OwnApplicationId(), LEVEL_GROUP, 1, 512, 10));
    // The claim is queued again because the earlier SendLevels emptied the queue although it sent
    // nothing.
    engine.QueueSend(claim);
    engine.SendLevels();
    EXPECT_EQ(1U, engine.LevelPacketsSent());
}

TEST_F(WdmxEngineTest, LevelsThatDoNotFitOnePacketGoInAFurtherPacketOfThePass)
{
    AddressRangeList claim;
    claim.Add(1, ADDRESS_COUNT);
    engine.AddInUse(claim, 10);
    Hear(engine.OwnAddress(), Advert(engine.OwnApplicationId(), LEVEL_GROUP, 1, ADDRESS_COUNT, 10));
    ASSERT_NE(nullptr, engine.Sources().Self());
    // No runs and every level the run mark: the worst case, 1.5 bytes a level.
    for (size_t i = 0; i < output.size(); ++i)
        output[i] = (i % 2 == 0) ? 0xFE : uint8_t(i % 200);
    // Even indexes encode as 0xFE 0 and odd ones as one byte of at most 199, so each pair of
    // levels takes three bytes.
    engine.QueueSend(claim);
    engine.SendLevels();
    EXPECT_EQ(2U, engine.LevelPacketsSent());
}
