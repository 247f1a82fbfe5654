/*
 * Runs the WDMX output service inside a real node over an in-process hub, with a second node as
 * observer on the same hub. Levels and claims go in through SendSlots, MarkInUse and Commit;
 * results are read either from the service's own sets and flags or from the packets the observer
 * receives. The service has no tick thread, so passes come from node->Poll() and time from the
 * fake clock. Slot indexes start at 0 while addresses start at 1, so index 4 shows up as address
 * 5.
 */
#include "../Transport/TransportRig.h"
#include "WdmxRig.h"

#include "Wyre2/Node/WdmxOutputService.h"
#include "Wyre2/Node/Wyre2Node.h"
#include "Wyre2/Transport/XPortDatagramEndpoint.h"
#include "Wyre2/Transport/XPortDatagramProtocol.h"

#include <gtest/gtest.h>

using namespace Wyre2;
using namespace Wyre2Test;

namespace {

// Clears the attributes so that comparisons look at start and count alone, whatever priority the
// list carries.
std::vector<RangeEntry> Ranges(const AddressRangeList& list)
{
    std::vector<RangeEntry> entries = list.Entries();
    for (RangeEntry& entry : entries)
        entry.attributes = {};
    return entries;
}

RangeEntry Range(uint16_t start, uint16_t count)
{
    return RangeEntry{start, count, {}};
}

class WdmxOutputServiceTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        record.Set(1, 0, 0, 0, 0, 0, "date", "notice", "vek");
        Wyre2NodeSetupC setup;
        setup.server = hub.Factory();
        setup.clock = &clock;
        setup.transport = HandTicked();
        node = CreateWyre2Node(APPLICATION_CONSOLE, &record, setup);
        ASSERT_TRUE(node->Start());
        WdmxOutputOptionsC options;
        // Without a tick thread the tests decide when a pass happens, which makes it possible to
        // count passes exactly.
        options.tickThread = WdmxTickThread::NONE;
        // 10 is the starting priority, the value a later test sets again to show that nothing is
        // sent.
        service = std::make_unique<WdmxOutputService>(10, options);
        // The service starts on a node that is already running and is added to it afterwards;
        // TearDown undoes these steps in reverse.
        ASSERT_TRUE(service->Start(0, "Console", *node));
        ASSERT_TRUE(node->AddService(service.get()));

        ASSERT_EQ(XPORT_OK, observer.Open());
        XPortDatagramProtocol* protocol = observer.transport.GetDatagramProtocol(PROTOCOL_WDMX, XPortNotify::NO_NOTIFY);
        adverts = protocol->CreateEndpoint(0);
        // The observer joins the advert group before any test commits a claim, so it does not miss
        // the first advert.
        ASSERT_TRUE(adverts->JoinGroup(ADVERT_GROUP, WDMX_PORT));
    }
    void TearDown() override
    {
        node->RemoveService(service.get());
        service->Stop();
        node->Stop();
    }

    // The node's adverts received so far: the size of each claim's bytes.
    std::vector<uint32_t> TakeAdverts()
    {
        uint32_t address = 0;
        uint16_t port = 0;
        uint8_t* payload = nullptr;
        uint32_t length = 0;
        // Drains what has arrived and appends to claims, so the result covers every advert since
        // SetUp, not just the new ones. The 4 is the level group ahead of the claim list; an empty
        // claim therefore counts as 0 bytes. Payloads that do not match are freed too.
        while (adverts->Receive(address, port, payload, length)) {
            if (XPortGetKind(payload) == WDMX_KIND_ADVERT && XPortGetSenderId(payload) == node->ApplicationId())
                claims.push_back(length - XPORT_HEADER_SIZE - 4);
            XPortFreePayload(payload);
        }
        return claims;
    }
    // Waits until the node has sent count adverts.
    bool WaitForAdverts(size_t count)
    {
        // count is a total since SetUp, as claims is never cleared.
        return WaitUntil([&] { return TakeAdverts().size() >= count; });
    }
    void Write(const std::vector<uint8_t>& levels) { service->SendSlots(0, int32_t(levels.size()), levels.data()); }

    // Fifty seconds after the machine started, on 2025-12-06: a session
    // taken from the wrong clock shows at once.
    static constexpr uint32_t WALL_SECONDS = 1765000000;
    Platform::FakeClockC clock{50000, WALL_SECONDS};
    InProcessXPortHubC hub;
    VersionInfoC record;
    std::unique_ptr<Wyre2Node> node;
    std::unique_ptr<WdmxOutputService> service;
    NodeC observer{hub, clock};
    XPortDatagramEndpoint* adverts = nullptr;
    std::vector<uint32_t> claims;
};

} // namespace

TEST_F(WdmxOutputServiceTest, OnlyChangedLevelsAreFlaggedAndGoOutNowAndTenPassesLater)
{
    std::vector<uint8_t> levels(5, 0);
    levels[4] = 9;
    // The result is the index after the last slot taken, here 0 + 5. Index 3 is written as well
    // but keeps its starting level 0, so it is not flagged.
    EXPECT_EQ(5, service->SendSlots(0, 5, levels.data()));
    EXPECT_EQ(WdmxOutputService::SEND_CHANGED, service->SendFlags(4));
    EXPECT_EQ(0, service->SendFlags(3));

    std::vector<int> sentAt;
    for (int pass = 1; pass <= 15; ++pass) {
        Write(levels); // the same bytes every pass: nothing new is flagged
        node->Poll();
        if (!service->LastChangedSet().IsEmpty()) {
            EXPECT_EQ(std::vector<RangeEntry>{Range(5, 1)}, Ranges(service->LastChangedSet()));
            sentAt.push_back(pass);
        }
    }
    // The change goes out in pass 1 and is repeated once in pass 11; the passes between and after
    // have an empty set.
    EXPECT_EQ((std::vector<int>{1, 11}), sentAt);
}

TEST_F(WdmxOutputServiceTest, APollAfterAPassWithoutLevelsScansNothing)
{
    std::vector<uint8_t> levels(5, 0);
    levels[4] = 9;
    Write(levels);
    node->Poll();
    // The flags outlive the first send, since the level still goes out again ten passes later. A
    // pass without levels must leave them as they are.
    const uint16_t flags = service->SendFlags(4);
    ASSERT_NE(0, flags);
    node->Poll(); // nothing written in this pass
    EXPECT_TRUE(service->LastChangedSet().IsEmpty());
    EXPECT_EQ(flags, service->SendFlags(4));
}

TEST_F(WdmxOutputServiceTest, UpToThreeUnflaggedAddressesAreBridged)
{
    struct CaseS {
        int32_t second;
        std::vector<RangeEntry> expected;
    };
    // Index 9 is always the first flag. With the second at 13, indexes 10..12 lie between and are
    // sent along as addresses 10..14. With 14 there are four between, so the set splits into
    // addresses 10 and 15.
    const CaseS cases[] = {
        {13, {Range(10, 5)}},
        {14, {Range(10, 1), Range(15, 1)}},
    };
    uint8_t level = 1;
    for (const CaseS& c : cases) {
        // A new level for each case, so that the write counts as a change.
        ++level;
        std::vector<uint8_t> levels(20, 0);
        service->SendSlots(0, 20, levels.data());
        node->Poll();
        // The poll above sends the return to zero as pass 1; ten more reach pass 11, where its
        // repeat goes out. Without them the repeat would show up in the set checked below.
        for (int pass = 0; pass < 10; ++pass) { // let repeats of earlier cases pass
            service->SendSlots(0, 20, levels.data());
            node->Poll();
        }
        levels[9] = level;
        levels[c.second] = level;
        service->SendSlots(0, 20, levels.data());
        node->Poll();
        EXPECT_EQ(c.expected, Ranges(service->LastChangedSet())) << "second flag at index " << c.second;
    }
}

TEST_F(WdmxOutputServiceTest, IndexesAreCutAtTheLastAddress)
{
    // Of the 20 slots asked for, only indexes 32760..32766 are kept, which are the addresses
    // 32761..32767 announced below.
    service->MarkInUse(32760, 20);
    EXPECT_EQ(0, service->AddressFlags(32759));
    EXPECT_EQ(WdmxOutputService::ADDRESS_IN_USE, service->AddressFlags(32760));
    EXPECT_TRUE(service->IsOnlyInUse(32766));
    EXPECT_FALSE(service->IsOnlyInUse(32767)); // address 32768 cannot be sent
    EXPECT_FALSE(service->IsOnlyInUse(-1));

    const uint8_t level = 5;
    // A negative start takes nothing and comes back unchanged. In the next call only index 32766
    // fits, so the result is 32767.
    EXPECT_EQ(-3, service->SendSlots(-3, 1, &level));
    EXPECT_EQ(32767, service->SendSlots(32766, 5, std::vector<uint8_t>(5, 5).data()));
    service->Commit();
    EXPECT_EQ(std::vector<RangeEntry>{Range(32761, 7)}, Ranges(service->AnnouncedSet()));
    EXPECT_FALSE(service->IsOnlyInUse(32766)); // committed
}

TEST_F(WdmxOutputServiceTest, CommittingNothingWithdrawsTheClaimAndTheEmptyClaimIsAdvertisedFourTimes)
{
    service->MarkInUse(0, 512);
    service->Commit();
    ASSERT_TRUE(WaitForAdverts(1));
    EXPECT_GT(claims.back(), 0U);
    EXPECT_FALSE(service->Engine()->InUseClaim().IsEmpty());

    service->UnmarkInUse(0, 32767);
    service->Commit(); // the first empty advert
    EXPECT_TRUE(service->Engine()->InUseClaim().IsEmpty());
    EXPECT_TRUE(service->AnnouncedSet().IsEmpty());
    clock.Advance(WdmxEngine::ADVERT_REPEAT_MS);
    node->Poll(); // the repeat 250 ms later
    // Commit's advert and its repeat already make two empty ones, so just two of these four
    // intervals may add another for the total of four.
    for (int cycle = 0; cycle < 4; ++cycle) {
        clock.Advance(WdmxEngine::ADVERT_INTERVAL_MS);
        node->Poll();
    }
    // A claim again, so that the count below is final once it arrived.
    service->MarkInUse(0, 1);
    service->Commit();
    // The first claim's advert is not empty either, so the size check keeps the wait from ending
    // on it alone. Adverts arrive in order, so once the new claim is last, the empty ones are all
    // counted.
    ASSERT_TRUE(WaitUntil([&] { return !TakeAdverts().empty() && TakeAdverts().back() > 0 && claims.size() > 2; }));
    int empty = 0;
    for (uint32_t size : claims)
        empty += size == 0 ? 1 : 0;
    EXPECT_EQ(4, empty);
}

TEST_F(WdmxOutputServiceTest, SettingTheCurrentPrioritySendsNothing)
{
    service->MarkInUse(0, 10);
    service->Commit();
    ASSERT_TRUE(WaitForAdverts(1));
    const size_t before = TakeAdverts().size();
    service->SetPriority(10);
    service->SetPriority(20);
    EXPECT_EQ(20, service->Priority());
    // Exactly one more than before: the change to 20 makes an advert, the 10 already in force does
    // not.
    ASSERT_TRUE(WaitForAdverts(before + 1));
    // Adverts arrive in the order sent: had the unchanged priority made an
    // advert, it would be here before the change's.
    EXPECT_EQ(before + 1, TakeAdverts().size());
}

TEST_F(WdmxOutputServiceTest, LevelPacketsCarryTheTimeOfDayAsTheirSession)
{
    // A separate endpoint, since the fixture's own one has joined the advert group.
    XPortDatagramEndpoint* levels =
        observer.transport.GetDatagramProtocol(PROTOCOL_WDMX, XPortNotify::NO_NOTIFY)->CreateEndpoint(0);
    ASSERT_TRUE(levels->JoinGroup(LEVEL_GROUP, WDMX_PORT));
    // The monotonic clock moves on while the service runs; the session stays
    // the time of day when it started.
    clock.Advance(7000);
    service->MarkInUse(0, 4);
    service->Commit();

    // A changed level goes out with each pass, until one has arrived.
    uint8_t level = 0;
    uint32_t session = 0;
    ASSERT_TRUE(WaitUntil([&] {
        // The engine drops queued levels until it has heard its own advert, so one write could be
        // lost. Raising the level makes every attempt a fresh change.
        Write({++level, 2, 3, 4});
        node->Poll();
        uint32_t address = 0;
        uint16_t port = 0;
        uint8_t* payload = nullptr;
        uint32_t length = 0;
        bool found = false;
        while (!found && levels->Receive(address, port, payload, length)) {
            if (XPortGetKind(payload) == WDMX_KIND_LEVELS && XPortGetSenderId(payload) == node->ApplicationId() &&
                length >= XPORT_HEADER_SIZE + 4) {
                const uint8_t* field = payload + XPORT_HEADER_SIZE;
                // The first four bytes after the header hold the session, low byte first. They are
                // read before the payload is freed below.
                session =
                    uint32_t(field[0]) | uint32_t(field[1]) << 8 | uint32_t(field[2]) << 16 | uint32_t(field[3]) << 24;
                found = true;
            }
            XPortFreePayload(payload);
        }
        return found;
    }));
    EXPECT_EQ(WALL_SECONDS, session);
}
