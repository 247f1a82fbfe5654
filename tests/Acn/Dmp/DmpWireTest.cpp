// The DMP codec: address fields and sizes, the header octet, the values of
// every data type both ways, and the error codes of packing and unpacking.

#include "Acn/Dmp/DmpWire.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace {

using Bytes = std::vector<uint8_t>;

// Checks the DMP codec against octets written out by hand, with no library, session or socket
// involved. Addresses are packed and unpacked on their own, then values go through PackData or
// PackValues into a CDMPBuffer and back through UnpackData. Most tests are tables of cases, each
// naming its input, the expected octets or the expected result code. Refused input matters as much
// as good input: packing must leave the buffer as it was, and unpacking must stay within the
// octets it is told are available. This helper copies out what a buffer holds so that it can be
// compared whole.
Bytes Contents(const CDMPBuffer& buffer)
{
    return Bytes(buffer.Data(), buffer.Data() + buffer.Length());
}

} // namespace

TEST(DmpWire, AddressSizeFollowsTheLargestFieldAndARangeNeedsTwoAddresses)
{
    struct Case {
        uint32_t address, increment, count;
        uint8_t size;
        uint8_t header;
        Bytes encoded;
    };
    // One size serves all fields of an address, and the widest decides: 70000 as a count makes
    // even the address 1 four octets wide, and an increment of 300 (0x012C) makes all three fields
    // two. In the header the low bits hold the size code (0, 1, 2 for 1, 2, 4 octets), and 0x10
    // marks a range with one value for all.
    const std::vector<Case> cases = {
        {10, 0, 0, 1, 0x00, {0x0A}},
        {10, 1, 1, 1, 0x00, {0x0A}},  // a count of 1 is a single address
        {255, 1, 2, 1, 0x10, {0xFF, 0x01, 0x02}},
        {256, 1, 2, 2, 0x11, {0x01, 0x00, 0x00, 0x01, 0x00, 0x02}},
        {1, 1, 70000, 4, 0x12, {0, 0, 0, 1, 0, 0, 0, 1, 0x00, 0x01, 0x11, 0x70}},
        {1, 300, 2, 2, 0x11, {0x00, 0x01, 0x01, 0x2C, 0x00, 0x02}},
        {70000, 0, 0, 4, 0x02, {0x00, 0x01, 0x11, 0x70}},
    };
    for (const Case& c : cases) {
        const CDMPAddress address(c.address, c.increment, c.count, false, false, 0);
        EXPECT_EQ(address.size, c.size) << c.address << ":" << c.count;
        EXPECT_EQ(GetAddressType(address), c.header) << c.address << ":" << c.count;
        // Sixteen octets hold the longest case, a range of three four-octet fields, which takes
        // 12.
        Bytes out(16);
        const uint8_t* end = PackAddress(out.data(), c.address, c.increment, c.count, address.size);
        out.resize(static_cast<size_t>(end - out.data()));
        EXPECT_EQ(out, c.encoded) << c.address << ":" << c.count;
        EXPECT_EQ(address.EncodedSize(), c.encoded.size());
    }
}

TEST(DmpWire, AddressRecordKeepsKindAndRangeInStep)
{
    const CDMPAddress range(5, 1, 4, false, false, 0);
    EXPECT_TRUE(range.isRange);
    EXPECT_EQ(range.dataKind, 1);  // a range without a kind takes one value for all
    // The last address is 5 + 3 * 1, since the first of the four is the start itself.
    EXPECT_EQ(range.LastAddress(), 8u);

    CDMPAddress array(5, 1, 4, true, true, DMP_KIND_RANGE_ARRAY);
    // The octet is built from 0x80 for virtual, 0x40 for relative and the kind, 2, shifted up by
    // four; size code 0 adds nothing.
    EXPECT_EQ(GetAddressType(array), 0x80 | 0x40 | 0x20);
    // Changing the count recomputes what depends on it: 300 needs two octets but keeps the kind,
    // while a count of 1 turns the record back into a single one-octet address of kind 0.
    array.SetCount(300);
    EXPECT_EQ(array.size, 2);
    EXPECT_EQ(array.dataKind, DMP_KIND_RANGE_ARRAY);
    array.SetCount(1);
    EXPECT_FALSE(array.isRange);
    EXPECT_EQ(array.dataKind, 0);
    EXPECT_EQ(array.size, 1);

    bool isVirtual = false;
    bool relative = false;
    uint8_t kind = 0;
    uint8_t sizeCode = 0;
    // 0xF3 sets both flags, kind 3 and size code 3, so every field is read at its largest value.
    const uint8_t header = 0xF3;
    UnpackAddressType(&header, isVirtual, relative, kind, sizeCode);
    EXPECT_TRUE(isVirtual);
    EXPECT_TRUE(relative);
    EXPECT_EQ(kind, 3);
    EXPECT_EQ(sizeCode, 3);

    // Size code 3 reads nothing.
    const uint8_t fields[] = {1, 2, 3, 4};
    CDMPAddress read(99);
    // Starts at 9 so that the 0 written for size code 3 can be seen.
    uint8_t addressSize = 9;
    EXPECT_EQ(UnpackAddress(fields, 0, 3, read, addressSize), fields);
    EXPECT_EQ(addressSize, 0);
    // A range with size code 0 takes three one-octet fields, so the cursor moves on by 3 and the
    // fourth octet is left alone.
    EXPECT_EQ(UnpackAddress(fields, 1, 0, read, addressSize), fields + 3);
    EXPECT_EQ(read.address, 1u);
    EXPECT_EQ(read.increment, 2u);
    EXPECT_EQ(read.count, 3u);
}

TEST(DmpWire, EveryDataTypeRoundTrips)
{
    struct Case {
        uint32_t type;
        Bytes memory;  // the value as the caller holds it
        Bytes wire;
    };
    // Copies the value's own memory, so the input is in the host's byte order and the big-endian
    // wire octets are right on any machine.
    auto host = [](auto value) {
        Bytes bytes(sizeof value);
        std::memcpy(bytes.data(), &value, sizeof value);
        return bytes;
    };
    std::vector<Case> cases;
    for (uint32_t type : {1u, 5u, 13u})
        cases.push_back({type, {0xA5}, {0xA5}});
    for (uint32_t type : {2u, 6u})
        cases.push_back({type, host(uint16_t{0x1234}), {0x12, 0x34}});
    for (uint32_t type : {3u, 7u, 9u})
        cases.push_back({type, host(uint32_t{0x01020304}), {1, 2, 3, 4}});
    for (uint32_t type : {4u, 8u, 10u})
        cases.push_back({type, host(uint64_t{0x0102030405060708}), {1, 2, 3, 4, 5, 6, 7, 8}});
    cases.push_back({11, {9, 8, 7}, {9, 8, 7}});
    // The length in front of a string counts its own two octets: 2 + 3 characters is 5. Type 11
    // above has no length, so the receiver must know it.
    cases.push_back({12, {'a', 'b', 'c'}, {0x00, 0x05, 'a', 'b', 'c'}});

    for (const Case& c : cases) {
        CDMPBuffer buffer(64);
        const CDMPAddress address(1);
        ASSERT_EQ(PackData(buffer, address, static_cast<uint32_t>(c.memory.size()), c.memory.data(), c.type,
                           static_cast<uint32_t>(c.memory.size())),
                  DMP_SUCCESS)
            << c.type;
        EXPECT_EQ(Contents(buffer), c.wire) << "type " << c.type;

        uint8_t out[16] = {};
        // Goes in as the expected size, which type 11 relies on, and comes back as the number of
        // octets written to out.
        int32_t length = static_cast<int32_t>(c.memory.size());
        ASSERT_EQ(UnpackData(c.wire.data(), static_cast<int32_t>(c.wire.size()), length, out, c.type), 0) << c.type;
        EXPECT_EQ(Bytes(out, out + length), c.memory) << "type " << c.type;
        EXPECT_EQ(DmpWireSize(c.type, static_cast<uint32_t>(length)), c.wire.size());
    }
}

TEST(DmpWire, ArraysAndMappedValuesAreWrittenValueByValue)
{
    const uint16_t values[3] = {0x0102, 0x0304, 0x0506};
    CDMPBuffer buffer(64);
    const CDMPAddress array(1, 1, 3, false, false, DMP_KIND_RANGE_ARRAY);
    // Six octets at an element size of 2 are three values, and each is put into network order by
    // itself; swapping the array as a whole would also reverse the values.
    ASSERT_EQ(PackData(buffer, array, 6, values, 2, 2), DMP_SUCCESS);
    EXPECT_EQ(Contents(buffer), (Bytes{1, 2, 3, 4, 5, 6}));

    const char strings[] = "abcd";
    CDMPBuffer texts(64);
    const CDMPAddress pair(1, 1, 2, false, false, DMP_KIND_RANGE_ARRAY);
    // The text is cut into elements of two characters, and each gets its own length of 4. The
    // terminating zero of the literal is not part of the four octets passed.
    ASSERT_EQ(PackData(texts, pair, 4, strings, DMP_TYPE_STRING, 2), DMP_SUCCESS);
    EXPECT_EQ(Contents(texts), (Bytes{0, 4, 'a', 'b', 0, 4, 'c', 'd'}));

    CDMPBuffer mapped(64);
    const uint32_t virtuals[2] = {0x11223344, 0x55667788};
    // Here the element size comes before the values and the count after the type: two values of
    // four octets each.
    ASSERT_EQ(PackValues(mapped, 4, virtuals, 3, 2), DMP_SUCCESS);
    EXPECT_EQ(Contents(mapped), (Bytes{0x11, 0x22, 0x33, 0x44, 0x55, 0x66, 0x77, 0x88}));
}

TEST(DmpWire, PackingRefusesWhatDoesNotMatchAndLeavesTheBufferAsItWas)
{
    const uint8_t values[8] = {1, 2, 3, 4, 5, 6, 7, 8};
    struct Case {
        const char* name;
        CDMPAddress address;
        uint32_t length;
        const void* values;
        uint32_t type;
        uint32_t elementSize;
        size_t room;
        DMPError expected;
    };
    // In the "buffer full" case five octets are free and eight are needed, so the first two values
    // would fit and the third would not; nothing of them may remain. The string case needs 2 + 5
    // octets where five are free.
    const std::vector<Case> cases = {
        {"kind 2, count 0", CDMPAddress(1, 1, 0, false, false, 2), 1, values, 1, 1, 64, DMP_BAD_RANGE_COUNT},
        {"kind 2, length not a multiple", CDMPAddress(1, 1, 3, false, false, 2), 4, values, 1, 1, 64,
         DMP_SIZE_MISMATCH},
        {"unknown type", CDMPAddress(1), 1, values, 14, 1, 64, DMP_TYPE_NOT_FOUND},
        {"type 0", CDMPAddress(1), 1, values, 0, 1, 64, DMP_TYPE_NOT_FOUND},
        {"no values", CDMPAddress(1), 1, nullptr, 1, 1, 64, DMP_NULL_BUFFER},
        {"integer of the wrong size", CDMPAddress(1), 3, values, 3, 3, 64, DMP_SIZE_MISMATCH},
        {"buffer full", CDMPAddress(1, 1, 4, false, false, 2), 8, values, 2, 2, 6, DMP_SIZE_MISMATCH},
        {"string past the buffer", CDMPAddress(1), 5, values, 12, 5, 6, DMP_SIZE_MISMATCH},
    };
    for (const Case& c : cases) {
        CDMPBuffer buffer(c.room);
        // One octet goes in first, so that restoring the earlier length can be told from emptying
        // the buffer.
        buffer.Append(values, 1);
        EXPECT_EQ(PackData(buffer, c.address, c.length, c.values, c.type, c.elementSize), c.expected) << c.name;
        EXPECT_EQ(Contents(buffer), Bytes{1}) << c.name;
    }
    CDMPBuffer buffer(4);
    // PackValues has narrower rules than PackData: type 4, an eight-octet integer there, is
    // refused here as an unknown type.
    EXPECT_EQ(PackValues(buffer, 8, values, 4, 1), DMP_TYPE_NOT_FOUND);
    EXPECT_EQ(PackValues(buffer, 1, nullptr, 1, 1), DMP_NULL_BUFFER);
    EXPECT_EQ(PackValues(buffer, 2, values, 1, 1), DMP_SIZE_MISMATCH);
    // Two four-octet values need 8 octets and the buffer has room for 4; the length checked below
    // shows that not even the first was kept.
    EXPECT_EQ(PackValues(buffer, 4, values, 3, 2), DMP_SIZE_MISMATCH);
    EXPECT_EQ(buffer.Length(), 0u);
}

TEST(DmpWire, UnpackDataNeverReadsPastTheOctetsGiven)
{
    const uint8_t wire[] = {0x00, 0x05, 'a', 'b', 'c', 0x00, 0x01};
    uint8_t out[16];
    struct Case {
        const char* name;
        const uint8_t* data;
        int32_t available;
        int32_t length;
        void* out;
        uint32_t type;
        int32_t expected;
    };
    // The result tells the faults apart: 1 when the octets or arguments do not suffice, 4 when a
    // length itself is impossible, 7 for an unknown type. The string at wire + 5 claims a length
    // of 1, less than the two octets of the length field.
    const std::vector<Case> cases = {
        {"no output", wire, 7, 1, nullptr, 1, 1},
        {"length below -1", wire, 7, -2, out, 1, 1},
        {"four octets from three", wire, 3, 0, out, 3, 1},
        {"eight octets from seven", wire, 7, 0, out, 8, 1},
        {"octets past the data", wire, 3, 4, out, 11, 1},
        {"octets of negative length", wire, 7, -1, out, 11, 4},
        {"string longer than the data", wire, 4, 0, out, 12, 1},
        {"string length below 2", wire + 5, 2, 0, out, 12, 4},
        {"string without its length", wire, 1, 0, out, 12, 1},
        {"type 0", wire, 7, 1, out, 0, 7},
        {"type 14", wire, 7, 1, out, 14, 7},
    };
    for (const Case& c : cases) {
        // UnpackData takes the length by reference and may change it, so it gets a copy of the
        // table's value.
        int32_t length = c.length;
        EXPECT_EQ(UnpackData(c.data, c.available, length, c.out, c.type), c.expected) << c.name;
    }
    // A string of length 2 is empty.
    const uint8_t empty[] = {0x00, 0x02};
    int32_t length = 0;
    EXPECT_EQ(UnpackData(empty, 2, length, out, 12), 0);
    EXPECT_EQ(length, 0);
}

TEST(DmpWire, ErrorTexts)
{
    EXPECT_EQ(DMPErrorText(1), "Bad RANGE address count");
    // The second argument is the data type, which is put into the text of code 3.
    EXPECT_EQ(DMPErrorText(3, 14), "DMP data type (14) not found");
    EXPECT_EQ(DMPErrorText(4), "Data buffer is NULL");
    EXPECT_EQ(DMPErrorText(5), "Data size / buffer mismatch");
    EXPECT_EQ(DMPErrorText(9), "Unknown DMPError!");
}
