// The component table: adds and refreshes, entry ageing on the cycle,
// removal, handles, listeners and replay, received lists with direct and
// default-route addresses, and a peer announcing this console's CID.

#include "DiscoveryTableFixture.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace {

const CID REMOTE = CID::CIDFromText("11111111-2222-3333-4444-555555555555");
const CID OTHER = CID::CIDFromText("AAAAAAAA-BBBB-CCCC-DDDD-EEEEEEEEEEEE");
const CID LOCAL = CID::CIDFromText("3F2504E0-4F89-11D3-9A0C-0305E82C3301");
// Shares its upper 16 bits, 0x0A65, with LOCAL_A, which is what makes the socket double pick
// interface 0 without the default route.
constexpr uint32_t PEER = 0x0A650707;  // 10.101.7.7, on interface 0's subnet

// Gives the CID in the form the log lines use, so that expected lines can be put together from it.
std::string CidText(const CID& cid)
{
    char text[CID::TEXT_SIZE];
    return cid.ToString(text);
}

} // namespace

using DiscoveryTableTest = DiscoveryTableFixture;

// Tells a refresh from a change: the same record resets the count of missed cycles silently, while
// a different one is reported under the same handle.
TEST_F(DiscoveryTableTest, SameAddAgainReportsNothingAndOnlyResetsTheMissedCycles)
{
    const DmpDiscoveryRecord record = DmpRecord("F", "N");
    const int32_t handle = Found(REMOTE, Address(PEER, 0), record);
    EXPECT_EQ(handle, 0);
    EXPECT_TRUE(Logged("Add: CID " + CidText(REMOTE) + " discovered at handle 0x0"));
    for (int i = 0; i < 3; ++i)
        Cycle();
    // The refresh falls between two runs of three cycles. Without the reset the second run would
    // reach the fourth missed cycle, and the entry would have gone inactive.
    EXPECT_EQ(Found(REMOTE, Address(PEER, 0), record), handle);
    for (int i = 0; i < 3; ++i)
        Cycle();
    EXPECT_EQ(events.Names(), "discovered");
    // The repeated add updated the existing component, so there is still one and not two.
    EXPECT_EQ(table.Count(DiscoveryKind::REMOTE, DISCOVERY_PROTOCOL_DMP, -1), 1u);

    // A changed record is reported again.
    EXPECT_EQ(Found(REMOTE, Address(PEER, 0), DmpRecord("F2", "N")), handle);
    // Only the function text differs, "F2" for "F", and that is enough for a second event.
    EXPECT_EQ(events.Names(), "discovered discovered");
}

// Found by every search, an entry never counts as come back; found again
// after a search it missed, it does, with the time (and nothing reported).
TEST_F(DiscoveryTableTest, AnEntryFoundAgainAfterAMissedSearchHasComeBack)
{
    const DmpDiscoveryRecord record = DmpRecord("F", "N");
    const int32_t handle = Found(REMOTE, Address(PEER, 0), record);
    uint32_t at = 0;
    // One cycle between two finds is the normal rhythm, so it must not count as an absence.
    for (int i = 0; i < 3; ++i) {
        Cycle();
        Found(REMOTE, Address(PEER, 0), record);
    }
    EXPECT_FALSE(table.GetReappearedAt(handle, DISCOVERY_PROTOCOL_DMP, 0, at));
    // The second cycle in a row with no find in between is what makes the next find a return.
    Cycle();
    Cycle(); // a search without it
    // Moves the clock from 1000 to 1250, so the time reported below can only be that of the return
    // and not of the first find.
    clock.Advance(250);
    Found(REMOTE, Address(PEER, 0), record);
    ASSERT_TRUE(table.GetReappearedAt(handle, DISCOVERY_PROTOCOL_DMP, 0, at));
    EXPECT_EQ(at, clock.Milliseconds());
    // The time is kept per interface entry, and this component has no entry on interface 1.
    EXPECT_FALSE(table.GetReappearedAt(handle, DISCOVERY_PROTOCOL_DMP, 1, at));
    EXPECT_EQ(events.Names(), "discovered");
}

// Walks one entry through its whole life. Going inactive depends on the number of missed cycles,
// the later steps on elapsed time, and both are looked at only when a cycle scans the table.
TEST_F(DiscoveryTableTest, EntryAgesThroughInactiveAndExpiredToRemoved)
{
    const int32_t handle = Found(REMOTE, Address(PEER, 0), DmpRecord("F", "N"));
    // Drops the "discovered" event of the set-up, so the log holds just the ageing steps.
    events.Take();
    for (int i = 0; i < 3; ++i)
        Cycle();
    EXPECT_TRUE(events.Peek().empty());
    Cycle();  // the fourth cycle in a row without it
    auto seen = events.Take();
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_EQ(seen[0].what, "inactive");
    // The entry came in with its was-discovered flag set, and the event passes that on.
    EXPECT_TRUE(seen[0].wasDiscovered);
    EXPECT_EQ(seen[0].handle, handle);
    EXPECT_EQ(seen[0].fctn, "F");

    // Exactly 1800000 ms after going inactive the entry is still kept, as the limit has to be
    // exceeded; the single millisecond added below makes it expire.
    clock.Advance(1800000);
    Cycle();
    EXPECT_TRUE(events.Peek().empty());
    clock.Advance(1);
    Cycle();
    EXPECT_EQ(events.Names(), "expired");
    events.Take();
    // Counted from the scan that expired the entry: a scan 300001 ms later removes it, and the
    // component goes with its last entry.
    clock.Advance(300001);
    Cycle();
    EXPECT_EQ(events.Names(), "removed");
    int32_t found = -1;
    EXPECT_FALSE(table.FindHandle(REMOTE, found));
    EXPECT_TRUE(services.deregistered.empty());  // a remote component is not deregistered
    // Its slot is free for the next new component.
    EXPECT_EQ(Found(OTHER, Address(PEER, 0), DmpRecord("F", "N")), 0);
}

// The record is the same as before, yet there is an event: the change of state back from inactive
// is reported, whereas refreshing a live entry is silent.
TEST_F(DiscoveryTableTest, FoundAgainAfterGoingInactiveIsDiscoveredAgain)
{
    Found(REMOTE, Address(PEER, 0), DmpRecord("F", "N"));
    // Four missed cycles are just enough to make the entry inactive.
    for (int i = 0; i < 4; ++i)
        Cycle();
    events.Take();
    Found(REMOTE, Address(PEER, 0), DmpRecord("F", "N"));
    EXPECT_EQ(events.Names(), "discovered");
    int32_t state = -1;
    // The arguments are handle, protocol and interface. The handle is 0 because this is the first
    // remote component in the table.
    ASSERT_TRUE(table.GetAddressState(0, DISCOVERY_PROTOCOL_DMP, 0, state));
    EXPECT_EQ(state, DISCOVERY_STATE_DISCOVERED);
}

// A datagram naming a known component keeps its entry alive only when it
// comes from that component's host (any port); one from another host (a
// replayed or forged sender) is not the component's: no handle, and it
// refreshes and revives nothing.
TEST_F(DiscoveryTableTest, OnlyTheComponentsOwnHostKeepsItsEntryAlive)
{
    // Differs from PEER in the last byte only, so it is on the same subnet and interface; what
    // tells them apart is the host address.
    constexpr uint32_t STRANGER = 0x0A650709;
    const int32_t handle = Found(REMOTE, Address(PEER, 0), DmpRecord("F", "N"));
    events.Take();
    int32_t heard = -1;
    CIPAddr otherPort = Address(PEER, 0);
    // The port differs by one from the entry's, which shows that the port plays no part in
    // recognising the host.
    otherPort.SetPort(static_cast<uint16_t>(otherPort.GetPort() + 1));
    // Six cycles are more than the four that would make a silent entry inactive, so it is the
    // datagram after each cycle that keeps this one alive.
    for (int i = 0; i < 6; ++i) {
        Cycle();
        ASSERT_TRUE(table.Heard(REMOTE, otherPort, heard));
    }
    EXPECT_TRUE(events.Peek().empty()) << events.Names();

    for (int i = 0; i < 6; ++i) {
        Cycle();
        EXPECT_FALSE(table.Heard(REMOTE, Address(STRANGER, 0), heard));
        // The variable held the valid handle from the loop above, so this shows that a refused
        // datagram overwrites it with -1.
        EXPECT_EQ(heard, -1);
    }
    // One event for six cycles: the entry went inactive at the fourth missed one, and the
    // datagrams from the other host neither delayed nor undid it.
    EXPECT_EQ(events.Names(), "inactive");
    EXPECT_FALSE(table.Heard(REMOTE, Address(STRANGER, 0), heard));
    int32_t state = -1;
    ASSERT_TRUE(table.GetAddressState(handle, DISCOVERY_PROTOCOL_DMP, 0, state));
    EXPECT_EQ(state, DISCOVERY_STATE_INACTIVE);

    // The right host revives the entry at once, without waiting for a cycle, and the return is
    // reported as "discovered".
    ASSERT_TRUE(table.Heard(REMOTE, Address(PEER, 0), heard));
    EXPECT_EQ(heard, handle);
    EXPECT_EQ(events.Names(), "inactive discovered");
}

// A permanent entry still goes inactive when nothing is heard of it, but it stops there and keeps
// its place and handle.
TEST_F(DiscoveryTableTest, PermanentComponentNeverExpires)
{
    const DmpDiscoveryRecord record = DmpRecord("F", "N");
    int32_t handle = -1;
    // The second flag makes the entry permanent. The fifth, false here, says that it was not
    // discovered, which later decides the kind of event when it comes back.
    ASSERT_TRUE(table.Add({false, true, DISCOVERY_STATE_MANUAL, true, false}, REMOTE, Address(PEER, 0),
                          DISCOVERY_PROTOCOL_DMP, &record, handle));
    for (int i = 0; i < 4; ++i)
        Cycle();
    // Ten times the limit after which an ordinary inactive entry expires; the two cycles that
    // follow would each have the chance to move it on.
    clock.Advance(10 * 1800000);
    Cycle();
    Cycle();
    EXPECT_EQ(events.Names(), "manual inactive");
    EXPECT_FALSE(events.Peek()[1].wasDiscovered);
    int32_t state = -1;
    ASSERT_TRUE(table.GetAddressState(handle, DISCOVERY_PROTOCOL_DMP, 0, state));
    EXPECT_EQ(state, DISCOVERY_STATE_INACTIVE);
    // Heard again it comes back by its was-discovered flag.
    ASSERT_TRUE(table.Heard(REMOTE, Address(PEER, 0), handle));
    // The last event is "manual" and not "discovered", because the entry was added by hand.
    EXPECT_EQ(events.Names(), "manual inactive manual");
}

// A component is identified by its CID and holds one entry per protocol and interface, so counts
// and snapshots can be narrowed down to one interface.
TEST_F(DiscoveryTableTest, OneEntryPerInterfaceAndHandlesOfBothLists)
{
    const DmpDiscoveryRecord record = DmpRecord("F", "N");
    const int32_t handle = Found(REMOTE, Address(PEER, 0), record);
    // The same CID on the second interface adds an entry to the known component and so returns the
    // same handle.
    EXPECT_EQ(Found(REMOTE, Address(0xC0A80107, 1), record), handle);
    EXPECT_TRUE(table.HasAddress(handle, DISCOVERY_PROTOCOL_DMP, 0));
    EXPECT_TRUE(table.HasAddress(handle, DISCOVERY_PROTOCOL_DMP, 1));
    EXPECT_EQ(table.Find(handle)->entries[DISCOVERY_PROTOCOL_DMP].size(), 2u);

    int32_t local = -1;
    ASSERT_TRUE(table.Add({true, false, DISCOVERY_STATE_MANUAL, false, false}, LOCAL, Address(LOCAL_A, 0),
                          DISCOVERY_PROTOCOL_DMP, &record, local));
    // Local and remote components are numbered separately. Local handles have the top bit set, so
    // the first local one is 0x80000000 while the first remote one is 0.
    EXPECT_EQ(local, static_cast<int32_t>(0x80000000));
    // Counts components, not entries: the remote one has two entries and still counts once, which
    // with the local one makes 2.
    EXPECT_EQ(table.Count(DiscoveryKind::BOTH, DISCOVERY_PROTOCOL_ALL, -1), 2u);
    // The local component has an entry on interface 0 only.
    EXPECT_EQ(table.Count(DiscoveryKind::LOCAL, DISCOVERY_PROTOCOL_DMP, 1), 0u);

    DiscoveryComponentCopy* copies = nullptr;
    uint32_t count = 0;
    // The filter applies to the entries in the copy as well: of the two remote entries only the
    // one on interface 1 is in it, so at(0) below is that one.
    ASSERT_TRUE(table.Snapshot(DiscoveryKind::BOTH, DISCOVERY_PROTOCOL_DMP, 1, copies, count));
    ASSERT_EQ(count, 1u);
    EXPECT_EQ(copies[0].cid, REMOTE);
    EXPECT_EQ(copies[0].entries[DISCOVERY_PROTOCOL_DMP].at(0).address.GetInterface(), 1);
    // The copies are handed back to the table together with the count that Snapshot returned.
    table.FreeSnapshot(copies, count);

    // Refused: no interface, protocol 0xFFFF.
    int32_t none = -1;
    // Both refusals come from the arguments themselves: an entry needs a real interface and one
    // definite protocol, and the value for all protocols is meant for queries and removals.
    EXPECT_FALSE(table.Add({}, OTHER, Address(PEER, -1), DISCOVERY_PROTOCOL_DMP, &record, none));
    EXPECT_FALSE(table.Add({}, OTHER, Address(PEER, 0), DISCOVERY_PROTOCOL_ALL, &record, none));
}

// Taking away one of several local entries changes what is announced, so the component is
// registered again; taking away the last one withdraws the announcement.
TEST_F(DiscoveryTableTest, RemovingLocalEntriesReregistersThenDeletesAndDeregisters)
{
    const DmpDiscoveryRecord record = DmpRecord("F", "N");
    int32_t handle = -1;
    // Both adds use the same CID, so the second one leaves the same handle and the component ends
    // up with two entries.
    for (auto [ip, index] : {std::pair{LOCAL_A, 0}, std::pair{LOCAL_B, 1}})
        ASSERT_TRUE(table.Add({true, false, DISCOVERY_STATE_MANUAL, false, false}, LOCAL, Address(ip, index),
                              DISCOVERY_PROTOCOL_DMP, &record, handle));
    ASSERT_TRUE(table.Remove(handle, 1, DISCOVERY_PROTOCOL_DMP, true));
    // The entry on interface 0 is left, so the component lives on and is posted once for a new
    // registration.
    EXPECT_EQ(services.reregistered, std::vector<int32_t>{handle});
    EXPECT_TRUE(services.deregistered.empty());
    // There is no "manual" in front, as adding local entries reported nothing. A local entry goes
    // inactive before it is removed, while the remote entries removed in the tests below report
    // "removed" alone.
    EXPECT_EQ(events.Names(), "inactive removed");
    // Interface -1 with the value for all protocols matches whatever entries are left.
    ASSERT_TRUE(table.Remove(handle, -1, DISCOVERY_PROTOCOL_ALL, true));
    EXPECT_EQ(services.deregistered, std::vector<CID>{LOCAL});
    EXPECT_EQ(table.Find(handle), nullptr);
    // The handle no longer names a component, so a second removal reports failure.
    EXPECT_FALSE(table.Remove(handle, -1, DISCOVERY_PROTOCOL_ALL, true));
}

TEST_F(DiscoveryTableTest, InternalOnlyComponentGoesWithItsFirstRemovedEntry)
{
    // The internal protocol's record is a plain integer, passed by address like the records of the
    // other protocols.
    const int32_t zero = 0;
    int32_t handle = -1;
    ASSERT_TRUE(table.Add({false, false, DISCOVERY_STATE_MANUAL, true, false}, REMOTE, Address(PEER, 0),
                          DISCOVERY_PROTOCOL_INTERNAL, &zero, handle));
    ASSERT_TRUE(table.Add({false, false, DISCOVERY_STATE_MANUAL, true, false}, REMOTE, Address(0xC0A80107, 1),
                          DISCOVERY_PROTOCOL_INTERNAL, &zero, handle));
    // Internal events reach no listener, but replay reports them.
    EXPECT_TRUE(events.Peek().empty());
    EventLogC replayed;
    // Replay goes straight to the listener it is given, which need not be registered with the
    // table.
    table.Replay(&replayed, DISCOVERY_PROTOCOL_ALL, 1);
    // One event per entry, so the single component with its two interfaces gives two.
    EXPECT_EQ(replayed.Names(), "manual manual");
    EXPECT_EQ(replayed.Peek()[0].protocol, DISCOVERY_PROTOCOL_INTERNAL);
    CIPAddr address;
    const uint16_t wanted[] = {DISCOVERY_PROTOCOL_DMP, DISCOVERY_PROTOCOL_TEST};
    // The component has neither a DMP nor a test entry, yet an address is found: the search falls
    // back on the internal entry of the interface asked for.
    EXPECT_TRUE(table.FindAddress(handle, 1, wanted, 2, address));
    EXPECT_EQ(address.GetIPv4(), 0xC0A80107u);

    // Only the entry on interface 0 is named, but the whole component goes, including the entry
    // that was still there on interface 1.
    ASSERT_TRUE(table.Remove(handle, 0, DISCOVERY_PROTOCOL_INTERNAL, true));
    EXPECT_EQ(table.Find(handle), nullptr);
}

TEST_F(DiscoveryTableTest, ListenerRules)
{
    EventLogC second;
    // The fixture registered this listener for all protocols, and that includes DMP.
    EXPECT_FALSE(table.AddListener(&events, DISCOVERY_PROTOCOL_DMP, 1));   // already there
    // The internal protocol cannot be asked for by name, in keeping with its events reaching no
    // listener.
    EXPECT_FALSE(table.AddListener(&second, DISCOVERY_PROTOCOL_INTERNAL, 1));
    ASSERT_TRUE(table.AddListener(&second, DISCOVERY_PROTOCOL_TEST, 1));
    // 0xFFFF fails on protocol 2 and takes the partial add out again.
    EXPECT_FALSE(table.AddListener(&second, DISCOVERY_PROTOCOL_ALL, 1));
    Found(REMOTE, Address(PEER, 0), DmpRecord("F", "N"));
    TestDiscoveryRecord test;
    int32_t handle = -1;
    ASSERT_TRUE(table.Add({false, false, DISCOVERY_STATE_DISCOVERED, false, true}, REMOTE, Address(PEER, 0),
                          DISCOVERY_PROTOCOL_TEST, &test, handle));
    // The second listener got nothing, not even the test protocol's event: undoing the failed add
    // for all protocols also took out the registration it had made before.
    EXPECT_EQ(second.Names(), "");
    EXPECT_EQ(events.Names(), "discovered discovered");
    // Ends the listening for DMP only. The removal below takes out a DMP and a test entry, but
    // just the latter is still reported.
    table.RemoveListener(&events, DISCOVERY_PROTOCOL_DMP);
    table.Remove(handle, -1, DISCOVERY_PROTOCOL_ALL, true);
    EXPECT_EQ(events.Names(), "discovered discovered removed");
    EXPECT_EQ(events.Peek()[2].protocol, DISCOVERY_PROTOCOL_TEST);
}

// At most one address per interface is kept from a received list. One on the interface's own
// subnet beats one reached through the default route, whatever their order in the list.
TEST_F(DiscoveryTableTest, ReceivedListPrefersTheDirectSubnetAndSkipsDisabledInterfaces)
{
    const struct {
        // The first two cases hold the same pair of addresses in both orders. The third has only
        // the default-route one, which is then accepted. In the fourth, an address without a port,
        // a word that is no address and an empty item leave nothing to keep.
        const char* value;
        uint32_t expected;  // the address kept on interface 0, 0: none
    } cases[] = {
        {"esta.sdt/172.16.0.9:5568;esta.dmp/c,esta.sdt/10.101.7.7:5568;esta.dmp/c", PEER},
        {"esta.sdt/10.101.7.7:5568;esta.dmp/c,esta.sdt/172.16.0.9:5568;esta.dmp/c", PEER},
        {"esta.sdt/172.16.0.9:5568;esta.dmp/c", 0xAC100009},
        {"esta.sdt/10.101.7.7;esta.dmp/c,garbage,", 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.value);
        // Starts the case on an empty table, so that an address kept from the case before cannot
        // make this one pass.
        table.Clear();
        DiscoveryAttrC* const handlers[DISCOVERY_PROTOCOL_COUNT] = {&internal, &dmp, &testProtocol};
        table.Initialise(handlers, &sockets, &log, nullptr, &services, {});
        table.ProcessReceived(REMOTE, "F", "N", DISCOVERY_PROTOCOL_DMP, c.value, "");
        int32_t handle = -1;
        // An unusable list must leave no component behind, not even one without entries.
        ASSERT_EQ(table.FindHandle(REMOTE, handle), c.expected != 0);
        if (c.expected == 0)
            continue;
        CIPAddr address;
        ASSERT_TRUE(table.GetAddress(handle, 0, DISCOVERY_PROTOCOL_DMP, address));
        EXPECT_EQ(address.GetIPv4(), c.expected);
        // Both addresses of the first two cases lead to interface 0, so this shows that the losing
        // one was dropped and not stored beside the other.
        EXPECT_EQ(table.Find(handle)->entries[DISCOVERY_PROTOCOL_DMP].size(), 1u);
    }
    // Only interface 1 enabled: an address on interface 0's subnet is dropped.
    table.Clear();
    DiscoveryAttrC* const handlers[DISCOVERY_PROTOCOL_COUNT] = {&internal, &dmp, &testProtocol};
    // The last argument lists the enabled interfaces; the empty list used above sets no limit.
    table.Initialise(handlers, &sockets, &log, nullptr, &services, {1});
    table.ProcessReceived(REMOTE, "F", "N", DISCOVERY_PROTOCOL_DMP, "esta.sdt/10.101.7.7:5568;esta.dmp/c", "");
    int32_t handle = -1;
    EXPECT_FALSE(table.FindHandle(REMOTE, handle));
}

TEST_F(DiscoveryTableTest, PeerAnnouncingThisConsolesCidCannotMoveIt)
{
    const DmpDiscoveryRecord record = DmpRecord("F", "N");
    int32_t handle = -1;
    ASSERT_TRUE(table.Add({true, false, DISCOVERY_STATE_MANUAL, false, false}, LOCAL, Address(LOCAL_A, 0),
                          DISCOVERY_PROTOCOL_DMP, &record, handle));
    // Its own announcement, heard back: nothing changes.
    table.ProcessReceived(LOCAL, "F", "N", DISCOVERY_PROTOCOL_DMP, "esta.sdt/10.101.1.2:5568;esta.dmp/c", "");
    // Another machine claiming the CID: logged, dropped.
    table.ProcessReceived(LOCAL, "Evil", "N", DISCOVERY_PROTOCOL_DMP, "esta.sdt/10.101.7.7:5568;esta.dmp/c", "");
    CIPAddr address;
    ASSERT_TRUE(table.GetAddress(handle, 0, DISCOVERY_PROTOCOL_DMP, address));
    // The local entry keeps its own address, so a claim from elsewhere cannot redirect traffic
    // meant for this console.
    EXPECT_EQ(address.GetIPv4(), LOCAL_A);
    int32_t state = -1;
    ASSERT_TRUE(table.GetAddressState(handle, DISCOVERY_PROTOCOL_DMP, 0, state));
    EXPECT_EQ(state, DISCOVERY_STATE_MANUAL);
    // Index 1 is the DMP slot of the records. The claim carried the function text "Evil", and none
    // of it was taken over.
    EXPECT_STREQ(static_cast<DmpDiscoveryRecord*>(table.Find(handle)->records[1])->fctn, "F");
    EXPECT_TRUE(events.Peek().empty());
    EXPECT_TRUE(Logged("Discovery: CID clash: " + CidText(LOCAL) + " is this console's, announced from 10.101.7.7:5568"));
}

// Renewal belongs to the component and not to its entries: two interfaces still give one request
// to register again.
TEST_F(DiscoveryTableTest, LocalEntriesAreDueForRenewalOncePerComponent)
{
    const DmpDiscoveryRecord record = DmpRecord("F", "N");
    int32_t handle = -1;
    for (auto [ip, index] : {std::pair{LOCAL_A, 0}, std::pair{LOCAL_B, 1}})
        ASSERT_TRUE(table.Add({true, false, DISCOVERY_STATE_MANUAL, false, false}, LOCAL, Address(ip, index),
                              DISCOVERY_PROTOCOL_DMP, &record, handle));
    table.SetRenewal(handle, 90000);
    // The clock now stands at exactly the renewal time, 1000 + 90000 = 91000, which is not yet
    // due; one millisecond more is.
    clock.Advance(90000);
    Cycle();
    EXPECT_TRUE(lastReRegister.empty());
    clock.Advance(1);
    Cycle();
    EXPECT_EQ(lastReRegister, std::vector<int32_t>{handle});
    // Local entries never age on missed cycles.
    for (int i = 0; i < 6; ++i)
        Cycle();
    EXPECT_TRUE(events.Peek().empty());
}

// Any datagram with a new CID can create such a component, so their number has a ceiling. The test
// fills the table up to it, checks what is still accepted, then frees one place.
TEST_F(DiscoveryTableTest, ManualComponentsOfHeardSendersAreBounded)
{
    const int32_t none = 0;
    // Spreads the number over the last four bytes, highest first, so different numbers give
    // different CIDs: 5000 is 0x1388 and ends in 0x13, 0x88.
    auto cidOf = [](uint32_t n) {
        uint8_t bytes[CID::BYTES] = {0xAB};
        bytes[12] = static_cast<uint8_t>(n >> 24);
        bytes[13] = static_cast<uint8_t>(n >> 16);
        bytes[14] = static_cast<uint8_t>(n >> 8);
        bytes[15] = static_cast<uint8_t>(n);
        return CID(bytes);
    };
    auto addHeard = [&](uint32_t n, int32_t& handle) {
        // The sixth flag marks the entry as coming from a heard sender, the kind that this limit
        // applies to.
        return table.Add({false, false, DISCOVERY_STATE_MANUAL, false, false, true}, cidOf(n), Address(PEER, 0),
                         DISCOVERY_PROTOCOL_INTERNAL, &none, handle);
    };
    int32_t handle = -1;
    int32_t first = -1;
    // Uses the numbers 0 to 1023, so 5000 and above are new senders later on, while 7 is a known
    // one.
    for (uint32_t n = 0; n < DiscoveryTable::MAX_MANUAL_COMPONENTS; ++n) {
        ASSERT_TRUE(addHeard(n, handle)) << n;
        // Kept so that a single component can be removed later to free one place.
        if (n == 0)
            first = handle;
    }
    auto refusals = [&] {
        std::vector<std::string> lines;
        for (const RecordingLogC::Line& line : log.Lines())
            if (line.text.find("refused") != std::string::npos)
                lines.push_back(line.text);
        return lines;
    };
    EXPECT_FALSE(addHeard(5000, handle));
    EXPECT_FALSE(addHeard(5001, handle));
    EXPECT_EQ(refusals(),
              std::vector<std::string>{"Add: CID " + CidText(cidOf(5000)) +
                                       " refused, already 1024 manually added components"})
        << "one line for a run of refusals";
    // Known CIDs and other kinds of entry are not refused.
    EXPECT_TRUE(addHeard(7, handle));
    // A discovered component does not count towards the limit, so it is accepted while the table
    // is full of manual ones.
    EXPECT_GE(Found(REMOTE, Address(PEER, 0), DmpRecord("F", "N")), 0);

    // Once one goes, a new sender is taken again; the next refusal is logged.
    ASSERT_TRUE(table.Remove(first, -1, DISCOVERY_PROTOCOL_ALL, false));
    EXPECT_TRUE(addHeard(5002, handle));
    // The accepted sender in between ended the run of refusals, so this one is logged again and
    // makes the second line.
    EXPECT_FALSE(addHeard(5003, handle));
    EXPECT_EQ(refusals().size(), 2u);
    // One removed and one added: 1024 - 1 + 1 is the limit again, and the refused senders were not
    // counted.
    EXPECT_EQ(table.ManualCount(), DiscoveryTable::MAX_MANUAL_COMPONENTS);
}

// This console's CIDs, the ones its components hold and the ones it may take
// later (reserved), never become remote components, whichever way a remote
// entry would come: a datagram heard, an announcement, a permanent entry.
// A datagram naming a local CID from another host is no sender; the claims
// are logged once per host. A remote component that held a CID before it
// was reserved or registered locally goes, and the local one gets it.
TEST_F(DiscoveryTableTest, ThisConsolesCidsAreNeverRemoteComponents)
{
    constexpr uint32_t STRANGER = 0x0A650709;  // 10.101.7.9
    const CID RESERVED = CID::CIDFromText("B1B1B1B1-1111-4222-8333-444444444444");
    const DmpDiscoveryRecord record = DmpRecord("F", "N");
    const int32_t none = 0;
    int32_t local = -1;
    ASSERT_TRUE(table.Add({true, false, DISCOVERY_STATE_MANUAL, false, false}, LOCAL, Address(LOCAL_A, 0),
                          DISCOVERY_PROTOCOL_DMP, &record, local));
    // Reserves the CID without creating a component, so a lookup of it finds nothing while remote
    // claims to it are still refused.
    table.ReserveLocal(RESERVED);
    events.Take();

    // Each way returns true if it ended in a remote component, which lets one loop expect false
    // from all of them.
    struct Way {
        const char* name;
        std::function<bool(const CID&, int32_t&)> add;
    };
    const std::vector<Way> ways = {
        {"heard", [&](const CID& cid, int32_t& handle) {
             return table.Add({false, false, DISCOVERY_STATE_MANUAL, true, false, true}, cid, Address(STRANGER, 0),
                              DISCOVERY_PROTOCOL_INTERNAL, &none, handle);
         }},
        {"discovered", [&](const CID& cid, int32_t& handle) {
             return table.Add({false, false, DISCOVERY_STATE_DISCOVERED, false, true}, cid, Address(STRANGER, 0),
                              DISCOVERY_PROTOCOL_DMP, &record, handle);
         }},
        {"permanent", [&](const CID& cid, int32_t& handle) {
             return table.Add({false, true, DISCOVERY_STATE_MANUAL, true, false}, cid, Address(STRANGER, 0),
                              DISCOVERY_PROTOCOL_DMP, &record, handle);
         }},
        {"announced", [&](const CID& cid, int32_t& handle) {
             table.ProcessReceived(cid, "Evil", "N", DISCOVERY_PROTOCOL_DMP, "esta.sdt/10.101.7.9:5568;esta.dmp/c", "");
             handle = -1;
             // ProcessReceived returns no verdict here, so the table is asked instead. A handle
             // with the local bit is this console's own component and does not count as a success
             // for the claim.
             return table.FindHandle(cid, handle) && (handle & DISCOVERY_LOCAL_BIT) == 0;
         }},
    };
    // Two CIDs times four ways makes eight attempts, all from the same other host.
    for (const CID& cid : {LOCAL, RESERVED}) {
        for (const Way& way : ways) {
            int32_t handle = -1;
            EXPECT_FALSE(way.add(cid, handle)) << way.name << " " << CidText(cid);
        }
    }
    int32_t handle = -1;
    ASSERT_TRUE(table.FindHandle(LOCAL, handle));
    // The lookup still gives the handle from the first add, so the claims neither replaced nor
    // renumbered the local component.
    EXPECT_EQ(handle, local);
    EXPECT_FALSE(table.FindHandle(RESERVED, handle));
    EXPECT_EQ(table.Count(DiscoveryKind::REMOTE, DISCOVERY_PROTOCOL_ALL, -1), 0u);
    // The refused "heard" and "permanent" entries must not use up places under the limit for
    // manual components.
    EXPECT_EQ(table.ManualCount(), 0u);
    EXPECT_TRUE(events.Peek().empty()) << events.Names();

    // Heard: the local CID from its own host (its multicast, any port) is
    // its own; from another host it is no sender.
    CIPAddr ownOtherPort = Address(LOCAL_A, 0, 49152);
    // The address is the local entry's own and only the port differs, so the console's own
    // multicast is recognised when it comes back.
    ASSERT_TRUE(table.Heard(LOCAL, ownOtherPort, handle));
    EXPECT_EQ(handle, local);
    EXPECT_FALSE(table.Heard(LOCAL, Address(STRANGER, 0), handle));
    // The handle was valid after the call before, so the refusal is seen to reset it.
    EXPECT_EQ(handle, -1);
    EXPECT_FALSE(table.Heard(RESERVED, Address(STRANGER, 0), handle));

    // One line per claiming host.
    auto claims = [&](const std::string& host) {
        int count = 0;
        // The blank after the host keeps an address from matching a longer one that begins with
        // the same digits.
        for (const RecordingLogC::Line& line : log.Lines())
            count += line.text.find("claimed by " + host + " ") != std::string::npos ? 1 : 0;
        return count;
    };
    // One line although this host claimed both CIDs, and did so in several ways.
    EXPECT_EQ(claims("10.101.7.9"), 1);
    // A host that has not claimed anything yet gets a line of its own, even for a CID that was
    // already disputed.
    EXPECT_FALSE(table.Heard(LOCAL, Address(PEER, 0), handle));
    EXPECT_EQ(claims("10.101.7.7"), 1);

    // A remote component already known under a CID that becomes this
    // console's: reserving it, or registering it locally, removes it.
    for (const bool reserve : {true, false}) {
        // Each round takes its own CID, since the one reserved in the first round could no longer
        // be added as a remote component in the second.
        const CID taken = reserve ? REMOTE : OTHER;
        const int32_t remote = Found(taken, Address(PEER, 0), record);
        ASSERT_NE(remote, -1);
        // Drops the "discovered" event, so that the check below sees only what the takeover
        // reports.
        events.Take();
        if (reserve) {
            table.ReserveLocal(taken);
            EXPECT_FALSE(table.FindHandle(taken, handle));
        } else {
            // The add has to remove the remote component first and then create the local one under
            // the same CID, all within this call.
            ASSERT_TRUE(table.Add({true, false, DISCOVERY_STATE_MANUAL, false, false}, taken, Address(LOCAL_A, 0),
                                  DISCOVERY_PROTOCOL_DMP, &record, handle));
            EXPECT_NE(handle & DISCOVERY_LOCAL_BIT, 0) << "the local add got the remote handle";
        }
        // Listeners learn that the remote component is gone; the local one that takes its place in
        // the second round is not reported.
        EXPECT_EQ(events.Names(), "removed") << reserve;
        // The old remote handle must lead nowhere, and in particular not to the local component
        // that now has the CID.
        EXPECT_EQ(table.Find(remote), nullptr) << reserve;
    }
}
