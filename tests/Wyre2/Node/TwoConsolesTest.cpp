#include "../Transport/TransportRig.h"

#include "Wyre2/Node/WdmxOutputService.h"
#include "Wyre2/Node/Wyre2Node.h"
#include "Wyre2/Transport/XPortDatagramEndpoint.h"
#include "Wyre2/Transport/XPortDatagramProtocol.h"
#include "Wyre2/Node/ProtocolDescriptor.h"
#include "Wyre2/Node/WdmxEngine.h"
#include "Wyre2/Ranges/LevelSourceTable.h"

#include <gtest/gtest.h>

#include <functional>

using namespace Wyre2;
using namespace Wyre2Test;

namespace {

// One console on the hub: its node with the output-level service added.
struct ConsoleC {
    ConsoleC(InProcessXPortHubC& hub, Platform::FakeClockC& clock)
    {
        record.Set(1, 0, 0, 0, 0, 0, "date", "notice", "vek");
        Wyre2NodeSetupC setup;
        setup.server = hub.Factory();
        setup.clock = &clock;
        setup.transport = HandTicked();
        node = CreateWyre2Node(APPLICATION_CONSOLE, &record, setup);
        WdmxOutputOptionsC options;
        options.tickThread = WdmxTickThread::NONE;
        service = std::make_unique<WdmxOutputService>(10, options);
    }
    bool Start()
    {
        return node->Start() && service->Start(0, "Console", *node) && node->AddService(service.get());
    }
    ~ConsoleC()
    {
        node->RemoveService(service.get());
        service->Stop();
        node->Stop();
    }
    std::vector<uint8_t> Received(size_t count)
    {
        std::vector<uint8_t> levels;
        service->CopyReceivedLevels(levels);
        levels.resize(count);
        return levels;
    }

    VersionInfoC record;
    std::unique_ptr<Wyre2Node> node;
    std::unique_ptr<WdmxOutputService> service;
};

} // namespace

TEST(TwoConsoles, LevelsOfAReachBOnceAHearsItsOwnClaim)
{
    Platform::FakeClockC clock(20000);
    InProcessXPortHubC hub;
    ConsoleC a(hub, clock);
    ConsoleC b(hub, clock);
    ASSERT_TRUE(a.Start());
    ASSERT_TRUE(b.Start());

    std::vector<uint8_t> levels(512);
    for (size_t i = 0; i < levels.size(); ++i)
        levels[i] = uint8_t(i * 7 + 1);
    a.service->SetPriority(10);
    a.service->UnmarkInUse(0, 32767);
    a.service->MarkInUse(0, 512);
    a.service->Commit();

    const bool arrived = WaitUntil([&] {
        a.service->SendSlots(0, 512, levels.data());
        a.node->Poll();
        b.node->Poll();
        // No level packet leaves A before A has heard its own advert.
        EXPECT_TRUE(a.service->Engine()->LevelPacketsSent() == 0 || a.service->Engine()->Sources().Self() != nullptr);
        clock.Advance(22);
        return b.Received(512) == levels;
    });
    ASSERT_TRUE(arrived);
    EXPECT_GT(a.service->Engine()->LevelPacketsSent(), 0U);
    EXPECT_NE(nullptr, a.service->Engine()->Sources().Self());

    // A's claim is heard in force and not shared: the source-state update marks it.
    clock.Advance(WdmxOutputService::SOURCE_STATE_MS + 1);
    a.service->SendSlots(0, 512, levels.data());
    a.node->Poll();
    EXPECT_EQ(WdmxOutputService::ADDRESS_IN_FORCE,
              a.service->AddressFlags(0) & (WdmxOutputService::ADDRESS_IN_FORCE | WdmxOutputService::ADDRESS_SHARED));
    EXPECT_EQ(0, a.service->AddressFlags(512) & WdmxOutputService::ADDRESS_IN_FORCE);
}

TEST(TwoConsoles, TheTickRefreshStepsOnThroughTheAddressesOnceThePollsStop)
{
    Platform::FakeClockC clock(20000);
    InProcessXPortHubC hub;
    ConsoleC a(hub, clock);
    ASSERT_TRUE(a.Start());
    NodeC observer(hub, clock);
    ASSERT_EQ(XPORT_OK, observer.Open());
    XPortDatagramEndpoint* levels =
        observer.transport.GetDatagramProtocol(PROTOCOL_WDMX, XPortNotify::NO_NOTIFY)->CreateEndpoint(0);
    ASSERT_TRUE(levels->JoinGroup(0xEC010027, XPORT_DEFAULT_PORT)); // 236.1.0.39

    const int32_t count = 1200;
    std::vector<uint8_t> frame(count, 3);
    a.service->MarkInUse(0, count);
    a.service->Commit();
    ASSERT_TRUE(WaitUntil([&] {
        a.service->SendSlots(0, count, frame.data());
        a.node->Poll();
        return a.service->Engine()->Sources().Self() != nullptr;
    }));
    a.service->SendSlots(0, count, frame.data());
    a.node->Poll();

    // The first address of the next level packet of A on the level group.
    auto nextFirstAddress = [&](uint32_t packetsBefore) {
        uint32_t first = 0;
        WaitUntil([&] {
            uint32_t address = 0;
            uint16_t port = 0;
            uint8_t* payload = nullptr;
            uint32_t length = 0;
            while (levels->Receive(address, port, payload, length)) {
                if (length > 25 && XPortGetSenderId(payload) == a.node->ApplicationId() &&
                    XPortGetKind(payload) == 5)
                    first = (payload[23] | (payload[24] << 8)) & 0x7FFF;
                XPortFreePayload(payload);
            }
            return a.service->Engine()->LevelPacketsSent() > packetsBefore && first != 0;
        });
        return first;
    };
    nextFirstAddress(0); // drain what the polls sent

    std::vector<uint32_t> starts;
    for (int round = 0; round < 3; ++round) {
        clock.Advance(WdmxOutputService::REFRESH_CYCLE_MS); // polls have stopped
        const uint32_t before = a.service->Engine()->LevelPacketsSent();
        a.service->Tick();
        starts.push_back(nextFirstAddress(before));
    }
    EXPECT_EQ((std::vector<uint32_t>{1, 501, 1001}), starts);
}

namespace {

// A and B on the hub with the clock stopped unless a test moves it.
class TwoConsolesTest : public ::testing::Test {
protected:
    WdmxEngine& EngineA() { return *a.service->Engine(); }
    WdmxEngine& EngineB() { return *b.service->Engine(); }
    // A claims 1 to 512 at priority 10.
    void ClaimOnA()
    {
        a.service->SetPriority(10);
        a.service->MarkInUse(0, 512);
        a.service->Commit();
    }
    // Polls A (and B once started), the clock moving step ms each round,
    // until done holds after a round.
    bool PollUntil(const std::function<bool()>& done, uint32_t step = 0)
    {
        return WaitUntil([&] {
            a.node->Poll();
            if (bStarted)
                b.node->Poll();
            clock.Advance(step);
            return done();
        });
    }
    LevelSource* AOnB() { return EngineB().Sources().FindSource(EngineA().OwnAddress(), EngineA().OwnApplicationId()); }
    LevelSource* BOnA() { return EngineA().Sources().FindSource(EngineB().OwnAddress(), EngineB().OwnApplicationId()); }
    // Rounds of 100 ms until the repeats of the adverts are over.
    void Settle()
    {
        const uint32_t until = clock.Milliseconds() + 2000;
        ASSERT_TRUE(PollUntil([&] { return int32_t(clock.Milliseconds() - until) >= 0; }, 100));
    }

    Platform::FakeClockC clock{20000};
    InProcessXPortHubC hub;
    ConsoleC a{hub, clock};
    ConsoleC b{hub, clock};
    bool bStarted = false;
};

} // namespace

TEST_F(TwoConsolesTest, AQueryOfBOverlappingAsHeardClaimIsAnsweredWithin511Ms)
{
    ASSERT_TRUE(a.Start());
    ClaimOnA();
    ASSERT_TRUE(PollUntil([&] { return EngineA().Sources().Self() != nullptr; }));
    Settle();
    const uint32_t now = clock.Milliseconds();
    ASSERT_FALSE(EngineA().AdvertDueAt(now + 511));

    // B's listener asks for every address as it starts.
    ASSERT_TRUE(b.Start());
    EXPECT_TRUE(WaitUntil([&] {
        a.node->Poll();
        return EngineA().AdvertDueAt(now + 511);
    }));
    ASSERT_EQ(nullptr, AOnB());
    clock.Advance(511);
    bStarted = true;
    EXPECT_TRUE(PollUntil([&] { return AOnB() != nullptr; }));
    EXPECT_EQ(now + 511, clock.Milliseconds());
}

TEST_F(TwoConsolesTest, BsAdvertDroppingRangesAClaimsMakesAAdvertiseAtOnce)
{
    ASSERT_TRUE(a.Start());
    ASSERT_TRUE(b.Start());
    bStarted = true;
    ClaimOnA();
    b.service->MarkInUse(256, 512);
    b.service->Commit();
    ASSERT_TRUE(PollUntil([&] { return EngineA().Sources().Self() != nullptr && BOnA() != nullptr; }, 22));
    Settle();
    a.node->Poll();
    ASSERT_FALSE(EngineA().AdvertDueAt(clock.Milliseconds()));

    // B withdraws its whole claim: its advert claims nothing.
    b.service->UnmarkInUse(0, 32767);
    b.service->Commit();
    EXPECT_TRUE(PollUntil([&] { return EngineA().AdvertDueAt(clock.Milliseconds()); }));
    EXPECT_EQ(nullptr, BOnA()) << "a source whose advert claims nothing is removed";
    a.node->Poll();
    EXPECT_FALSE(EngineA().AdvertDueAt(clock.Milliseconds())) << "the advert went out";
}

TEST_F(TwoConsolesTest, ASilentFor31SecondsIsLostOnBAndItsLevelGroupLeft)
{
    ASSERT_TRUE(a.Start());
    ASSERT_TRUE(b.Start());
    bStarted = true;
    ClaimOnA();
    const std::vector<uint8_t> levels(512, 77);
    ASSERT_TRUE(PollUntil(
        [&] {
            a.service->SendSlots(0, 512, levels.data());
            return b.Received(512) == levels;
        },
        22));
    const uint32_t addressA = EngineA().OwnAddress();
    const uint8_t idA = EngineA().OwnApplicationId();
    ASSERT_NE(nullptr, EngineB().Sources().FindSubscribed(addressA, idA));
    ASSERT_NE(0u, AOnB()->LevelGroup());

    // A's last advert: a new priority announces its claim once more. B has
    // handled every earlier advert of A once it holds this one (they come
    // in order), so none arrives late after the silence.
    const std::vector<RangeEntry> before = AOnB()->ClaimedRanges().Entries();
    a.service->SetPriority(12);
    ASSERT_TRUE(WaitUntil([&] {
        b.node->Poll();
        return AOnB() != nullptr && AOnB()->ClaimedRanges().Entries() != before;
    }));

    // A falls silent: only B runs on.
    clock.Advance(AOnB()->LastHeard() + LevelSourceTable::SILENCE_LIMIT_MS - clock.Milliseconds());
    b.node->Poll();
    EXPECT_NE(nullptr, AOnB()) << "not yet";
    clock.Advance(1);
    b.node->Poll();
    EXPECT_EQ(nullptr, AOnB());
    // B no longer subscribes to A's level group (both consoles send on the
    // same group, so B stays a member for its own levels).
    EXPECT_EQ(nullptr, EngineB().Sources().FindSubscribed(addressA, idA));
}
