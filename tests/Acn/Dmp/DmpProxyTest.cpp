// The DMP proxy: received blocks parsed into the framework's callback slots
// (single, range, mapped and virtual deliveries), EndOfPackets, the
// component table, refusals and malformed input. The blocks are packed by a
// second DMP library (fake SDT) or written raw.

#include "Acn/Dmp/CDMPLibrary.h"
#include "Acn/Dmp/CDMPProxy.h"
#include "DmpFakes.h"
#include "DmpProxyFakes.h"
#include "../RecordingLogC.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace {

constexpr int32_t CONTROLLER = 5;  // the remote leader that sends requests
// The first argument names the leader, so this session belongs to the controller and the device is
// a member of it. Parse puts it on each entry, and the callbacks must report it instead of the
// sessions in which the blocks were packed.
const CSessionID SESSION(CONTROLLER, 0, SDT_PROTOCOL_DMP, 2);
const CID DEVICE_CID = CID::CIDFromText("33333333-0000-0000-0000-000000000003");

// Packs messages as a leader (requests) or a member (replies) would.
class BlockMakerC {
public:
    static constexpr int32_t LEADER = static_cast<int32_t>(0x80000001u);
    static constexpr int32_t MEMBER = 9;
    static constexpr int32_t REPLIER = 11;
    // Two sessions, because requests are packed by a leader and replies by a member: LEADER leads
    // the first with MEMBER in it, while REPLIER has joined the second, which is led by 7.
    const CSessionID led{LEADER, 0, SDT_PROTOCOL_DMP, 1};
    const CSessionID joined{7, 0, SDT_PROTOCOL_DMP, 1};

    // Both sessions are registered before a test packs anything in them. The checks are EXPECT
    // since gtest's ASSERT macros cannot be used in a constructor.
    BlockMakerC()
    {
        EXPECT_TRUE(library.Start(nullptr, nullptr, &discovery, &sdt, 0, -1));
        library.AddLeaderSession(led);
        library.AddMember(led, MEMBER);
        library.AddMemberSession(joined, REPLIER);
    }
    // The block of everything packed since the last call.
    std::vector<uint8_t> Take()
    {
        // Messages still waiting in either session have to be sent before Sent() is read. The
        // leader's session goes first, so a block with both kinds holds the requests ahead of the
        // replies.
        library.Flush(led, LEADER);
        library.Flush(joined, REPLIER);
        const auto sent = sdt.Sent();
        std::vector<uint8_t> block;
        // Sent() keeps everything from the start, so m_taken marks where the last call stopped;
        // without it a second Take would repeat the earlier messages.
        for (size_t i = m_taken; i < sent.size(); ++i)
            block.insert(block.end(), sent[i].bytes.begin(), sent[i].bytes.end());
        m_taken = sent.size();
        return block;
    }

    // The library is declared last and so destroyed first, while the SDT and discovery fakes it
    // was given by pointer still exist.
    FakeDmpSdtC sdt;
    FakeDmpDiscoveryC discovery;
    CDMPLibrary library;

private:
    size_t m_taken = 0;
};

// Holds a started library with one proxy and one device component in SESSION. Most tests call
// Parse, which runs the proxy in the test's own thread; those about queued packets use
// OnDMPPackets and have to wait for the proxy's thread.
class DmpProxyTest : public ::testing::Test {
protected:
    DmpProxyTest()
    {
        EXPECT_TRUE(library.Start(&log, nullptr, &discovery, &sdt, 0, -1));
        proxy = CDMPProxy::Create(&library, &framework, &protocol, &log, nullptr, 0, true);
        EXPECT_NE(proxy, nullptr);
        device = Create(0x80000003u);
        library.AddMemberSession(SESSION, device);
        // Maps property address to data type, from which the proxy learns how long a value is.
        // Type 7 is four octets, type 5 is one, and type 12 is a string with its length in front.
        // Address 22 is left out, and a test relies on that.
        protocol.types = {{10, 7}, {11, 7}, {12, 5}, {13, 7}, {20, 12}, {21, 12}, {30, 11}};
    }
    // The proxy's thread calls framework and protocol, so the proxy goes while both are still
    // there. For a test that has already reset it, this does nothing.
    ~DmpProxyTest() override { proxy.reset(); }

    // The caller chooses the handle through the fake SDT's nextHandle. Values such as 0x80000003
    // are negative as int32_t, which matters where components are compared or sorted.
    int32_t Create(uint32_t handle)
    {
        const int32_t interface0 = 0;
        int32_t created = -1;
        sdt.nextHandle = static_cast<int32_t>(handle);
        EXPECT_EQ(proxy->CreateComponent(DEVICE_CID, {}, created, &interface0, 1), 0);
        return created;
    }
    // Parses one block from the controller to the device; gives the calls.
    std::vector<RecordingDmpCallbackC::Call> Parse(const std::vector<uint8_t>& block, uint8_t flags = 0)
    {
        // Calls from an earlier block are dropped, so the result is this block's alone.
        // ProcessPacket works in the calling thread, so the calls are complete when it returns and
        // need no waiting.
        framework.Clear();
        ReceivedPacketC packet;
        packet.Add(block, CONTROLLER, device, SESSION, flags);
        proxy->ProcessPacket(packet.Packet());
        return framework.Calls();
    }
    // A SetProperty of kind 2 or 3 at 10..13 with the 32-bit values given
    // for types 7 and the octet for type 5.
    std::vector<uint8_t> SetTenToThirteen(uint8_t kind)
    {
        // The mixed kind needs one descriptor per address because the sizes differ: 4 + 4 + 1 + 4
        // = 13 octets, without padding. The host bytes are written out little-endian and hold 1,
        // 2, the octet 3, and 4.
        if (kind == DMP_KIND_RANGE_MIXED) {
            const DMPDataDescriptor types[4] = {{7, 4, false}, {7, 4, false}, {5, 1, false}, {7, 4, false}};
            const uint8_t host[13] = {1, 0, 0, 0, 2, 0, 0, 0, 3, 4, 0, 0, 0};
            EXPECT_EQ(maker.library.SetProperty(maker.led, BlockMakerC::MEMBER,
                                                CDMPAddress(10, 1, 4, false, false, kind), 13, host, {types, 4},
                                                false, true),
                      0);
        } else {
            // In an array all values have one size, so a single descriptor serves all four: 4 * 4
            // = 16 octets.
            const uint32_t host[4] = {1, 2, 3, 4};
            const DMPDataDescriptor dword{7, 4, true};
            EXPECT_EQ(maker.library.SetProperty(maker.led, BlockMakerC::MEMBER,
                                                CDMPAddress(10, 1, 4, false, false, kind), 16, host, {&dword, 1},
                                                false, true),
                      0);
        }
        return maker.Take();
    }

    RecordingLogC log;
    FakeDmpSdtC sdt;
    FakeDmpDiscoveryC discovery;
    CDMPLibrary library;
    RecordingDmpCallbackC framework;
    TableProtocolC protocol;
    std::unique_ptr<CDMPProxy> proxy;
    int32_t device = -1;
    // Has its own SDT fake, so the packing of test blocks never shows up in the fixture's sdt,
    // where tests look for the proxy's answers.
    BlockMakerC maker;
};

// Copies the value as it lies in memory, so the comparison holds for either byte order of the
// machine.
std::vector<uint8_t> HostWord(uint32_t value)
{
    std::vector<uint8_t> bytes(4);
    std::memcpy(bytes.data(), &value, 4);
    return bytes;
}

TEST_F(DmpProxyTest, ARangeIsDeliveredInRunsOfOneType)
{
    // With 12 changed to type 7, all of 10 to 13 share one type, and the range comes as one call
    // with 16 octets. The fourth value, 4, lies at offset 12.
    protocol.types[12] = 7;
    auto calls = Parse(SetTenToThirteen(DMP_KIND_RANGE_ARRAY));
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0].slot, "SetPropertyRequest");
    EXPECT_EQ(calls[0].handle, device);
    EXPECT_EQ(calls[0].address, CDMPAddress(10, 1, 4, false, false, DMP_KIND_RANGE_ARRAY));
    ASSERT_EQ(calls[0].values.size(), 16u);
    EXPECT_EQ(std::vector<uint8_t>(calls[0].values.begin() + 12, calls[0].values.end()), HostWord(4));

    // An octet at 12 splits the range in three: 10 and 11 stay together as an array of 8 octets,
    // then 12 and 13 come alone, with plain single addresses although they arrived in a range.
    protocol.types[12] = 5;

    calls = Parse(SetTenToThirteen(DMP_KIND_RANGE_MIXED));
    ASSERT_EQ(calls.size(), 3u);
    EXPECT_EQ(calls[0].address, CDMPAddress(10, 1, 2, false, false, DMP_KIND_RANGE_ARRAY));
    EXPECT_EQ(calls[0].values.size(), 8u);
    EXPECT_EQ(calls[1].address, CDMPAddress(12));
    EXPECT_EQ(calls[1].values, std::vector<uint8_t>{3});
    EXPECT_EQ(calls[2].address, CDMPAddress(13));
    EXPECT_EQ(calls[2].values, HostWord(4));

    // Strings end their runs; an unknown property comes without a value.
    calls = Parse(RawPdu(DMP_SET_PROPERTY, 0x30, {20, 1, 3, 0, 4, 'a', 'b', 0, 5, 'c', 'd', 'e'}));
    // The block covers 20, 21 and 22. Each string's length counts its own two octets, so 4 leaves
    // "ab" and 5 leaves "cde". 20 and 21 have the same type but are still two calls.
    ASSERT_EQ(calls.size(), 3u);
    EXPECT_EQ(calls[0].values, (std::vector<uint8_t>{'a', 'b'}));
    EXPECT_EQ(calls[1].values, (std::vector<uint8_t>{'c', 'd', 'e'}));
    EXPECT_EQ(calls[2].address, CDMPAddress(22));
    EXPECT_TRUE(calls[2].values.empty()) << "address 22 is not in the table";
}

TEST_F(DmpProxyTest, WithoutWholeRangesEveryAddressIsACallOfItsOwn)
{
    // The last argument turns whole ranges off. The new proxy is made before the assignment
    // destroys the old one, and it needs the device created again, since components are made
    // through a proxy.
    proxy = CDMPProxy::Create(&library, &framework, &protocol, &log, nullptr, 0, false);
    device = Create(0x80000003u);
    const auto calls = Parse(SetTenToThirteen(DMP_KIND_RANGE_MIXED));
    ASSERT_EQ(calls.size(), 4u);
    const std::vector<size_t> sizes = {4, 4, 1, 4};
    for (size_t i = 0; i < 4; ++i) {
        EXPECT_EQ(calls[i].address, CDMPAddress(static_cast<uint32_t>(10 + i)));
        EXPECT_EQ(calls[i].values.size(), sizes[i]);
    }
}

TEST_F(DmpProxyTest, EachVectorReachesItsSlot)
{
    const CDMPAddress at(10);
    const CDMPAddress range(10, 1, 3, false, false, DMP_KIND_RANGE_ARRAY);
    const uint32_t level = 0x01020304;
    const DMPDataDescriptor dword{7, 4, true};
    const uint8_t reasons[3] = {1, 2, 3};
    const int32_t member = BlockMakerC::MEMBER;
    const int32_t replier = BlockMakerC::REPLIER;
    CDMPLibrary& m = maker.library;
    // The range is used in just two messages, this one and GetPropertyFail below; the counters at
    // the end depend on that.
    ASSERT_EQ(m.GetProperty(maker.led, member, range, false, true), 0);
    ASSERT_EQ(m.Subscribe(maker.led, member, at, false), 0);
    ASSERT_EQ(m.Unsubscribe(maker.led, member, at, false), 0);
    ASSERT_EQ(m.AcceptSubscription(maker.led, member, at, false), 0);
    ASSERT_EQ(m.UnMapProperty(member, at, false), 0);
    ASSERT_EQ(m.Event(maker.led, member, at, 4, &level, {&dword, 1}, false, true), 0);
    ASSERT_EQ(m.AllocateMap(BlockMakerC::LEADER, member, false), 0);
    ASSERT_EQ(m.DeallocateMap(BlockMakerC::LEADER, member, false), 0);
    ASSERT_EQ(m.GetPropertyReply(maker.joined, replier, at, 4, &level, {&dword, 1}, false, true), 0);
    ASSERT_EQ(m.GetPropertyFail(maker.joined, replier, range, 3, reasons, false, true), 0);
    ASSERT_EQ(m.SetPropertyFail(maker.joined, replier, at, 1, reasons, false, true), 0);
    ASSERT_EQ(m.MapPropertyFail(maker.joined, replier, at, 1, reasons, false), 0);
    ASSERT_EQ(m.RejectSubscription(maker.joined, replier, at, 1, reasons, false), 0);
    // Starts at the second reason, so the expected value is 2 and cannot be confused with the 1
    // sent by the failures before it.
    ASSERT_EQ(m.AllocateMapReply(maker.joined, replier, 1, reasons + 1, false), 0);

    // Requests and replies travel in one block under one entry. Sender, receiver, session and the
    // flags 0x40 come from that entry, so all calls show SESSION although the messages were packed
    // in two others.
    const auto calls = Parse(maker.Take(), 0x40);
    // In block order: eight messages from the leader, then six from the replier.
    const std::vector<std::string> slots = {
        "GetPropertyRequest",   "SubscribeRequest",  "UnsubscribeRequest", "OnAcceptSubscription",
        "UnMapPropertyRequest", "OnEvent",           "AllocateMapRequest", "DeallocateMapRequest",
        "OnGetPropertyReply",   "OnGetPropertyFail", "OnSetPropertyFail",  "OnMapPropertyFail",
        "OnRejectSubscription", "OnAllocateMapReply"};
    ASSERT_EQ(calls.size(), slots.size());
    for (size_t i = 0; i < slots.size(); ++i) {
        SCOPED_TRACE(slots[i]);
        EXPECT_EQ(calls[i].slot, slots[i]);
        EXPECT_EQ(calls[i].session, SESSION);
    }
    EXPECT_EQ(calls[0].address, range) << "a range without values is one call";
    EXPECT_EQ(calls[0].handle, device);
    EXPECT_EQ(calls[0].flag, 0x40);
    // An event reports its sender as the handle, whereas the request in calls[0] reports the
    // device that received it.
    EXPECT_EQ(calls[5].handle, CONTROLLER);
    EXPECT_EQ(calls[5].values, HostWord(level));
    EXPECT_EQ(calls[6].other, device);
    EXPECT_EQ(calls[9].values, (std::vector<uint8_t>{1, 2, 3}));
    EXPECT_EQ(calls[13].values, std::vector<uint8_t>{2});

    uint32_t single = 0;
    uint32_t multiple = 0;
    library.WithEngine([&](CDMPEngine& engine) {
        single = engine.Diagnostics().SingleReceived();
        multiple = engine.Diagnostics().MultipleReceived();
    });
    // Of the 14 messages two carry a range address. The other 12 count as single, among them the
    // map allocations, which have no property address.
    EXPECT_EQ(single, 12u);
    EXPECT_EQ(multiple, 2u);
}

TEST_F(DmpProxyTest, EndOfPacketsOncePerComponentAndSessionAndOneRelease)
{
    const int32_t second = Create(0x80000004u);
    const int32_t gone = Create(0x80000005u);
    const int32_t interface0 = 0;
    ASSERT_EQ(proxy->DestroyComponent(gone, &interface0, 1), 0);
    ASSERT_EQ(maker.library.GetProperty(maker.led, BlockMakerC::MEMBER, CDMPAddress(10), false, true), 0);
    const auto block = maker.Take();

    // The entries are deliberately out of order, with the device twice and a destroyed component
    // last. That makes three deliveries (one for second, two for device) but only two ends.
    ReceivedPacketC packet;
    packet.Add(block, CONTROLLER, second, SESSION);
    packet.Add(block, CONTROLLER, device, SESSION);
    packet.Add(block, CONTROLLER, device, SESSION);
    packet.Add(block, CONTROLLER, gone, SESSION);
    proxy->ProcessPacket(packet.Packet());
    ASSERT_EQ(protocol.ends.size(), 2u);
    // As int32_t, 0x80000003 is less than 0x80000004, so the device's end comes first although
    // second was the first entry in the packet.
    EXPECT_EQ(protocol.ends[0].second, device);  // in order of component
    EXPECT_EQ(protocol.ends[1].second, second);
    EXPECT_EQ(framework.Calls().size(), 3u) << "the destroyed component's entry is skipped";
    // The release belongs to the packet as a whole, not to its four entries.
    EXPECT_EQ(sdt.releasedPackets.load(), 1);

    // A sender of -1 cannot be parsed; the entry still ends its packet.
    ReceivedPacketC orphan;
    orphan.Add(block, -1, device, SESSION);
    proxy->ProcessPacket(orphan.Packet());
    EXPECT_TRUE(log.Contains("PDU Block: Unable to initialize PDUBlock"));
    EXPECT_EQ(protocol.ends.size(), 3u);
}

TEST_F(DmpProxyTest, MapPropertyGivesOneRequestPerActualAddress)
{
    // One virtual address per actual one, paired in order: 100 with 7, 101 with 8, 102 with 9.
    const uint8_t virtuals[3] = {7, 8, 9};
    const DMPDataDescriptor byte{1, 1, true};
    ASSERT_EQ(maker.library.MapProperty(BlockMakerC::MEMBER, CDMPAddress(100, 1, 3, false, false, DMP_KIND_RANGE_ARRAY),
                                        3, virtuals, {&byte, 1}, false, 0x00),
              0);
    auto calls = Parse(maker.Take());
    ASSERT_EQ(calls.size(), 3u);
    for (uint32_t i = 0; i < 3; ++i) {
        EXPECT_EQ(calls[i].slot, "MapPropertyRequest");
        // For map requests the handle is the controller that asks, and the component it asks is in
        // other.
        EXPECT_EQ(calls[i].handle, CONTROLLER);
        EXPECT_EQ(calls[i].other, device);
        EXPECT_EQ(calls[i].address, CDMPAddress(100 + i));
        EXPECT_EQ(calls[i].values, std::vector<uint8_t>{static_cast<uint8_t>(7 + i)});
    }

    // Map type 1: first 300, increment 2 (two octets each), count 3; the
    // virtual addresses come in host form by their size.
    const std::vector<uint8_t> ranged = {0x10 | 0x01, 100, 1, 3, 0x01, 0x2C, 0x00, 0x02, 0x00, 0x03};
    calls = Parse(RawPdu(DMP_MAP_PROPERTY, 0x10, ranged));
    // The virtual range steps alongside the actual one: 100 gets 300, 101 gets 302, 102 gets 304.
    // The second call therefore holds 302, as two octets in host order.
    ASSERT_EQ(calls.size(), 3u);
    uint16_t second = 0;
    ASSERT_EQ(calls[1].values.size(), 2u);
    std::memcpy(&second, calls[1].values.data(), 2);
    EXPECT_EQ(second, 302);

    // Four thousand million actual addresses with as many virtual ones: cut.
    calls = Parse(RawPdu(DMP_MAP_PROPERTY, 0x12,
                         {0x12, 0, 0, 0, 0, 0, 0, 0, 1, 0xFF, 0xFF, 0xFF, 0xFF, 0, 0, 0, 0, 0, 0, 0, 1, 0xFF, 0xFF,
                          0xFF, 0xFF}));
    // The count comes from the wire, so the limit bounds how many calls one message can cause. The
    // range is cut and logged, and the first 65536 addresses are still delivered.
    EXPECT_EQ(calls.size(), CDMPProxy::MAX_MAPPED_RANGE);
    EXPECT_TRUE(log.Contains("Mapped Address: Range of 4294967295 addresses cut to 65536 for address 0"));

    calls = Parse(RawPdu(DMP_MAP_PROPERTY, 0x00, {0x20, 100, 7}));
    EXPECT_TRUE(calls.empty());
    EXPECT_TRUE(log.Contains("Mapped Address: Unknown virtual address type (2) for address 100"));
    calls = Parse(RawPdu(DMP_MAP_PROPERTY, 0x10, {0x01, 100, 1, 3, 0x00}));
    // The message announces virtual addresses of two octets but holds only one octet, so it fails
    // at the first address, 100, and no request is made.
    EXPECT_TRUE(calls.empty());
    EXPECT_TRUE(log.Contains("Mapped Address: Unable to unpack 2 address bytes for address 100"));
}

TEST_F(DmpProxyTest, VirtualAddresses)
{
    // No map for the controller: refused with reason 9.
    auto calls = Parse(RawPdu(DMP_GET_PROPERTY, DMP_HEADER_VIRTUAL, {7}));
    EXPECT_TRUE(calls.empty());
    EXPECT_TRUE(log.Contains("Virtual Address: TranslateVirtAddr() failed for address 7:0:0"));
    ASSERT_FALSE(sdt.Sent().empty());
    // The vector is the third octet, after two octets of flags and length; the reason is the last
    // one.
    const auto refusal = sdt.Sent().back().bytes;
    EXPECT_EQ(refusal[2], DMP_MAP_PROPERTY_FAIL);
    EXPECT_EQ(refusal.back(), 9);

    // Kind 3 is refused for SetProperty only, one reason 5 per address.
    const size_t sent = sdt.Sent().size();
    calls = Parse(RawPdu(DMP_SET_PROPERTY, DMP_HEADER_VIRTUAL | 0x30, {7, 1, 4, 1, 2, 3, 4}), 1);
    EXPECT_TRUE(calls.empty());
    ASSERT_EQ(sdt.Sent().size(), sent + 1);
    const auto fail = sdt.Sent().back();
    EXPECT_EQ(fail.bytes[2], DMP_SET_PROPERTY_FAIL);
    // Four addresses were asked for, so the failure ends in four reasons.
    EXPECT_EQ(std::vector<uint8_t>(fail.bytes.end() - 4, fail.bytes.end()), (std::vector<uint8_t>{5, 5, 5, 5}));
    EXPECT_EQ(fail.delivery, SdtDelivery::RELIABLE);
    Parse(RawPdu(DMP_GET_PROPERTY, DMP_HEADER_VIRTUAL | 0x30, {7, 1, 4}));
    // The same kind in a GetProperty sends no failure: the count is still the one from the
    // SetProperty before.
    EXPECT_EQ(sdt.Sent().size(), sent + 1);

    // Virtual 7 stands for 10, 11 (a run) and 13: one value for all three.
    ASSERT_EQ(library.AllocateVirtualMap(SESSION, CONTROLLER, device), 0);
    const uint8_t seven[3] = {7, 7, 7};
    ASSERT_EQ(library.MapVirtualAddresses(SESSION, CONTROLLER, device,
                                          CDMPAddress(10, 1, 2, false, false, DMP_KIND_RANGE_ARRAY), 2, seven),
              0);
    ASSERT_EQ(library.MapVirtualAddresses(SESSION, CONTROLLER, device, CDMPAddress(13), 1, seven), 0);
    calls = Parse(RawPdu(DMP_SET_PROPERTY, DMP_HEADER_VIRTUAL, {7, 0, 0, 0, 42}));
    // 10 and 11 form one call of kind RANGE_SINGLE, meaning one value for the whole run, so just
    // four octets are passed. 13 does not adjoin them and gets its own call with the same 42.
    ASSERT_EQ(calls.size(), 2u);
    EXPECT_EQ(calls[0].address, CDMPAddress(10, 1, 2, false, false, DMP_KIND_RANGE_SINGLE));
    EXPECT_EQ(calls[0].values, HostWord(42));
    EXPECT_EQ(calls[1].address, CDMPAddress(13));
    EXPECT_EQ(calls[1].values, HostWord(42));

    // More translations than the framework allows: a failure, nothing delivered.
    protocol.maxTranslations = 1;
    calls = Parse(RawPdu(DMP_SET_PROPERTY, DMP_HEADER_VIRTUAL, {7, 0, 0, 0, 42}));
    // Virtual 7 stands for three addresses and the limit is now 1. The message is dropped whole,
    // not delivered up to the limit.
    EXPECT_TRUE(calls.empty());
}

TEST_F(DmpProxyTest, MalformedValuesEndThePdu)
{
    // Four thousand million addresses with two values: the walk ends with the data.
    auto calls = Parse(RawPdu(DMP_SET_PROPERTY, 0x22, {0, 0, 0, 10, 0, 0, 0, 1, 0xFF, 0xFF, 0xFF, 0xFF, 0, 0, 0, 1,
                                                       0, 0, 0, 2}));
    // The run 10 to 11 was already complete when the type changed at 12, so it is delivered. 12
    // then finds no octet left, and the walk stops there instead of going on through the
    // 4294967295 addresses announced.
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0].address, CDMPAddress(10, 1, 2, false, false, DMP_KIND_RANGE_ARRAY));
    EXPECT_TRUE(log.Contains("Range Address: Unable to unpack 1 data bytes for address 12"));

    // A string whose length runs past the block; a single value cut short.
    calls = Parse(RawPdu(DMP_SET_PROPERTY, 0x00, {20, 0x00, 0x09, 'a'}));
    // The length claims 9 octets but a single letter follows it, so there is no value to deliver.
    EXPECT_TRUE(calls.empty());
    EXPECT_TRUE(log.Contains("Single Address: Unable to unpack 32 data bytes for address 20"));

    // More values than the 1440-octet buffer holds: none of them delivered.
    std::vector<uint8_t> data = {0x00, 0x0A, 0x00, 0x01, 0x01, 0x90};  // 10, +1, 400 addresses
    // 400 values of four octets make 1600, more than the buffer. It holds 1440 / 4 = 360 of them,
    // addresses 10 to 369, so 370 is the first that does not fit.
    data.resize(data.size() + 400 * 4, 1);
    // One type for all 400 addresses keeps them in a single run; otherwise the types at 12 and 20
    // would end it early and the buffer would not fill up.
    for (uint32_t a = 10; a < 410; ++a)
        protocol.types[a] = 7;
    calls = Parse(RawPdu(DMP_SET_PROPERTY, 0x21, data));
    // Unlike the first case, the run was still open when it failed, so the 360 values already read
    // are not delivered either.
    EXPECT_TRUE(calls.empty());
    EXPECT_TRUE(log.Contains("Range Address: Unable to unpack 4 data bytes for address 370"));
}

TEST_F(DmpProxyTest, PacketsGoThroughTheProxysThread)
{
    ASSERT_EQ(maker.library.GetProperty(maker.led, BlockMakerC::MEMBER, CDMPAddress(10), false, true), 0);
    const auto block = maker.Take();
    ReceivedPacketC first;
    first.Add(block, CONTROLLER, device, SESSION);
    proxy->OnDMPPackets(first.Packet());
    // The end comes after the packet's calls, so once it has been seen the framework's calls can
    // be read without a race.
    ASSERT_EQ(protocol.WaitForEnds(1), 1u);
    EXPECT_EQ(framework.Calls().size(), 1u);

    // Destroying the proxy hands back what it had not parsed.
    ReceivedPacketC queued[3];
    for (auto& packet : queued) {
        packet.Add(block, CONTROLLER, device, SESSION);
        proxy->OnDMPPackets(packet.Packet());
    }
    // The thread may have parsed none, some or all of the three by now. The total is the same in
    // each case: the first packet and these three make 4.
    proxy.reset();
    EXPECT_EQ(sdt.releasedPackets.load(), 4) << "each packet once, parsed or not";
}

TEST_F(DmpProxyTest, ComponentsComeAndGoWhileTheThreadParses)
{
    ASSERT_EQ(maker.library.GetProperty(maker.led, BlockMakerC::MEMBER, CDMPAddress(10), false, true), 0);
    const auto block = maker.Take();
    constexpr int PACKETS = 200;
    // Sized once at the start, so no element moves while the proxy's thread is working on the
    // packets.
    std::vector<ReceivedPacketC> packets(PACKETS);
    for (auto& packet : packets) {
        packet.Add(block, CONTROLLER, device, SESSION);
        // The second entry goes to a component that the loop below keeps creating and destroying,
        // so the thread may find it in the table or not.
        packet.Add(block, CONTROLLER, static_cast<int32_t>(0x80000010u), SESSION);
        proxy->OnDMPPackets(packet.Packet());
    }
    const int32_t interface0 = 0;
    for (int i = 0; i < 100; ++i) {
        // The handles run from 0x80000010 to 0x80000017 and start over; every eighth round makes
        // the one the packets are addressed to.
        const int32_t handle = Create(0x80000010u + static_cast<uint32_t>(i % 8));
        proxy->DestroyComponent(handle, &interface0, 1);
    }
    // The device accounts for one end per packet. The second entry adds another whenever its
    // component exists at that moment, so only a lower bound can be checked.
    ASSERT_GE(protocol.WaitForEnds(PACKETS), static_cast<size_t>(PACKETS));
    proxy.reset();
    EXPECT_EQ(sdt.releasedPackets.load(), PACKETS);
}

// Stands outside the fixture, which would make a working proxy first. The last argument replaces
// the buffer's allocation with one that gives nothing; Create must then return null and log the
// size instead of giving out a proxy that cannot hold values.
TEST(DmpProxy, AProxyWithoutItsValueBufferIsNotMade)
{
    RecordingLogC log;
    FakeDmpSdtC sdt;
    CDMPLibrary library;
    RecordingDmpCallbackC framework;
    TableProtocolC protocol;
    const auto proxy = CDMPProxy::Create(&library, &framework, &protocol, &log, nullptr, 0, true,
                                         [](size_t) { return std::unique_ptr<uint8_t[]>(); });
    EXPECT_EQ(proxy, nullptr);
    EXPECT_TRUE(log.Contains("CDMPProxy: Unable to allocate internal buffer of 1440 bytes"));
}

} // namespace
