/*
 * Runs node status services on an in-process hub with a fake clock, so that bursts, intervals,
 * discovery and leaving can be checked against known times. A StatusNodeC bundles a node, its
 * service and a recording listener; its machine has no work thread, so the test drives the rounds.
 * RunRounds moves the clock, runs the rounds, drains the capture and then waits until the
 * transport's receive thread has delivered what was sent. The capture must exist before a node
 * starts, because the node counts the packets it expects from the capture's count at its join. The
 * rename test skips RunRounds and calls the machine's steps directly.
 */
#include "../Transport/TransportRig.h"
#include "NodeStatusRig.h"

#include "Wyre2/Node/NodeStatusService.h"
#include "Wyre2/Node/ProtocolDescriptor.h"
#include "Wyre2/Node/Wyre2Node.h"
#include "Wyre2/Transport/XPortPacketRecord.h"

#include <gtest/gtest.h>

#include <cstring>

using namespace Wyre2;
using namespace Wyre2Test;

namespace {


// A console on the hub: its node and node status service, the machine's
// rounds driven by the test.
struct StatusNodeC {
    StatusNodeC(InProcessXPortHubC& hub, Platform::FakeClockC& clock, uint8_t macLast, const char* nodeName)
        : name(nodeName)
    {
        record.Set(1, 2, 3, 9, 0, 456, "date", "notice", "vek");
        Wyre2NodeSetupC setup;
        setup.server = hub.Factory();
        setup.clock = &clock;
        setup.transport = HandTicked();
        node = CreateWyre2Node(APPLICATION_CONSOLE, &record, setup);
        NodeStatusOptionsC options;
        options.workThread = NodeStatusWorkThread::NONE;
        // The last byte tells the nodes apart in reports: 0xA1 for A comes back as mac[5] on B.
        options.localMac = [macLast](uint8_t* buffer, size_t) {
            const uint8_t mac[6] = {0x02, 0, 0, 0, 0, macLast};
            std::memcpy(buffer, mac, sizeof mac);
            return sizeof mac;
        };
        service = std::make_unique<NodeStatusService>(0, 0x1302, options);
    }
    // The first round joins the group and sends nothing yet: from here on
    // the node hears every status the capture sees.
    bool Start(const GroupCaptureC& capture)
    {
        // The node starts first, since a stopped node has no registry to put the protocol in.
        if (!node->Start())
            return false;
        // The output-level service's protocol, as on the console.
        node->Registry()->PutProtocol(PROTOCOL_WDMX, WDMX_DESCRIPTOR);
        // The listener is set before the service starts, so the first report already has a
        // receiver. The service joins the node's polled services once it has started.
        if (!service->SetListener(&callback) || !service->Start(0, name, *node) || !node->AddService(service.get()))
            return false;
        // Taken before the round that joins the group, as earlier statuses never reach this node.
        // If the capture holds 30 now and 32 later, AwaitDelivery waits for 2.
        joinedAt = capture.Count();
        Round();
        return true;
    }
    void Round()
    {
        if (service->Machine() != nullptr)
            service->Machine()->WorkRound();
    }
    // Waits until every status sent since the join has reached the node's
    // endpoint (the transport's receive thread delivers them).
    void AwaitDelivery(const GroupCaptureC& capture)
    {
        NodeStatus2* machine = service->Machine();
        if (machine == nullptr)
            return;
        const uint64_t expected = capture.Count() - joinedAt;
        // Packets still queued count as well as those already processed, so the wait needs no
        // further round of the machine. The node's own statuses are among those expected, as they
        // come back through the group.
        EXPECT_TRUE(WaitUntil([&] { return machine->PacketsReceived() + machine->PendingPackets() >= expected; }));
    }
    // Takes the service off the node before stopping it, and stops the node last because the
    // service runs on it. The callback member is destroyed before the service, so the service must
    // have stopped by the end of this body.
    ~StatusNodeC()
    {
        node->RemoveService(service.get());
        service->Stop();
        node->Stop();
    }

    // Keeps the caller's pointer, so the text must outlive this object; the tests pass string
    // literals.
    const char* name;
    // The node is created with this record's address; declared before the node, the record is
    // destroyed after it.
    VersionInfoC record;
    std::unique_ptr<Wyre2Node> node;
    std::unique_ptr<NodeStatusService> service;
    RecordingCallbackC callback;
    size_t joinedAt = 0;
};

// Rounds ms up to whole steps of 10, so 42000 gives 4200 steps. The wait that ends a step makes
// its statuses available to the listed nodes in the next one, whatever the timing of the real
// threads.
void RunRounds(Platform::FakeClockC& clock, GroupCaptureC& capture, std::initializer_list<StatusNodeC*> nodes,
         uint32_t ms)
{
    for (uint32_t step = 0; step < ms; step += 10) {
        clock.Advance(10);
        for (StatusNodeC* node : nodes)
            node->Round();
        // Drained before the clock moves again, so the statuses carry this step's time, and before
        // the waits, which take their expected count from the capture.
        capture.Drain(clock.Milliseconds());
        for (StatusNodeC* node : nodes)
            node->AwaitDelivery(capture);
    }
}

// Six full statuses 1500 ms apart (to the 10 ms round) from index first.
void ExpectBurst(const std::vector<HeardS>& heard, size_t first)
{
    // Protects the indexing below. A failed ASSERT leaves this helper but not the test that called
    // it.
    ASSERT_GE(heard.size(), first + NodeStatus2::BURST_LENGTH);
    for (size_t i = first; i < first + NodeStatus2::BURST_LENGTH; ++i) {
        EXPECT_TRUE(heard[i].packet.full) << i;
        if (i > first) {
            EXPECT_GE(heard[i].time - heard[i - 1].time, 1500u) << i;
            EXPECT_LE(heard[i].time - heard[i - 1].time, 1510u) << i;
        }
    }
}

// Statuses carry this id as the sender in their header, which is how the capture tells the nodes
// apart. Ask for it after the node has started.
uint8_t SenderOf(StatusNodeC& node)
{
    return node.node->Transport().ApplicationId();
}

} // namespace

TEST(NodeStatusService, TwoNodesAnnounceInBurstsAndFindEachOtherOnce)
{
    // Fifty seconds after the machine started, on 2025-12-06.
    const uint32_t wallSeconds = 1765000000;
    Platform::FakeClockC clock(50000, wallSeconds);
    InProcessXPortHubC hub;
    GroupCaptureC capture(hub);
    StatusNodeC a(hub, clock, 0xA1, "Console");
    StatusNodeC b(hub, clock, 0xB2, "Backup");
    ASSERT_TRUE(a.Start(capture));

    // A alone: a burst, then one status per interval, every 20th full.
    RunRounds(clock, capture, {&a}, 42000);
    const std::vector<HeardS> alone = capture.From(SenderOf(a));
    ExpectBurst(alone, 0);
    // Includes the output-level protocol that StatusNodeC registers before the service starts.
    EXPECT_EQ(90u, alone[0].length);
    EXPECT_EQ("Console", std::string(reinterpret_cast<const char*>(alone[0].packet.fields.name.data()),
                                     alone[0].packet.fields.nameLength));
    EXPECT_EQ(2u, alone[0].packet.fields.applications.size());
    EXPECT_EQ(0x1302, alone[0].packet.fields.nodeType);
    EXPECT_EQ(wallSeconds, alone[0].packet.fields.session); // the time of day when the node started
    // The 42 seconds are enough for these 26 statuses: 25 gaps of at most 1510 ms take 37750 ms.
    ASSERT_GE(alone.size(), 6u + 20u);
    for (size_t i = 6; i < 6 + 20; ++i) {
        // The burst fills indexes 0 to 5, short statuses follow at 6 to 24, and index 25 is the
        // full one.
        EXPECT_EQ(i == 6 + 19, alone[i].packet.full) << i;
        EXPECT_GE(alone[i].time - alone[i - 1].time, 1500u) << i;
        EXPECT_LE(alone[i].time - alone[i - 1].time, 1510u) << i;
    }

    // B joins: each finds the other once, and A answers with a new burst.
    const uint32_t joined = clock.Milliseconds();
    ASSERT_TRUE(b.Start(capture));
    // Each try runs a round itself, so the fake clock moves on during the wait.
    EXPECT_TRUE(WaitUntil([&] {
        RunRounds(clock, capture, {&a, &b}, 10);
        return a.callback.Entries() == Journal{"found Backup"} && b.callback.Entries() == Journal{"found Console"};
    }));
    // Long enough for a whole burst, whose five gaps take at most 7550 ms, and for a repeated find
    // to show up in the journals.
    RunRounds(clock, capture, {&a, &b}, 10000);
    EXPECT_EQ(Journal{"found Backup"}, a.callback.Entries());
    EXPECT_EQ(Journal{"found Console"}, b.callback.Entries());
    ExpectBurst(capture.From(SenderOf(b), joined), 0);
    const std::vector<HeardS> answer = capture.From(SenderOf(a), joined);
    ASSERT_FALSE(answer.empty());
    // A regular short status of A can go out after B's start but before A has heard B; the burst
    // then begins at index 1.
    ExpectBurst(answer, answer[0].packet.full ? 0 : 1);
    EXPECT_EQ(0xA1, a.callback.Entries().empty() ? 0 : b.callback.Last().mac[5]);
}

TEST(NodeStatusService, SetIntervalKeepsAtLeast500AndAnnouncesAtIt)
{
    Platform::FakeClockC clock(50000);
    InProcessXPortHubC hub;
    GroupCaptureC capture(hub);
    StatusNodeC a(hub, clock, 0xA1, "Console");
    ASSERT_TRUE(a.Start(capture));
    RunRounds(clock, capture, {&a}, 12000);
    const uint32_t changed = clock.Milliseconds();
    // Asks for 100 ms and gets 500. The change also starts a new burst, which keeps its own 1500
    // ms spacing.
    a.service->Machine()->SetInterval(100);
    RunRounds(clock, capture, {&a}, 12000);
    const std::vector<HeardS> heard = capture.From(SenderOf(a), changed);
    ExpectBurst(heard, 0);
    ASSERT_GE(heard.size(), 9u);
    // Index 6 is measured against index 5, the last of the burst, so the new interval applies from
    // the first status after it.
    for (size_t i = 6; i < 9; ++i) {
        EXPECT_EQ(500u, heard[i].packet.fields.intervalMs);
        EXPECT_GE(heard[i].time - heard[i - 1].time, 500u);
        EXPECT_LE(heard[i].time - heard[i - 1].time, 510u);
    }
}

TEST(NodeStatusService, AStoppingNodeSendsFiveLeavingStatusesAndIsLost)
{
    Platform::FakeClockC clock(50000);
    InProcessXPortHubC hub;
    GroupCaptureC capture(hub);
    StatusNodeC a(hub, clock, 0xA1, "Console");
    StatusNodeC b(hub, clock, 0xB2, "Backup");
    ASSERT_TRUE(a.Start(capture));
    ASSERT_TRUE(b.Start(capture));
    ASSERT_TRUE(WaitUntil([&] {
        RunRounds(clock, capture, {&a, &b}, 10);
        return !a.callback.Entries().empty();
    }));
    const uint32_t stopped = clock.Milliseconds();
    const uint8_t sender = SenderOf(b);
    // Sends the leaving statuses within the call and lets the fake clock run between them: five
    // statuses have four gaps of 20 ms, the 80 ms checked below.
    b.service->Stop();
    // The five are drained together and all carry the time after the stop, so their spacing is
    // checked through the clock.
    capture.Drain(clock.Milliseconds());
    const std::vector<HeardS> leaving = capture.From(sender, stopped);
    ASSERT_EQ(5u, leaving.size());
    for (size_t i = 0; i < leaving.size(); ++i) {
        EXPECT_FALSE(leaving[i].packet.full);
        EXPECT_EQ(0u, leaving[i].packet.fields.intervalMs);
    }
    EXPECT_EQ(80u, clock.Milliseconds() - stopped);  // 20 ms apart
    EXPECT_TRUE(WaitUntil([&] {
        RunRounds(clock, capture, {&a}, 10);
        // The first leaving status changes the interval: an update, then the loss.
        return a.callback.Entries() == Journal{"found Backup", "found Backup", "lost Backup"};
    })) << ::testing::PrintToString(a.callback.Entries());
}

namespace {

// A transport without protocols.
class RefusingXPortC : public XPort {
public:
    using XPort::XPort;
    // Makes a machine's Start fail for want of a protocol, which it answers with 0x81F40006.
    XPortDatagramProtocol* GetDatagramProtocol(uint8_t, XPortNotify) override { return nullptr; }
};

} // namespace

TEST(NodeStatusService, StartAndStopGiveTheMachinesCodes)
{
    Platform::FakeClockC clock;
    InProcessXPortHubC hub;
    GroupCaptureC capture(hub);
    StatusNodeC a(hub, clock, 0xA1, "Console");
    ASSERT_TRUE(a.Start(capture));
    NodeStatus2* machine = a.service->Machine();
    ASSERT_NE(nullptr, machine);
    // The same code answers two calls made in the wrong state: starting a running machine and
    // running a round on one that has not started.
    EXPECT_EQ(0x81F40021u, machine->Start(&a.node->Transport()));

    NodeStatusOptionsC options;
    options.workThread = NodeStatusWorkThread::NONE;
    NodeStatus2 loose("Loose", 0, 0x1302, clock, nullptr, options);
    EXPECT_EQ(0x81F40021u, loose.WorkRound());
    EXPECT_EQ(0x81F40003u, loose.Start(nullptr));
    XPortBridge bridge(hub.Factory());
    RefusingXPortC refusing(bridge, clock, HandTicked());
    EXPECT_EQ(0x81F40006u, loose.Start(&refusing));
    // A failed start leaves the machine stopped, so the later start on a working transport can
    // succeed.
    EXPECT_TRUE(loose.IsStopped());

    NodeC other(hub, clock);
    ASSERT_EQ(XPORT_OK, other.Open());
    EXPECT_EQ(0x01F40000u, loose.Start(&other.transport));
    EXPECT_EQ(0x01F40000u, loose.WorkRound());
    EXPECT_EQ(0x01F40000u, loose.Stop());
    EXPECT_TRUE(loose.IsStopped());
}

TEST(NodeStatusService, RenameTopByteMismatchLatchAndOneListener)
{
    Platform::FakeClockC clock;
    InProcessXPortHubC hub;
    GroupCaptureC capture(hub);
    StatusNodeC a(hub, clock, 0xA1, "Console");
    ASSERT_TRUE(a.Start(capture));
    NodeStatus2& machine = *a.service->Machine();

    RecordingCallbackC second;
    // The slot holds one listener: a second is refused while the first is set, and clearing works
    // only with the address of the one set.
    EXPECT_FALSE(a.service->SetListener(&second));
    EXPECT_FALSE(a.service->ClearListener(&second));

    // The burst of the start is over after six rounds 1500 ms apart.
    for (int i = 0; i < 12; ++i) {
        // One millisecond past the 1500 ms interval, so a status is due at each step.
        clock.Advance(1501);
        machine.AnnounceStep();
    }
    capture.Drain(clock.Milliseconds());
    // Sets the rename apart from the statuses just drained, because From includes those at exactly
    // its start time.
    clock.Advance(1);
    const uint32_t renamed = clock.Milliseconds();
    a.service->Rename(0xA5, "Renamed");
    a.service->SetTopByte(0x7E);
    for (int i = 0; i < 6; ++i) {
        clock.Advance(1501);
        machine.AnnounceStep();
        capture.Drain(clock.Milliseconds());
    }
    const std::vector<HeardS> afterRename = capture.From(SenderOf(a), renamed);
    ASSERT_EQ(6u, afterRename.size());
    for (const HeardS& heard : afterRename) {
        EXPECT_TRUE(heard.packet.full);
        // The number given to Rename sits in bits 8 to 15 and the top byte in bits 24 to 31, so
        // 0xA5 and 0x7E contribute 0x7E00A500.
        EXPECT_EQ(0xA5u, (heard.packet.fields.flags[0] >> 8) & 0xFF);
        EXPECT_EQ(0x7Eu, heard.packet.fields.flags[0] >> 24);
        EXPECT_EQ(7, heard.packet.fields.nameLength);
    }
    const NodeStatusRecord own = machine.OwnRecord();
    EXPECT_EQ(0xA5u, (own.fields.flags[0] >> 8) & 0xFF);
    EXPECT_EQ(0x7Eu, own.fields.flags[0] >> 24);
    EXPECT_EQ(0u, own.fields.flags[1]);
    EXPECT_EQ("Renamed", std::string(reinterpret_cast<const char*>(own.fields.name.data()), own.fields.nameLength));

    // A node whose protocol suite has major 3: the mismatch latch, then Poll.
    NodeStatusFields odd = StatusFields(7, 0x0A000007);
    SetName(odd, "Odd");
    // Makes 0x34001200, which the report splits into flagsByte1 0x12 and flagsByte3 0x34.
    odd.flags[0] = (0x12u << 8) | (0x34u << 24);
    odd.applications[11] = NodeStatusApplication{11, 3, 0, 0, 9, 0, 0};
    const std::vector<uint8_t> status = Status(odd);
    // The machine reports within this call, so the journal can be checked without waiting.
    machine.ProcessStatus(status.data(), status.size());
    EXPECT_EQ(Journal{"found Odd"}, a.callback.Entries());
    const NodeStatusReportC report = a.callback.Last();
    EXPECT_EQ(0x1302, report.nodeType);
    EXPECT_EQ(0x0A000007u, report.ipAddress);
    EXPECT_EQ(0x12, report.flagsByte1);
    EXPECT_EQ(0x34, report.flagsByte3);
    EXPECT_EQ(7, report.mac[5]);
    EXPECT_TRUE(a.service->MismatchLatched());
    EXPECT_FALSE(a.service->MismatchReported());
    // The latch stays set until the node polls its services; the poll clears it and records the
    // mismatch as reported.
    a.node->Poll();
    EXPECT_FALSE(a.service->MismatchLatched());
    EXPECT_TRUE(a.service->MismatchReported());

    // A suite of major 4 latches nothing.
    NodeStatusFields fine = StatusFields(8, 0x0A000008);
    // These are the numbers of the node's own suite: 4, 0, 13 and 9.
    fine.applications[11] = NodeStatusApplication{11, 4, 0, 13, 9, 0, 0};
    const std::vector<uint8_t> fineStatus = Status(fine);
    machine.ProcessStatus(fineStatus.data(), fineStatus.size());
    EXPECT_FALSE(a.service->MismatchLatched());

    EXPECT_TRUE(a.service->ClearListener(&a.callback));
    EXPECT_TRUE(a.service->SetListener(&second));
}
