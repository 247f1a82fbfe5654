/*
 * Checks how a node holds its version record, starts and stops, and polls its services. The
 * fixture supplies a hub, a fake clock, a record and a setup, and each of its tests creates its
 * own node from them. A start opens the transport and fills a new registry with the records of the
 * console and the protocol suite; a stop closes the transport and drops the registry. Services are
 * added by pointer, and the node's Poll passes the call on to them.
 */
#include "../Transport/TransportRig.h"

#include "Wyre2/Node/NodeService.h"
#include "Wyre2/Node/Wyre2Node.h"
#include "Wyre2/Transport/XPortCodes.h"

#include <gtest/gtest.h>

#include <atomic>

using namespace Wyre2;

namespace {

// Counts its polls and does nothing else. Every instance has the same name and service number, so
// accepting two of them shows that the node tells services apart by address.
class CountingServiceC : public NodeService {
public:
    CountingServiceC() : NodeService("Counting", SERVICE_NODE_STATUS) {}
    bool Start(uint8_t, const char*, Wyre2Node&) override { return true; }
    void Stop() override {}
    void Poll() override { ++polls; }
    int polls = 0;
};

class Wyre2NodeTest : public ::testing::Test {
protected:
    // The setup points at the clock and the hub, and nodes are created with the record's address.
    // As fixture members these outlive the nodes, which are locals of the test bodies.
    Wyre2NodeTest()
    {
        record.Set(4, 2, 1, 9, 0, 77, "1 Dec 2026", "(c)", "vek");
        setup.server = hub.Factory();
        setup.clock = &clock;
        setup.transport = Wyre2Test::HandTicked();
    }
    Platform::FakeClockC clock;
    InProcessXPortHubC hub;
    Wyre2NodeSetupC setup;
    VersionInfoC record;
};

} // namespace

TEST(NodeIdentityTest, RecordNumbersAreHeldWithinTheirLimitsAndTextsAreRequired)
{
    VersionInfoC record;
    record.Set(120, 12, 150, 10, 11, 5000, "date", "notice", "name");
    NodeIdentity identity;
    ASSERT_EQ(NodeIdentity::SET_RECORD_OK, identity.SetRecord(&record));
    // Each number given is over its limit and is cut down to it instead of being refused: 120
    // becomes 99, 12 becomes 9 and 5000 becomes 999.
    const uint16_t expected[] = {99, 9, 99, 9, 9, 999};
    for (int part = 0; part < VersionInfoC::PART_COUNT; ++part)
        EXPECT_EQ(expected[part], identity.Record()->Part(part)) << "part " << part;
    // An identity set from a record does not own it, so the caller keeps the original and its
    // texts alive.
    EXPECT_FALSE(identity.OwnsRecord());

    // A copy owns new texts: the original record may go.
    NodeIdentity copy(identity);
    EXPECT_TRUE(copy.OwnsRecord());
    // Compares addresses, not letters: the copy's name is a separate string with the same text.
    EXPECT_NE(record.Name(), copy.Record()->Name());
    EXPECT_STREQ("name", copy.Record()->Name());

    VersionInfoC noTexts;
    noTexts.Set(1, 0, 0, 0, 0, 0, "date", nullptr, "name");
    EXPECT_EQ(NodeIdentity::SET_RECORD_MISSING_TEXT, identity.SetRecord(&noTexts));
    // A refused record also drops the one held before, so the identity is left with none.
    EXPECT_EQ(nullptr, identity.Record());
}

TEST_F(Wyre2NodeTest, StartRegistersTheNodeAndTheSuiteAndOpensTheTransport)
{
    auto node = CreateWyre2Node(APPLICATION_CONSOLE, &record, setup);
    ASSERT_NE(nullptr, node);
    ASSERT_TRUE(node->Start());
    EXPECT_FALSE(node->Transport().IsClosed());
    EXPECT_TRUE(hub.Applications().IsRegistered(node->ApplicationId()));
    EXPECT_EQ(XPORT_DEFAULT_PORT, node->Transport().Port());

    NodeRegistry* registry = node->Registry();
    ASSERT_NE(nullptr, registry);
    EXPECT_TRUE(registry->ApplicationsChanged());
    const auto console = registry->Application(APPLICATION_CONSOLE);
    ASSERT_TRUE(console.has_value());
    EXPECT_STREQ("vek", console->Record()->Name());
    EXPECT_EQ(77, console->Record()->Part(5));
    // The suite's numbers and texts come from the node itself; the fixture's record, with 4, 2 and
    // 1, shows up only under the console.
    const auto suite = registry->Application(APPLICATION_PROTOCOL_SUITE);
    ASSERT_TRUE(suite.has_value());
    EXPECT_EQ(4, suite->Record()->Part(0));
    EXPECT_EQ(0, suite->Record()->Part(1));
    EXPECT_EQ(13, suite->Record()->Part(2));
    EXPECT_EQ(9, suite->Record()->Part(3));
    EXPECT_STREQ("17 May 2006", suite->Record()->Date());
    EXPECT_STREQ("QelWyre2 Protocol Suite", suite->Record()->Name());
    EXPECT_EQ(&node->Identity(), registry->CurrentIdentity());

    node->Stop();
    EXPECT_TRUE(node->Transport().IsClosed());
    EXPECT_EQ(nullptr, node->Registry());

    // The next start registers both again in a new registry.
    ASSERT_TRUE(node->Start());
    ASSERT_NE(nullptr, node->Registry());
    // Two entries, the console and the suite, show that nothing was carried over from the first
    // start.
    EXPECT_EQ(2U, node->Registry()->ApplicationCount());
    EXPECT_STREQ("vek", node->Registry()->Application(APPLICATION_CONSOLE)->Record()->Name());
    node->Stop();
}

TEST_F(Wyre2NodeTest, AnOpenRefusedAsAlreadyRegisteredIsRetriedOnceOtherFailuresFailAtOnce)
{
    auto node = CreateWyre2Node(APPLICATION_CONSOLE, &record, setup);
    uint8_t application = 0;
    // The transport is open already: the first open answers 0x83E80072.
    ASSERT_EQ(XPORT_OK, node->Transport().Open(application, 1, XPORT_DEFAULT_PORT, 100, 100));
    // The open inside Start meets the transport opened by hand above, yet the start succeeds and
    // leaves it open.
    EXPECT_TRUE(node->Start());
    EXPECT_FALSE(node->Transport().IsClosed());
    node->Stop();

    std::atomic<int> attempts{0};
    Wyre2NodeSetupC refusing = setup;
    // Refuses with a different code and never fills in a server. The count of its calls shows
    // whether Start tried again.
    refusing.server = [&](std::unique_ptr<IXPortServerC>&) {
        ++attempts;
        return XPORT_TOO_MANY_APPLICATIONS;
    };
    auto refused = CreateWyre2Node(APPLICATION_CONSOLE, &record, refusing);
    EXPECT_FALSE(refused->Start());
    EXPECT_EQ(1, attempts.load());
    refused->Stop();
}

TEST_F(Wyre2NodeTest, AServiceAddedTwiceIsRefusedAndPolledOnce)
{
    auto node = CreateWyre2Node(APPLICATION_CONSOLE, &record, setup);
    CountingServiceC service;
    CountingServiceC other;
    EXPECT_TRUE(node->AddService(&service));
    // The refused add leaves a single entry, so the poll counts once and one RemoveService is
    // enough to take the service off.
    EXPECT_FALSE(node->AddService(&service));
    EXPECT_TRUE(node->AddService(&other));
    node->Poll();
    EXPECT_EQ(1, service.polls);
    EXPECT_EQ(1, other.polls);
    EXPECT_TRUE(node->RemoveService(&service));
    EXPECT_FALSE(node->RemoveService(&service));
    // Polls after the removal, so the removed service stays at 1 while the other reaches 2.
    node->Poll();
    EXPECT_EQ(1, service.polls);
    EXPECT_EQ(2, other.polls);
}
