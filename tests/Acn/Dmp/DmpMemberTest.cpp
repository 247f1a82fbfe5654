// The PDU block packer: inheritance inside a block, when blocks go out,
// splitting long arrays and mixed series, and what a refused message leaves
// behind. Blocks are read back with the block reader where their shape
// matters more than their bytes.

#include "Acn/Dmp/CDMPBlockReader.h"
#include "Acn/Dmp/CDMPEngine.h"
#include "Acn/Dmp/CDMPMember.h"
#include "DmpFakes.h"
#include "../RecordingLogC.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace {

using Bytes = std::vector<uint8_t>;

// The top bit is set, so as an int32_t this handle is negative (-2147483647), well apart from the
// small member numbers 3 and 4 that the tests send to.
constexpr int32_t LEADER = static_cast<int32_t>(0x80000001u);
const CSessionID SESSION(LEADER, 0, 1, 7);

// The third field is false where a descriptor stands for one value, and true where one descriptor
// serves a whole run, as with the three reason octets below or the 500 words of the long array
// test.
const DMPDataDescriptor BYTE_VALUE{1, 1, false};
const DMPDataDescriptor REASON{5, 1, true};

// One value (or run) as the reader found it.
struct ReadMessage {
    uint32_t vector;
    uint8_t header;
    CDMPAddress address;
};

// Wires a real engine and packer to fakes, so each test sees the finished blocks in sdt and the
// messages in log. The packer sends as LEADER with blocks of at most 1400 octets; tests that need
// another limit, another sender or a clean history build their own CDMPMember on the same engine.
class DmpMemberTest : public ::testing::Test {
protected:
    // The packer member is already constructed when this body runs, holding a reference to an
    // engine that has no log or transport yet. Messages may only be added after the attach.
    DmpMemberTest() { engine.Attach(&log, nullptr, &discovery, &sdt, nullptr); }

    // Passes the address of its own by-value parameter, which is gone once the call returns. The
    // packer must therefore have the octet in its block by then; the tests flush later and still
    // find it there.
    int32_t SetByte(CDMPMember& packer, int32_t destination, const CDMPAddress& address, uint8_t value)
    {
        return packer.AddDataMessage(destination, address, DMP_SET_PROPERTY, 1, &value, {&BYTE_VALUE, 1},
                                     SdtDelivery::RELIABLE);
    }
    // Gives a copy, and at() throws when too few blocks were sent, so a missing block fails the
    // test instead of reading past the end.
    Bytes Block(size_t index) { return sdt.Sent().at(index).bytes; }

    RecordingLogC log;
    FakeDmpSdtC sdt;
    FakeDmpDiscoveryC discovery;
    // Declared after the fakes and before the packer: destruction runs in reverse, so the packer
    // goes before the engine it refers to, and the engine before the fakes attached to it.
    CDMPEngine engine;
    CDMPMember packer{engine, SESSION, 1400, LEADER};
};

TEST_F(DmpMemberTest, OneSetPropertyAloneInItsBlock)
{
    ASSERT_EQ(SetByte(packer, 3, CDMPAddress(10), 5), 0);
    // Adding a message only fills the open block; nothing reaches SDT until a flush, a full block
    // or a change of destination.
    EXPECT_TRUE(sdt.Sent().empty());
    ASSERT_TRUE(packer.FlushBlock(false));
    ASSERT_EQ(sdt.Sent().size(), 1u);
    const FakeDmpSdtC::SentBlock sent = sdt.Sent()[0];
    // 0x70 sets the V, H and D flags and 0x06 is the length of the whole PDU, its own two octets
    // included. Then come vector 2, header 0, address 10 and the value 5.
    EXPECT_EQ(sent.bytes, (Bytes{0x70, 0x06, 0x02, 0x00, 0x0A, 0x05}));
    EXPECT_EQ(sent.source, LEADER);
    EXPECT_EQ(sent.destination, 3);
    EXPECT_EQ(sent.session, SESSION);
    EXPECT_FALSE(packer.BlockOpen());
    EXPECT_EQ(engine.Diagnostics().BlocksSent(), 1u);
    EXPECT_TRUE(packer.FlushBlock(false));  // nothing open: nothing sent
    EXPECT_EQ(sdt.Sent().size(), 1u);
}

TEST_F(DmpMemberTest, FollowingPdusInheritWhatDidNotChange)
{
    struct Case {
        const char* name;
        CDMPAddress second;
        uint8_t secondVector;
        Bytes block;
    };
    // The first five octets are the same in each case: a complete get for address 10. The flags of
    // the second PDU show what it carries itself: 0x10 data only, 0x00 nothing at all, 0x30 header
    // and data, 0x40 vector only. For address 300 the header becomes 0x01, two-octet addresses,
    // and the data 0x01 0x2C.
    const std::vector<Case> cases = {
        {"next address: no vector, no header", CDMPAddress(11), DMP_GET_PROPERTY,
         {0x70, 0x05, 0x01, 0x00, 0x0A, 0x10, 0x03, 0x0B}},
        {"same address: 2 octets", CDMPAddress(10), DMP_GET_PROPERTY, {0x70, 0x05, 0x01, 0x00, 0x0A, 0x00, 0x02}},
        {"wider address: a header", CDMPAddress(300), DMP_GET_PROPERTY,
         {0x70, 0x05, 0x01, 0x00, 0x0A, 0x30, 0x05, 0x01, 0x01, 0x2C}},
        {"other vector, same address", CDMPAddress(10), DMP_SUBSCRIBE,
         {0x70, 0x05, 0x01, 0x00, 0x0A, 0x40, 0x03, 0x07}},
    };
    for (const Case& c : cases) {
        // A new packer per case, so neither an open block nor a last address carries over from the
        // case before.
        CDMPMember fresh(engine, SESSION, 1400, LEADER);
        sdt.sent.clear();
        ASSERT_EQ(fresh.AddAddressMessage(3, CDMPAddress(10), DMP_GET_PROPERTY, SdtDelivery::RELIABLE), 0);
        ASSERT_EQ(fresh.AddAddressMessage(3, c.second, c.secondVector, SdtDelivery::RELIABLE), 0);
        ASSERT_TRUE(fresh.FlushBlock(false));
        ASSERT_EQ(sdt.Sent().size(), 1u) << c.name;
        EXPECT_EQ(Block(0), c.block) << c.name;
    }
}

TEST_F(DmpMemberTest, AnotherDestinationSendsTheOpenBlockFirst)
{
    ASSERT_EQ(SetByte(packer, 3, CDMPAddress(10), 5), 0);
    // Address 10 again, but for member 4: a block has one destination, so the block for member 3
    // has to leave before this message can be packed.
    ASSERT_EQ(packer.AddAddressMessage(4, CDMPAddress(10), DMP_GET_PROPERTY, SdtDelivery::UNRELIABLE), 0);
    ASSERT_EQ(sdt.Sent().size(), 1u);
    EXPECT_EQ(sdt.Sent()[0].destination, 3);
    // A change of destination sends without the flush flag, unlike a block that leaves because it
    // is full. The block also keeps the delivery of its own message, not that of the message that
    // pushed it out.
    EXPECT_FALSE(sdt.Sent()[0].flush);
    EXPECT_EQ(sdt.Sent()[0].delivery, SdtDelivery::RELIABLE);
    EXPECT_EQ(packer.BlockDestination(), 4);
    // The second message starts its block whole.
    ASSERT_TRUE(packer.FlushBlock(true));
    EXPECT_EQ(Block(1), (Bytes{0x70, 0x05, 0x01, 0x00, 0x0A}));
    EXPECT_EQ(sdt.Sent()[1].delivery, SdtDelivery::UNRELIABLE);
    EXPECT_TRUE(sdt.Sent()[1].flush);
}

TEST_F(DmpMemberTest, RunsOfNeighbouringSetPropertiesFillBlocksAndReadBackInOrder)
{
    constexpr uint32_t COUNT = 2000;
    for (uint32_t i = 0; i < COUNT; ++i)
        ASSERT_EQ(SetByte(packer, -1, CDMPAddress(i), static_cast<uint8_t>(i * 7)), 0);
    ASSERT_TRUE(packer.FlushBlock(false));
    const std::vector<FakeDmpSdtC::SentBlock> sent = sdt.Sent();
    ASSERT_GT(sent.size(), 1u);
    uint32_t expected = 0;
    for (size_t b = 0; b < sent.size(); ++b) {
        EXPECT_LE(sent[b].bytes.size(), 1400u);
        // Every block but the last was sent by the packer when the next value no longer fitted;
        // the last one leaves through FlushBlock(false) above.
        EXPECT_EQ(sent[b].flush, b + 1 < sent.size()) << "a full block is sent with the flush flag";
        CDMPBlockReader reader(sent[b].bytes.data(), sent[b].bytes.size());
        while (reader.Next()) {
            CDMPAddress address;
            ASSERT_TRUE(reader.ReadAddress(address));
            uint8_t value = 0;
            int32_t length = 1;
            ASSERT_EQ(reader.ReadValue(1, length, &value), 0);
            EXPECT_EQ(address.address, expected);
            EXPECT_EQ(value, static_cast<uint8_t>(expected * 7));
            ++expected;
        }
    }
    EXPECT_EQ(expected, COUNT);
    // Neighbouring one-octet values cost 4 octets each once the vector and
    // header are inherited (5 from address 256 on).
    size_t total = 0;
    for (const auto& block : sent)
        total += block.bytes.size();
    // The PDUs take 256 * 4 + 1744 * 5 = 9744 octets, plus a vector and header at each block
    // start, so 10100 is enough. Repeating vector and header in each PDU would take 4000 more and
    // fail here.
    EXPECT_LT(total, size_t{COUNT} * 5 + 100);
}

TEST_F(DmpMemberTest, LongArrayLeavesAsChunksAtAdvancingAddresses)
{
    std::vector<uint32_t> values(500);
    for (uint32_t i = 0; i < values.size(); ++i)
        values[i] = 0x01000000u + i;
    const DMPDataDescriptor word{3, 4, true};
    const CDMPAddress address(1, 1, 500, false, false, DMP_KIND_RANGE_ARRAY);
    ASSERT_EQ(packer.AddDataMessage(3, address, DMP_SET_PROPERTY, 2000, values.data(), {&word, 1},
                                    SdtDelivery::RELIABLE),
              0);
    // An array that has to be split is sent completely within the call, its last, partly filled
    // chunk included, so no flush is needed before reading the blocks.
    EXPECT_FALSE(packer.BlockOpen());
    const std::vector<FakeDmpSdtC::SentBlock> sent = sdt.Sent();
    ASSERT_EQ(sent.size(), 2u);
    uint32_t next = 1;
    for (const auto& block : sent) {
        EXPECT_LE(block.bytes.size(), 1400u);
        CDMPBlockReader reader(block.bytes.data(), block.bytes.size());
        ASSERT_TRUE(reader.Next());
        CDMPAddress chunk;
        ASSERT_TRUE(reader.ReadAddress(chunk));
        EXPECT_EQ(chunk.address, next);
        EXPECT_EQ(reader.Header() & DMP_HEADER_KIND_MASK, 0x20);
        for (uint32_t i = 0; i < chunk.count; ++i) {
            uint32_t value = 0;
            int32_t length = 4;
            ASSERT_EQ(reader.ReadValue(3, length, &value), 0);
            // The series starts at address 1, so the value for an address sits at index address -
            // 1.
            EXPECT_EQ(value, values[chunk.address - 1 + i]);
        }
        next += chunk.count;
        EXPECT_FALSE(reader.Next());
    }
    EXPECT_EQ(next, 501u);
    // Flags and length, vector and header take 4 octets, and address, increment and count 6, being
    // two octets wide because the count passes 255. With 347 * 4 = 1388 octets of values that
    // makes 1398; one more word would give 1402.
    EXPECT_EQ(sent[0].bytes.size(), 1398u);  // 347 values: as many as fit
}

TEST_F(DmpMemberTest, MixedSeriesSplitsIntoChunksOfTheKindTheirValuesAllow)
{
    // 1390 equal octets, 1390 different octets, then an octet and a word.
    std::vector<uint8_t> values(1390, 7);
    std::vector<DMPDataDescriptor> descriptors(2780, BYTE_VALUE);
    for (uint32_t i = 0; i < 1390; ++i)
        values.push_back(static_cast<uint8_t>(i));
    const uint32_t word = 0x0A0B0C0D;
    values.push_back(9);
    values.insert(values.end(), reinterpret_cast<const uint8_t*>(&word), reinterpret_cast<const uint8_t*>(&word) + 4);
    descriptors.push_back(BYTE_VALUE);
    descriptors.push_back({3, 4, false});

    const CDMPAddress address(1, 1, 2782, false, false, DMP_KIND_RANGE_MIXED);
    ASSERT_EQ(packer.AddDataMessage(3, address, DMP_SET_PROPERTY, static_cast<uint32_t>(values.size()),
                                    values.data(), descriptors, SdtDelivery::RELIABLE),
              0);
    const std::vector<FakeDmpSdtC::SentBlock> sent = sdt.Sent();
    ASSERT_EQ(sent.size(), 3u);
    struct Expected {
        uint8_t header;
        uint32_t address;
        uint32_t count;
    };
    // The high digit is the kind: 1 for one value shared by the range, 2 for values of equal size,
    // 3 for mixed sizes; the low digit 1 means two-octet address fields. With 10 octets of
    // overhead, 1390 one-octet values fill a block of 1400 exactly, so the cuts fall where the
    // values change character.
    const Expected expected[3] = {{0x11, 1, 1390}, {0x21, 1391, 1390}, {0x31, 2781, 2}};
    for (size_t b = 0; b < 3; ++b) {
        EXPECT_LE(sent[b].bytes.size(), 1400u);
        CDMPBlockReader reader(sent[b].bytes.data(), sent[b].bytes.size());
        ASSERT_TRUE(reader.Next()) << b;
        CDMPAddress chunk;
        ASSERT_TRUE(reader.ReadAddress(chunk)) << b;
        EXPECT_EQ(reader.Header(), expected[b].header) << b;
        EXPECT_EQ(chunk.address, expected[b].address) << b;
        EXPECT_EQ(chunk.count, expected[b].count) << b;
    }
    CDMPBlockReader last(sent[2].bytes.data(), sent[2].bytes.size());
    ASSERT_TRUE(last.Next());
    CDMPAddress chunk;
    ASSERT_TRUE(last.ReadAddress(chunk));
    uint8_t octet = 0;
    uint32_t read = 0;
    int32_t length = 1;
    ASSERT_EQ(last.ReadValue(1, length, &octet), 0);
    ASSERT_EQ(last.ReadValue(3, length, &read), 0);
    EXPECT_EQ(octet, 9);
    EXPECT_EQ(read, word);
}

TEST_F(DmpMemberTest, MixedSeriesAcrossWiderAddressesStaysInsideItsBlocks)
{
    // 30 strings of 1 to 90 octets at 65520, 65522, ...: the addresses pass
    // 65535, where the address fields grow to 4 octets.
    std::vector<uint8_t> values;
    std::vector<DMPDataDescriptor> descriptors;
    for (uint32_t i = 0; i < 30; ++i) {
        // Gives sizes such as 1, 38, 75 and 22, never 0 and never above 90. The read loop relies
        // on both: it checks the first octet of each string and reads into a buffer of 128.
        const uint32_t size = 1 + (i * 37) % 90;
        for (uint32_t j = 0; j < size; ++j)
            values.push_back(static_cast<uint8_t>(i));
        descriptors.push_back({DMP_TYPE_STRING, size, false});
    }
    const CDMPAddress address(65520, 2, 30, false, false, DMP_KIND_RANGE_MIXED);
    ASSERT_EQ(packer.AddDataMessage(3, address, DMP_SET_PROPERTY, static_cast<uint32_t>(values.size()),
                                    values.data(), descriptors, SdtDelivery::RELIABLE),
              0);
    ASSERT_GT(sdt.Sent().size(), 1u);
    // Runs on across PDUs and blocks, so a string lost, repeated or out of order shows up as a
    // wrong address. The ninth string, index 8, is the first past the boundary, at 65536.
    uint32_t index = 0;
    for (const auto& block : sdt.Sent()) {
        EXPECT_LE(block.bytes.size(), 1400u);
        CDMPBlockReader reader(block.bytes.data(), block.bytes.size());
        while (reader.Next()) {
            CDMPAddress chunk;
            // One PDU may hold several address and value groups, so addresses are read until the
            // PDU has none left.
            while (reader.ReadAddress(chunk)) {
                EXPECT_EQ(chunk.address, 65520u + 2 * index);
                const uint8_t kind = (reader.Header() & DMP_HEADER_KIND_MASK) >> DMP_HEADER_KIND_SHIFT;
                // A chunk of one string can be packed as a single value, whose address has no
                // count field, so the count is taken as 1.
                const uint32_t count = kind == DMP_KIND_SINGLE ? 1 : chunk.count;
                for (uint32_t i = 0; i < count; ++i, ++index) {
                    uint8_t text[128];
                    int32_t length = 0;
                    ASSERT_EQ(reader.ReadValue(DMP_TYPE_STRING, length, text), 0);
                    ASSERT_EQ(static_cast<uint32_t>(length), descriptors[index].size);
                    EXPECT_EQ(text[0], index);
                }
            }
        }
    }
    // Nothing was flushed by hand, so reaching 30 also shows that the split series left no
    // remainder in an open block.
    EXPECT_EQ(index, 30u);
}

TEST_F(DmpMemberTest, BlocksPastFourKilobytesUseTheLongLength)
{
    CDMPMember wide(engine, SESSION, 5000, LEADER);
    // The long form spends 3 octets on flags and length, and vector and header take 2 more: 5000 -
    // 5 = 4995. The value below uses all of it, with 1 octet of address and 4994 of data.
    EXPECT_EQ(wide.MessageLimit(), 4995u);
    const std::vector<uint8_t> value(4994, 0x5A);
    const DMPDataDescriptor octets{DMP_TYPE_OCTETS, 4994, false};
    ASSERT_EQ(wide.AddDataMessage(3, CDMPAddress(10), DMP_SET_PROPERTY, 4994, value.data(), {&octets, 1},
                                  SdtDelivery::RELIABLE),
              0);
    ASSERT_TRUE(wide.FlushBlock(false));
    const Bytes block = Block(0);
    ASSERT_EQ(block.size(), 5000u);
    EXPECT_EQ(block[0] & 0xF0, 0xF0);  // L, V, H, D
    CDMPBlockReader reader(block.data(), block.size());
    ASSERT_TRUE(reader.Next());
    CDMPAddress address;
    ASSERT_TRUE(reader.ReadAddress(address));
    EXPECT_EQ(address.address, 10u);
    EXPECT_EQ(reader.Remaining(), 4994u);
}

TEST_F(DmpMemberTest, RefusedMessagesLeaveTheOpenBlockAsItWas)
{
    ASSERT_EQ(SetByte(packer, 3, CDMPAddress(10), 5), 0);
    const uint32_t before = packer.BlockLength();
    const std::vector<uint8_t> big(1500, 1);
    const DMPDataDescriptor octets{11, 1500, false};
    const DMPDataDescriptor unknown{14, 1, false};
    const DMPDataDescriptor mixed[2] = {{1, 1, true}, {1, 1, false}};
    struct Case {
        const char* name;
        CDMPAddress address;
        uint32_t length;
        DMPDescriptors descriptors;
        int32_t expected;
        // Null means the log is not checked for this case, not that it must stay silent.
        const char* logged;
    };
    // The return codes differ by cause: 5 when sizes or descriptors do not fit the message, 3 for
    // an unknown data type, 1 for a bad range. In the fourth case three one-octet values are
    // announced but only 2 octets are given.
    const std::vector<Case> cases = {
        {"single value too long", CDMPAddress(10), 1500, {&octets, 1}, 5,
         "Cannot split singleData item of size 1500"},
        {"unknown type", CDMPAddress(10), 1, {&unknown, 1}, 3,
         "DMP Failure packing data for address 10:0:0 - DMP data type (14) not found"},
        {"kind 2 with count 0", CDMPAddress(10, 1, 0, false, false, 2), 1, {&BYTE_VALUE, 1}, 1,
         "DMP Failure packing data for address 10:1:0 - Bad RANGE address count"},
        {"length against the count", CDMPAddress(10, 1, 3, false, false, 2), 2, {&BYTE_VALUE, 1}, 5, nullptr},
        {"kind 3 with one descriptor for all", CDMPAddress(10, 1, 2, false, false, 3), 2, {mixed, 2}, 5, nullptr},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(packer.AddDataMessage(3, c.address, DMP_SET_PROPERTY, c.length, big.data(), c.descriptors,
                                        SdtDelivery::RELIABLE),
                  c.expected)
            << c.name;
        EXPECT_EQ(packer.BlockLength(), before) << c.name;
        if (c.logged != nullptr) {
            EXPECT_TRUE(log.Contains(c.logged)) << c.name;
        }
    }
    // Even the value too long for any block is refused before the open block is pushed out to make
    // room for it.
    EXPECT_TRUE(sdt.Sent().empty());
    ASSERT_TRUE(packer.FlushBlock(false));
    EXPECT_EQ(Block(0), (Bytes{0x70, 0x06, 0x02, 0x00, 0x0A, 0x05}));
}

TEST_F(DmpMemberTest, RelativeAddressesStayRelativeOnlyInsideABlock)
{
    ASSERT_EQ(packer.AddAddressMessage(3, CDMPAddress(100), DMP_GET_PROPERTY, SdtDelivery::RELIABLE), 0);
    ASSERT_EQ(packer.AddAddressMessage(3, CDMPAddress(1, 0, 0, true, false, 0), DMP_GET_PROPERTY,
                                       SdtDelivery::RELIABLE),
              0);
    ASSERT_TRUE(packer.FlushBlock(false));
    // The second PDU inherits the vector but needs its own header, 0x40 for a relative address,
    // followed by the offset 1.
    EXPECT_EQ(Block(0), (Bytes{0x70, 0x05, 0x01, 0x00, 0x64, 0x30, 0x04, 0x40, 0x01}));
    // First in its block: rewritten from the end of the last address (101).
    ASSERT_EQ(packer.AddAddressMessage(3, CDMPAddress(1, 0, 0, true, false, 0), DMP_GET_PROPERTY,
                                       SdtDelivery::RELIABLE),
              0);
    ASSERT_TRUE(packer.FlushBlock(false));
    // The packer remembers the last address across the flush: 101 + 1 = 102, or 0x66, written with
    // the plain header 0. A receiver has no earlier address in this block to count from.
    EXPECT_EQ(Block(1), (Bytes{0x70, 0x05, 0x01, 0x00, 0x66}));
}

TEST_F(DmpMemberTest, MapRequestsAndTheirReplies)
{
    ASSERT_EQ(SetByte(packer, 3, CDMPAddress(10), 5), 0);
    ASSERT_EQ(packer.AddMapRequest(3, DMP_ALLOCATE_MAP, SdtDelivery::RELIABLE), 0);
    EXPECT_FALSE(packer.BlockOpen());
    ASSERT_EQ(sdt.Sent().size(), 1u);
    // The request carries only its vector, 0x0E. Its flags 0x50 set D although no data follows, so
    // the PDU has empty data of its own instead of inheriting the address and value before it.
    EXPECT_EQ(Block(0), (Bytes{0x70, 0x06, 0x02, 0x00, 0x0A, 0x05, 0x50, 0x03, 0x0E}));

    const uint8_t reasons[3] = {7, 8, 9};
    // A packer for the opposite direction: member 3 is the source and the leader the destination.
    CDMPMember member(engine, SESSION, 1400, 3);
    ASSERT_EQ(member.AddDataMessage(LEADER, CDMPAddress(0, 1, 3, false, false, 2), DMP_ALLOCATE_MAP_REPLY, 3,
                                    reasons, {&REASON, 1}, SdtDelivery::RELIABLE),
              0);
    ASSERT_TRUE(member.FlushBlock(false));
    // The reply has the array header 0x20 but no address, increment or count fields; the three
    // reasons follow the header directly.
    EXPECT_EQ(Block(1), (Bytes{0x70, 0x07, 0x0F, 0x20, 7, 8, 9}));

    // A mapping of address 5 onto the virtual range 100:1:1.
    const uint8_t range[3] = {100, 1, 1};
    ASSERT_EQ(packer.AddDataMessage(3, CDMPAddress(5), DMP_MAP_PROPERTY, 3, range, {&BYTE_VALUE, 1},
                                    SdtDelivery::RELIABLE, 0x10),
              0);
    // Same message with another virtual address type: it is refused with 7, and the block checked
    // below holds only the first mapping.
    EXPECT_EQ(packer.AddDataMessage(3, CDMPAddress(5), DMP_MAP_PROPERTY, 3, range, {&BYTE_VALUE, 1},
                                    SdtDelivery::RELIABLE, 0x20),
              7);
    EXPECT_TRUE(log.Contains("Unsupported virtual address type - 32"));
    ASSERT_TRUE(packer.FlushBlock(false));
    // The virtual address type 0x10 comes ahead of the real address 5, and the three octets of the
    // virtual range follow it.
    EXPECT_EQ(Block(2), (Bytes{0x70, 0x09, 0x05, 0x00, 0x10, 0x05, 100, 1, 1}));
}

} // namespace
