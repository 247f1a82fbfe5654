// The device side of DMP virtual addresses: the per-controller maps, their
// replies, and the translation of a received virtual address.

#include "Acn/Dmp/CDMPBlockReader.h"
#include "Acn/Dmp/CDMPLibrary.h"
#include "DmpFakes.h"
#include "../RecordingLogC.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// Runs a CDMPLibrary on fakes for SDT and discovery plus a recording log, and plays a remote
// controller asking this device to allocate, fill, use and free a virtual address map. Each test
// calls the library directly and judges it by the return code, the log text and the last block
// handed to the fake SDT. A request that succeeds sends nothing here, while the checked refusals
// send a block whose last octet is the reason. A map has to be allocated before addresses can be
// mapped or translated, so the tests build that state step by step and later expectations depend
// on earlier calls.
constexpr int32_t CONTROLLER = 5;  // a remote leader
constexpr int32_t DEVICE = static_cast<int32_t>(0x80000003u);
const CSessionID SESSION(CONTROLLER, 0, SDT_PROTOCOL_DMP, 2);

class DmpVirtualMapsTest : public ::testing::Test {
protected:
    DmpVirtualMapsTest()
    {
        // EXPECT and not ASSERT, because a constructor cannot use gtest's fatal assertions, which
        // return from the function.
        EXPECT_TRUE(library.Start(&log, nullptr, &discovery, &sdt, 0, -1));
        // The log messages name a controller by its CID, so discovery must know one for number 5.
        discovery.Add(CID::CIDFromText("55555555-0000-0000-0000-000000000005"), CONTROLLER);
        library.AddMemberSession(SESSION, DEVICE);
    }

    // The vector and the reason octets of the last block sent.
    std::pair<uint32_t, std::vector<uint8_t>> LastReply()
    {
        const auto sent = sdt.Sent();
        if (sent.empty())
            return {0, {}};
        CDMPBlockReader reader(sent.back().bytes.data(), sent.back().bytes.size());
        if (!reader.Next())
            return {0, {}};
        CDMPAddress address;
        // In the other replies read here an address stands before the reason. It must be read
        // first so that the cursor rests on the reason octet; an allocate reply carries the reason
        // alone.
        if (reader.Vector() != DMP_ALLOCATE_MAP_REPLY)
            reader.ReadAddress(address);
        return {reader.Vector(), std::vector<uint8_t>(reader.Cursor(), reader.Cursor() + reader.Remaining())};
    }

    // The translation of a virtual address into at most capacity entries.
    int32_t Translate(const CDMPAddress& address, uint32_t dataLength, uint32_t capacity)
    {
        // Both arrays are refilled before their pointers are taken, since assign may move the
        // storage. Pointers in out from an earlier call are therefore stale after the next one.
        entries.assign(capacity, CDMPAddress());
        offsets.assign(capacity, 0);
        out = DMPTranslation();
        out.entries = entries.data();
        out.offsets = offsets.data();
        out.capacity = capacity;
        return library.TranslateVirtAddr(SESSION, CONTROLLER, DEVICE, address, dataLength, out);
    }

    // The fakes are declared before the library, so they are destroyed after it and the pointers
    // given to Start stay valid for its whole life.
    RecordingLogC log;
    FakeDmpSdtC sdt;
    FakeDmpDiscoveryC discovery;
    CDMPLibrary library;
    std::vector<CDMPAddress> entries;
    std::vector<uint16_t> offsets;
    DMPTranslation out;
};

TEST_F(DmpVirtualMapsTest, TenMapsAtMostAndOnlyForTheLeader)
{
    // Controllers 100 to 109 take the ten places. Each gets a session of its own because a map is
    // granted only to the leader of the session that asks.
    for (int32_t controller = 100; controller < 110; ++controller) {
        const CSessionID session(controller, 0, SDT_PROTOCOL_DMP, 1);
        library.AddMemberSession(session, DEVICE);
        ASSERT_EQ(library.AllocateVirtualMap(session, controller, DEVICE), 0);
    }
    EXPECT_EQ(library.AllocateVirtualMap(CSessionID(100, 0, SDT_PROTOCOL_DMP, 1), 100, DEVICE), 0)
        << "an existing map is kept";
    EXPECT_TRUE(sdt.Sent().empty());

    // Controller 5 would be the eleventh: the result is 1, and the reply carries reason 7.
    EXPECT_EQ(library.AllocateVirtualMap(SESSION, CONTROLLER, DEVICE), 1);
    EXPECT_TRUE(log.Contains("Virtual address map for this controller (55555555-0000-0000-0000-000000000005) is full"));
    EXPECT_EQ(LastReply(), std::make_pair(uint32_t{DMP_ALLOCATE_MAP_REPLY}, std::vector<uint8_t>{7}));
    EXPECT_EQ(sdt.Sent().back().destination, CONTROLLER);

    const size_t sent = sdt.Sent().size();
    // Controller 6 asks in a session that 5 leads. The return code differs from that of a full
    // table (3, not 1), but the reason sent is again 7, so only the code and the log tell the two
    // apart.
    EXPECT_EQ(library.AllocateVirtualMap(SESSION, 6, DEVICE), 3);
    EXPECT_TRUE(log.Contains(" is not the leader of session 0x5:2"));
    EXPECT_EQ(sdt.Sent().size(), sent + 1);
    EXPECT_EQ(LastReply().second, std::vector<uint8_t>{7});

    // The refused allocation left no map behind, so there is nothing to free.
    EXPECT_EQ(library.DeallocateVirtualMap(SESSION, CONTROLLER), 3);
    EXPECT_TRUE(log.Contains("Cannot find virtual address map for this controller - 55555555-0000-0000-0000-000000000005"));
    EXPECT_EQ(library.DeallocateVirtualMap(CSessionID(101, 0, SDT_PROTOCOL_DMP, 1), 101), 0);
    EXPECT_EQ(library.AllocateVirtualMap(SESSION, CONTROLLER, DEVICE), 0) << "a place came free";
}

TEST_F(DmpVirtualMapsTest, MappingReplacesAnActualAddressesOldVirtualAddress)
{
    ASSERT_EQ(library.AllocateVirtualMap(SESSION, CONTROLLER, DEVICE), 0);
    const uint8_t virtuals[3] = {7, 8, 9};
    // Three octets over three addresses make one octet per virtual address: 100 becomes 7, 101
    // becomes 8 and 102 becomes 9.
    ASSERT_EQ(library.MapVirtualAddresses(SESSION, CONTROLLER, DEVICE,
                                          CDMPAddress(100, 1, 3, false, false, DMP_KIND_RANGE_ARRAY), 3, virtuals),
              0);
    library.WithEngine([&](CDMPEngine& engine) {
        const CVirtualAddressMap* map = engine.VirtualMaps().Find(CONTROLLER);
        ASSERT_NE(map, nullptr);
        for (uint32_t i = 0; i < 3; ++i) {
            std::vector<uint32_t> actuals;
            map->Actuals(7 + i, actuals);
            EXPECT_EQ(actuals, std::vector<uint32_t>{100 + i});
        }
    });

    const uint8_t nine = 9;
    // An actual address has one virtual address at a time, so moving 100 to 9 takes it from 7,
    // which then has none left. A virtual address may stand for several actual ones, kept in
    // mapping order: 102 came first, then 100. Size stays 3 because it counts actual addresses,
    // not the two virtual ones in use.
    ASSERT_EQ(library.MapVirtualAddresses(SESSION, CONTROLLER, DEVICE, CDMPAddress(100), 1, &nine), 0);
    library.WithEngine([&](CDMPEngine& engine) {
        const CVirtualAddressMap* map = engine.VirtualMaps().Find(CONTROLLER);
        EXPECT_FALSE(map->IsMapped(7));
        std::vector<uint32_t> actuals;
        map->Actuals(9, actuals);
        EXPECT_EQ(actuals, (std::vector<uint32_t>{102, 100}));
        EXPECT_EQ(map->Size(), 3u);
    });

    // Start 100, step 2, count 2 names 100 and 102, the two addresses behind 9. With both gone 9
    // is unmapped, while 101, which the step skips, keeps 8.
    ASSERT_EQ(library.UnmapVirtualAddresses(SESSION, CONTROLLER, CDMPAddress(100, 2, 2, false, false, 1)), 0);
    library.WithEngine([&](CDMPEngine& engine) {
        const CVirtualAddressMap* map = engine.VirtualMaps().Find(CONTROLLER);
        EXPECT_FALSE(map->IsMapped(9));
        uint32_t virtualAddress = 0;
        EXPECT_TRUE(map->VirtualOf(101, virtualAddress));
        EXPECT_EQ(virtualAddress, 8u);
    });
    EXPECT_TRUE(sdt.Sent().empty());
}

TEST_F(DmpVirtualMapsTest, RefusedMappings)
{
    const uint8_t values[3] = {7, 8, 9};
    struct Case {
        const char* name;
        int32_t controller;
        bool allocate;
        uint32_t length;
        int32_t result;
        uint8_t reason;
    };
    // The last case gives three octets for one address, so the value size is 3, which is not a
    // size a virtual address can have.
    const Case cases[] = {
        {"not the leader", 6, true, 1, 3, 8},
        {"no map", CONTROLLER, false, 1, 3, 9},
        {"three-octet values", CONTROLLER, true, 3, 1, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The map outlives a case, so each one first sets the state it needs; otherwise a missing
        // map could hide the refusal that is meant.
        if (c.allocate)
            library.AllocateVirtualMap(SESSION, CONTROLLER, DEVICE);
        else
            library.DeallocateVirtualMap(SESSION, CONTROLLER);
        EXPECT_EQ(library.MapVirtualAddresses(SESSION, c.controller, DEVICE, CDMPAddress(100), c.length, values),
                  c.result);
        EXPECT_EQ(LastReply(), std::make_pair(uint32_t{DMP_MAP_PROPERTY_FAIL}, std::vector<uint8_t>{c.reason}));
    }
    EXPECT_TRUE(log.Contains("Virtual address size 3; must be 1, 2 or 4 bytes"));
}

TEST_F(DmpVirtualMapsTest, TranslationCutsActualAddressesIntoRuns)
{
    // With no map allocated the translation itself fails with 3 and sends reason 9, the same as a
    // mapping without a map.
    EXPECT_EQ(Translate(CDMPAddress(7), 0, 4), 3);
    EXPECT_EQ(LastReply(), std::make_pair(uint32_t{DMP_MAP_PROPERTY_FAIL}, std::vector<uint8_t>{9}));

    ASSERT_EQ(library.AllocateVirtualMap(SESSION, CONTROLLER, DEVICE), 0);
    const uint8_t sevens[4] = {7, 7, 7, 7};
    // Virtual 7 now stands for 10, 12 and 14, and the next call adds 20; virtual 8 stands for 30
    // alone.
    ASSERT_EQ(library.MapVirtualAddresses(SESSION, CONTROLLER, DEVICE,
                                          CDMPAddress(10, 2, 3, false, false, DMP_KIND_RANGE_ARRAY), 3, sevens),
              0);
    ASSERT_EQ(library.MapVirtualAddresses(SESSION, CONTROLLER, DEVICE, CDMPAddress(20), 1, sevens), 0);
    const uint8_t eight = 8;
    ASSERT_EQ(library.MapVirtualAddresses(SESSION, CONTROLLER, DEVICE, CDMPAddress(30), 1, &eight), 0);

    // 10, 12 and 14 keep a step of 2 and form one run; 20 breaks the step and becomes an entry of
    // its own. The run is of the single-value kind and both offsets are 0, because one received
    // value serves every actual address behind 7.
    ASSERT_EQ(Translate(CDMPAddress(7), 4, 4), 0);
    ASSERT_EQ(out.entryCount, 2u);
    EXPECT_EQ(entries[0], CDMPAddress(10, 2, 3, false, false, DMP_KIND_RANGE_SINGLE));
    EXPECT_EQ(entries[1], CDMPAddress(20));
    EXPECT_EQ(offsets[1], 0);

    // A range of virtual 6 to 9, one word each: 6 and 9 are not mapped.
    ASSERT_EQ(Translate(CDMPAddress(6, 1, 4, false, true, DMP_KIND_RANGE_ARRAY), 8, 4), 0);
    ASSERT_EQ(out.entryCount, 3u);
    EXPECT_EQ(entries[2], CDMPAddress(30));
    // Eight octets over four virtual addresses are two each, so virtual 8, the third, starts at
    // octet 4. The unmapped 6 still uses up its two octets.
    EXPECT_EQ(offsets[0], 2);  // virtual 7 is the second value
    EXPECT_EQ(offsets[2], 4);
    EXPECT_EQ(out.dataLength, 4u);
    EXPECT_EQ(out.remaining, 4u);

    // More entries than the arrays hold: refused, nothing written past them.
    EXPECT_EQ(Translate(CDMPAddress(6, 1, 4, false, true, DMP_KIND_RANGE_ARRAY), 8, 2), 1);
    EXPECT_EQ(out.entryCount, 2u);

    // A range of four thousand million virtual addresses ends with the map's.
    ASSERT_EQ(Translate(CDMPAddress(0, 1, 0xFFFFFFFFu, false, true, DMP_KIND_RANGE_SINGLE), 0, 4), 0);
    EXPECT_EQ(out.entryCount, 3u);
    // The last address, 8 + 0xFFFFFFFE, wraps round to 6, so 7 is the one address the range does
    // not name and only the entry for 30 remains.
    ASSERT_EQ(Translate(CDMPAddress(8, 1, 0xFFFFFFFFu, false, true, DMP_KIND_RANGE_SINGLE), 0, 4), 0);
    EXPECT_EQ(out.entryCount, 1u) << "virtual 7 lies before the range, however it wraps";
    // An increment of 0 names virtual 7 again and again: refused at the arrays' end.
    EXPECT_EQ(Translate(CDMPAddress(7, 0, 0xFFFFFFFFu, false, true, DMP_KIND_RANGE_SINGLE), 0, 4), 1);
    // Each visit to 7 yields two runs, so two visits fill the four entries and the third is
    // refused.
    EXPECT_EQ(out.entryCount, 4u);
}

} // namespace
