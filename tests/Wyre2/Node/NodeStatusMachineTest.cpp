/*
 * Feeds encoded statuses to the node status machine under a fake clock and reads back its journal,
 * its remote records and its own record. Feed() finds, updates and re-finds nodes, while silence
 * takes effect only in ExpiryStep(), so a test that waits for a loss has to advance the clock and
 * run that step. The tests cover expiry, sessions, filtering, merging of records, the limit on
 * their number, the spoofing flag and the machine's own name and address. TakeJournal() empties
 * the journal, so each comparison sees only what happened since the one before.
 */
#include "NodeStatusRig.h"

#include "Wyre2/Transport/XPortHeader.h"

#include "Platform/FakeClockC.h"

#include <gtest/gtest.h>

using namespace Wyre2;
using namespace Wyre2Test;

namespace {


// Session and interval default to the same values, so two calls that differ only in the address
// byte or the name describe nodes that behave alike.
NodeStatusFields Named(uint8_t macLast, const std::string& name, uint32_t session = 100, uint32_t interval = 1500,
                       uint32_t ip = 0x0A000002)
{
    NodeStatusFields fields = StatusFields(macLast, ip, session, interval);
    SetName(fields, name);
    return fields;
}

// Runs the expiry step every millisecond until something is lost (at most
// limit ms); the time it was lost, or 0.
uint32_t RunUntilLost(Platform::FakeClockC& clock, JournalMachineC& machine, uint32_t limit)
{
    // The journal is read, not emptied: a "lost" entry left from earlier would end the run at its
    // first step, so callers take the journal beforehand.
    for (uint32_t step = 0; step < limit; ++step) {
        clock.Advance(1);
        machine.ExpiryStep();
        for (const std::string& entry : machine.Journal())
            if (entry.rfind("lost", 0) == 0)
                return clock.Milliseconds();
    }
    return 0;
}

// Keeps a copy of each text, so the lines can be read after the call has returned. Level and
// source position are ignored.
struct TraceC : INodeStatusTraceC {
    void Trace(NodeStatusTraceLevel, const char*, int, const char* text) override { lines.push_back(text); }
    std::vector<std::string> lines;
};

} // namespace

// With an interval of 1500 ms a node may be silent for 3 × 1500 = 4500 ms. The loss is noticed at
// the next expiry step that is due, hence the lower bound of 4500 and an upper bound one expiry
// period later.
TEST(NodeStatusMachine, ASilentNodeIsLostAtTheFirstExpiryStepMoreThanThreeIntervalsAfterItsLastStatus)
{
    Platform::FakeClockC clock(1000);
    JournalMachineC machine(clock);
    clock.Advance(250);
    machine.Feed(Status(Named(1, "Gate")));
    const uint32_t heard = clock.Milliseconds();
    EXPECT_EQ(Journal{"found Gate"}, machine.TakeJournal());
    EXPECT_EQ(1, machine.OnlineCount());

    const uint32_t lost = RunUntilLost(clock, machine, 10000);
    ASSERT_NE(0u, lost);
    EXPECT_GT(lost, heard + 4500);
    EXPECT_LE(lost, heard + 4500 + NodeStatus2::EXPIRY_PERIOD_MS + 1);
    EXPECT_EQ(0, machine.OnlineCount());
    const auto record = machine.Remote(StatusFields(1, 0).mac, 1);
    // A lost node keeps its record; it is only marked offline, with wasLost set.
    ASSERT_TRUE(record.has_value());
    EXPECT_FALSE(record->online);
    EXPECT_TRUE(record->wasLost);

    // Heard again: found again.
    machine.TakeJournal();
    machine.Feed(Status(Named(1, "Gate")));
    EXPECT_EQ(Journal{"found Gate"}, machine.TakeJournal());
}

// A changed session number means that the node has restarted, so listeners get a loss and a find
// even though it was never silent.
TEST(NodeStatusMachine, ANewSessionIsLostAndFoundInOneStep)
{
    Platform::FakeClockC clock;
    JournalMachineC machine(clock);
    machine.Feed(Status(Named(1, "Gate", 100)));
    machine.Feed(Status(Named(1, "Gate", 100)));  // nothing new: no report
    // The short status carries no name; the journal can still say "Gate" because the record keeps
    // the name from the full status.
    machine.Feed(Status(Named(1, "Gate", 200), NODE_STATUS_SHORT));
    EXPECT_EQ((Journal{"found Gate", "lost Gate", "found Gate"}), machine.TakeJournal());
    EXPECT_EQ(1, machine.OnlineCount());
    // wasLost stays set although the node is online again.
    EXPECT_TRUE(machine.Remote(StatusFields(1, 0).mac, 1)->wasLost);

    // Kind 2 tells of a new session even with the same session number.
    machine.Feed(Status(Named(1, "Gate", 200), NODE_STATUS_NEW_SESSION));
    EXPECT_EQ((Journal{"lost Gate", "found Gate"}), machine.TakeJournal());

    // A changed field of an online node is an update.
    NodeStatusFields moved = Named(1, "Gate", 200);
    // The session stays at 200, so this is an update and not a loss and a find.
    moved.ipAddress = 0x0A000009;
    machine.Feed(Status(moved));
    EXPECT_EQ(Journal{"update Gate"}, machine.TakeJournal());
}

// Three times an interval of 0 is 0, so the node is overdue as soon as the clock moves on, and the
// next expiry step that is due takes it offline.
TEST(NodeStatusMachine, ALeavingNodesStatusesWithIntervalZeroExpireItAtTheNextExpiryStep)
{
    Platform::FakeClockC clock;
    JournalMachineC machine(clock);
    machine.Feed(Status(Named(1, "Gate")));
    machine.TakeJournal();
    for (int i = 0; i < 5; ++i) {
        clock.Advance(20);
        machine.Feed(Status(Named(1, "Gate", 100, 0), NODE_STATUS_SHORT));
    }
    // The first of them is an update (the interval changed); none is a loss.
    EXPECT_EQ(Journal{"update Gate"}, machine.TakeJournal());
    const uint32_t left = clock.Milliseconds();
    const uint32_t lost = RunUntilLost(clock, machine, 2000);
    ASSERT_NE(0u, lost);
    EXPECT_LE(lost, left + NodeStatus2::EXPIRY_PERIOD_MS + 1);

    // Further leaving statuses of the offline node change nothing.
    machine.TakeJournal();
    // If a status with interval 0 could bring an offline node back, each late one would cause
    // another find and another loss.
    machine.Feed(Status(Named(1, "Gate", 100, 0), NODE_STATUS_SHORT));
    clock.Advance(5000);
    machine.ExpiryStep();
    EXPECT_TRUE(machine.TakeJournal().empty());
    EXPECT_EQ(0, machine.OnlineCount());
}

TEST(NodeStatusMachine, StatusesOfAnotherProtocolOrVersionOrAFilteredTypeAreIgnored)
{
    Platform::FakeClockC clock;
    JournalMachineC machine(clock);
    std::vector<uint8_t> otherProtocol = Status(Named(1, "A"));
    // The rest of the packet is still a valid status, so only the protocol number can be the
    // reason for ignoring it. The next one differs in the same way by its major version alone.
    XPortSetProtocolId(otherProtocol.data(), 16);
    std::vector<uint8_t> otherMajor = Status(Named(2, "B"));
    XPortSetMajor(otherMajor.data(), 2);
    machine.Feed(otherProtocol);
    machine.Feed(otherMajor);
    EXPECT_EQ(0u, machine.RemoteCount());

    // Class 2 (bits 15 to 11) cleared; class 0 and class 31 lie outside the
    // tables and are heard.
    NodeTypeFilter filter;
    filter.SetClass(2, false);
    filter.SetSubClass(3, false);
    machine.SetFilter(filter);
    // The class is in bits 15 to 11 and the subclass in bits 10 to 6. So (1 << 11) | (3 << 6) is
    // class 1 with subclass 3, which is cleared, while the same class with subclass 4 is heard.
    const struct {
        uint16_t nodeType;
        bool heard;
    } types[] = {{uint16_t(2u << 11), false},          {uint16_t((1u << 11) | (3u << 6)), false},
                 {uint16_t((1u << 11) | (4u << 6)), true}, {uint16_t(0x0042), true},
                 {uint16_t(31u << 11), true},          {uint16_t((1u << 11) | (13u << 6)), true}};
    // Each type comes from a node of its own; with a shared address, the record of a type heard
    // earlier would make a filtered one look heard.
    uint8_t mac = 10;
    for (const auto& type : types) {
        NodeStatusFields fields = Named(mac, "T");
        fields.nodeType = type.nodeType;
        machine.Feed(Status(fields));
        EXPECT_EQ(type.heard, machine.Remote(fields.mac, 1).has_value()) << std::hex << type.nodeType;
        ++mac;
    }
}

// A status is merged into the record by number: application 22 is replaced, 11 and protocol 16 are
// added, and protocol 8 stays although the second status leaves it out. An entry that a node stops
// announcing therefore remains in its record.
TEST(NodeStatusMachine, ApplicationsAndProtocolsAreAddedOrReplacedNeverRemoved)
{
    Platform::FakeClockC clock;
    JournalMachineC machine(clock);
    NodeStatusFields first = Named(1, "Gate");
    first.applications[22] = NodeStatusApplication{22, 1, 0, 0, 9, 0, 1};
    first.protocols[8] = NodeStatusProtocol{8, 3, 1, 1};
    machine.Feed(Status(first));

    NodeStatusFields second = Named(1, "Gate");
    second.applications[22] = NodeStatusApplication{22, 2, 0, 0, 9, 0, 1};
    second.applications[11] = NodeStatusApplication{11, 4, 0, 13, 9, 0, 0};
    second.protocols[16] = NodeStatusProtocol{16, 3, 2, 17};
    machine.Feed(Status(second));

    const auto record = machine.Remote(first.mac, 1);
    ASSERT_TRUE(record.has_value());
    ASSERT_EQ(2u, record->fields.applications.size());
    EXPECT_EQ(2, record->fields.applications.at(22).major);
    EXPECT_EQ(4, record->fields.applications.at(11).major);
    EXPECT_EQ(2u, record->fields.protocols.size());
    // Each count is 0 or 1, so a sum of 2 means that both are there.
    EXPECT_EQ(2u, record->fields.protocols.count(8) + record->fields.protocols.count(16));
}

// The own name keeps one byte less than the 64 that a received name may have. An empty name is
// sent with length 1, not 0.
TEST(NodeStatusMachine, TheOwnNameIsCutTo63AndAnEmptyNameIsOneZeroByte)
{
    Platform::FakeClockC clock;
    const std::string longName(80, 'n');
    JournalMachineC named(clock, {}, longName.c_str());
    EXPECT_EQ(63, named.OwnRecord().fields.nameLength);
    JournalMachineC empty(clock, {}, "");
    EXPECT_EQ(1, empty.OwnRecord().fields.nameLength);
    EXPECT_EQ(0, empty.OwnRecord().fields.name[0]);

    // The own record as the machine makes it: bit 4 set, bits 2 and 5 clear,
    // interval 1500; SetInterval keeps at least 500.
    const NodeStatusRecord own = named.OwnRecord();
    // The whole word is compared, so no other flag may be set either.
    EXPECT_EQ(NODE_FLAG_SERVICE_BIT4, own.fields.flags[0]);
    EXPECT_EQ(1500u, own.fields.intervalMs);
    named.SetInterval(100);
    EXPECT_EQ(500u, named.OwnRecord().fields.intervalMs);
}

// When the table is full, a new node may push out an offline record but never an online one, so a
// flood of made-up nodes cannot displace the real ones.
TEST(NodeStatusMachine, ForgedNodesBeyondTheCapReplaceTheLongestOfflineRecordNeverAnOnlineOne)
{
    Platform::FakeClockC clock;
    JournalMachineC machine(clock);
    // One real node online, then forged keys whose statuses say interval 0:
    // they stay offline.
    machine.Feed(Status(Named(1, "Real")));
    // The real node takes one place, so MAX_REMOTE_RECORDS + 200 forged ones compete for
    // MAX_REMOTE_RECORDS - 1 and the first 201 have to go. The clock moves by 1 ms each time to
    // give the records different ages. No expiry step runs, so the real node stays online
    // throughout.
    for (size_t i = 0; i < NodeStatus2::MAX_REMOTE_RECORDS + 200; ++i) {
        clock.Advance(1);
        NodeStatusFields forged = Named(2, "F", 100, 0);
        // Spreads the counter over three bytes, so each pass is a new node: 0x0105 gives the bytes
        // 0, 1 and 5.
        forged.mac = {0xFE, uint8_t(i >> 16), uint8_t(i >> 8), uint8_t(i), 0, 0};
        machine.Feed(Status(forged, NODE_STATUS_SHORT));
    }
    EXPECT_EQ(NodeStatus2::MAX_REMOTE_RECORDS, machine.RemoteCount());
    EXPECT_TRUE(machine.Remote(StatusFields(1, 0).mac, 1).has_value());
    // The oldest forged records went first, the newest are kept.
    EXPECT_FALSE(machine.Remote(NodeMac{0xFE, 0, 0, 0, 0, 0}, 1).has_value());
    const size_t last = NodeStatus2::MAX_REMOTE_RECORDS + 199;
    EXPECT_TRUE(machine.Remote(NodeMac{0xFE, uint8_t(last >> 16), uint8_t(last >> 8), uint8_t(last), 0, 0}, 1)
                    .has_value());

    // With every record online a newcomer is not kept.
    Platform::FakeClockC clock2;
    JournalMachineC full(clock2);
    // One node more than there are places, each with the normal interval and thus online. The last
    // finds no offline record to replace.
    for (size_t i = 0; i < NodeStatus2::MAX_REMOTE_RECORDS + 1; ++i) {
        NodeStatusFields online = Named(2, "O");
        online.mac = {0xFD, uint8_t(i >> 16), uint8_t(i >> 8), uint8_t(i), 0, 0};
        full.Feed(Status(online));
    }
    EXPECT_EQ(NodeStatus2::MAX_REMOTE_RECORDS, full.RemoteCount());
    EXPECT_EQ(int32_t(NodeStatus2::MAX_REMOTE_RECORDS), full.OnlineCount());
}

// Among nodes that spoof, the one with the lowest address goes on. The machine gives way when it
// hears a lower one and takes over again when that one is lost.
TEST(NodeStatusMachine, ASpooferStopsForALowerAddressAndSpoofsAgainWhenItExpires)
{
    Platform::FakeClockC clock;
    TraceC trace;
    NodeStatusOptionsC options;
    options.spoofMode = NodeStatusSpoofMode::MAY_SPOOF;
    // The machine gets a bare pointer; the trace is declared before it and so outlives it.
    options.trace = &trace;
    JournalMachineC machine(clock, options);
    machine.SetOwnAddress(0x0A000005);
    // With no other spoofer heard, the machine spoofs by itself.
    ASSERT_NE(0u, machine.OwnRecord().fields.flags[0] & NODE_FLAG_SPOOFING);

    // A spoofer with a higher address changes nothing.
    NodeStatusFields higher = Named(1, "High", 100, 1500, 0x0A000009);
    higher.flags[0] = NODE_FLAG_MAY_SPOOF | NODE_FLAG_SPOOFING;
    machine.Feed(Status(higher));
    EXPECT_NE(0u, machine.OwnRecord().fields.flags[0] & NODE_FLAG_SPOOFING);

    NodeStatusFields lower = Named(2, "Low", 100, 1500, 0x0A000002);
    lower.flags[0] = NODE_FLAG_MAY_SPOOF | NODE_FLAG_SPOOFING;
    // 0x0A000002 is below the own 0x0A000005, so the flag is cleared while the status is being
    // handled, without an expiry step.
    machine.Feed(Status(lower));
    EXPECT_EQ(0u, machine.OwnRecord().fields.flags[0] & NODE_FLAG_SPOOFING);
    ASSERT_FALSE(trace.lines.empty());
    EXPECT_EQ("spoofing node with lower IP address found; I don't have to spoof!!!\n", trace.lines.back());

    // Keep the higher one alive; the lower one falls silent and expires.
    for (int i = 0; i < 60; ++i) {
        // 60 steps of 100 ms make 6000 ms, more than the 4500 ms after which the lower node is
        // overdue. The higher one is heard every 1000 ms and stays online, which shows that a
        // spoofer with a higher address does not keep the machine from spoofing.
        clock.Advance(100);
        if (i % 10 == 0)
            machine.Feed(Status(higher, NODE_STATUS_SHORT));
        machine.ExpiryStep();
    }
    EXPECT_NE(0u, machine.OwnRecord().fields.flags[0] & NODE_FLAG_SPOOFING);
    EXPECT_EQ("spoofing node has gone offline; I am spoofing now!!!\n", trace.lines.back());
    EXPECT_FALSE(machine.Remote(lower.mac, 1)->online);
    EXPECT_TRUE(machine.Remote(higher.mac, 1)->online);
}

// The own address is read after an announce step in both cases: first with the rig's adapter, then
// with none.
TEST(NodeStatusMachine, TheOwnMacIsTheAdaptersElseTheAddressFollowedByFFFF)
{
    Platform::FakeClockC clock;
    JournalMachineC adapter(clock);
    adapter.AnnounceStep();
    EXPECT_EQ((NodeMac{0x02, 0, 0, 0, 0, 0x01}), adapter.OwnRecord().fields.mac);

    NodeStatusOptionsC noAdapter;
    // Returning 0 bytes means that there is no adapter address.
    noAdapter.localMac = [](uint8_t*, size_t) { return size_t(0); };
    JournalMachineC fallback(clock, noAdapter);
    fallback.SetOwnAddress(0xC0A80105);
    fallback.AnnounceStep();
    // The four address bytes come highest first, so 0xC0A80105 gives C0 A8 01 05, and two bytes of
    // FF fill up the six.
    EXPECT_EQ((NodeMac{0xC0, 0xA8, 0x01, 0x05, 0xFF, 0xFF}), fallback.OwnRecord().fields.mac);
}
