// The DMP engine's message operations (through the library's lock layer):
// which packer writes each vector, to whom, what is refused and logged, and
// the dispatch of received packets to the components' callbacks.

#include "Acn/Dmp/CDMPBlockReader.h"
#include "Acn/Dmp/CDMPLibrary.h"
#include "DmpFakes.h"
#include "../RecordingLogC.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <string>
#include <vector>

namespace {

// The tests call the message operations on a started CDMPLibrary and take apart the blocks that
// the fake SDT recorded, to check vector, address, data, source and destination. The fixture sets
// up two sessions: LED, whose local leader sends requests to its members, and JOINED, whose local
// member sends replies to a remote leader. OnlyMessage counts the blocks already looked at, so a
// test must take them in the order they are sent. The last two tests go the other way and pass
// received packets to callbacks that keep them, which makes the reference counts visible.
constexpr int32_t LEADER = static_cast<int32_t>(0x80000001u);
constexpr int32_t REMOTE_LEADER = 5;
constexpr int32_t LOCAL_MEMBER = static_cast<int32_t>(0x80000003u);
const CSessionID LED(LEADER, 0, SDT_PROTOCOL_DMP, 7);
const CSessionID JOINED(REMOTE_LEADER, 0, SDT_PROTOCOL_DMP, 2);

// One message of a sent block: its vector, first address and the octets
// after that address.
struct SentMessage {
    uint32_t vector;
    uint8_t header;
    CDMPAddress address;
    std::vector<uint8_t> rest;
};

// Reads the block message by message until the reader finds no more. The octets are copied, so the
// result does not depend on the block afterwards.
std::vector<SentMessage> Messages(const std::vector<uint8_t>& block)
{
    std::vector<SentMessage> messages;
    CDMPBlockReader reader(block.data(), block.size());
    while (reader.Next()) {
        SentMessage message{reader.Vector(), reader.Header(), CDMPAddress(), {}};
        // This reply carries reason codes and no address. Reading one would take the codes for an
        // address, so the address keeps its default and all the octets go to rest.
        if (reader.Vector() != DMP_ALLOCATE_MAP_REPLY)
            reader.ReadAddress(message.address);
        message.rest.assign(reader.Cursor(), reader.Cursor() + reader.Remaining());
        messages.push_back(message);
    }
    return messages;
}

// Keeps the packets it is given (with their references).
class HoldingCallbackC : public IDMPCallback {
public:
    // The packet is stored and not released, so each delivery leaves one reference that the test
    // has to give back with ReleasePacket.
    void OnDMPPackets(CSDTPacket* packet) override
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_held.push_back(packet);
        m_arrived.notify_all();
    }
    // Waits (5 s at most) until n packets arrived; gives how many did.
    size_t WaitFor(size_t n)
    {
        std::unique_lock<std::mutex> lock(m_mutex);
        // The condition is checked before the first wait, so packets that arrived earlier count
        // too. After the time limit the smaller number comes back and the caller's assertion
        // fails, instead of the test hanging.
        m_arrived.wait_for(lock, std::chrono::seconds(5), [&] { return m_held.size() >= n; });
        return m_held.size();
    }
    size_t Held()
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        return m_held.size();
    }

private:
    std::mutex m_mutex;
    std::condition_variable m_arrived;
    std::vector<CSDTPacket*> m_held;
};

class DmpEngineTest : public ::testing::Test {
protected:
    DmpEngineTest()
    {
        EXPECT_TRUE(library.Start(&log, nullptr, &discovery, &sdt, 0, -1));
        // AddMember ignores a session it does not know, so the leader's session has to be added
        // first. AddMemberSession needs no such step, as it makes the session itself.
        library.AddLeaderSession(LED);
        library.AddMember(LED, 3);
        library.AddMemberSession(JOINED, LOCAL_MEMBER);
    }

    // The one block sent since the last call.
    SentMessage OnlyMessage()
    {
        // Compares the total with the number already seen, so a missing block fails here as does
        // an extra one. On a mismatch m_seen stays as it is and an empty message is returned,
        // which lets the test run on.
        const auto sent = sdt.Sent();
        EXPECT_EQ(sent.size(), m_seen + 1);
        if (sent.size() != m_seen + 1)
            return {};
        const auto messages = Messages(sent.back().bytes);
        m_seen = sent.size();
        EXPECT_EQ(messages.size(), 1u);
        return messages.empty() ? SentMessage{} : messages[0];
    }

    RecordingLogC log;
    FakeDmpSdtC sdt;
    FakeDmpDiscoveryC discovery;
    // Declared after the log and the fakes, so it is destroyed before them, while the pointers it
    // got in Start still point to live objects.
    CDMPLibrary library;
    size_t m_seen = 0;
};

TEST_F(DmpEngineTest, UnknownSessionsAndRefusedMembers)
{
    // Differs from LED only in the last number, 9 instead of 7, so the same leader is not enough
    // for a match.
    const CSessionID unknown(LEADER, 0, SDT_PROTOCOL_DMP, 9);
    const CDMPAddress at(10);
    const uint8_t value = 1;
    const DMPDataDescriptor one{1, 1, true};
    const DMPDescriptors d(&one, 1);
    struct Case {
        const char* name;
        std::function<int32_t(int32_t member)> call;
    };
    const std::vector<Case> cases = {
        {"GetProperty", [&](int32_t m) { return library.GetProperty(unknown, m, at, false, true); }},
        {"SetProperty", [&](int32_t m) { return library.SetProperty(unknown, m, at, 1, &value, d, false, true); }},
        {"Subscribe", [&](int32_t m) { return library.Subscribe(unknown, m, at, false); }},
        {"Unsubscribe", [&](int32_t m) { return library.Unsubscribe(unknown, m, at, false); }},
        {"Event", [&](int32_t m) { return library.Event(unknown, m, at, 1, &value, d, false, true); }},
        {"GetPropertyReply",
         [&](int32_t m) { return library.GetPropertyReply(unknown, m, at, 1, &value, d, false, true); }},
        {"GetPropertyFail", [&](int32_t m) { return library.GetPropertyFail(unknown, m, at, 1, &value, false, true); }},
        {"SetPropertyFail", [&](int32_t m) { return library.SetPropertyFail(unknown, m, at, 1, &value, false, true); }},
        {"AcceptSubscription", [&](int32_t m) { return library.AcceptSubscription(unknown, m, at, false); }},
        {"RejectSubscription",
         [&](int32_t m) { return library.RejectSubscription(unknown, m, at, 1, &value, false); }},
        {"MapPropertyFail", [&](int32_t m) { return library.MapPropertyFail(unknown, m, at, 1, &value, false); }},
        {"AllocateMapReply", [&](int32_t m) { return library.AllocateMapReply(unknown, m, 1, &value, false); }},
    };
    // Member -1 is "every member" for GetProperty, SetProperty and Event only.
    const std::vector<std::string> everyMemberAllowed = {"GetProperty", "SetProperty", "Event"};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const size_t lines = log.Texts().size();
        // Member 4 is an ordinary handle, so the call gets as far as the session lookup, which
        // fails with 3 and writes one line.
        EXPECT_EQ(c.call(4), 3);
        EXPECT_TRUE(log.Contains(std::string(c.name) + " cannot find session 0x80000001:9 in m_SessionMap"));
        const bool allowed =
            std::find(everyMemberAllowed.begin(), everyMemberAllowed.end(), c.name) != everyMemberAllowed.end();
        // Where -1 is allowed, the call again reaches the lookup and adds a second line. Otherwise
        // it is refused with 1 before the lookup, so the log still has only the line from member
        // 4.
        EXPECT_EQ(c.call(-1), allowed ? 3 : 1);
        EXPECT_EQ(log.Texts().size(), lines + (allowed ? 2u : 1u)) << "a refused -1 is not logged";
    }
    EXPECT_TRUE(sdt.Sent().empty());

    // The map operations take no session and have to find one from the component. Here a -1 is
    // logged, unlike in the cases above, and a handle that is in no session gives 3.
    EXPECT_EQ(library.MapProperty(-1, at, 1, &value, d, false, 0), 1);
    EXPECT_TRUE(log.Contains("Invalid device component - 0xffffffff"));
    EXPECT_EQ(library.MapProperty(9, at, 1, &value, d, false, 0), 3);
    EXPECT_TRUE(log.Contains("MapProperty cannot find session for component 0x9"));
    EXPECT_EQ(library.UnMapProperty(9, at, false), 3);
    EXPECT_TRUE(log.Contains("UnMapProperty cannot find session for component 0x9"));
    // LEADER + 1 is 0x80000002. LEADER is negative as an int32_t, so the sum does not overflow.
    // This component leads no session.
    EXPECT_EQ(library.AllocateMap(LEADER + 1, 3, false), 3);
    EXPECT_TRUE(log.Contains("AllocateMap cannot find session for component 0x80000002 in m_SessionMap"));
    EXPECT_EQ(library.DeallocateMap(LEADER + 1, 3, false), 3);
    EXPECT_TRUE(log.Contains("DeallocateMap cannot find session for component 0x80000002"));
    // The leader's session is found this time, and the lookup fails on the member instead. The
    // message therefore names the member and not the session.
    EXPECT_EQ(library.AllocateMap(LEADER, 9, false), 3);
    EXPECT_TRUE(log.Contains("Cannot find member 0x9"));
    EXPECT_EQ(library.AllocateMap(LEADER, -1, false), 1);
}

TEST_F(DmpEngineTest, LeaderVectorsGoFromTheLeaderToTheMember)
{
    // With both flags true the message leaves during the call, so no Flush is needed before the
    // block is read.
    EXPECT_EQ(library.GetProperty(LED, 3, CDMPAddress(10), true, true), 0);
    SentMessage message = OnlyMessage();
    EXPECT_EQ(message.vector, DMP_GET_PROPERTY);
    EXPECT_EQ(message.address.address, 10u);
    EXPECT_TRUE(message.rest.empty());
    EXPECT_EQ(sdt.Sent().back().source, LEADER);
    EXPECT_EQ(sdt.Sent().back().destination, 3);

    // An array to every member, unreliable, held until the flush.
    const uint16_t words[3] = {0x0102, 0x0304, 0x0506};
    const DMPDataDescriptor word{2, 2, true};
    EXPECT_EQ(library.SetProperty(LED, -1, CDMPAddress(20, 1, 3, false, false, DMP_KIND_RANGE_ARRAY), 6, words,
                                  {&word, 1}, false, false),
              0);
    EXPECT_EQ(sdt.Sent().size(), 1u);
    // The flush names LEADER because the message waits in the leader's packer, although it is
    // meant for every member.
    EXPECT_EQ(library.Flush(LED, LEADER), 0);
    message = OnlyMessage();
    EXPECT_EQ(message.vector, DMP_SET_PROPERTY);
    EXPECT_EQ(message.address.count, 3u);
    EXPECT_EQ(message.rest, (std::vector<uint8_t>{1, 2, 3, 4, 5, 6}));
    EXPECT_EQ(sdt.Sent().back().destination, -1);
    EXPECT_EQ(sdt.Sent().back().delivery, SdtDelivery::UNRELIABLE);

    // A packing failure comes back unchanged and nothing is queued.
    EXPECT_EQ(library.Event(LED, 3, CDMPAddress(20, 1, 3, false, false, DMP_KIND_RANGE_ARRAY), 5, words, {&word, 1},
                            true, true),
              DMP_SIZE_MISMATCH);
    EXPECT_EQ(sdt.Sent().size(), 2u);

    bool counted = false;
    library.WithEngine([&](CDMPEngine& engine) {
        // GetProperty is the single command. The two multiple ones are SetProperty and the Event
        // that failed to pack, so a command is counted even when no message comes of it. Subscribe
        // comes later and is not included.
        counted = engine.Diagnostics().SingleSent() == 1 && engine.Diagnostics().MultipleSent() == 2;
    });
    EXPECT_TRUE(counted) << "a range counts as a multiple command";

    // A session of a remote leader has no leader packer.
    EXPECT_EQ(library.Subscribe(JOINED, LOCAL_MEMBER, CDMPAddress(10), true), 1);
    EXPECT_TRUE(log.Contains("Cannot find component 0x5 (vector 7)"));
}

TEST_F(DmpEngineTest, RepliesGoFromTheMemberToTheLeader)
{
    const uint32_t level = 0x01020304;
    const DMPDataDescriptor dword{7, 4, true};
    // The value goes out high octet first, so 0x01020304 arrives as 1, 2, 3, 4.
    EXPECT_EQ(library.GetPropertyReply(JOINED, LOCAL_MEMBER, CDMPAddress(10), 4, &level, {&dword, 1}, true, true), 0);
    SentMessage message = OnlyMessage();
    EXPECT_EQ(message.vector, DMP_GET_PROPERTY_REPLY);
    EXPECT_EQ(message.rest, (std::vector<uint8_t>{1, 2, 3, 4}));
    EXPECT_EQ(sdt.Sent().back().source, LOCAL_MEMBER);
    EXPECT_EQ(sdt.Sent().back().destination, REMOTE_LEADER);

    // Component 4 is not in JOINED, so there is no packer to write its reply. A missing member
    // gives 3, while the missing leader packer of a request gave 1.
    EXPECT_EQ(library.GetPropertyReply(JOINED, 4, CDMPAddress(10), 4, &level, {&dword, 1}, true, true), 3);
    EXPECT_TRUE(log.Contains("Cannot find component 0x4 (vector 3)"));

    // Reason codes for a mixed range: one octet per address.
    const uint8_t reasons[4] = {5, 5, 5, 5};
    EXPECT_EQ(library.SetPropertyFail(JOINED, LOCAL_MEMBER,
                                      CDMPAddress(10, 1, 4, false, true, DMP_KIND_RANGE_MIXED), 4, reasons, true,
                                      true),
              0);
    message = OnlyMessage();
    EXPECT_EQ(message.vector, DMP_SET_PROPERTY_FAIL);
    // Only the virtual bit and the kind are compared, so the other header bits may have any value.
    // 0xB0 is the virtual bit 0x80 plus the range-mixed kind, 3 in bits 4 and 5, which is 0x30.
    EXPECT_EQ(message.header & (DMP_HEADER_VIRTUAL | DMP_HEADER_KIND_MASK), 0xB0);
    EXPECT_EQ(message.rest, (std::vector<uint8_t>{5, 5, 5, 5}));

    // AllocateMapReply: the reason codes alone.
    const uint8_t refused = 7;
    EXPECT_EQ(library.AllocateMapReply(JOINED, LOCAL_MEMBER, 1, &refused, true), 0);
    message = OnlyMessage();
    EXPECT_EQ(message.vector, DMP_ALLOCATE_MAP_REPLY);
    EXPECT_EQ(message.rest, std::vector<uint8_t>{7});
}

TEST_F(DmpEngineTest, AcceptSubscriptionMakesTheMembersPackerFirst)
{
    EXPECT_EQ(library.IsMember(LED, 9), 3);
    // Member 9 is unknown before the call and a member after it, so accepting a subscription adds
    // the member to the session. AllocateMap refuses an unknown member instead. The message itself
    // still comes from the leader's packer.
    EXPECT_EQ(library.AcceptSubscription(LED, 9, CDMPAddress(10), true), 0);
    EXPECT_EQ(library.IsMember(LED, 9), 0);
    const SentMessage message = OnlyMessage();
    EXPECT_EQ(message.vector, DMP_ACCEPT_SUBSCRIPTION);
    EXPECT_EQ(sdt.Sent().back().source, LEADER);
    EXPECT_EQ(sdt.Sent().back().destination, 9);
}

TEST_F(DmpEngineTest, MapRequestsGoAtOnceAndMapPropertyChecksItsAddress)
{
    // The flag is false and nothing is flushed, yet OnlyMessage finds the block: map requests do
    // not wait in the packer.
    EXPECT_EQ(library.AllocateMap(LEADER, 3, false), 0);
    SentMessage message = OnlyMessage();
    EXPECT_EQ(message.vector, DMP_ALLOCATE_MAP);
    EXPECT_EQ(sdt.Sent().back().destination, 3);
    EXPECT_EQ(library.DeallocateMap(LEADER, 3, false), 0);
    EXPECT_EQ(OnlyMessage().vector, DMP_DEALLOCATE_MAP);

    const uint8_t virtuals[3] = {7, 8, 9};
    const DMPDataDescriptor byte{1, 1, true};
    // The kind alone is refused: three octets for three addresses would fit, and the same data
    // passes below as a range array.
    EXPECT_EQ(library.MapProperty(3, CDMPAddress(100, 1, 3, false, false, DMP_KIND_RANGE_MIXED), 3, virtuals,
                                  {&byte, 1}, true, 0),
              DMP_UNSUPPORTED);
    EXPECT_TRUE(log.Contains("Unsupported address type - 3"));
    // One descriptor per address is refused here although each has size 1. The single descriptor
    // used further down, which serves the whole range, is accepted.
    const DMPDataDescriptor mixed[3] = {{1, 1, false}, {2, 1, false}, {1, 1, false}};
    EXPECT_EQ(library.MapProperty(3, CDMPAddress(100, 1, 3, false, false, DMP_KIND_RANGE_ARRAY), 3, virtuals,
                                  {mixed, 3}, true, 0),
              DMP_UNSUPPORTED);
    EXPECT_TRUE(log.Contains("MapProperty does not allow for mixed-sized types."));

    // Found by the member's entry in a led session; written by its leader.
    EXPECT_EQ(library.MapProperty(3, CDMPAddress(100, 1, 3, false, false, DMP_KIND_RANGE_ARRAY), 3, virtuals,
                                  {&byte, 1}, true, 0),
              0);
    message = OnlyMessage();
    EXPECT_EQ(message.vector, DMP_MAP_PROPERTY);
    EXPECT_EQ(message.address.address, 100u);
    EXPECT_EQ(message.rest, (std::vector<uint8_t>{7, 8, 9}));
    EXPECT_EQ(sdt.Sent().back().source, LEADER);
}

TEST_F(DmpEngineTest, APacketReachesEachDistinctCallbackOnce)
{
    HoldingCallbackC shared;
    HoldingCallbackC own;
    const int32_t interface0 = 0;
    int32_t a = 0;
    int32_t b = 0;
    int32_t c = 0;
    // The fake SDT hands out whatever handle is set here, so it has to change before each creation
    // to give three different components. The first two share a callback and the third has its
    // own.
    sdt.nextHandle = static_cast<int32_t>(0x80000004u);
    ASSERT_EQ(library.CreateComponent(CID::CIDFromText("11111111-0000-0000-0000-000000000004"), {}, a, &interface0,
                                      1, &shared),
              0);
    sdt.nextHandle = static_cast<int32_t>(0x80000005u);
    ASSERT_EQ(library.CreateComponent(CID::CIDFromText("11111111-0000-0000-0000-000000000005"), {}, b, &interface0,
                                      1, &shared),
              0);
    sdt.nextHandle = static_cast<int32_t>(0x80000006u);
    ASSERT_EQ(library.CreateComponent(CID::CIDFromText("11111111-0000-0000-0000-000000000006"), {}, c, &interface0,
                                      1, &own),
              0);

    CSDTPacketEntry entries[3];
    entries[0].receiver = a;
    entries[1].receiver = b;
    entries[2].receiver = c;
    CSDTPacket packet(nullptr, 0, entries, 3);
    packet.AddRef(1);  // SDT's reference for DMP
    // OnPackets only posts the packet and the callbacks run later on another thread, so the test
    // has to wait for them.
    library.OnPackets(0, &packet);
    ASSERT_EQ(shared.WaitFor(1), 1u);
    ASSERT_EQ(own.WaitFor(1), 1u);
    uint32_t blocks = 0;
    library.WithEngine([&](CDMPEngine& engine) { blocks = engine.Diagnostics().BlocksReceived(); });
    // Blocks are counted per entry, so three entries give 3, although only two callbacks were
    // called.
    EXPECT_EQ(blocks, 3u);
    EXPECT_EQ(shared.Held(), 1u) << "called once for its two components";
    // AddRef(0) reads the count without changing it. SDT's single reference has become two, one
    // for each callback that now holds the packet.
    EXPECT_EQ(packet.AddRef(0), 2) << "one reference per distinct callback";
    EXPECT_EQ(sdt.releasedPackets.load(), 0);
    // The first release takes the count from 2 to 1 and SDT hears nothing. The second takes it to
    // 0 and hands the packet back once.
    library.ReleasePacket(&packet);
    library.ReleasePacket(&packet);
    EXPECT_EQ(sdt.releasedPackets.load(), 1);
}

TEST_F(DmpEngineTest, APacketForAComponentWithoutACallbackGoesBackUndelivered)
{
    HoldingCallbackC callback;
    const int32_t interface0 = 0;
    int32_t handle = 0;
    ASSERT_EQ(library.CreateComponent(CID::CIDFromText("11111111-0000-0000-0000-000000000002"), {}, handle,
                                      &interface0, 1, &callback),
              0);
    const CID stranger = CID::CIDFromText("22222222-0000-0000-0000-000000000009");
    // Discovery knows this handle, so the log line can name the CID, but no component was created
    // for it and it has no callback.
    discovery.Add(stranger, static_cast<int32_t>(0x80000009u));
    CSDTPacketEntry entries[2];
    // The first entry does have a callback, yet it gets nothing: one receiver without a callback
    // keeps the whole packet from being delivered.
    entries[0].receiver = handle;
    entries[1].receiver = static_cast<int32_t>(0x80000009u);
    CSDTPacket packet(nullptr, 0, entries, 2);
    library.WithEngine([&](CDMPEngine& engine) {
        packet.AddRef(1);  // SDT's reference for DMP
        // Dispatch is called directly and not through the queue, so its effects can be checked as
        // soon as WithEngine returns.
        engine.Dispatch(&packet);
    });
    EXPECT_EQ(callback.Held(), 0u);
    EXPECT_EQ(sdt.releasedPackets.load(), 1);
    EXPECT_TRUE(log.Contains("Cannot retreive notification callback pointer for 22222222-0000-0000-0000-000000000009"));
}

} // namespace
