/*
 * Checks the storage rules of DataBufferC. A length n above zero gives n + 1 bytes at positions 0
 * to n, while zero or a negative length gives length 0 and a null Data(). The tests compare whole
 * contents through the Bytes helper, so a wrong byte at either end shows up.
 */
#include "BrenixFramework/Output/DataBufferC.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace {

std::vector<uint8_t> Bytes(const DataBufferC& buffer)
{
    // Without this check an empty buffer would still yield a range of one byte, 0 + 1, read from a
    // null pointer.
    if (buffer.Data() == nullptr)
        return {};
    return std::vector<uint8_t>(buffer.Data(), buffer.Data() + buffer.Length() + 1);
}

} // namespace

TEST(DataBuffer, ResizeAllocatesLengthPlusOneZeroBytesAndKeepsDataAtTheSameLength)
{
    DataBufferC buffer;
    EXPECT_EQ(buffer.Length(), 0);
    EXPECT_EQ(buffer.Data(), nullptr);

    buffer.Resize(4);
    EXPECT_EQ(Bytes(buffer), (std::vector<uint8_t>{0, 0, 0, 0, 0}));
    // Marks the last valid position, so the second Resize(4) is seen to keep both the allocation
    // and its contents.
    ASSERT_TRUE(buffer.SetByte(4, 9));
    const uint8_t* before = buffer.Data();
    buffer.Resize(4);
    EXPECT_EQ(buffer.Data(), before) << "same length: nothing happens";
    EXPECT_EQ(Bytes(buffer), (std::vector<uint8_t>{0, 0, 0, 0, 9}));

    buffer.Resize(2);
    EXPECT_EQ(Bytes(buffer), (std::vector<uint8_t>{0, 0, 0})) << "a new length starts from zero";
    buffer.SetByte(1, 5);
    buffer.Clear();
    EXPECT_EQ(Bytes(buffer), (std::vector<uint8_t>{0, 0, 0}));

    // The first pass starts from a buffer that still holds three bytes, so it also covers giving
    // up storage; Clear must then cope with having none.
    for (int n : {0, -3}) {
        buffer.Resize(n);
        EXPECT_EQ(buffer.Length(), 0);
        EXPECT_EQ(buffer.Data(), nullptr);
        buffer.Clear();
    }
}

TEST(DataBuffer, SetByteStoresOnlyInsideTheBuffer)
{
    struct Case {
        int length;
        int position;
        bool stored;
    };
    // Length 4 takes position 4 but refuses 5; length 0 refuses even position 0.
    const Case cases[] = {
        {4, 0, true}, {4, 4, true}, {4, 5, false}, {4, -1, false}, {0, 0, false}, {0, 1, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "length " << c.length << " position " << c.position);
        DataBufferC buffer;
        buffer.Resize(c.length);
        EXPECT_EQ(buffer.SetByte(c.position, 7), c.stored);
        std::vector<uint8_t> expected(c.length > 0 ? static_cast<size_t>(c.length) + 1 : 0, 0);
        // Refused positions such as -1 or 5 would index outside the expected vector.
        if (c.stored)
            expected[static_cast<size_t>(c.position)] = 7;
        EXPECT_EQ(Bytes(buffer), expected);
    }
}

TEST(DataBuffer, EqualsComparesLengthAndEveryByteIncludingByteZero)
{
    auto make = [](int length, int position, uint8_t value) {
        // With length 0 the SetByte below is refused and the buffer stays empty.
        auto buffer = std::make_unique<DataBufferC>();
        buffer->Resize(length);
        buffer->SetByte(position, value);
        return buffer;
    };
    struct Case {
        int lengthA, positionA, valueA, lengthB, positionB, valueB;
        bool equal;
    };
    // The unequal pairs differ only in length, in byte 0 or in the last byte.
    const Case cases[] = {
        {0, 0, 0, 0, 0, 0, true},  {3, 1, 5, 3, 1, 5, true},  {3, 1, 5, 4, 1, 5, false},
        {3, 0, 1, 3, 0, 0, false}, {3, 3, 1, 3, 3, 2, false}, {3, 2, 0, 3, 2, 0, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.lengthA << "/" << c.positionA << " vs " << c.lengthB << "/"
                                        << c.positionB);
        auto a = make(c.lengthA, c.positionA, static_cast<uint8_t>(c.valueA));
        auto b = make(c.lengthB, c.positionB, static_cast<uint8_t>(c.valueB));
        EXPECT_EQ(a->Equals(*b), c.equal);
        EXPECT_EQ(b->Equals(*a), c.equal);
    }
}

TEST(DataBuffer, CopyFromTakesLengthAndAllBytes)
{
    DataBufferC source;
    source.Resize(3);
    source.SetByte(0, 1);
    source.SetByte(3, 4);
    DataBufferC copy;
    // Starts larger than the source, so CopyFrom must shrink 11 bytes to 4.
    copy.Resize(10);
    copy.CopyFrom(source);
    EXPECT_TRUE(copy.Equals(source));
    EXPECT_EQ(Bytes(copy), (std::vector<uint8_t>{1, 0, 0, 4}));

    DataBufferC empty;
    copy.CopyFrom(empty);
    EXPECT_EQ(copy.Length(), 0);
    EXPECT_EQ(copy.Data(), nullptr);
}
