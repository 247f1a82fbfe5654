/*
 * Checks that the reader takes big-endian fields from a buffer in order and that its first failure
 * sticks, whatever is read afterwards.
 */
#include "Platform/ByteReaderC.h"

#include <gtest/gtest.h>

using Platform::ByteReaderC;

TEST(ByteReader, ReadsBigEndianFieldsInOrder)
{
    const uint8_t bytes[] = {0x01, 0x02, 0x03, 0x04, 0x05, 0x06, 0x07, 0x08, 0x09, 0x0A, 0xFF};
    ByteReaderC in(bytes, sizeof bytes);
    EXPECT_EQ(in.U8(), 0x01);
    EXPECT_EQ(in.U16(), 0x0203);
    EXPECT_EQ(in.U24(), 0x040506u);
    EXPECT_EQ(in.U32(), 0x0708090Au);
    // 1 + 2 + 3 + 4 bytes are read by now, which leaves one of the 11.
    EXPECT_EQ(in.Position(), 10u);
    EXPECT_EQ(in.Remaining(), 1u);
    EXPECT_EQ(in.U8(), 0xFF);
    EXPECT_TRUE(in.Ok());
    EXPECT_EQ(in.Remaining(), 0u);
}

TEST(ByteReader, AReadPastTheEndFailsAsTooShortAndEveryLaterReadYieldsZero)
{
    const uint8_t bytes[] = {0x11, 0x22, 0x33};
    ByteReaderC in(bytes, sizeof bytes);
    EXPECT_EQ(in.U16(), 0x1122);
    EXPECT_EQ(in.U16(), 0); // one byte left
    EXPECT_FALSE(in.Ok());
    EXPECT_TRUE(in.TooShort());
    EXPECT_EQ(in.U8(), 0); // the byte that is left is not read either
    // After a failure even a request for zero bytes gives null, and Remaining reports 0 although
    // one byte was never read.
    EXPECT_EQ(in.Take(0), nullptr);
    EXPECT_EQ(in.Remaining(), 0u);
}

TEST(ByteReader, FailIsNotTooShortAndStaysSo)
{
    const uint8_t bytes[] = {0x11, 0x22};
    ByteReaderC in(bytes, sizeof bytes);
    in.Fail();
    EXPECT_EQ(in.U32(), 0u); // would run past the end, but the reader failed first
    EXPECT_FALSE(in.Ok());
    EXPECT_FALSE(in.TooShort());
}

TEST(ByteReader, NullDataReadsAsEmpty)
{
    // The size of 100 does not count without data, so the first read already runs past the end.
    ByteReaderC in(nullptr, 100);
    EXPECT_EQ(in.Remaining(), 0u);
    EXPECT_EQ(in.U8(), 0);
    EXPECT_TRUE(in.TooShort());
}
