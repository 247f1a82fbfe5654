#include "../Transport/TransportRig.h"

#include "Wyre2/Node/WdmxOutputService.h"
#include "Wyre2/Node/Wyre2Node.h"

#include <gtest/gtest.h>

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
